/*
 * Keeps one instrument's waiting orders and turns them into trades as quotes or bars come in.
 * `SendOrder` checks an order, lists it in `OpenOrders` and, unless the book is holding, files it
 * by type among the price queues, the market orders or the trailing orders. `Tick` and `TickBar`
 * work through the queues, then the market orders, then the trailing stops, and that sequence
 * decides what one record can fill. `FillOrder` takes an order out of the book before the account
 * sees its trade, because the account may change this same book meanwhile.
 */
#include "Simulation/OrderBook.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Simulation/Account.h"
#include "Simulation/Print.h"

namespace {

// NaN also differs from 0, so the first test alone would let it through.
bool IsSet(double Price) { return Price != 0 && !std::isnan(Price); }

void CheckOrder(const COrder& Order) {
  CHECK_INPUT(Order.Type >= COrder::MKT && Order.Type <= COrder::TRS, "0");
  if (Order.Type == COrder::TRS) {
    CHECK_INPUT(IsSet(Order.Price2), "pOrder->Price2");
    // 0 is accepted here: it marks a trailing order without a level, which `MoveTrailingStops`
    // sets later.
    CHECK_INPUT(!std::isnan(Order.Price1), "pOrder->Price1");
  } else if (Order.Type != COrder::MKT) {
    CHECK_INPUT(IsSet(Order.Price1), "pOrder->Price1");
  }
}

/// A fill that only reduces or closes a position needs no cash. `CurrencyRate` turns the price into the
/// account's currency, which the cash is in.
bool CanAfford(const CSimulAccount& Account, const COrder& Order, double Price, double CurrencyRate) {
  const auto& pHeld = Account.pPortfolio->GetTickerPosition(Order.Ticker);
  if (pHeld && pHeld->GetDirection() != Order.Direction && Order.NumShares <= pHeld->NumShares) return true;
  const double Available = Account.GetAvailableCash(Order.Ticker, Order.Direction, Price, -1);
  // With 1000 available, a price of 30 and a rate of 1.1, the quotient is about 30.3: 30 shares
  // pass and 31 do not.
  return Order.NumShares <= Available / (Price * CurrencyRate);
}

}  // namespace

// Keys stand in falling order. The search stops at the first key not above the new one, so an
// equal price goes in front of those already filed and triggers after them. A falling queue
// negates its prices: buy limits at 10 and 11 get the keys -10 and -11, which puts 11 at the back
// as the nearest.
void CTriggerQueue::Insert(const std::shared_ptr<COrder>& pOrder) {
  const double Key = Sign * pOrder->Price1;
  const auto Place = std::ranges::lower_bound(Orders, Key, std::greater(), &CFiled::Key);
  Orders.insert(Place, {Key, pOrder});
  NearestKey = Orders.back().Key;
}

void CTriggerQueue::Erase(const COrder& Order) {
  // Not looked up by its price, which an earlier run that shares the record may have changed.
  const auto Found = std::ranges::find(Orders.rbegin(), Orders.rend(), &Order,
                                       [](const CFiled& Filed) { return Filed.pOrder.get(); });
  if (Found == Orders.rend()) return;
  Orders.erase(std::prev(Found.base()));
  NearestKey = Orders.empty() ? NoOrder : Orders.back().Key;
}

double CCommissions::GetTradeCommission(int NumShares, double SharePrice) const {
  constexpr int CommissionUnits = 100;
  CHECK_INPUT(NumShares > 0 && SharePrice > 0, "NumShares > 0 && SharePrice > 0");
  // The summand stays just below 1, so whole hundredths are not pushed up: 223.45 hundredths
  // become 224, but 223 stay 223, even with a tiny rounding error on top.
  return std::floor((NumShares * SharePrice * CommissionRate + FixedCommission) * CommissionUnits +
                    0.9999999) /
         CommissionUnits;
}

CTickerOrderManager::CTickerOrderManager(std::weak_ptr<CSimulAccount> wpAccount, CCommissions Commissions,
                                         double CurrencyRate, TTimeRangePtr pRange)
    : wpAccount(std::move(wpAccount)),
      Commissions(Commissions),
      CurrencyRate(CurrencyRate),
      TickTime(CSimpleTime(), std::move(pRange)) {}

