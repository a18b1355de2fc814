/*
 * Tests what happens to positions as trades arrive: exit orders that change size or end with them,
 * reversals, values taken from bars, and lookups by time. Trades mostly go through a CDesk and its
 * order book, where exits and other orders compete for the same shares. ARefusedFillChangesNothing
 * books its trades on the account directly, which gets past the cash check.
 */
#include <limits>

#include "tests/engine/Desk.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

TEST(Portfolio, ExitOrdersFollowThePositionAndEndWithIt) {
  for (const int Side : {1, -1}) {
    CDesk Desk;
    const auto pPosition = Desk.Trade(10 * Side, 100, 2, 8, 5);
    EXPECT_EQ(pPosition->pStopLoss->Price1, 100 - 2 * Side);
    EXPECT_EQ(pPosition->pTakeProfit->Price1, 100 + 5 * Side);
    EXPECT_EQ(Desk.Portfolio.GetOpenOrderStopLoss(pPosition->GetFirstTrade()->GetOrder()), 0);
    EXPECT_THAT(Desk.Books.GetAllOpenOrders(),
                ElementsAre(pPosition->pTrailingStop, pPosition->pStopLoss, pPosition->pTakeProfit));

    Desk.Trade(-4 * Side, 100);
    for (const auto& pExit : Desk.Books.GetAllOpenOrders())
      EXPECT_EQ(pExit->Direction * pExit->NumShares, -6 * Side);

    // Of the 11 shares, 6 close the old position and 5 open the opposite one, so a single trade
    // belongs to both. The old exits have to go, or they would act on shares that are no longer
    // there.
    const auto pReversed = Desk.Trade(-11 * Side, 100);
    EXPECT_EQ(Desk.Held(), -5 * Side);
    EXPECT_EQ(pReversed->GetFirstTrade(), pPosition->GetLastTrade());
    EXPECT_THAT(Desk.Books.GetAllOpenOrders(), IsEmpty());

    Desk.Portfolio.SetTakeProfit(pReversed, 100 - 9 * Side, Desk.Now);
    // The second call replaces the first: the quote, 3 away from the entry, would not reach a
    // level 9 away. The 5 shares earn 5 × 3 = 15.
    Desk.Portfolio.SetTakeProfit(pReversed, 100 - 2 * Side, Desk.Now);
    Desk.Quote(100 - 3 * Side);
    EXPECT_EQ(pReversed->GetRawRealizedPL(), 15);
    EXPECT_EQ(pReversed->wpPreviousClosed.lock(), pPosition);
    EXPECT_THAT(Desk.Portfolio.TakeClosedPositions(), ElementsAre(pPosition, pReversed));
  }
}

TEST(Portfolio, AnExitNeverOpensAPosition) {
  const std::function<void(CDesk&, const std::shared_ptr<CPosition>&)> Rivals[] = {
      [](CDesk& Desk, const auto& pPosition) { Desk.Portfolio.SetStopLoss(pPosition, 95, Desk.Now); },
      [](CDesk& Desk, const auto& pPosition) { Desk.Portfolio.ExitPosition(pPosition, Desk.Now); },
      [](CDesk& Desk, const auto&) { Desk.Send(COrder::MKT, -4); },
  };
  for (const auto& Rival : Rivals) {
    CDesk Desk;
    const auto pPosition = Desk.Trade(10, 100);
    Rival(Desk, pPosition);
    Desk.Portfolio.ExitPosition(pPosition, Desk.Now);
    // Both orders are due at this quote. Filled in full, they would sell more than the 10 shares
    // held and leave a short. The cash shows that just 10 were sold, at a loss of 10 each.
    Desk.Quote(90);
    EXPECT_EQ(Desk.Held(), 0);
    EXPECT_EQ(Desk.Account.GetCash(), 99900);

    EXPECT_REFUSED(Desk.Portfolio.SetStopLoss(pPosition, 80, Desk.Now), "NumShares > 0");
    EXPECT_REFUSED(Desk.Portfolio.ExitPosition(pPosition, Desk.Now), "NumShares > 0");
    EXPECT_THAT(Desk.Books.GetAllOpenOrders(), IsEmpty());
  }
}

