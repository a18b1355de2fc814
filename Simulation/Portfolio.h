#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Simulation/Order.h"
#include "Simulation/Position.h"
#include "Simulation/TickStrategy.h"

/// The exits that an entry order gives the position it opens: distances from the fill price, 0 for none.
struct CPositionManager {
  /// Refuses a distance that is negative or not a number.
  void CheckDistances() const;

  double StopLoss = 0;
  double TrailingStop = 0;
  double TakeProfit = 0;
  std::shared_ptr<ITickStrategy> pStrategy;
};

/// The positions of one run, at most one open per instrument, and their exit orders. Values are in the
/// account currency. Other threads read it under the state lock.
class CSimulPortfolio {
public:
  using TPositions = std::vector<std::shared_ptr<CPosition>>;

  explicit CSimulPortfolio(std::shared_ptr<CStateLock> pStateLock) : pStateLock(std::move(pStateLock)) {}
  ~CSimulPortfolio();

  /// Called once, before anything else.
  void SetOrderManager(std::shared_ptr<CSimulOrderManager> pNewOrder);
  void CheckTicker(int Ticker) const { pOrder->CheckTicker(Ticker); }

  /// Attaches exits to an entry order, in place of earlier ones. They serve one opening fill.
  void SetOrderPositionStrategy(std::shared_ptr<const COrder> pEntry, double StopLoss, double TrailingStop,
                                double TakeProfit, std::shared_ptr<ITickStrategy> pStrategy);
  /// Lets the host ask for the exits of a restored copy through the record that it handed in.
  void SetOrderAlias(std::shared_ptr<const COrder> pAlias, std::shared_ptr<const COrder> pEntry);
  /// All zero for an order without exits.
  const CPositionManager& GetOpenOrderManager(const std::shared_ptr<const COrder>& pEntry) const;
  double GetOpenOrderStopLoss(const std::shared_ptr<const COrder>& pEntry) const {
    return GetOpenOrderManager(pEntry).StopLoss;
  }
  double GetOpenOrderTrailingStop(const std::shared_ptr<const COrder>& pEntry) const {
    return GetOpenOrderManager(pEntry).TrailingStop;
  }
  double GetOpenOrderTakeProfit(const std::shared_ptr<const COrder>& pEntry) const {
    return GetOpenOrderManager(pEntry).TakeProfit;
  }

  /// The open positions at their entry prices.
  double GetInitialValue() const;
  /// The open positions at their last prices.
  double GetTotalValue() const;
  double GetUnrealizedPL() const;

  /// `GetTotalValue` lies within `Error` of `Value`. Either is not a number if it would be refused.
  struct CEstimate {
    double Value;
    double Error;
  };
  CEstimate EstimateTotalValue() const {
    return {RunningValue,
            RunningMagnitude * (NumOpenPositions() + 2) * std::numeric_limits<double>::epsilon()};
  }

  /// What one share of an open position is worth at `Price`, in the instrument's currency: the price for a
  /// long position, and twice the average entry price less the price for a short one.
  double GetShareValue(int Ticker, double Price) const { return Holdings[Ticker].ShareValue(Price); }
  /// Sets the last price of the instrument's open position, and returns the position's value at it.
  double MarkPosition(int Ticker, double Price);

  /// The instrument's open position; null if there is none, or no such instrument.
  const std::shared_ptr<CPosition>& GetTickerPosition(int Ticker) const {
    return IsTicker(Ticker) ? Holdings[Ticker].pPosition : NoPosition;
  }
  int NumOpenPositions() const { return static_cast<int>(OpenPositions.size()); }
  /// In the order opened.
  const TPositions& GetOpenPositions() const { return OpenPositions; }
  /// Every position of the run, in the order opened.
  const TPositions& GetPositions() const { return Positions; }
  /// Those that overlap the window; with a null `End`, those opened from `Begin` on.
  std::vector<std::shared_ptr<const CPosition>> GetPositions(const CTime& Begin, const CTime& End) const;
  /// Hands over the positions closed since the last call, in the order closed.
  TPositions TakeClosedPositions();

  /// Opens, extends, reduces, closes or reverses the position of `Ticker`, and returns it: after a reversal,
  /// the new one. The instrument is passed apart because the host may rewrite a trade's at any time.
  std::shared_ptr<CPosition> ProcessTrade(int Ticker, const std::shared_ptr<const CTrade>& pTrade);

