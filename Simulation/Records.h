/// What happens on an account: orders, their fills, dividends and cash transactions. Each is checked when it
/// is made and then shared as a pointer to a constant record. Amounts are in the instrument's currency, and
/// `CurrencyRate` is the value of one unit of it in the account's; only the account applies it.
#pragma once

#include <memory>

#include "Simulation/Relaxed.h"
#include "Simulation/Types.h"

class CStateLock;

/// Only the order book that holds an order changes it, but for the host's "SetTickerId".
struct COrder {
  enum EType : int { MKT = 0, LMT = 1, STP = 2, TRS = 3 };  ///< market, limit, stop, trailing stop
  enum EDirection : int { LONG = 1, SHORT = -1 };

  /// The type is not checked here: the order books refuse the ones they do not know.
  COrder(const CTime& CreationTime, int Ticker, EType Type, EDirection Direction, int NumShares,
         double Price1, double Price2);

  mutable CRelaxed<int> Ticker;  ///< the host may rewrite that of a filled order at any time
  EType Type;
  EDirection Direction;
  CTime CreationTime;
  CTime CloseTime;  ///< when it was filled, refused or cancelled; null while it is open
  int NumShares;
  double Price1;  ///< the limit or stop price, or the current level of a trailing stop
  double Price2;  ///< the distance of a trailing stop
  std::shared_ptr<CStateLock> pStateLock;  ///< of the run that filed it last; null if the host made it
};

constexpr COrder::EDirection Opposite(COrder::EDirection Direction) {
  return Direction == COrder::LONG ? COrder::SHORT : COrder::LONG;
}

/// The fill of a whole order.
struct CTrade {
  CTrade(std::shared_ptr<const COrder> pOrder, const CTime& Time, double FillPrice, double Spread,
         double Commission, double CurrencyRate, double AccountBalance);

  const std::shared_ptr<const COrder>& GetOrder() const { return pOrder; }
  int GetTicker() const { return pOrder->Ticker; }
  COrder::EDirection GetDirection() const { return pOrder->Direction; }
  int GetNumShares() const { return pOrder->NumShares; }
  double GetFillValue() const { return FillPrice * GetNumShares(); }

  double FillPrice;
  double Spread;  ///< ask minus bid at the fill
  double Commission;
  double CurrencyRate;
  /// Cash plus the entry value of the open positions, just before the fill. A portfolio simulation that
  /// replays the trade writes its own.
  mutable CRelaxed<double> AccountBalance;
  CTime Time;
  std::shared_ptr<const COrder> pOrder;  ///< never null
};

struct CDividend {
  CDividend(const CTime& Time, int Ticker, COrder::EDirection Direction, int NumShares, double PerShare,
            double Commission, double CurrencyRate);

  int Ticker;
  COrder::EDirection Direction;  ///< a long position receives it and a short one pays it
  CTime Time;
  int NumShares;
  double PerShare;
  double Commission;
  double CurrencyRate;
};

/// A movement of cash.
struct CTransaction {
  enum EType : int { CASH = 0, FEE = 1, INTEREST = 2, TAX = 3, PL = 4 };
  enum EDirection : int { DEBIT = -1, CREDIT = 1 };

  CTransaction(const CTime& Time, EType Type, EDirection Direction, double Amount, double CurrencyRate);

  /// The amount with its sign.
  double GetDirAmount() const { return static_cast<int>(Direction) * Amount; }

  EDirection Direction;
  EType Type;
  CTime Time;
  double Amount;
  double CurrencyRate;
};
