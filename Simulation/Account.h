#pragma once

#include <memory>

#include "Simulation/Portfolio.h"

/// The cash of one run. Every amount is in the account currency. Other threads read it under the state lock.
class CSimulAccount {
public:
  CSimulAccount(std::shared_ptr<CSimulPortfolio> pPortfolio, int InitialCash, int MaxLeverage,
                float MarginCall);

  /// What an order at price `Last` may spend: the leveraged cash, plus what closing an opposite position
  /// frees. That position is marked at `Last` for good. A `Leverage` of -1 stands for `MaxLeverage`.
  double GetAvailableCash(int Ticker, COrder::EDirection Direction, double Last, int Leverage) const;

  /// Whether the margin requirement exceeds the net asset value. Scans the positions only when it is close.
  bool IsMarginCall() const;

  /// Books the fill's cash, then hands it to the portfolio. Returns the position opened, changed or closed:
  /// for a reversing fill, the new one. A refused fill changes nothing.
  std::shared_ptr<CPosition> ProcessTrade(const std::shared_ptr<const CTrade>& pTrade);
  void ProcessDividend(const std::shared_ptr<const CDividend>& pDividend);
  void ProcessTransaction(const std::shared_ptr<const CTransaction>& pTransaction);

  double GetCash() const { return Cash; }
  /// Deposits less withdrawals.
  double GetCashFlow() const { return CashFlow; }
  /// Cash plus the open positions at their entry prices.
  double GetBalance() const { return Cash + pPortfolio->GetInitialValue(); }
  /// Net asset value: cash plus the open positions at their last prices.
  double GetNAV() const { return Cash + pPortfolio->GetTotalValue(); }
  double GetRealizedPL() const { return GetBalance() - InitialCash - CashFlow; }
  double GetMarginRequirements() const { return MarginFor(pPortfolio->GetTotalValue()); }
  /// Refuses a limit of 0.
  int GetMaxLeverage() const;

  const std::shared_ptr<CSimulPortfolio> pPortfolio;
  const int MaxLeverage;  ///< 0 to 1000.
  const float MarginCall;
  const double InitialCash;

private:
  double MarginFor(double Value) const { return MarginCall * Value / MaxLeverage; }

  double Cash;
  double CashFlow = 0;
};