CTriggerQueue& CTickerOrderManager::QueueOf(const COrder& Order) {
  const bool bBuy = Order.Direction == COrder::LONG;
  if (Order.Type == COrder::LMT) return bBuy ? BuyLimitOrders : SellLimitOrders;
  return bBuy ? BuyStopOrders : SellStopOrders;
}

void CTickerOrderManager::SendOrder(const std::shared_ptr<COrder>& pOrder) {
  CheckOrder(*pOrder);
  OpenOrders.push_back(pOrder);
  if (bHolding)
    HeldOrders.push_back(pOrder);
  else
    File(pOrder);
}

void CTickerOrderManager::File(const std::shared_ptr<COrder>& pOrder) {
  if (pOrder->Type == COrder::TRS) TrailingOrders.push_back(pOrder);
  if (pOrder->Type == COrder::MKT)
    PendingOrders.push_back(pOrder);
  else if (pOrder->Price1 != 0)
    QueueOf(*pOrder).Insert(pOrder);
}

void CTickerOrderManager::Release() {
  bHolding = false;
  // A re-priced order leaves its old level only now.
  for (const auto& pOrder : HeldOrders) {
    // Does nothing for an order that was never filed. `QueueOf` goes by type and direction, so a
    // new price still leads to the old queue.
    Unfile(pOrder);
    File(pOrder);
  }
  HeldOrders.clear();
}

void CTickerOrderManager::Unfile(const std::shared_ptr<COrder>& pOrder) {
  if (pOrder->Type == COrder::TRS) std::erase(TrailingOrders, pOrder);
  if (pOrder->Type == COrder::MKT)
    std::erase(PendingOrders, pOrder);
  else
    QueueOf(*pOrder).Erase(*pOrder);
}

void CTickerOrderManager::RemoveOrder(const std::shared_ptr<COrder>& pOrder) {
  std::erase(OpenOrders, pOrder);
  if (!HeldOrders.empty()) std::erase(HeldOrders, pOrder);
  Unfile(pOrder);
}

void CTickerOrderManager::ChangePrice(std::shared_ptr<COrder> pOrder, double Price) {
  COrder Changed = *pOrder;
  Changed.Price1 = Price;
  // Checked on a copy, so that a refused price leaves the order and the book as they were.
  CheckOrder(Changed);

  if (bHolding && std::ranges::find(OpenOrders, pOrder) != OpenOrders.end()) {
    // Filed again as if new, once the record that it waits for is in; until then it stands where it stood.
    std::erase(OpenOrders, pOrder);
    OpenOrders.push_back(pOrder);
    std::erase(HeldOrders, pOrder);
    HeldOrders.push_back(pOrder);
    pOrder->Price1 = Price;
    return;
  }
  RemoveOrder(pOrder);
  pOrder->Price1 = Price;
  SendOrder(pOrder);
}

void CTickerOrderManager::CancelOrder(std::shared_ptr<COrder> pOrder, const CSimpleTime& Time) {
  if (Time.Day) Time.CheckConsistency();
  // An order made by the host may have no creation time, and so no session table.
  const CTime& Created = pOrder->CreationTime.pRange ? pOrder->CreationTime : TickTime;
  pOrder->CloseTime = CTime(Time, Created.pRange);
  RemoveOrder(pOrder);
}

void CTickerOrderManager::CancelAll(const CSimpleTime& Time) {
  while (!OpenOrders.empty()) CancelOrder(OpenOrders.back(), Time);
}

