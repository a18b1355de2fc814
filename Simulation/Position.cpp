/*
 * Keeps a position's running sums, so that results can be read without walking the fills. The
 * constructor and `AddTrade` both go through `Book`, which updates cost, shares, realized result
 * and commission, then calls `Tick` to value the position at the fill price. `Held` changes inside
 * `Book`, but `NumShares` is left to the caller, so the value excursions of a later fill still use
 * the size before it.
 */
#include "Simulation/Position.h"

#include <algorithm>

CPosition::CPosition(std::shared_ptr<const CTrade> pFirstTrade, int NumShares)
    : NumShares(NumShares), InitialNumShares(NumShares) {
  CHECK_INPUT(pFirstTrade, "pTrade");
  Direction = pFirstTrade->GetDirection();
  FirstPrice = pFirstTrade->FillPrice;
  EntryBalance = pFirstTrade->AccountBalance;
  Book(std::move(pFirstTrade), NumShares);
  // Cost over shares may be off in the last bit.
  AverageEntryPrice = FirstPrice;
}

void CPosition::AddTrade(std::shared_ptr<const CTrade> pTrade) {
  CHECK_INPUT(pTrade);
  CHECK_INPUT(Held > 0, "NumShares");
  const int FillShares = pTrade->GetNumShares();
  Book(std::move(pTrade), FillShares);
}

void CPosition::Book(std::shared_ptr<const CTrade> pTrade, int FillShares) {
  const CTrade& Trade = *Trades.emplace_back(std::move(pTrade));
  if (Trade.GetDirection() == Direction) {
    Cost += FillShares * Trade.FillPrice;
    Held += FillShares;
    AverageEntryPrice = Cost / static_cast<double>(Held);
  } else {
    // A fill larger than the position counts only up to the shares held: against 100 held, an
    // opposite fill of 150 realizes 100.
    FillShares = static_cast<int>(std::min<std::int64_t>(FillShares, Held));
    const double Realized = Gain(AverageEntryPrice, Trade.FillPrice) * FillShares;
    RawRealizedPL += Realized;
    RawRealizedAccountPL += Realized * Trade.CurrencyRate;
    // Cost shrinks in proportion, which keeps the average: 100 shares that cost 1000 leave 600
    // after 40 are closed. It needs `Held` from before the fill.
    Cost = Cost * static_cast<double>(Held - FillShares) / static_cast<double>(Held);
    Held -= FillShares;
  }
  LastFillShares = FillShares;
  // Of a commission of 3 on 150 shares, a position that takes 100 of them bears 2.
  const double Commission = Trade.Commission * (static_cast<double>(FillShares) / Trade.GetNumShares());
  TotalCommission += Commission;
  AccountCommission += Commission * Trade.CurrencyRate;
  Tick(Trade.Time, Trade.FillPrice, Trade.FillPrice);
}

void CPosition::Tick(const CSimpleTime& Time, double Ask, double Bid) {
  if (Time.Day) Time.CheckConsistency();
  // A day that comes in at its session's end is followed after the fills made before it came.
  LastTime = std::max(LastTime, Time);
  LastPrice = Direction == COrder::SHORT ? Ask : Bid;
  const double Excursion = Gain(FirstPrice, LastPrice);
  MaxFavPriceExcursion = std::max(MaxFavPriceExcursion, Excursion);
  MaxAdvPriceExcursion = std::min(MaxAdvPriceExcursion, Excursion);
  MaxFavValExcursion = std::max(MaxFavValExcursion, Excursion * NumShares);
  MaxAdvValExcursion = std::min(MaxAdvValExcursion, Excursion * NumShares);
}
