/*
 * Drives an order book through a CDesk: a test sends orders, feeds a quote or a bar, and then
 * looks at the position held, the last fill, the cash or the orders still open. Sending alone
 * fills nothing; an order waits for the next price. A quote also moves the desk's clock on by a
 * second, which is why a first fill is expected at second 1.
 */
#include <cmath>

#include "tests/engine/Desk.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr double NoFill = 0;

double FillPrice(const CDesk& Desk) { return Desk.Held() ? Desk.LastFill().FillPrice : NoFill; }

TEST(OrderBook, TriggersStrictlyAndFillsAtTheCrossingQuote) {
  // A level of 100 is not triggered by a quote of exactly 100: a limit buy needs an ask of 99 here
  // and a stop buy one of 101. A buy fills at the ask and a sale at the bid. A quote with 0 on one
  // side fills nothing, even if the side that the order needs is there.
  const struct {
    COrder::EType Type;
    int Shares;
    double Bid, Ask, Fill;
  } Cases[] = {
      {COrder::LMT, 1, 99, 100, NoFill},   {COrder::LMT, 1, 98, 99, 99},
      {COrder::LMT, -1, 100, 101, NoFill}, {COrder::LMT, -1, 101, 102, 101},
      {COrder::STP, 1, 99, 100, NoFill},   {COrder::STP, 1, 100, 101, 101},
      {COrder::STP, -1, 100, 101, NoFill}, {COrder::STP, -1, 99, 100, 99},
      {COrder::MKT, 1, 50, 51, 51},        {COrder::MKT, -1, 50, 51, 50},
      {COrder::MKT, 1, 0, 51, NoFill},     {COrder::STP, -1, 50, 0, NoFill},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(&Case - Cases);
    CDesk Desk;
    const auto pOrder = Desk.Send(Case.Type, Case.Shares, 100);
    Desk.Quote(Case.Bid, Case.Ask);
    EXPECT_EQ(FillPrice(Desk), Case.Fill);
    EXPECT_EQ(Desk.Books.GetAllOpenOrders().empty(), Case.Fill != NoFill);
    if (Case.Fill == NoFill) continue;
    EXPECT_EQ(Desk.LastFill().Spread, 1);
    EXPECT_EQ(pOrder->CloseTime, DefaultTime(MONDAY, 1));
  }
}

TEST(OrderBook, FillsOnBarsAtTheLowTheHighOrTheOpen) {
  // The bar opens at 101 and runs from 95 to 105. An order fills at the extreme, not at its level:
  // a limit buy at 100 gets 95 and a stop buy at 100 pays 105. A level equal to the extreme stays
  // unfilled.
  const struct {
    COrder::EType Type;
    int Shares;
    double Level, Fill;
  } Cases[] = {
      {COrder::LMT, 1, 100, 95},    {COrder::STP, -1, 100, 95},    {COrder::LMT, -1, 100, 105},
      {COrder::STP, 1, 100, 105},   {COrder::MKT, 1, 0, 101},      {COrder::MKT, -1, 0, 101},
      {COrder::LMT, 1, 95, NoFill}, {COrder::STP, 1, 105, NoFill},
  };
  for (const auto& Case : Cases) {
    CDesk Desk;
    Desk.Send(Case.Type, Case.Shares, Case.Level);
    Desk.Bar(101, 105, 95, 102);
    EXPECT_EQ(FillPrice(Desk), Case.Fill) << &Case - Cases;
  }
}

TEST(OrderBook, FillsNearestFirstThenOldestFirstAndMarketOrdersLast) {
  CDesk Desk;
  Desk.Send(COrder::MKT, 1);
  Desk.Send(COrder::STP, 2, 90);
  const auto pRepriced = Desk.Send(COrder::LMT, 3, 50);
  Desk.Send(COrder::LMT, 4, 104);
  Desk.Send(COrder::LMT, 5, 104);
  Desk.Send(COrder::LMT, 6, 105);
  const auto pFar = Desk.Send(COrder::LMT, 7, 100);
  Desk.Books.CancelOrder(Desk.Send(COrder::LMT, 8, 104), Desk.Now);
  // The new price puts this order behind 4 and 5, though it was sent before them, so it comes
  // third among those at 104.
  Desk.Books.ChangePrice(pRepriced, 104);
  Desk.Quote(103);

  std::vector<int> Shares;
  for (const auto& pTrade : Desk.Portfolio.GetTickerPosition(0)->Trades)
    Shares.push_back(pTrade->GetNumShares());
  EXPECT_THAT(Shares, ElementsAre(6, 4, 5, 3, 2, 1));
  EXPECT_THAT(Desk.Books.GetAllOpenOrders(), ElementsAre(pFar));
}

