#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Simulation/Records.h"

class ITickStrategy;

/// The position in one instrument, from its opening fill until no share is left. The portfolio owns it and
/// changes it on the thread that runs the simulation; a copy is a snapshot.
///
/// Values are in the instrument's currency and leave dividends out. A fill that reverses a position is the
/// last of one and the first of the next, and each counts only its own part of the shares. No accessor walks
/// the fills.
class CPosition {
public:
  /// `NumShares` is the part of the fill that opens this position.
  CPosition(std::shared_ptr<const CTrade> pFirstTrade, int NumShares);

  /// Books a later fill and values the position at its price. The caller sets `NumShares` afterwards.
  void AddTrade(std::shared_ptr<const CTrade> pTrade);

  /// Values a long position at the bid and a short one at the ask, and extends the excursions.
  void Tick(const CSimpleTime& Time, double Ask, double Bid);

  const std::shared_ptr<const CTrade>& GetFirstTrade() const { return Trades.front(); }
  const std::shared_ptr<const CTrade>& GetLastTrade() const { return Trades.back(); }
  int GetTicker() const { return GetFirstTrade()->GetTicker(); }
  COrder::EDirection GetDirection() const { return Direction; }
  bool IsClosed() const { return NumShares == 0; }

  /// A sale leaves the average as it was, so a closed position keeps the average of its entries.
  double GetAverageEntryPrice() const {
    CHECK_INPUT(!std::isnan(AverageEntryPrice), "!boost::math::isnan(R)");
    return AverageEntryPrice;
  }
  /// What the shares held cost; once closed, what the shares of the closing fill cost.
  double GetAverageEntryValue() const {
    return GetAverageEntryPrice() * (NumShares ? NumShares : LastFillShares);
  }
  double GetEntryTradeValue() const { return FirstPrice * InitialNumShares; }
  double GetEntryBalance() const { return EntryBalance; }
  double GetMarketValue() const { return NumShares * LastPrice; }

  /// The gain of one share at the last price.
  double GetPriceGain() const {
    CheckLastPrice();
    return Gain(GetAverageEntryPrice(), LastPrice);
  }
  /// Raw figures are before commissions, net ones after.
  double GetRawRealizedPL() const { return RawRealizedPL; }
  double GetTotalCommission() const { return TotalCommission; }
  double GetNetRealizedPL() const { return RawRealizedPL - TotalCommission; }
  double GetUnrealizedPL() const { return NumShares * GetPriceGain(); }
  double GetRawTotalPL() const { return RawRealizedPL + GetUnrealizedPL(); }
  double GetNetTotalPL() const { return GetRawTotalPL() - TotalCommission; }
  /// The same in the account's currency, as the balance at entry is: what each fill realized or cost at its
  /// own rate, and the shares held at the last fill's.
  double GetRawAccountTotalPL() const {
    return RawRealizedAccountPL + GetUnrealizedPL() * GetLastTrade()->CurrencyRate;
  }
  double GetNetAccountTotalPL() const { return GetRawAccountTotalPL() - AccountCommission; }

  /// The mean of the first and the last fill's spreads.
  double GetSpread() const { return (GetFirstTrade()->Spread + GetLastTrade()->Spread) * 0.5; }
  /// The instrument's move since the first fill, with the same sign for long and short.
  double GetPctPriceChange() const {
    CheckLastPrice();
    return (LastPrice - FirstPrice) * 100 / FirstPrice;
  }
  double GetPctPriceMFE() const { return MaxFavPriceExcursion * 100 / FirstPrice; }
  double GetPctPriceMAE() const { return MaxAdvPriceExcursion * 100 / FirstPrice; }
  double GetValueMFE() const { return MaxFavValExcursion; }
  double GetValueMAE() const { return MaxAdvValExcursion; }

  double GetLastPrice() const { return LastPrice; }
  CTime GetLastTime() const { return {LastTime, GetFirstTrade()->Time.GetRange()}; }
  /// Open seconds from the first fill to the last time.
  unsigned GetTimeLength() const { return GetLastTime() - GetFirstTrade()->Time; }

  void CheckLastPrice() const {
    CHECK_INPUT(LastPrice != 0 && !std::isnan(LastPrice), "LastPrice && !boost::math::isnan(LastPrice)");
  }

  int NumShares;  ///< held now; 0 once closed
  /// The exit orders; null where there is none.
  std::shared_ptr<const COrder> pStopLoss, pTrailingStop, pTakeProfit;
  /// The worst (<= 0) and the best (>= 0) move since the first fill: of the price, and of the price times the
  /// shares held at that moment.
  double MaxAdvPriceExcursion = 0, MaxFavPriceExcursion = 0;
  double MaxAdvValExcursion = 0, MaxFavValExcursion = 0;
  double LastPrice = 0;
  CSimpleTime LastTime;
  std::shared_ptr<ITickStrategy> pStrategy;
  std::weak_ptr<CPosition> wpPreviousClosed;  ///< the position that the portfolio closed before this one
  std::size_t NumClosedBefore = 0;            ///< the length of that chain
  int InitialNumShares;
  double EntryBalance;  ///< of the first fill, kept apart because a later run may overwrite the fill's
  std::vector<std::shared_ptr<const CTrade>> Trades;  ///< oldest first, never empty; only `AddTrade` adds
  std::vector<std::shared_ptr<const CDividend>> Dividends;
  std::shared_ptr<CStateLock> pStateLock;  ///< of the run that opened it

private:
  double Gain(double From, double To) const { return Direction == COrder::SHORT ? From - To : To - From; }
  void Book(std::shared_ptr<const CTrade> pTrade, int FillShares);

  COrder::EDirection Direction;
  double FirstPrice;

  // Running sums over `Trades`.
  std::int64_t Held = 0;
  double Cost = 0;  ///< of the shares held
  double AverageEntryPrice = 0;
  double RawRealizedPL = 0;
  double TotalCommission = 0;
  double RawRealizedAccountPL = 0;  ///< in the account's currency
  double AccountCommission = 0;     ///< in the account's currency
  int LastFillShares = 0;
};
