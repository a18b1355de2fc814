/*
 * Keeps the cash of a run in step with its portfolio. Fills, dividends and transactions change
 * `Cash` by amounts converted at the rate that each record carries, while the queries weigh the
 * cash against the value of the positions. A fill is priced against the position held before it,
 * so the portfolio gets it last.
 */
#include "Simulation/Account.h"

#include <algorithm>

CSimulAccount::CSimulAccount(std::shared_ptr<CSimulPortfolio> pPortfolio, int InitialCash, int MaxLeverage,
                             float MarginCall)
    : pPortfolio(std::move(pPortfolio)),
      MaxLeverage(MaxLeverage),
      MarginCall(MarginCall),
      InitialCash(InitialCash),
      Cash(InitialCash) {
  CHECK_INPUT(MaxLeverage >= 0 && MaxLeverage <= 1000, "MaxLeverage_>=0 && MaxLeverage_<=1000");
}

int CSimulAccount::GetMaxLeverage() const {
  CHECK_INPUT(MaxLeverage != 0, "MaxLeverage!=0");
  return MaxLeverage;
}

double CSimulAccount::GetAvailableCash(int Ticker, COrder::EDirection Direction, double Last,
                                       int Leverage) const {
  if (Leverage == -1) Leverage = MaxLeverage;
  CHECK_INPUT(Last != 0, "Last");
  CHECK_INPUT(Leverage <= MaxLeverage, "Leverage<=MaxLeverage");

  // Cash below zero counts as none, but what closing frees is added after that and without
  // leverage: with cash of -500 and 2000 freed, 2000 is available.
  double Available = std::max(0.0, Leverage * Cash);
  const auto& pPosition = pPortfolio->GetTickerPosition(Ticker);
  if (pPosition && pPosition->GetDirection() != Direction)
    Available += pPortfolio->MarkPosition(Ticker, Last);
  return Available;
}

bool CSimulAccount::IsMarginCall() const {
  // Both sides are linear in the value, so what holds at both ends of the estimate holds between them.
  const auto IsCovered = [this](double Value) { return MarginFor(Value) <= Cash + Value; };
  const CSimulPortfolio::CEstimate Total = pPortfolio->EstimateTotalValue();
  if (IsCovered(Total.Value - Total.Error) && IsCovered(Total.Value + Total.Error)) return false;

  const double Value = pPortfolio->GetTotalValue();
  return MarginFor(Value) > Cash + Value;
}

std::shared_ptr<CPosition> CSimulAccount::ProcessTrade(const std::shared_ptr<const CTrade>& pTrade) {
  const int Ticker = pTrade->GetTicker();
  const double Price = pTrade->FillPrice;
  const double Rate = pTrade->CurrencyRate;

  double NewCash = Cash;
  int NumOpened = pTrade->GetNumShares();
  const auto& pHeld = pPortfolio->GetTickerPosition(Ticker);
  if (pHeld && pHeld->GetDirection() != pTrade->GetDirection()) {
    // Selling 150 against 100 held long closes 100, which pay back their value at the fill price,
    // and opens 50, which cost their full price. Opening a short takes its price from the cash
    // too.
    const int NumClosed = std::min(pHeld->NumShares, NumOpened);
    NewCash += NumClosed * pPortfolio->GetShareValue(Ticker, Price) * Rate;
    NumOpened -= NumClosed;
  }
  if (NumOpened) NewCash -= Rate * (NumOpened * Price);
  NewCash -= pTrade->Commission * Rate;

  // The portfolio may still refuse the fill.
  auto pPosition = pPortfolio->ProcessTrade(Ticker, pTrade);
  Cash = NewCash;
  return pPosition;
}

void CSimulAccount::ProcessDividend(const std::shared_ptr<const CDividend>& pDividend) {
  const CDividend& Dividend = *pDividend;
  pPortfolio->CheckTicker(Dividend.Ticker);
  if (const auto& pPosition = pPortfolio->GetTickerPosition(Dividend.Ticker))
    pPosition->Dividends.push_back(pDividend);
  // Booked even when there is no position to record it on. The commission is taken off whatever
  // the direction.
  Cash += Dividend.NumShares * Dividend.PerShare * int{Dividend.Direction} * Dividend.CurrencyRate -
          Dividend.CurrencyRate * Dividend.Commission;
}

void CSimulAccount::ProcessTransaction(const std::shared_ptr<const CTransaction>& pTransaction) {
  const double Amount = pTransaction->GetDirAmount() * pTransaction->CurrencyRate;
  // `GetRealizedPL` subtracts `CashFlow`, so a `CASH` deposit of 1000 leaves the profit as it was,
  // while 50 of another type raises it by 50.
  if (pTransaction->Type == CTransaction::CASH) CashFlow += Amount;
  Cash += Amount;
}