TEST(OrderBook, TrailingStopsOnlyTighten) {
  for (const int Side : {1, -1}) {
    CDesk Desk;
    const auto At = [&](double Gain) { return 100 + Side * Gain; };
    const auto pPosition = Desk.Trade(10 * Side, 100, 0, 3, 0);
    EXPECT_EQ(pPosition->pStopLoss->Price1, At(-3));
    // A gain of 5 pulls the level to 5 - 3 = 2, and smaller gains leave it there; a quote at 2
    // only touches the stop. The gain of 1 after the loop triggers it and fills at that quote, for
    // 10 × 1 = 10.
    for (const auto& [Gain, Level] : {std::pair(-1, -3), {5, 2}, {3, 2}, {2, 2}}) {
      Desk.Quote(At(Gain));
      EXPECT_EQ(pPosition->pTrailingStop->Price1, At(Level));
    }
    Desk.Quote(At(1));
    EXPECT_EQ(pPosition->GetRawRealizedPL(), 10);
    EXPECT_THAT(Desk.Books.GetAllOpenOrders(), IsEmpty());
  }
}

TEST(OrderBook, TrailingStopsFollowABarsExtremeAndTriggerFromTheNextBar) {
  CDesk Desk;
  const auto pSell = Desk.Send(COrder::TRS, -1, 0, 3);
  const auto pBuy = Desk.Send(COrder::TRS, 1, 0, 20);
  // The high of 110 sets the sale's level to 110 - 3 = 107. The low of 90 is below that, but a bar
  // does not tell whether its low came after its high, so the same bar must not trigger the stop.
  Desk.Bar(100, 110, 90, 100);
  EXPECT_EQ(pSell->Price1, 107);
  EXPECT_EQ(pBuy->Price1, 110);
  EXPECT_EQ(Desk.Held(), 0);
  Desk.Bar(108, 109, 106, 108);
  EXPECT_EQ(Desk.Held(), -1);
}

TEST(OrderBook, RoundsCommissionsUp) {
  // As a float, 0.001 is slightly too large, so 1 + 1000 × 0.001F is just over 2 and goes up to
  // the next cent.
  EXPECT_EQ((CCommissions{1, 0.001F}.GetTradeCommission(100, 10)), 2.01);
  EXPECT_EQ((CCommissions{0, 0}.GetTradeCommission(100, 10)), 0);
  // In doubles 0.07 × 100 is slightly over 7, and a plain ceiling would charge 0.08.
  EXPECT_EQ((CCommissions{0.07, 0}.GetTradeCommission(1, 1)), 0.07);
}

TEST(OrderBook, DropsAnEntryThatTheCashDoesNotCover) {
  CDesk Desk;
  const auto pOrder = Desk.Send(COrder::MKT, 1001);
  EXPECT_EQ(Printed([&] { Desk.Quote(100); }), "Not enough cash to fill order.\n");
  EXPECT_EQ(pOrder->CloseTime, DefaultTime(MONDAY, 1));
  EXPECT_THAT(Desk.Books.GetAllOpenOrders(), IsEmpty());

  Desk.Trade(1000, 100);
  Desk.Trade(-1001, 100);
  EXPECT_EQ(Desk.Held(), 1000) << "a reversal is an entry";
}

TEST(OrderBook, PaysForAnEntryInTheAccountsCurrency) {
  // The cash is 100,000 of the account's currency, and a share at 100 costs 200 or 50 of it.
  for (const auto& [Rate, Affordable] : {std::pair(2.0, 500), std::pair(0.5, 2000)}) {
    SCOPED_TRACE(Rate);
    CDesk Desk(PlainOptions({Rate}));
    const auto Refused = [&](int Shares) {
      return Printed([&] { Desk.Trade(Shares, 100); }) == "Not enough cash to fill order.\n";
    };
    EXPECT_TRUE(Refused(Affordable + 1));
    Desk.Trade(Affordable / 2, 100);
    // Half the cash is left, and closing the position frees the other half.
    EXPECT_TRUE(Refused(-Affordable - 1));
    Desk.Trade(-Affordable, 100);
    EXPECT_EQ((std::pair(Desk.Held(), Desk.Account.GetCash())), (std::pair(-Affordable / 2, 50000.0)));
  }
}

