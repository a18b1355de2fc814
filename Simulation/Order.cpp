/*
 * Routes each order to the book of its instrument and keeps count of the instruments that wait for
 * a first fill. Calls that file or cancel orders check the index, let the book do the work and
 * then recount, so the count follows the books. A bar that arrives while its book holds orders
 * back takes a path of its own, which settles the time of its fills.
 */
#include "Simulation/Order.h"

#include <algorithm>

#include "Simulation/Print.h"

// The lock is copied out of the bar data before the pointer to that data is moved. Members are
// initialized in the order of their declaration, so `pStateLock` must stay declared ahead of
// `pBarData`.
CSimulOrderManager::CSimulOrderManager(std::shared_ptr<CSimulBarData> pData,
                                       const std::weak_ptr<CSimulAccount>& wpAccount, int NumTickers,
                                       float FixedCommission, float CommissionRate)
    : pStateLock(pData->pStateLock), pBarData(std::move(pData)), Places(NumTickers) {
  Managers.reserve(NumTickers);
  // Currency rates are constant for a run.
  for (int Ticker = 0; Ticker < NumTickers; ++Ticker)
    Managers.emplace_back(wpAccount, CCommissions{FixedCommission, CommissionRate},
                          pBarData->GetLastCurrencyRate(Ticker), pBarData->GetTimeRange(Ticker));
}

CSimulOrderManager::~CSimulOrderManager() { PrintLine("- ~CSimulOrderManager()"); }

int CSimulOrderManager::TickerOf(const COrder& Order) const {
  const int Ticker = Order.Ticker;
  CHECK_INPUT(Ticker >= 0 && Ticker < NumTickers(), "pOrder && pOrder->Ticker < int(Managers.size())");
  return Ticker;
}

// Returns the book's own list, which changes as orders come and go; `GetAllOpenOrders` builds a
// separate list instead.
const std::vector<std::shared_ptr<COrder>>& CSimulOrderManager::GetTickerOpenOrders(int Ticker) const {
  CheckTicker(Ticker);
  return Managers[Ticker].GetOpenOrders();
}

std::vector<std::shared_ptr<const COrder>> CSimulOrderManager::GetAllOpenOrders() const {
  std::vector<std::shared_ptr<const COrder>> Orders;
  for (const CTickerOrderManager& Book : Managers)
    Orders.insert(Orders.end(), Book.GetOpenOrders().begin(), Book.GetOpenOrders().end());
  return Orders;
}

void CSimulOrderManager::SendOrder(const std::shared_ptr<COrder>& pOrder) {
  const int Ticker = TickerOf(*pOrder);
  Managers[Ticker].SendOrder(pOrder);
  // Set only once the book has taken the order: if filing throws, the order keeps the lock it had.
  pOrder->pStateLock = pStateLock;
  // The first order of an instrument without a position raises the count by 1. A second adds 1 - 1
  // = 0, as the instrument is waiting already.
  Recount(Ticker);
}

std::shared_ptr<COrder> CSimulOrderManager::SendOrder(int Ticker, COrder::EType Type,
                                                      COrder::EDirection Direction, int NumShares,
                                                      const CSimpleTime& Time, double Price1, double Price2) {
  // The time passed in carries no trading range, so the instrument's own is attached here.
  auto pOrder = std::make_shared<COrder>(CTime(Time, pBarData->GetTimeRange(Ticker)), Ticker, Type, Direction,
                                         NumShares, Price1, Price2);
  SendOrder(pOrder);
  return pOrder;
}

void CSimulOrderManager::ChangePrice(const std::shared_ptr<COrder>& pOrder, double Price) {
  Managers[TickerOf(*pOrder)].ChangePrice(pOrder, Price);
}

void CSimulOrderManager::CancelOrder(const std::shared_ptr<COrder>& pOrder, const CSimpleTime& Time) {
  const int Ticker = TickerOf(*pOrder);
  Managers[Ticker].CancelOrder(pOrder, Time);
  Recount(Ticker);
}

void CSimulOrderManager::CancelTickerOrders(int Ticker, const CSimpleTime& Time) {
  CheckTicker(Ticker);
  Managers[Ticker].CancelAll(Time);
  Recount(Ticker);
}

void CSimulOrderManager::CancelAllOrders(const CSimpleTime& Time) {
  // Going through the instruments one by one recounts each of them.
  for (int Ticker = 0; Ticker < NumTickers(); ++Ticker) CancelTickerOrders(Ticker, Time);
}

void CSimulOrderManager::TickLate(CTickerOrderManager& Book, const CBar& Bar) const {
  Book.EndHold();
  // Its fills are made once it is in, after what the run has seen meanwhile, so that positions close in time
  // order.
  const CTime Time(std::max<CSimpleTime>(Bar.Time, pBarData->GetLatestTime()), Bar.Time.GetRange());
  // A bar stamped 10:00 that comes in after the run has seen 15:30 fills at 15:30, while a bar
  // later than everything seen keeps its own time. The range is the bar's in both cases. `Tick`
  // recounts afterwards.
  Book.TickBar(Time, Bar.HighAsk, Bar.LowAsk, Bar.FirstAsk);
}
