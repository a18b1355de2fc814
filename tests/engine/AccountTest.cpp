/*
 * Checks the account's cash, net value and margin call against figures worked out by hand or by a
 * second set of books. Orders and quotes go through a CDesk, whose account is then read. The
 * random test repeats each event in a CLedger and compares after each step. The two book the cash
 * of a short sale differently, so it is the net value that must agree.
 */
#include <random>

#include "tests/engine/Desk.h"

namespace {

TEST(Account, AvailableCashIsLeveragedCashPlusAnOppositePosition) {
  CSimulOptions Options = PlainOptions({2});
  Options.MaxLeverage = 4;
  CDesk Desk(Options);
  const auto pShort = Desk.Trade(-100, 100);
  // The short of 100 at 100, with rate 2, has tied up 20,000 of the 100,000 in cash. A leverage of
  // -1 gives the result of the maximum, 4.
  EXPECT_EQ(Desk.Account.GetAvailableCash(0, COrder::SHORT, 90, -1), 4 * 80000);
  EXPECT_EQ(pShort->LastPrice, 100);
  // At 90 a share sold short at 100 counts 110, its entry price plus the gain of 10. That makes
  // 80,000 + 22,000, which is also the net value expected next.
  EXPECT_EQ(Desk.Account.GetAvailableCash(0, COrder::LONG, 90, 1), 80000 + 100 * 110 * 2);
  EXPECT_EQ(Desk.Account.GetNAV(), 102000);
  EXPECT_REFUSED(Desk.Account.GetAvailableCash(0, COrder::LONG, 90, 5), "Leverage<=MaxLeverage");

  Desk.Trade(-900, 100);
  // The second sale ties up another 180,000. Available cash stops at 0 although the cash itself is
  // negative.
  EXPECT_EQ(Desk.Account.GetCash(), -100000);
  EXPECT_EQ(Desk.Account.GetAvailableCash(0, COrder::SHORT, 100, -1), 0);
}

TEST(Account, TheMarginTestIsExactAtItsEdgeAfterAnyHistory) {
  // In the account's currency, whatever the instrument's.
  for (const double Rate : {1.0, 2.0, 0.5}) {
    SCOPED_TRACE(Rate);
    CSimulOptions Options = PlainOptions({Rate});
    Options.MaxLeverage = 2;
    Options.MarginCall = 1;
    CDesk Desk(Options);
    Desk.Trade(static_cast<int>(2000 / Rate), 100);  // The cash is -100,000: the call comes below 200,000.
    Desk.Quote(1e17 / 3);                            // Leaves a running sum far off.
    // The holding is now worth 199,999.98, only 0.02 under the edge, a gap that would vanish in
    // the rounding of a sum as large as the last quote made it. At 100 it is worth exactly
    // 200,000, which is not yet a call.
    Desk.Quote(99.99999);
    EXPECT_TRUE(Desk.Account.IsMarginCall());
    Desk.Quote(100);
    EXPECT_FALSE(Desk.Account.IsMarginCall());
  }

  CSimulOptions Options = PlainOptions();
  Options.MaxLeverage = 0;
  EXPECT_FALSE(CDesk(Options).Account.IsMarginCall());
}

/// Books the plain way: a sale brings cash in, and shares held short are a debt.
struct CLedger {
  double NAV() const {
    double Sum = Cash;
    // A long counts at the bid and a short at the ask, the prices at which each would be closed.
    for (int i = 0; i < 3; ++i) Sum += Shares[i] * (Shares[i] > 0 ? Bids[i] : Asks[i]) * Rates[i];
    return Sum;
  }

