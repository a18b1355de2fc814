#pragma once

#include <memory>
#include <vector>

#include "Simulation/BarData.h"
#include "Simulation/OrderBook.h"
#include "Simulation/StateLock.h"

/// The order books of one run, one per instrument. Other threads read them under the state lock.
class CSimulOrderManager {
public:
  CSimulOrderManager(std::shared_ptr<CSimulBarData> pBarData, const std::weak_ptr<CSimulAccount>& wpAccount,
                     int NumTickers, float FixedCommission, float CommissionRate);
  ~CSimulOrderManager();

  int NumTickers() const { return static_cast<int>(Managers.size()); }
  /// Refuses an index that is no instrument of the run.
  void CheckTicker(int Ticker) const {
    CHECK_INPUT(Ticker >= 0 && Ticker < NumTickers(), "Ticker < int(Managers.size())");
  }

  const std::vector<std::shared_ptr<COrder>>& GetTickerOpenOrders(int Ticker) const;
  /// Instrument by instrument, each in the order sent.
  std::vector<std::shared_ptr<const COrder>> GetAllOpenOrders() const;

  /// The instruments that hold no open position but have orders waiting: each would open one by a fill.
  int NumWaitingTickers() const { return NumWaiting; }
  /// False for an index that is no instrument of the run.
  bool IsWaiting(int Ticker) const {
    return static_cast<std::size_t>(Ticker) < Places.size() && Places[Ticker].bWaiting;
  }
  /// The portfolio says so whenever a position of the instrument opens or closes.
  void SetHeld(int Ticker, bool bHeld) {
    Places[Ticker].bHeld = bHeld;
    Recount(Ticker);
  }

  /// Files an order that no running book holds, and makes it this run's.
  void SendOrder(const std::shared_ptr<COrder>& pOrder);
  std::shared_ptr<COrder> SendOrder(int Ticker, COrder::EType Type, COrder::EDirection Direction,
                                    int NumShares, const CSimpleTime& Time, double Price1, double Price2);

  /// Files the order again, as if it were new. A refused price leaves it as it was.
  void ChangePrice(const std::shared_ptr<COrder>& pOrder, double Price);
  void ChangeNumShares(const std::shared_ptr<COrder>& pOrder, int NumShares) {
    pOrder->NumShares = NumShares;
  }
  void CancelOrder(const std::shared_ptr<COrder>& pOrder, const CSimpleTime& Time);
  void CancelTickerOrders(int Ticker, const CSimpleTime& Time);
  void CancelAllOrders(const CSimpleTime& Time);

  /// The orders of the instrument sent from now on wait for the record after the next (`HoldBack`).
  void HoldBack(int Ticker) { Managers[Ticker].HoldBack(); }
  void Release(int Ticker) { Managers[Ticker].Release(); }

  /// Fills what the record triggers. A record with a price of 0 is ignored; bars are read on their ask side.
  void Tick(int Ticker, const CTick& Tick) {
    CheckTicker(Ticker);
    if (Tick.Time.Day) Tick.Time.CheckConsistency();
    CTickerOrderManager& Book = Managers[Ticker];
    if (!Book.GetOpenOrders().empty() && Tick.Ask && Tick.Bid) {
      Book.Tick(Tick.Time, Tick.Ask, Tick.Bid);
      Recount(Ticker);
    }
  }
  void Tick(int Ticker, const CBar& Bar) {
    CheckTicker(Ticker);
    CTickerOrderManager& Book = Managers[Ticker];
    if (!Book.GetOpenOrders().empty() && Bar.HighAsk && Bar.LowAsk && Bar.FirstAsk) {
      if (Book.IsHolding()) [[unlikely]]
        TickLate(Book, Bar);
      else
        Book.TickBar(Bar.Time, Bar.HighAsk, Bar.LowAsk, Bar.FirstAsk);
      Recount(Ticker);
    }
  }

  const std::shared_ptr<CStateLock> pStateLock;

private:
  struct CPlace {
    bool bHeld = false;
    bool bWaiting = false;
  };

  /// The order's instrument, checked.
  int TickerOf(const COrder& Order) const;
  /// The record that the held orders wait for, which comes in after the others' records of its day.
  void TickLate(CTickerOrderManager& Book, const CBar& Bar) const;
  /// To be called after anything that may have filed or removed an order of the instrument.
  void Recount(int Ticker) {
    CPlace& Place = Places[Ticker];
    const bool bWaiting = !Place.bHeld && !Managers[Ticker].GetOpenOrders().empty();
    NumWaiting += int{bWaiting} - int{Place.bWaiting};
    Place.bWaiting = bWaiting;
  }

  const std::shared_ptr<CSimulBarData> pBarData;
  std::vector<CTickerOrderManager> Managers;
  std::vector<CPlace> Places;  ///< By instrument.
  int NumWaiting = 0;
};
