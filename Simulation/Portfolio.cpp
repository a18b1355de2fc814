/// The portfolio's positions and their values. Its exit orders are in PortfolioExits.cpp.
#include "Simulation/Portfolio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Simulation/Print.h"

namespace {

// A single holding without a price is NaN and makes the whole sum NaN, so testing the sum covers
// them all.
double CheckedSum(double Result) {
  CHECK_INPUT(!std::isnan(Result), "!boost::math::isnan(Result)");
  return Result;
}

}  // namespace

const std::shared_ptr<CPosition> CSimulPortfolio::NoPosition;

CSimulPortfolio::~CSimulPortfolio() { PrintLine("- ~CSimulPortfolio()"); }

// `Holdings` is indexed by ticker, so this has to come before the first trade.
void CSimulPortfolio::SetOrderManager(std::shared_ptr<CSimulOrderManager> pNewOrder) {
  pOrder = std::move(pNewOrder);
  Holdings.resize(pOrder->NumTickers());
}

// Rests on entry prices and entry rates, so a new quote leaves it valid; a fill or a close resets
// it. The sum is checked before it is stored, so a NaN is never kept.
double CSimulPortfolio::GetInitialValue() const {
  if (KnownInitialValue) return *KnownInitialValue;
  double Result = 0;
  for (const int Ticker : OpenTickers) Result += Holdings[Ticker].InitialValue;
  return KnownInitialValue.emplace(CheckedSum(Result));
}

// Adds up the open holdings afresh unless nothing has changed since the last exact sum, and
// restarts the running figures from the result, which drops the rounding errors that `SetValue`
// has gathered. A NaN sum is not marked exact, so the next call adds up again.
double CSimulPortfolio::GetTotalValue() const {
  if (bRunningValueExact) return RunningValue;
  double Result = 0;
  double Magnitude = 0;
  for (const int Ticker : OpenTickers) {
    Result += Holdings[Ticker].Value;
    Magnitude += std::abs(Holdings[Ticker].Value);
  }
  RunningValue = Result;
  RunningMagnitude = Magnitude;
  bRunningValueExact = !std::isnan(Result);

  if (std::isnan(Result))
    for (const auto& pPosition : OpenPositions) pPosition->CheckLastPrice();
  return CheckedSum(Result);
}

double CSimulPortfolio::GetUnrealizedPL() const {
  double Result = 0;
  for (const int Ticker : OpenTickers)
    Result += Holdings[Ticker].pPosition->GetUnrealizedPL() * Holdings[Ticker].CurrencyRate;
  return CheckedSum(Result);
}

double CSimulPortfolio::MarkPosition(int Ticker, double Price) {
  CHolding& Holding = Holdings[Ticker];
  Holding.pPosition->LastPrice = Price;
  Revalue(Holding);
  Holding.pPosition->CheckLastPrice();
  return Holding.Value;
}

std::vector<std::shared_ptr<const CPosition>> CSimulPortfolio::GetPositions(const CTime& Begin,
                                                                            const CTime& End) const {
  CHECK_INPUT(End.GetDay() || Begin.GetDay(), "Begin.GetDay()");
  const auto IsInside = [&](const CSimpleTime& Time) { return Time > Begin && Time < End; };
  const auto Meets = [&](const auto& pPosition) {
    const CSimpleTime& Entry = pPosition->GetFirstTrade()->Time;
    const CSimpleTime& Last = pPosition->LastTime;
    if (!End.GetDay()) return Entry >= Begin;
    // Finds positions that overlap the open interval. From day 5 to day 10, one held from 3 to 12
    // straddles the beginning, one from 6 to 12 has its entry inside, and one from 3 to 5 is left
    // out, as it ends on the boundary.
    return (Entry > Begin) != (Last > Begin) || IsInside(Entry) || IsInside(Last);
  };
  std::vector<std::shared_ptr<const CPosition>> Found;
  std::ranges::copy_if(Positions, std::back_inserter(Found), Meets);
  return Found;
}

CSimulPortfolio::TPositions CSimulPortfolio::TakeClosedPositions() {
  return std::exchange(ClosedPositions, {});
}

int CSimulPortfolio::FindTicker(const CPosition& Position) const {
  const int Ticker = Position.GetTicker();
  if (GetTickerPosition(Ticker).get() == &Position) return Ticker;
  if (Position.IsClosed()) return -1;

  // The host has rewritten the instrument of the first trade.
  const auto Found = std::ranges::find(OpenPositions, &Position, &std::shared_ptr<CPosition>::get);
  // `OpenPositions` and `OpenTickers` run in parallel, so the index found in one is valid in the
  // other.
  return Found == OpenPositions.end() ? -1 : OpenTickers[Found - OpenPositions.begin()];
}

std::shared_ptr<CPosition> CSimulPortfolio::ProcessTrade(int Ticker,
                                                         const std::shared_ptr<const CTrade>& pTrade) {
  CheckTicker(Ticker);
  // A copy, not a reference: `Close` moves the pointer out of the holding, and the closed position
  // is still returned below.
  auto pPosition = Holdings[Ticker].pPosition;
  if (!pPosition) return MakeNewPosition(Ticker, pTrade, pTrade->GetNumShares());

  // Below 0, the fill reverses the position.
  const std::int64_t FillShares = pTrade->GetNumShares();
  // Worked out in 64 bits, as the sum of two large counts may not fit an int. Holding 100 long, a
  // sale of 30 leaves 70, while a sale of 150 gives -50: the position closes and a short one of 50
  // opens from the same trade.
  const std::int64_t NumLeft =
      pPosition->NumShares + (pTrade->GetDirection() == pPosition->GetDirection() ? FillShares : -FillShares);
  CHECK_INPUT(NumLeft <= std::numeric_limits<int>::max(), "NumShares overflow");
  CHECK_INPUT(NumLeft > 0 || !LastClosedPosition || pTrade->Time >= LastClosedPosition->LastTime,
              "!LastClosedPosition || pPosition->LastTime>=LastClosedPosition->LastTime");

  // The trade goes in before the count changes, because `RevalueAfterFill` reads the average entry
  // price and the last trade's rate.
  pPosition->AddTrade(pTrade);
  SetNumShares(Ticker, std::max(static_cast<int>(NumLeft), 0), pTrade->Time);
  return NumLeft < 0 ? MakeNewPosition(Ticker, pTrade, static_cast<int>(-NumLeft)) : pPosition;
}