  std::vector<double> Rates{1, 0.5, 1.25};
  double Cash = 1e8;
  double Deposits = 0;
  double OtherIncome = 0;
  int Shares[3] = {};
  double Bids[3] = {100, 20, 50};
  double Asks[3] = {100, 20, 50};
};

TEST(Account, AgreesWithAnIndependentLedger) {
  CLedger Ledger;
  CSimulOptions Options = PlainOptions(Ledger.Rates);
  Options.InitialCash = 100000000;
  Options.FixedCommission = 1.5;
  CDesk Desk(Options);
  // The fixed seed makes every run draw the same numbers, so a failing step can be repeated.
  std::mt19937 Random(7);
  const auto Between = [&](int Low, int High) { return Low + static_cast<int>(Random() % (High - Low + 1)); };

  for (int Step = 0; Step < 4000; ++Step) {
    const int Ticker = Between(0, 2);
    const double Rate = Ledger.Rates[Ticker];
    const int Held = Ledger.Shares[Ticker];
    // With 30 held, the last three close, halve and reverse the position: -30, -15 and -60. With
    // none held they are 0, and no order is sent.
    const int Choices[] = {0, Between(-50, 50), Between(-50, 50), -Held, -Held / 2, -2 * Held};
    const int Shares = Choices[Between(0, 5)];
    if (Shares) Desk.Send(COrder::MKT, Shares, 0, 0, Ticker);

    const double Bid = Ledger.Bids[Ticker] = std::max(1.0, Ledger.Bids[Ticker] + Between(-90, 90) / 100.0);
    const double Ask = Ledger.Asks[Ticker] = Bid + Between(0, 5) / 100.0;
    Desk.Quote(Bid, Ask, Ticker);
    // The order went out before this step's quote, so it is booked at the new prices. Buying 10 at
    // an ask of 20 with rate 0.5 costs (200 + 1.5) * 0.5 = 100.75.
    if (Shares) Ledger.Cash -= (Shares * (Shares > 0 ? Ask : Bid) + 1.5) * Rate;
    Ledger.Shares[Ticker] += Shares;

    const CTime Now = DefaultTime(MONDAY, Desk.Now.Seconds);
    if (const int Paid = Ledger.Shares[Ticker]; Paid && Step % 13 == 0) {
      Desk.Account.ProcessDividend(
          std::make_shared<CDividend>(Now, Ticker, DirectionOf(Paid), std::abs(Paid), 0.3, 2, Rate));
      // A short pays the dividend, and the 2 is taken off on either side: -10 shares book -3 - 2 =
      // -5 before the rate.
      Ledger.Cash += (Paid * 0.3 - 2) * Rate;
      Ledger.OtherIncome += (Paid * 0.3 - 2) * Rate;
    }
    if (Step % 17 == 0) {
      const auto Type = static_cast<CTransaction::EType>(Between(0, 4));
      const int Sign = Between(0, 1) ? 1 : -1;
      Desk.Account.ProcessTransaction(
          std::make_shared<CTransaction>(Now, Type, static_cast<CTransaction::EDirection>(Sign), 700, Rate));
      Ledger.Cash += Sign * 700 * Rate;
      (Type == CTransaction::CASH ? Ledger.Deposits : Ledger.OtherIncome) += Sign * 700 * Rate;
    }
    ASSERT_EQ(Desk.Held(Ticker), Ledger.Shares[Ticker]) << Step;
    ASSERT_NEAR(Desk.Account.GetNAV(), Ledger.NAV(), 1e-4) << Step;
  }

  double Profit = 0;
  for (const auto& pPosition : Desk.Portfolio.GetPositions())
    Profit += pPosition->GetNetTotalPL() * Ledger.Rates[pPosition->GetTicker()];
  // Commissions have no term of their own here, so the positions' net profit must already contain
  // them.
  EXPECT_NEAR(Ledger.NAV(), 1e8 + Ledger.Deposits + Ledger.OtherIncome + Profit, 1e-3);
  // Only deposits are taken off, so realized profit must include the dividends and every
  // transaction that is not CASH.
  EXPECT_NEAR(Desk.Account.GetRealizedPL() + Desk.Portfolio.GetUnrealizedPL(),
              Ledger.NAV() - 1e8 - Ledger.Deposits, 1e-3);
}

}  // namespace
