/// The portfolio's exit orders: stop losses, trailing stops, take profits and market exits.
#include <algorithm>

#include "Simulation/Portfolio.h"

namespace {

/// A position shows its exit orders as constant, but they are the order book's own.
std::shared_ptr<COrder> Writable(const std::shared_ptr<const COrder>& pExit) {
  return std::const_pointer_cast<COrder>(pExit);
}

// Skips null slots. Market exits are listed in the holding, not in the position, so callers walk
// those separately.
template <class TFun>
void ForEachProtection(const CPosition& Position, TFun Fun) {
  for (const auto* ppExit : {&Position.pStopLoss, &Position.pTrailingStop, &Position.pTakeProfit})
    if (*ppExit) Fun(Writable(*ppExit));
}

// An order counts as open while the day of its close time is 0.
void ForgetClosed(std::vector<std::shared_ptr<COrder>>& Orders) {
  std::erase_if(Orders, [](const auto& pOrder) { return pOrder->CloseTime.GetDay() != 0; });
}

}  // namespace

void CPositionManager::CheckDistances() const {
  // Not a number fails each `>=`, so this form refuses it, where a test for `< 0` would let it
  // pass.
  CHECK_INPUT(TakeProfit >= 0 && StopLoss >= 0 && TrailingStop >= 0, "TakeProfit>=0 && StopLoss>=0");
}

void CSimulPortfolio::SetOrderPositionStrategy(std::shared_ptr<const COrder> pEntry, double StopLoss,
                                               double TrailingStop, double TakeProfit,
                                               std::shared_ptr<ITickStrategy> pStrategy) {
  CPositionManager Exits{StopLoss, TrailingStop, TakeProfit, std::move(pStrategy)};
  // Checked before the map is touched, so refused distances leave the order's earlier exits in
  // place.
  Exits.CheckDistances();
  PositionManagers.insert_or_assign(std::move(pEntry), std::move(Exits));
}

void CSimulPortfolio::SetOrderAlias(std::shared_ptr<const COrder> pAlias,
                                    std::shared_ptr<const COrder> pEntry) {
  OrderAliases.insert_or_assign(std::move(pAlias), std::move(pEntry));
}

// Takes a single alias step: an alias of an alias is not followed. The reference points into the
// map, so it shows exits attached to the same order later.
const CPositionManager& CSimulPortfolio::GetOpenOrderManager(
    const std::shared_ptr<const COrder>& pEntry) const {
  static const CPositionManager NoExits;
  const auto Alias = OrderAliases.find(pEntry);
  const auto Attached = PositionManagers.find(Alias == OrderAliases.end() ? pEntry : Alias->second);
  return Attached == PositionManagers.end() ? NoExits : Attached->second;
}

int CSimulPortfolio::OpenTickerOf(const CPosition& Position) const {
  const int Ticker = FindTicker(Position);
  CHECK_INPUT(Ticker >= 0, "NumShares > 0");
  return Ticker;
}

std::shared_ptr<COrder> CSimulPortfolio::SendExit(int Ticker, COrder::EType Type, const CSimpleTime& Time,
                                                  double Price1, double Price2) {
  const CHolding& Holding = Holdings[Ticker];
  // An exit trades against the position: a short one is bought back. The size is read from the
  // position, so the holding must be filled in before this is called.
  return pOrder->SendOrder(Ticker, Type, Holding.bShort ? COrder::LONG : COrder::SHORT,
                           Holding.pPosition->NumShares, Time, Price1, Price2);
}