void CTickerOrderManager::Tick(const CSimpleTime& Time, double Ask, double Bid) {
  TickTime.SetTime(Time);
  const double Spread = Ask - Bid;
  // One quick test for two queues. With the ask at or above the bid, a bid that triggers neither
  // queue rules out both loops. The loop then tests the fill price itself: for a buy limit at 10,
  // a bid of 9.98 passes here, but an ask of 10.02 fills nothing.
  if (BuyLimitOrders.IsTriggeredBy(Bid) || SellStopOrders.IsTriggeredBy(Bid)) {
    TriggerLimits(BuyLimitOrders, TickTime, Ask, Spread);
    TriggerLimits(SellStopOrders, TickTime, Bid, Spread);
  }
  if (SellLimitOrders.IsTriggeredBy(Ask) || BuyStopOrders.IsTriggeredBy(Ask)) {
    TriggerLimits(SellLimitOrders, TickTime, Bid, Spread);
    TriggerLimits(BuyStopOrders, TickTime, Ask, Spread);
  }
  ProcessPendingOrders(TickTime, Ask, Bid);
  MoveTrailingStops(Ask, Bid);
}

void CTickerOrderManager::TickBar(const CTime& Time, double High, double Low, double Open) {
  TriggerLimits(BuyLimitOrders, Time, Low, 0);
  TriggerLimits(SellStopOrders, Time, Low, 0);
  TriggerLimits(SellLimitOrders, Time, High, 0);
  TriggerLimits(BuyStopOrders, Time, High, 0);
  ProcessPendingOrders(Time, Open, Open);
  // Moved after the queues are done, so a new level meets the next bar first. With a high of 110,
  // a low of 100 and a distance of 5, a sell stop rises to 105, and this bar's low does not
  // trigger it.
  MoveTrailingStops(Low, High);
}

void CTickerOrderManager::TriggerLimits(CTriggerQueue& Queue, const CTime& Time, double Price,
                                        double Spread) {
  // The queue is read afresh each time: a fill may send and cancel exit orders.
  while (Queue.IsTriggeredBy(Price)) FillOrder(Queue.Nearest(), Time, Price, Spread);
}

void CTickerOrderManager::ProcessPendingOrders(const CTime& Time, double Ask, double Bid) {
  // A fill may cancel a market order behind it, but never sends one.
  while (!PendingOrders.empty()) {
    const bool bBuy = PendingOrders.front()->Direction == COrder::LONG;
    FillOrder(PendingOrders.front(), Time, bBuy ? Ask : Bid, Ask - Bid);
  }
}

void CTickerOrderManager::MoveTrailingStops(double BuyPrice, double SellPrice) {
  for (const auto& pOrder : TrailingOrders) {
    const bool bBuy = pOrder->Direction == COrder::LONG;
    const double Level = bBuy ? BuyPrice + pOrder->Price2 : SellPrice - pOrder->Price2;
    const bool bTighter = bBuy ? Level < pOrder->Price1 : Level > pOrder->Price1;
    // A level only ever tightens. A sell stop with distance 2 goes to 48 at a price of 50 and to
    // 51 at 53, and stays there when the price falls to 52. The negated form also skips a NaN
    // level.
    if (!(Level > 0 && (pOrder->Price1 == 0 || bTighter))) continue;

    CTriggerQueue& Queue = QueueOf(*pOrder);
    Queue.Erase(*pOrder);
    pOrder->Price1 = Level;
    Queue.Insert(pOrder);
  }
}

// `pOrder` is taken by value because callers pass a reference into the very list or queue that
// `RemoveOrder` erases from. The removal comes before the cash test, so an order that cannot be
// paid for is gone too, and the callers' loops come to an end.
void CTickerOrderManager::FillOrder(std::shared_ptr<COrder> pOrder, const CTime& Time, double Price,
                                    double Spread) {
  const auto pAccount = wpAccount.lock();
  CHECK_INVARIANT(pAccount, "pAccount && pBarData");
  if (Time.Day) Time.CheckConsistency();
  pOrder->CloseTime = Time;
  RemoveOrder(pOrder);

  if (!CanAfford(*pAccount, *pOrder, Price, CurrencyRate)) {
    PrintLine("Not enough cash to fill order.");
    return;
  }
  const double Commission = Commissions.GetTradeCommission(pOrder->NumShares, Price);
  // The balance is read before `ProcessTrade` runs, so the trade records the one from before it.
  pAccount->ProcessTrade(std::make_shared<const CTrade>(std::move(pOrder), Time, Price, Spread, Commission,
                                                        CurrencyRate, pAccount->GetBalance()));
}