TEST(OrderBook, NeverRefusesAnExitForCash) {
  CDesk Short;
  // The short ties up all the cash. Its stop at 105 fills at 110, and the loss of 1000 × 10 comes
  // out of the account instead of blocking the exit.
  Short.Trade(-1000, 100, 5);
  Short.Quote(110);
  EXPECT_EQ(Short.Held(), 0);
  EXPECT_EQ(Short.Account.GetCash(), 90000);

  CDesk Foreign(PlainOptions({0.25}));
  Foreign.Trade(1000, 100);
  Foreign.Trade(-1000, 200);
  EXPECT_EQ(Foreign.Account.GetCash(), 125000);
}

TEST(OrderBook, CancelsTheOrdersOfOneInstrumentOnly) {
  CDesk Desk(PlainOptions({1, 1}));
  const auto pCancelled = Desk.Send(COrder::MKT, 1);
  const auto pKept = Desk.Send(COrder::LMT, 1, 90, 0, 1);
  // The time handed over, not the desk's clock, becomes the close time. The quote of 80 is for
  // instrument 0 and so does not fill the limit at 90 on instrument 1.
  Desk.Books.CancelTickerOrders(0, {MONDAY, 7});
  Desk.Quote(80);
  EXPECT_EQ(Desk.Held(), 0);
  EXPECT_EQ(pCancelled->CloseTime.Seconds, 7u);
  EXPECT_THAT(Desk.Books.GetAllOpenOrders(), ElementsAre(pKept));
}

TEST(OrderBook, CountsTheFlatInstrumentsWhoseOrdersWouldOpenAPosition) {
  CDesk Desk(PlainOptions({1, 1, 1}));
  const auto Waiting = [&] {
    std::vector<int> Tickers;
    for (int Ticker = 0; Ticker < 3; ++Ticker)
      if (Desk.Books.IsWaiting(Ticker)) Tickers.push_back(Ticker);
    EXPECT_EQ(Desk.Books.NumWaitingTickers(), static_cast<int>(Tickers.size()));
    return Tickers;
  };
  Desk.Send(COrder::MKT, 10);
  const auto pFirst = Desk.Send(COrder::LMT, 10, 90, 0, 1);
  Desk.Send(COrder::LMT, 5, 80, 0, 1);
  EXPECT_THAT(Waiting(), ElementsAre(0, 1));

  Desk.Quote(100);
  const auto pLeftOver = Desk.Send(COrder::LMT, 10, 50);
  EXPECT_THAT(Waiting(), ElementsAre(1)) << "a held instrument has its place";
  Desk.Portfolio.ExitPosition(Desk.Portfolio.GetTickerPosition(0), Desk.Now);
  Desk.Quote(100);
  EXPECT_THAT(Waiting(), ElementsAre(0, 1)) << "an order outlives the position";

  // The order at 80 still waits, so instrument 1 keeps its place until its last order is gone.
  Desk.Books.CancelOrder(pFirst, Desk.Now);
  EXPECT_THAT(Waiting(), ElementsAre(0, 1));
  Desk.Books.CancelTickerOrders(1, Desk.Now);
  EXPECT_THAT(Waiting(), ElementsAre(0));

  Desk.Send(COrder::MKT, 2000, 0, 0, 2);
  EXPECT_THAT(Waiting(), ElementsAre(0, 2));
  EXPECT_EQ(Printed([&] { Desk.Quote(100, 100, 2); }), "Not enough cash to fill order.\n");
  EXPECT_THAT(Waiting(), ElementsAre(0));
  Desk.Books.CancelAllOrders(Desk.Now);
  EXPECT_THAT(Waiting(), IsEmpty());
  EXPECT_TRUE(pLeftOver->CloseTime.GetDay());
}

TEST(OrderBook, RefusesBadOrdersAndStaysAsItWas) {
  CDesk Desk;
  const auto pOrder = Desk.Send(COrder::STP, -1, 90);
  EXPECT_REFUSED(Desk.Send(COrder::LMT, 1, 0), "pOrder->Price1");
  EXPECT_REFUSED(Desk.Send(COrder::STP, 1, NAN), "pOrder->Price1");
  EXPECT_REFUSED(Desk.Send(COrder::TRS, 1, 5, 0), "pOrder->Price2");
  EXPECT_REFUSED(Desk.Send(static_cast<COrder::EType>(7), 1, 5), "0");
  EXPECT_REFUSED(Desk.Books.ChangePrice(pOrder, 0), "pOrder->Price1");
  EXPECT_REFUSED(Desk.Books.GetTickerOpenOrders(-1), "Ticker < int(Managers.size())");
  EXPECT_THAT(Desk.Books.GetAllOpenOrders(), ElementsAre(pOrder));
  // The refused change must have left the level at 90: a sell stop moved to 0 would not trigger at
  // 89.
  Desk.Quote(89);
  EXPECT_EQ(Desk.Held(), -1);
}

}  // namespace
