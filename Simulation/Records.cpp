/*
 * Builds the records of orders, fills, dividends and cash movements: each constructor copies its
 * arguments into the fields, then refuses values that the account could not book. Directions carry
 * the sign, so share counts and commissions may not be negative. NaN fails every comparison, so it
 * is refused wherever a price, rate or commission is tested.
 */
#include "Simulation/Records.h"

namespace {

// An enum over int can hold any int: a direction of 0, for example, would pass through Opposite as
// LONG.
void CheckDirection(COrder::EDirection Direction) {
  CHECK_INPUT(Direction == COrder::SHORT || Direction == COrder::LONG,
              "Direction==COrder::SHORT || Direction==COrder::LONG");
}

}  // namespace

COrder::COrder(const CTime& CreationTime, int Ticker, EType Type, EDirection Direction, int NumShares,
               double Price1, double Price2)
    : Ticker(Ticker),
      Type(Type),
      Direction(Direction),
      CreationTime(CreationTime),
      NumShares(NumShares),
      Price1(Price1),
      Price2(Price2) {
  CheckDirection(Direction);
  CHECK_INPUT(NumShares > 0);
}

CTrade::CTrade(std::shared_ptr<const COrder> pFilled, const CTime& Time, double FillPrice, double Spread,
               double Commission, double CurrencyRate, double AccountBalance)
    : FillPrice(FillPrice),
      Spread(Spread),
      Commission(Commission),
      CurrencyRate(CurrencyRate),
      AccountBalance(AccountBalance),
      Time(Time),
      pOrder(std::move(pFilled)) {
  CHECK_INPUT(Time.IsConsistent());
  CHECK_INPUT(FillPrice > 0 && CurrencyRate > 0 && Commission >= 0 && Spread >= 0);
  // Tests the member, since pFilled has been moved from, and must precede the next check, which
  // dereferences it.
  CHECK_INPUT(pOrder);
  CHECK_INPUT(pOrder->NumShares);
}

CDividend::CDividend(const CTime& Time, int Ticker, COrder::EDirection Direction, int NumShares,
                     double PerShare, double Commission, double CurrencyRate)
    : Ticker(Ticker),
      Direction(Direction),
      Time(Time),
      NumShares(NumShares),
      PerShare(PerShare),
      Commission(Commission),
      CurrencyRate(CurrencyRate) {
  CheckDirection(Direction);
  // As a trade: a rate of 0 or below would book the payment with the wrong sign, or not at all.
  CHECK_INPUT(NumShares >= 0 && Commission >= 0 && CurrencyRate > 0);
}

CTransaction::CTransaction(const CTime& Time, EType Type, EDirection Direction, double Amount,
                           double CurrencyRate)
    : Direction(Direction), Type(Type), Time(Time), Amount(Amount), CurrencyRate(CurrencyRate) {
  // GetDirAmount multiplies by this value, so 0 would lose the amount and 2 would double it.
  CHECK_INPUT(Direction == DEBIT || Direction == CREDIT,
              "Direction==CTransaction::DEBIT || Direction==CTransaction::CREDIT");
  CHECK_INPUT(CurrencyRate > 0);
}