std::shared_ptr<CPosition> CSimulPortfolio::MakeNewPosition(int Ticker,
                                                            const std::shared_ptr<const CTrade>& pTrade,
                                                            int NumShares) {
  auto pPosition = std::make_shared<CPosition>(pTrade, NumShares);
  pPosition->pStateLock = pStateLock;
  Positions.push_back(pPosition);
  OpenPositions.push_back(pPosition);
  OpenTickers.push_back(Ticker);
  Holdings[Ticker].pPosition = pPosition;
  RevalueAfterFill(Holdings[Ticker]);
  pOrder->SetHeld(Ticker, true);

  // `extract` takes the entry out of the map, so the exits attached to an order are sent once, and
  // the entry lives on in `Attached` while they are. By then the holding is complete.
  if (const auto Attached = PositionManagers.extract(pTrade->GetOrder()))
    SendExits(Ticker, Attached.mapped(), *pTrade);
  return pPosition;
}

void CSimulPortfolio::SetNumShares(int Ticker, int NumShares, const CSimpleTime& Time) {
  if (NumShares == 0) return Close(Ticker, Time);
  CHolding& Holding = Holdings[Ticker];
  Holding.pPosition->NumShares = NumShares;
  RevalueAfterFill(Holding);
  ResizeExits(Holding);
}

void CSimulPortfolio::Close(int Ticker, const CSimpleTime& Time) {
  CHolding& Holding = Holdings[Ticker];
  CancelExits(Holding, Time);
  // Takes the holding's value out of the running total while the holding still counts as open.
  SetValue(Holding, 0);
  KnownInitialValue.reset();

  // The index is found before either list shrinks, and both lose the same place, which keeps them
  // parallel.
  const auto Index = std::ranges::find(OpenTickers, Ticker) - OpenTickers.begin();
  OpenTickers.erase(OpenTickers.begin() + Index);
  OpenPositions.erase(OpenPositions.begin() + Index);

  Holding.pPosition->NumShares = 0;
  Holding.pPosition->wpPreviousClosed = LastClosedPosition;
  if (LastClosedPosition) Holding.pPosition->NumClosedBefore = LastClosedPosition->NumClosedBefore + 1;
  // The move leaves the holding's pointer null, by which `ProcessTrade` knows that the next fill
  // opens a position. The links to the previous close must be set before it.
  LastClosedPosition = std::move(Holding.pPosition);
  ClosedPositions.push_back(LastClosedPosition);
  pOrder->SetHeld(Ticker, false);
}

void CSimulPortfolio::Follow(CHolding& Holding, const CTick& Tick) {
  Holding.pPosition->Tick(Tick.Time, Tick.Ask, Tick.Bid);
  Revalue(Holding);
}

void CSimulPortfolio::Follow(CHolding& Holding, const CBar& Bar) {
  Holding.pPosition->Tick(Bar.Time, Bar.HighAsk, Bar.HighBid);
  Holding.pPosition->Tick(Bar.Time, Bar.LowAsk, Bar.LowBid);
  // The last quote goes in after the extremes, and the holding is revalued once, from where the
  // bar ends.
  Holding.pPosition->Tick(Bar.Time, Bar.LastAsk, Bar.LastBid);
  Revalue(Holding);
}

void CSimulPortfolio::RevalueAfterFill(CHolding& Holding) {
  const CPosition& Position = *Holding.pPosition;
  Holding.bShort = Position.GetDirection() == COrder::SHORT;
  Holding.AverageEntryPrice = Position.GetAverageEntryPrice();
  Holding.CurrencyRate = Position.GetLastTrade()->CurrencyRate;
  // Uses the first trade's rate, while the current value uses the last one's. 100 shares at an
  // average of 20 and a first rate of 1.1 give 2200, even if a later fill came at 1.2.
  Holding.InitialValue =
      Position.NumShares * Holding.AverageEntryPrice * Position.GetFirstTrade()->CurrencyRate;
  KnownInitialValue.reset();
  Revalue(Holding);
}

void CSimulPortfolio::Revalue(CHolding& Holding) {
  const CPosition& Position = *Holding.pPosition;
  // A `LastPrice` of 0 means no price yet. NaN makes the totals fail their check, where 0 would
  // pass for a worthless holding.
  SetValue(Holding, Position.LastPrice == 0
                        ? std::numeric_limits<double>::quiet_NaN()
                        : Position.NumShares * Holding.ShareValue(Position.LastPrice) * Holding.CurrencyRate);
}

// Adjusts the total by the difference, so a quote for one holding needs no sum over the others.
// From 500 to 520, the total gains 20. The magnitude grows with the size of the numbers involved,
// as the possible rounding error does. Once a NaN has entered, the running total stays NaN until
// `GetTotalValue` adds up afresh.
void CSimulPortfolio::SetValue(CHolding& Holding, double Value) {
  RunningValue += Value - Holding.Value;
  RunningMagnitude += std::abs(RunningValue) + std::abs(Value) + std::abs(Holding.Value);
  Holding.Value = Value;
  bRunningValueExact = false;
}
