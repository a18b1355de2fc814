/*
 * Checks the value records on their own, with hand-made fills and quotes and no run. Fill builds a
 * trade from a signed number of shares; Add hands it to a position and then updates the share
 * count itself. Prices lays a bar out as eight numbers, the ask before the bid in each pair.
 * Impossible values must be refused with the text of the condition that failed.
 */
#include <cmath>

#include "Simulation/Bar.h"
#include "Simulation/Position.h"
#include "tests/engine/Checks.h"
#include "tests/engine/Sessions.h"

namespace {

using testing::ElementsAre;

const CTime Friday = DefaultTime(20010105, Clock(23));

/// A fill that costs a commission of 1. Negative shares are sold.
std::shared_ptr<const CTrade> Fill(int Shares, double Price) {
  const auto Side = Shares > 0 ? COrder::LONG : COrder::SHORT;
  const auto pOrder = std::make_shared<COrder>(Friday, 0, COrder::MKT, Side, std::abs(Shares), 0, 0);
  return std::make_shared<CTrade>(pOrder, Friday, Price, 0, 1, 1, 0);
}

// The count changes only after AddTrade, so the trade is booked against the shares held before it.
// Multiplying by the direction makes an entry positive on both sides. The floor of 0 covers a
// reversing fill: a long of 100 that sells 130 is left with 0, not -30.
void Add(CPosition& Position, int Shares, double Price) {
  Position.AddTrade(Fill(Shares, Price));
  Position.NumShares = std::max(Position.NumShares + Shares * Position.GetDirection(), 0);
}

std::vector<double> Prices(const CBar& Bar) {
  return {Bar.FirstAsk, Bar.FirstBid, Bar.HighAsk, Bar.HighBid,
          Bar.LowAsk,   Bar.LowBid,   Bar.LastAsk, Bar.LastBid};
}

TEST(Bar, FoldsQuotesPerSideAndBarsByTheirAsks) {
  CBar Bar(Friday, 1, 11, 10, 13, 12, 9, 8, 11, 10);
  // A missing quote must change nothing. The next one, 14 to 7, raises only the high ask and
  // lowers only the low bid.
  Bar.Tick(NAN, NAN, 0);
  Bar.Tick(14, 7, 2);
  EXPECT_THAT(Prices(Bar), ElementsAre(11, 10, 14, 12, 9, 7, 14, 7));
  // Merging takes asks for both sides: the high bid goes from 12 to 14 and the last bid becomes 8,
  // not 7.
  Bar.Merge(CBar(Friday + 1, 4, 2, 1, 13, 12, 6, 5, 8, 7));
  EXPECT_THAT(Prices(Bar), ElementsAre(11, 10, 14, 14, 6, 6, 8, 8));
  EXPECT_EQ(Bar.Volume, 7);
  EXPECT_EQ(Bar.Time, Friday);
}

TEST(Records, RefuseImpossibleValues) {
  const auto NoSide = static_cast<COrder::EDirection>(0);
  const char* SideText = "Direction==COrder::SHORT || Direction==COrder::LONG";
  EXPECT_REFUSED(COrder(Friday, 0, COrder::MKT, NoSide, 1, 0, 0), SideText);
  EXPECT_REFUSED(CDividend(Friday, 0, NoSide, 1, 1, 0, 1), SideText);
  EXPECT_REFUSED(COrder(Friday, 0, COrder::MKT, COrder::LONG, 0, 0, 0), "NumShares > 0");
  EXPECT_REFUSED(CTransaction(Friday, CTransaction::FEE, static_cast<CTransaction::EDirection>(2), 1, 1),
                 "Direction==CTransaction::DEBIT || Direction==CTransaction::CREDIT");

  const auto pOrder = Fill(1, 1)->GetOrder();
  EXPECT_REFUSED(CTrade(pOrder, CTime(), 1, 0, 0, 1, 0), "Time.IsConsistent()");
  // Each row breaks one condition. NAN is caught because a comparison with it is false.
  const struct {
    double Price, Spread, Commission, Rate;
  } Cases[] = {{0, 0, 0, 1}, {NAN, 0, 0, 1}, {1, -1, 0, 1}, {1, 0, -1, 1}, {1, 0, 0, 0}};
  for (const auto& Case : Cases) {
    EXPECT_REFUSED(CTrade(pOrder, Friday, Case.Price, Case.Spread, Case.Commission, Case.Rate, 0),
                   "FillPrice > 0 && CurrencyRate > 0 && Commission >= 0 && Spread >= 0");
  }

  CTime Loose = Friday;
  Loose.SetRange(nullptr);
  EXPECT_REFUSED(CBar(Loose, 0, 1, 1, 1, 1, 1, 1, 1, 1), "!Time.GetDay() || Time.GetRange()");
}

TEST(Position, EntriesMoveTheAverageAndExitsRealizeAgainstIt) {
  for (const int Side : {1, -1}) {
    CPosition Position(Fill(Side * 100, 10), 100);
    Add(Position, Side * 100, 12);
    Add(Position, -Side * 50, 13);
    EXPECT_EQ(Position.GetAverageEntryPrice(), 11);
    EXPECT_EQ(Position.GetRawRealizedPL(), Side * 100);
    // The fill at 13 also prices the 150 shares still held, and three fills have cost 3.
    EXPECT_EQ(Position.GetNetTotalPL(), Side * (100 + 150 * 2) - 3);

    Add(Position, Side * 50, 15);  // 150 at 11 and 50 at 15
    EXPECT_EQ(Position.GetAverageEntryValue(), 200 * 12);
    Add(Position, -Side * 200, 9);
    EXPECT_TRUE(Position.IsClosed());
    EXPECT_EQ(Position.GetAverageEntryPrice(), 12);
    EXPECT_EQ(Position.GetNetRealizedPL(), Side * (100 - 200 * 3) - 5);
    EXPECT_EQ(Position.GetUnrealizedPL(), 0);
    // Runs from the first fill at 10 to the last at 9, not from the average of 12, and has the
    // same sign for both sides.
    EXPECT_EQ(Position.GetPctPriceChange(), -10);
  }
}

TEST(Position, CountsOnlyItsOwnPartOfAReversingFill) {
  CPosition Long(Fill(100, 10), 100);
  // Just 100 of the 130 close the long, so it realizes 200. The other 30 open the short at 12,
  // where 10 more at 16 give (360 + 160) / 40 = 13.
  Add(Long, -130, 12);
  EXPECT_EQ(Long.GetRawRealizedPL(), 200);
  EXPECT_EQ(Long.GetAverageEntryValue(), 1000);

  CPosition Short(Long.GetLastTrade(), 30);
  EXPECT_EQ(Short.GetEntryTradeValue(), 360);
  Add(Short, -10, 16);
  EXPECT_EQ(Short.GetAverageEntryPrice(), 13);
}

// A short is valued at the ask. The best price is 16 against 20, but with 10 shares it was worth
// only 40; the last tick earns 1 on each of 100 shares.
TEST(Position, ExcursionsRunFromTheFirstFillWithTheSharesOfTheMoment) {
  CPosition Position(Fill(-10, 20), 10);
  Position.Tick(Friday, 16, 15);
  Position.Tick(Friday, 21, 20);
  Add(Position, -90, 20);
  Position.Tick({20010108, Clock(1)}, 19, 18);
  EXPECT_EQ(Position.GetLastPrice(), 19);
  EXPECT_EQ(Position.GetPctPriceMFE(), 20);
  EXPECT_EQ(Position.GetPctPriceMAE(), -5);
  EXPECT_EQ(Position.GetValueMFE(), 100);
  EXPECT_EQ(Position.GetValueMAE(), -10);
  // One hour on Friday and one on Monday: the weekend does not count.
  EXPECT_EQ(Position.GetTimeLength(), Clock(2));
}

TEST(Position, HasNoValueAtAZeroPrice) {
  CPosition Position(Fill(1, 10), 1);
  Position.Tick(Friday, 10, 0);
  EXPECT_REFUSED(Position.GetUnrealizedPL(), "LastPrice && !boost::math::isnan(LastPrice)");
}

}  // namespace
