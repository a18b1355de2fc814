#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "Simulation/Records.h"

class CSimulAccount;

/// Limit or stop orders of one side, sorted by price. Equal prices trigger in the order of their filing.
class CTriggerQueue {
public:
  /// Which way the price must cross an order's `Price1`.
  enum ECrossing { FALLING = -1, RISING = 1 };

  explicit CTriggerQueue(ECrossing Crossing) : Sign(Crossing) {}

  void Insert(const std::shared_ptr<COrder>& pOrder);
  /// Removes the order if it is there.
  void Erase(const COrder& Order);

  /// Whether `Price` lies strictly beyond the nearest order.
  bool IsTriggeredBy(double Price) const { return Sign * Price > NearestKey; }
  const std::shared_ptr<COrder>& Nearest() const { return Orders.back().pOrder; }

private:
  static constexpr double NoOrder = std::numeric_limits<double>::infinity();

  /// An order stands at the level at which it was filed until it is filed again, whatever its `Price1` says
  /// meanwhile. The lower its key, the sooner it triggers.
  struct CFiled {
    double Key;
    std::shared_ptr<COrder> pOrder;
  };

  double Sign;
  double NearestKey = NoOrder;
  std::vector<CFiled> Orders;  ///< The nearest last.
};

/// What a fill costs, in the instrument's currency.
struct CCommissions {
  /// Rounded up to a whole hundredth.
  double GetTradeCommission(int NumShares, double SharePrice) const;

  double FixedCommission;
  double CommissionRate;  ///< Per unit of traded value.
};

/// The orders of one instrument that have not left the market yet. Used only through `CSimulOrderManager`.
class CTickerOrderManager {
public:
  CTickerOrderManager(std::weak_ptr<CSimulAccount> wpAccount, CCommissions Commissions, double CurrencyRate,
                      TTimeRangePtr pRange);

  /// Refuses an unknown type, and a price or a trailing distance that is 0 or not a number.
  void SendOrder(const std::shared_ptr<COrder>& pOrder);
  void ChangePrice(std::shared_ptr<COrder> pOrder, double Price);
  void CancelOrder(std::shared_ptr<COrder> pOrder, const CSimpleTime& Time);
  void CancelAll(const CSimpleTime& Time);

  /// Fills what the quote triggers, then the waiting market orders, then moves the trailing stops.
  void Tick(const CSimpleTime& Time, double Ask, double Bid);
  /// The same for a bar: triggered orders fill at its low or high, market orders at its open.
  void TickBar(const CTime& Time, double High, double Low, double Open);

  /// From now on the orders sent wait beside the book, and neither fill nor move, until `Release` files them:
  /// the record that comes in meanwhile began before they were sent, though it comes later. An order that
  /// is re-priced meanwhile meets that record at its level before, and takes the new one with them.
  void HoldBack() { bHolding = true; }
  bool IsHolding() const { return bHolding; }
  /// That record has come: the orders that its fills send are sent before the held ones, and filed at once.
  void EndHold() { bHolding = false; }
  void Release();

  /// In the order sent.
  const std::vector<std::shared_ptr<COrder>>& GetOpenOrders() const { return OpenOrders; }

private:
  CTriggerQueue& QueueOf(const COrder& Order);
  void File(const std::shared_ptr<COrder>& pOrder);
  /// Takes the order out of the lists and queues that it is filed in, if any.
  void Unfile(const std::shared_ptr<COrder>& pOrder);
  void RemoveOrder(const std::shared_ptr<COrder>& pOrder);
  void TriggerLimits(CTriggerQueue& Queue, const CTime& Time, double Price, double Spread);
  void ProcessPendingOrders(const CTime& Time, double Ask, double Bid);
  void MoveTrailingStops(double BuyPrice, double SellPrice);
  /// Takes the order out of the book, and makes its trade if the cash covers it.
  void FillOrder(std::shared_ptr<COrder> pOrder, const CTime& Time, double Price, double Spread);

  std::vector<std::shared_ptr<COrder>> OpenOrders;
  std::vector<std::shared_ptr<COrder>> PendingOrders;   ///< Market orders, waiting for the next record.
  std::vector<std::shared_ptr<COrder>> TrailingOrders;  ///< Those with a level are in a stop queue as well.
  std::vector<std::shared_ptr<COrder>> HeldOrders;  ///< Sent or re-priced since `HoldBack`, in that order.
  bool bHolding = false;
  CTriggerQueue BuyLimitOrders{CTriggerQueue::FALLING};
  CTriggerQueue SellStopOrders{CTriggerQueue::FALLING};
  CTriggerQueue SellLimitOrders{CTriggerQueue::RISING};
  CTriggerQueue BuyStopOrders{CTriggerQueue::RISING};

  std::weak_ptr<CSimulAccount> wpAccount;
  CCommissions Commissions;
  double CurrencyRate;
  CTime TickTime;  ///< Reused for every tick, which spares counting a reference to the session table.
};