TEST(Portfolio, AnExitClosesWhatThePositionBecameBeforeItFills) {
  // Short 20 at 50; a limit short of 20 at 55 fills at the bar's high of 60 before the exit fills at its
  // open of 50. Both shorts are bought back: 20 × (50 − 50) + 20 × (60 − 50) = 200.
  CDesk Desk;
  const auto pPosition = Desk.Trade(-20, 50);
  Desk.Portfolio.ExitPosition(pPosition, Desk.Now);
  Desk.Send(COrder::LMT, -20, 55);
  Desk.Bar(50, 60, 49, 50);
  EXPECT_EQ(Desk.Held(), 0);
  // The exit was placed when the position had 20 shares and has grown with it to 40.
  EXPECT_EQ(pPosition->GetLastTrade()->GetNumShares(), 40);
  EXPECT_EQ(Desk.Account.GetCash(), 100200);
  EXPECT_THAT(Desk.Books.GetAllOpenOrders(), IsEmpty());
}

TEST(Portfolio, ABarShowsThePositionItsExtremesAndEndsAtItsClose) {
  CDesk Desk;
  const auto pPosition = Desk.Trade(10, 100);
  Desk.Bar(100, 107, 96, 102);
  EXPECT_EQ(pPosition->GetValueMFE(), 70);
  EXPECT_EQ(pPosition->GetValueMAE(), -40);
  EXPECT_EQ(Desk.Portfolio.GetTotalValue(), 1020);

  // A bar that closes at 0 is taken in, but no value can be drawn from it, so the refusal comes
  // when the account is next valued.
  Desk.Bar(100, 107, 96, 0);
  EXPECT_REFUSED(Desk.Account.IsMarginCall(), "LastPrice && !boost::math::isnan(LastPrice)");
}

TEST(Portfolio, FindsThePositionsThatMeetAWindow) {
  CDesk Desk;
  const auto pFirst = Desk.Trade(1, 100);  // Seconds 1 to 3.
  Desk.Quote(100);
  const auto pSecond = Desk.Trade(-2, 100);  // Seconds 3 to 9.
  while (Desk.Now.Seconds < 9) Desk.Quote(100);

  const auto Between = [&](unsigned Begin, unsigned End) {
    return Desk.Portfolio.GetPositions(DefaultTime(MONDAY, Begin), DefaultTime(MONDAY, End));
  };
  // A position that begins just when the window ends is left out, and so is one that ended just
  // when the window begins.
  EXPECT_THAT(Between(0, 1), IsEmpty());
  EXPECT_THAT(Between(0, 3), ElementsAre(pFirst));
  EXPECT_THAT(Between(2, 4), ElementsAre(pFirst, pSecond));
  EXPECT_THAT(Between(5, 6), ElementsAre(pSecond));
  // An empty CTime as the end leaves the window open; as the beginning it is refused.
  EXPECT_THAT(Desk.Portfolio.GetPositions(DefaultTime(MONDAY, 3), CTime()), ElementsAre(pSecond));
  EXPECT_REFUSED(Desk.Portfolio.GetPositions(CTime(), CTime()), "Begin.GetDay()");
}

TEST(Portfolio, ARefusedFillChangesNothing) {
  CDesk Desk(PlainOptions({1, 1}));
  const auto Book = [&](unsigned Seconds, int Ticker, int Shares) {
    Desk.Account.ProcessTrade(RecordedTrade(DefaultTime(MONDAY, Seconds), Ticker, Shares, 1));
  };
  constexpr int Most = std::numeric_limits<int>::max();
  Book(1, 0, Most);
  Book(2, 1, 1);
  Book(9, 1, -1);
  EXPECT_REFUSED(Book(10, 0, 1), "NumShares overflow");
  EXPECT_REFUSED(Book(10, 2, 1), "Ticker < int(Managers.size())");
  // Instrument 1 closed its position at second 9. Closing this one at second 8 would put the
  // closed positions out of their order in time.
  EXPECT_REFUSED(Book(8, 0, -Most),
                 "!LastClosedPosition || pPosition->LastTime>=LastClosedPosition->LastTime");
  EXPECT_EQ(Desk.Held(), Most);
  EXPECT_EQ(Desk.Account.GetNAV(), 100000);
}

TEST(Portfolio, KeepsAPositionWhoseInstrumentTheHostRewrote) {
  CDesk Desk;
  const auto pPosition = Desk.Trade(10, 100, 5);
  // The order can still be changed after its fill, so the exit has to find the position by the
  // instrument it was booked under, not by what the order says now.
  pPosition->GetFirstTrade()->GetOrder()->Ticker = 12345;
  Desk.Portfolio.ExitPosition(pPosition, Desk.Now);
  Desk.Quote(101);
  EXPECT_EQ(Desk.Account.GetCash(), 100010);
  EXPECT_THAT(Desk.Books.GetAllOpenOrders(), IsEmpty());
}

}  // namespace