void CSimulPortfolio::SendExits(int Ticker, const CPositionManager& Exits, const CTrade& Entry) {
  CPosition& Position = *Holdings[Ticker].pPosition;
  // `Gain` counts in the position's favour, so a stop passes its distance as a negative gain. With
  // a fill at 50, a stop loss of 2 and a take profit of 3, a long position gets levels 48 and 53,
  // a short one 52 and 47. A distance of 0 gives 0, which below means no order.
  const auto LevelAt = [&](double Gain) {
    return Gain == 0 ? 0 : Entry.FillPrice + int{Position.GetDirection()} * Gain;
  };
  // A trailing stop has no level until it has seen a record, so a fixed stop covers the start.
  const double Stop = LevelAt(-(Exits.StopLoss != 0 ? Exits.StopLoss : Exits.TrailingStop));
  const double Target = LevelAt(Exits.TakeProfit);

  // With a trailing distance of 2 and no stop loss, a long position filled at 50 gets two orders:
  // this one, which carries the distance, and a fixed stop at 48.
  if (Exits.TrailingStop != 0)
    Position.pTrailingStop = SendExit(Ticker, COrder::TRS, Entry.Time, 0, Exits.TrailingStop);
  if (Stop != 0) Position.pStopLoss = SendExit(Ticker, COrder::STP, Entry.Time, Stop, 0);
  if (Target != 0) Position.pTakeProfit = SendExit(Ticker, COrder::LMT, Entry.Time, Target, 0);
  Position.pStrategy = Exits.pStrategy;
}

void CSimulPortfolio::ResizeExits(CHolding& Holding) {
  // A market exit closes what the position has become by its fill, grown or shrunk since it was sent.
  const int NumShares = Holding.pPosition->NumShares;
  ForEachProtection(*Holding.pPosition,
                    [&](const auto& pExit) { pOrder->ChangeNumShares(pExit, NumShares); });
  ForgetClosed(Holding.MarketExits);
  for (const auto& pExit : Holding.MarketExits) pOrder->ChangeNumShares(pExit, NumShares);
}

// The position keeps its pointers to the cancelled protections, while the list of market exits is
// emptied.
void CSimulPortfolio::CancelExits(CHolding& Holding, const CSimpleTime& Time) {
  ForEachProtection(*Holding.pPosition, [&](const auto& pExit) { pOrder->CancelOrder(pExit, Time); });
  ForgetClosed(Holding.MarketExits);
  for (const auto& pExit : Holding.MarketExits) pOrder->CancelOrder(pExit, Time);
  Holding.MarketExits.clear();
}

void CSimulPortfolio::SetExit(int Ticker, std::shared_ptr<const COrder>& pExit, COrder::EType Type,
                              double Price, const CSimpleTime& Time) {
  // `pExit` is the position's own slot: an order already there stays and only changes its price,
  // and a new one is stored for later calls to find.
  if (pExit)
    pOrder->ChangePrice(Writable(pExit), Price);
  else
    pExit = SendExit(Ticker, Type, Time, Price, 0);
}

void CSimulPortfolio::SetStopLoss(const std::shared_ptr<CPosition>& pPosition, double Price,
                                  const CSimpleTime& Time) {
  SetExit(OpenTickerOf(*pPosition), pPosition->pStopLoss, COrder::STP, Price, Time);
}

void CSimulPortfolio::SetTakeProfit(const std::shared_ptr<CPosition>& pPosition, double Price,
                                    const CSimpleTime& Time) {
  SetExit(OpenTickerOf(*pPosition), pPosition->pTakeProfit, COrder::LMT, Price, Time);
}

void CSimulPortfolio::SendMarketExit(int Ticker, const CSimpleTime& Time) {
  // Earlier market exits that are still open stay listed beside the new one, so resizing and
  // cancelling reach them all.
  ForgetClosed(Holdings[Ticker].MarketExits);
  Holdings[Ticker].MarketExits.push_back(SendExit(Ticker, COrder::MKT, Time, 0, 0));
}

void CSimulPortfolio::ExitPosition(const std::shared_ptr<CPosition>& pPosition, const CSimpleTime& Time) {
  SendMarketExit(OpenTickerOf(*pPosition), Time);
}

// Sends nothing; being listed is enough for `ResizeExits` and `CancelExits` to include the order.
void CSimulPortfolio::AdoptMarketExit(int Ticker, std::shared_ptr<COrder> pExit) {
  Holdings[Ticker].MarketExits.push_back(std::move(pExit));
}

void CSimulPortfolio::ExitAll(const CSimpleTime& Time) {
  for (const int Ticker : OpenTickers) SendMarketExit(Ticker, Time);
}