  /// These three refuse a closed position. The prices are levels, not distances.
  void SetStopLoss(const std::shared_ptr<CPosition>& pPosition, double Price, const CSimpleTime& Time);
  void SetTakeProfit(const std::shared_ptr<CPosition>& pPosition, double Price, const CSimpleTime& Time);
  /// Sends a market order that closes the position at its fill: it follows the position's size and ends with
  /// it, so it never opens one.
  void ExitPosition(const std::shared_ptr<CPosition>& pPosition, const CSimpleTime& Time);
  /// Takes a filed market order for one that `ExitPosition` sent for the instrument's open position.
  void AdoptMarketExit(int Ticker, std::shared_ptr<COrder> pExit);
  void ExitAll(const CSimpleTime& Time);

  /// Passes a record to the instrument's open position.
  template <class TRecord>
  void Tick(int Ticker, const TRecord& Record) {
    if (GetTickerPosition(Ticker)) Follow(Holdings[Ticker], Record);
  }

  /// The instrument under which the position is open, or -1.
  int FindTicker(const CPosition& Position) const;
  /// To be called after a last price was written straight into the instrument's open position.
  void Revalue(int Ticker) { Revalue(Holdings[Ticker]); }

  const std::shared_ptr<CStateLock> pStateLock;

private:
  /// An instrument's open position, with what only changes at a fill worked out beforehand.
  struct CHolding {
    double ShareValue(double Price) const { return bShort ? 2 * AverageEntryPrice - Price : Price; }

    std::shared_ptr<CPosition> pPosition;
    bool bShort = false;
    double AverageEntryPrice = 0;
    double CurrencyRate = 0;  ///< Of the last fill.
    double InitialValue = 0;
    double Value = 0;                                  ///< Not a number while the last price is unusable.
    std::vector<std::shared_ptr<COrder>> MarketExits;  ///< Sent by `ExitPosition`.
  };

  static const std::shared_ptr<CPosition> NoPosition;

  bool IsTicker(int Ticker) const { return static_cast<std::size_t>(Ticker) < Holdings.size(); }
  /// Refuses a position that is not open.
  int OpenTickerOf(const CPosition& Position) const;

  std::shared_ptr<CPosition> MakeNewPosition(int Ticker, const std::shared_ptr<const CTrade>& pTrade,
                                             int NumShares);
  /// Resizes the position and its exit orders, or closes it at 0 shares.
  void SetNumShares(int Ticker, int NumShares, const CSimpleTime& Time);
  void Close(int Ticker, const CSimpleTime& Time);

  std::shared_ptr<COrder> SendExit(int Ticker, COrder::EType Type, const CSimpleTime& Time, double Price1,
                                   double Price2);
  void SendExits(int Ticker, const CPositionManager& Exits, const CTrade& Entry);
  void ResizeExits(CHolding& Holding);
  void CancelExits(CHolding& Holding, const CSimpleTime& Time);
  void SetExit(int Ticker, std::shared_ptr<const COrder>& pExit, COrder::EType Type, double Price,
               const CSimpleTime& Time);
  void SendMarketExit(int Ticker, const CSimpleTime& Time);

  void Follow(CHolding& Holding, const CTick& Tick);
  void Follow(CHolding& Holding, const CBar& Bar);
  void RevalueAfterFill(CHolding& Holding);
  void Revalue(CHolding& Holding);
  void SetValue(CHolding& Holding, double Value);

  std::shared_ptr<CSimulOrderManager> pOrder;
  std::vector<CHolding> Holdings;  ///< By instrument.
  TPositions OpenPositions;
  std::vector<int> OpenTickers;  ///< Of `OpenPositions`.
  TPositions ClosedPositions;
  TPositions Positions;
  std::shared_ptr<CPosition> LastClosedPosition;
  std::unordered_map<std::shared_ptr<const COrder>, CPositionManager> PositionManagers;
  std::unordered_map<std::shared_ptr<const COrder>, std::shared_ptr<const COrder>> OrderAliases;

  /// The total value, kept up by differences, and the sum of all magnitudes that went into it, which bounds
  /// its rounding error. `GetTotalValue` starts both afresh.
  mutable double RunningValue = 0;
  mutable double RunningMagnitude = 0;
  /// The sums stand until a holding changes, so the many measures of one day end share one scan.
  mutable bool bRunningValueExact = false;
  mutable std::optional<double> KnownInitialValue;
};
