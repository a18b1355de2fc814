#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Results/PythonCurves.h"
#include "PyInterface_Cpp/Results/SimulMethods.h"

namespace {

using TTrades = std::vector<std::shared_ptr<const CTrade>>;

std::vector<CSimulStateData::CPosOrder> ExtractOrders(const py_list& List) {
  std::vector<CSimulStateData::CPosOrder> Orders;
  for (int i = 0; i < List.size(); ++i) {
    const py_tuple OrderTuple(List[i].get());
    CHECK_ARG(OrderTuple.size() == 4, "OrderTuple.size()==4");
    Orders.push_back({.pOrder = Py2Order(OrderTuple[0].get()),
                      .StopLoss = OrderTuple[1].tofloat(),
                      .TrailingStop = OrderTuple[2].tofloat(),
                      .TakeProfit = OrderTuple[3].tofloat()});
  }
  return Orders;
}

/// How the host names a position's first trade.
struct CTradeKey {
  int Ticker;
  int Direction;
  int Day;
  int Seconds;
  double FillPrice;

  // NOLINTNEXTLINE(modernize-use-nullptr): it takes the implied "< 0" for a pointer
  auto operator<=>(const CTradeKey&) const = default;
};

CTradeKey KeyOf(const CTrade& Trade) {
  return {Trade.GetTicker(), Trade.GetDirection(), static_cast<int>(Trade.Time.Day),
          static_cast<int>(Trade.Time.Seconds), Trade.FillPrice};
}

/// The position is valued at its last price until its instrument's next record, which a price of 0 or NaN
/// fails. An infinity spreads to the net asset value, and an extreme that is not finite never moves again.
void CheckSaved(const CSimulStateData::CTradePos& Saved) {
  CHECK_INPUT(Saved.LastPrice != 0 && !std::isnan(Saved.LastPrice),
              "LastPrice && !boost::math::isnan(LastPrice)");
  CHECK_INPUT(std::isfinite(Saved.LastPrice), "std::isfinite(LastPrice)");
  CHECK_INPUT(std::isfinite(Saved.MaxAdvPriceExcursion), "std::isfinite(MaxAdvPriceExcursion)");
  CHECK_INPUT(std::isfinite(Saved.MaxFavPriceExcursion), "std::isfinite(MaxFavPriceExcursion)");
  CHECK_INPUT(std::isfinite(Saved.MaxAdvValExcursion), "std::isfinite(MaxAdvValExcursion)");
  CHECK_INPUT(std::isfinite(Saved.MaxFavValExcursion), "std::isfinite(MaxFavValExcursion)");
}

/// The trades that open a position when they are replayed in order: those that find their instrument flat,
/// and those that reverse its position. A trade that reduces or closes one is no position's first trade,
/// though it may agree in every saved item with one that is, as a take profit and an entry of one bar do.
TTrades OpeningTrades(const TTrades& Trades) {
  std::map<int, std::int64_t> Held;  // signed shares, by instrument
  TTrades Opening;
  for (const auto& pTrade : Trades) {
    std::int64_t& Shares = Held[pTrade->GetTicker()];
    const std::int64_t Before = Shares;
    Shares += std::int64_t{pTrade->GetDirection()} * pTrade->GetNumShares();
    if (Before == 0 || (Shares != 0 && (Shares > 0) != (Before > 0))) Opening.push_back(pTrade);
  }
  return Opening;
}

/// Gives each tuple's values to an opening trade that it names, and drops one that names none. Positions
/// opened alike, at one time and price, are told apart by their order alone: the n-th tuple that names them
/// goes to the n-th of their opening trades, and any further one to the last.
auto ExtractPositions(const py_list& List, const TTrades& Trades) {
  std::map<CTradeKey, TTrades> FirstTrades;  // in the order of the trades
  for (const auto& pTrade : OpeningTrades(Trades)) FirstTrades[KeyOf(*pTrade)].push_back(pTrade);
  std::map<CTradeKey, std::size_t> NumNamed;

  decltype(CSimulStateData::TradePositions) Positions;
  for (int i = 0; i < List.size(); ++i) {
    const py_tuple PosTuple(List[i].get());
    CHECK_ARG(PosTuple.size() == 10, "PosTuple.size()==10");
    const CTradeKey Key{PosTuple[0].toint(), PosTuple[1].toint(), PosTuple[2].toint(), PosTuple[3].toint(),
                        PosTuple[4].tofloat()};
    const auto Found = FirstTrades.find(Key);
    // A price that is not a number is neither below nor above any other, which a map takes for a match.
    if (Found == FirstTrades.end() || std::isnan(Key.FillPrice)) continue;
    const CSimulStateData::CTradePos Saved{PosTuple[5].tofloat(), PosTuple[6].tofloat(),
                                           PosTuple[7].tofloat(), PosTuple[8].tofloat(),
                                           PosTuple[9].tofloat()};
    CheckSaved(Saved);
    const TTrades& Alike = Found->second;
    Positions[Alike[std::min(NumNamed[Key]++, Alike.size() - 1)]] = Saved;
  }
  return Positions;
}

std::map<std::string, TEvolution> ExtractEvolutions(const py_dict& Dictionary) {
  std::map<std::string, TEvolution> Evolutions;
  const py_list Keys = Dictionary.keys();
  for (int i = 0; i < Keys.size(); ++i) {
    const std::string Name = Keys[i].tostr();
    const py_object EvoObj = Dictionary[Name.c_str()];
    CHECK_ARG(!!EvoObj);
    Evolutions[Name] = Py2Evolution(py_list(EvoObj.get()));
  }
  return Evolutions;
}

}  // namespace

void RestoreState(CSimulation& Simul, const py_tuple& Args) {
  const bool bFull = Args.size() == 9;
  CHECK_ARG(bFull || Args.size() == 6, "bFull || Args.size() == 6");
  const py_list Orders(Args[0].get()), Trades(Args[1].get()), Positions(Args[2].get());
  const py_list Dividends(Args[3].get()), Transactions(Args[4].get());

  CSimulStateData Data;
  Data.LastDay = py_int(Args[5].get()).toint();
  CHECK_INPUT(Data.LastDay > MINDAY && Data.LastDay < MAXDAY);
  Data.Orders = ExtractOrders(Orders);
  Data.Trades = List2Vector<std::shared_ptr<const CTrade>>(Trades);
  Data.Dividends = List2Vector<std::shared_ptr<const CDividend>>(Dividends);
  Data.Transactions = List2Vector<std::shared_ptr<const CTransaction>>(Transactions);
  Data.TradePositions = ExtractPositions(Positions, Data.Trades);
  if (bFull) Data.Evolutions = ExtractEvolutions(py_dict(Args[6].get()));
  Simul.RestoreState(Data);
}
