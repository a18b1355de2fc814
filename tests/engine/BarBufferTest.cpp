/*
 * Checks the rings that gather records or ticks into bars of one time frame. A ring keeps nothing
 * until a read, HasEnoughBars or Activate gives it a size; after that Tick fills it, and GetBar,
 * GetRange and GetLast read back from the newest bar. The first tests cover the ring itself, with
 * daily bars that close at 1, 2, 3 and so on, so that a close tells which bar was read. The later
 * ones cover how periods are cut by calendar, clock and sessions, first for records and then for
 * ticks, where empty periods get flat bars too.
 */
#include <climits>

#include "Simulation/PeriodBuffers.h"
#include "Simulation/TickBarBuffer.h"
#include "tests/engine/Bars.h"
#include "tests/engine/Checks.h"
#include "tests/engine/Sessions.h"

namespace {

using namespace Types;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr unsigned FiveMinutes = MakeTimeFrame0(_TU_MINUTE, 5), OneHour = MakeTimeFrame0(_TU_HOUR, 1);

/// Day, second, first and last bid.
using TSummary = std::tuple<unsigned, unsigned, double, double>;

/// Every bar of a ring that has not wrapped.
std::vector<TSummary> Opened(const ILastBarData& Buffer) {
  std::vector<TSummary> Result;
  // Bars lie in order from slot 0 only until the ring wraps. NumBarsSeen goes on counting after
  // that and would exceed the span.
  for (const CBar& Bar : std::span(Buffer.Bars).first(Buffer.NumBarsSeen)) {
    Result.emplace_back(Bar.GetDay(), Bar.GetSeconds(), Bar.FirstBid, Bar.LastBid);
  }
  return Result;
}

class BarRing : public testing::Test {
protected:
  /// Feeds the next daily bars. The n-th of the test closes at n.
  void Feed(int NumBars) {
    while (NumBars--) Ring.Tick(Flat(DefaultTime(Day = DayInc(Day)), ++NumFed));
  }

  CEODLastBarData Ring{GetDefaultTimeRange()};
  // One before the first day fed, because Feed steps the day before it uses it: the first bar is
  // that of 20010101.
  unsigned Day = 20010100;
  int NumFed = 0;
};

TEST_F(BarRing, StartsWhenAskedAndDeliversWhatItHolds) {
  std::vector<CBar> Out(1);
  // A request for no bars does not start the ring, so the two bars fed next are lost and the first
  // one kept closes at 3.
  Ring.GetLast(Out, 0, 0);
  Feed(2);
  Ring.GetLast(Out, 3, 0);
  // While the ring fills, this count is one below the number of bars held: -1 for none, 1 for two.
  // Once full, it counts all three.
  EXPECT_EQ(Ring.NumAvailableBars(), -1);
  EXPECT_EQ(Ring.GetBar(0), nullptr);
  Feed(2);
  EXPECT_EQ(Ring.NumAvailableBars(), 1);
  EXPECT_THAT(Closes(Ring.GetRange(2, 0)), ElementsAre(3, 4));
  Ring.GetLast(Out, 3, 0);
  // With two of three bars there, GetLast leaves the vector as it was, with its one bar.
  EXPECT_EQ(Out.size(), 1);
  Feed(1);
  EXPECT_EQ(Ring.NumAvailableBars(), 3);
  EXPECT_THAT(Closes(Ring.GetRange(3, 0)), ElementsAre(3, 4, 5));
}

TEST_F(BarRing, ReadsEveryRangeWhereverItWraps) {
  Ring.HasEnoughBars(5);
  std::vector<CBar> Out;
  // Feeding 5 to 10 bars into a ring of 5 puts the newest bar in every slot once and in the last
  // slot twice.
  for (Feed(5); NumFed <= 10; Feed(1)) {
    for (int Ago = 0; Ago < 5; ++Ago) {
      ASSERT_EQ(Ring.GetBar(Ago)->LastBid, NumFed - Ago);
      std::vector<double> Expected;
      for (int Count = 1; Count + Ago <= 5; ++Count) {
        // Each longer range starts one bar earlier. With 7 bars fed and Ago 1, Expected is {6},
        // then {5, 6}.
        Expected.insert(Expected.begin(), NumFed - Ago - Count + 1);
        ASSERT_EQ(Closes(Ring.GetRange(Count, Ago)), Expected);
        Ring.GetLast(Out, Count, Ago);
        ASSERT_EQ(Closes(CBarRange(Out)), Expected);
      }
    }
  }
}

TEST_F(BarRing, GrowthKeepsTheBarsOfAFilledRingAndGoesOnDeliveringThem) {
  Ring.HasEnoughBars(3);
  Feed(4);
  // The answer is for now, but the call also enlarges the ring. It held 2, 3 and 4, and a range of
  // five stays empty until the bar that closes at 6 arrives.
  EXPECT_FALSE(Ring.HasEnoughBars(5));
  Feed(1);
  EXPECT_THAT(Closes(Ring.GetRange(4, 0)), ElementsAre(2, 3, 4, 5));
  EXPECT_THAT(Closes(Ring.GetRange(5, 0)), IsEmpty());
  Feed(1);
  EXPECT_THAT(Closes(Ring.GetRange(5, 0)), ElementsAre(2, 3, 4, 5, 6));
}

TEST_F(BarRing, GrowthKeepsTheBarsOfAnUnfilledRingEvenInMidPeriod) {
  Ring.HasEnoughBars(2);
  Feed(1);
  Ring.HasEnoughBars(3);
  EXPECT_EQ(Ring.NumAvailableBars(), 0);
  // Same day, one minute later: the record must go into the bar that was moved when the ring grew,
  // which keeps its first bid of 1 and now closes at 9.
  Ring.Tick(Flat(DefaultTime(Day, 60), 9));
  Feed(2);
  const CBarRange Bars = Ring.GetRange(3, 0);
  EXPECT_THAT(Closes(Bars), ElementsAre(9, 2, 3));
  EXPECT_EQ(Bars.front().FirstBid, 1) << "the day's first record";
}

TEST_F(BarRing, ABarWithoutABidCountsAsAnEmptySlot) {
  Ring.HasEnoughBars(2);
  Feed(1);
  EXPECT_FALSE(Ring.HasEnoughBars(2));
  // This record is of the day just fed. Two days are in the ring after the next bar, yet it does
  // not count as filled until the third day overwrites the one without a bid.
  Ring.Tick(Flat(DefaultTime(Day), 0));
  Feed(1);
  EXPECT_FALSE(Ring.HasEnoughBars(2));
  Feed(1);
  EXPECT_TRUE(Ring.HasEnoughBars(2));
}

TEST_F(BarRing, RefusesImpossibleRequests) {
  EXPECT_REFUSED(Ring.GetRange(1, -1), "BarsAgo >= 0");
  // Count and offset add up to 1 here, so the count has to be checked by itself.
  EXPECT_REFUSED(Ring.GetRange(-1, 2), "NumBars >= 0");
  EXPECT_REFUSED(Ring.GetBar(9999), "NumBars < MAXNUMBARS");
  // The sum does not fit an int. Wrapped round to -2, it would pass a check against the upper
  // limit.
  EXPECT_REFUSED(Ring.GetRange(INT_MAX, INT_MAX), "NumBars < MAXNUMBARS");
  // The furthest offset that may be asked for; no bar is there, which is not an error.
  EXPECT_EQ(Ring.GetBar(9998), nullptr);
}

TEST(PeriodBuffers, FollowTheCalendar) {
  const unsigned Days[] = {20001229, 20001229, 20001231, 20010102, 20010105, 20010108, 20010219};
  // NumPeriods counts calendar periods, with or without records: 3 days of December, 31 of January
  // and 19 of February are 53. Bars of days and weeks carry the day of their first record, those
  // of months and years the first day of the period.
  const struct {
    unsigned TF, NumPeriods;
    std::vector<TSummary> Bars;
  } Cases[] = {
      {OneDay,
       53,
       {{20001229, 0, 1, 2},
        {20010102, 0, 4, 4},
        {20010105, 0, 5, 5},
        {20010108, 0, 6, 6},
        {20010219, 0, 7, 7}}},
      {OneWeek, 9, {{20001229, 0, 1, 2}, {20010102, 0, 4, 5}, {20010108, 0, 6, 6}, {20010219, 0, 7, 7}}},
      {OneMonth, 3, {{20001201, 0, 1, 2}, {20010101, 0, 4, 6}, {20010201, 0, 7, 7}}},
      {OneYear, 2, {{20000101, 0, 1, 2}, {20010101, 0, 4, 7}}}};
  for (const auto& Case : Cases) {
    const auto pBuffer = MakePeriodBuffer(GetDefaultTimeRange(), Case.TF);
    EXPECT_EQ(pBuffer->NumBars(DefaultTime(20001229), DefaultTime(20010219)), Case.NumPeriods);
    pBuffer->Activate(10);
    double Price = 0;
    // The Sunday's record lies outside the sessions, and so in no bar.
    for (const unsigned Day : Days) pBuffer->Tick(Flat(DefaultTime(Day, Clock(16)), ++Price));
    EXPECT_EQ(Opened(*pBuffer), Case.Bars);
  }
}

TEST(PeriodBuffers, CutTheDayByTheClockAndDropWhatIsOutsideTheSession) {
  const TTimeRangePtr pRange = WeekDaySessions(Clock(9, 30), Clock(16));
  // Before the begin, at the end, after it, on a Saturday: in no bar. A day's record at midnight is in one.
  const CSimpleTime Times[] = {{20010104, Clock(9, 30)}, {20010104, Clock(9, 59)},
                               {20010104, Clock(10)},    {20010104, Clock(15, 59)},
                               {20010104, Clock(16)},    {20010104, Clock(17)},
                               {20010105, Clock(8)},     {20010105, Clock(9, 30, 5)},
                               {20010106, Clock(10)},    {20010108, 0},
                               {20010108, Clock(10, 5)}};
  CTFLastBarData Hours(pRange, OneHour), Minutes(pRange, FiveMinutes);
  for (CTFLastBarData* pBuffer : {&Hours, &Minutes}) {
    pBuffer->Activate(10);
    double Price = 0;
    // The price also rises for records that are dropped, so a bar's bids tell which records it
    // took: 5, 6, 7 and 9 must not show up.
    for (const CSimpleTime& Time : Times) pBuffer->Tick(Flat({Time, pRange}, ++Price));
  }
  EXPECT_THAT(Opened(Hours),
              ElementsAre(TSummary{20010104, Clock(9), 1, 2}, TSummary{20010104, Clock(10), 3, 3},
                          TSummary{20010104, Clock(15), 4, 4}, TSummary{20010105, Clock(9), 8, 8},
                          TSummary{20010108, 0, 10, 10}, TSummary{20010108, Clock(10), 11, 11}));
  EXPECT_THAT(Opened(Minutes),
              ElementsAre(TSummary{20010104, Clock(9, 30), 1, 1}, TSummary{20010104, Clock(9, 55), 2, 2},
                          TSummary{20010104, Clock(10), 3, 3}, TSummary{20010104, Clock(15, 55), 4, 4},
                          TSummary{20010105, Clock(9, 30), 8, 8}, TSummary{20010108, 0, 10, 10},
                          TSummary{20010108, Clock(10, 5), 11, 11}));
  // Seven hours a day, the first from 09:00; 78 periods of five minutes from 09:30.
  const CTime From{{20010104, Clock(9, 30)}, pRange}, To{{20010108, Clock(10, 5)}, pRange};
  EXPECT_EQ(Hours.NumBars(From, To), 7 + 7 + 2);
  // On the Monday, 09:30 to 10:05 is 35 minutes, and the period that starts at 10:05 counts too,
  // which makes 8. The week-end adds none.
  EXPECT_EQ(Minutes.NumBars(From, To), 78 + 78 + 8);
  // Time must not run backwards: this record is older than the newest bar.
  EXPECT_REFUSED(Hours.Tick(Flat({Times[3], pRange}, 1)), "T1 >= T2");
}

// A new bar starts at the last price known. The tick of 3 on Thursday is followed by one on
// Monday, so the bars of Thursday 11:00 and of all Friday are flat at 3. The bid of 4 at 09:10 is
// not even remembered as a price: Monday's first bar opens at 3.
TEST(TickBuffer, OpensAFlatBarAtEveryBoundaryInsideTheSessionAndAtItsBegin) {
  CTickLastBarData Buffer(WeekDaySessions(Clock(9, 30), Clock(12)), OneHour);
  Buffer.Activate(10);
  const CSimpleTime Times[] = {{20010104, Clock(9, 45)},      {20010104, Clock(10, 5)},
                               {20010104, Clock(10, 59, 59)}, {20010108, Clock(9, 10)},
                               {20010108, Clock(9, 40)},      {20010108, Clock(11)}};
  double Bid = 0;
  for (const CSimpleTime& Time : Times) Buffer.Tick(CTick{Time, ++Bid, 100});
  // The session's begin opens the bar of its hour; a tick before it belongs to no bar.
  EXPECT_THAT(Opened(Buffer),
              ElementsAre(TSummary{20010104, Clock(9), 1, 1}, TSummary{20010104, Clock(10), 1, 3},
                          TSummary{20010104, Clock(11), 3, 3}, TSummary{20010105, Clock(9), 3, 3},
                          TSummary{20010105, Clock(10), 3, 3}, TSummary{20010105, Clock(11), 3, 3},
                          TSummary{20010108, Clock(9), 3, 5}, TSummary{20010108, Clock(10), 5, 5},
                          TSummary{20010108, Clock(11), 5, 6}));
}

// A week's frame still gives one bar a day when fed with ticks. With the late session the 09:07
// tick is dropped, so Friday opens at 2.
TEST(TickBuffer, LongTimeFramesOpenABarOnEachDayWithASession) {
  CTickLastBarData AllDay(GetDefaultTimeRange(), OneWeek),
      Late(WeekDaySessions(Clock(9, 30), Clock(16)), OneDay);
  for (CTickLastBarData* pBuffer : {&AllDay, &Late}) {
    pBuffer->Activate(10);
    pBuffer->Tick(CTick{{20010105, Clock(9, 7)}, 1, 1});
    pBuffer->Tick(CTick{{20010105, Clock(9, 40)}, 2, 2});
    pBuffer->Tick(CTick{{20010108, Clock(9, 40)}, 3, 3});
  }
  EXPECT_THAT(Opened(AllDay), ElementsAre(TSummary{20010105, 0, 1, 2}, TSummary{20010108, 0, 2, 3}));
  EXPECT_THAT(Opened(Late), ElementsAre(TSummary{20010105, 0, 2, 2}, TSummary{20010108, 0, 2, 3}));
}

TEST(TickBuffer, CountsTheBarsThatItOpensBetweenTwoTimes) {
  const TTimeRangePtr Late = WeekDaySessions(Clock(9, 30), Clock(16)), Early = WeekDaySessions(0, Clock(16)),
                      Odd = WeekDaySessions(Clock(9, 30), Clock(16, 15));
  // The period that contains From counts: from 10:15 there are six hourly bars left, 10:00 to
  // 15:00. A day counts once its session has begun, so midnight on Monday adds a bar for Early but
  // not for Late.
  const struct {
    TTimeRangePtr pSessions;
    unsigned TimeFrame;
    CSimpleTime From, To;
    std::uint64_t NumBars;
  } Cases[] = {
      {Late, OneHour, {20010104, 0}, {20010108, Clock(12)}, 7 + 7 + 4},
      {Late, OneHour, {20010104, Clock(10, 15)}, {20010108, Clock(9, 10)}, 6 + 7},
      {Late, OneHour, {20010104, Clock(10, 15)}, {20010108, Clock(9, 30)}, 6 + 7 + 1},
      {Late, OneDay, {20010104, Clock(12)}, {20010108, 0}, 2},
      {Early, OneDay, {20010104, 0}, {20010108, 0}, 3},
      {GetDefaultTimeRange(), OneWeek, {20010104, 0}, {20010115, 0}, 2 + 5 + 1},
      {Odd, MakeTimeFrame0(_TU_MINUTE, 30), {20010104, Clock(16, 10)}, {20010104, Clock(23)}, 1},
      {Late, OneHour, {20010106, Clock(10)}, {20010106, Clock(11)}, 0},
      {Late, OneHour, {20010108, 0}, {20010105, 0}, 0},
  };
  for (const auto& Case : Cases) {
    CTickLastBarData Buffer(Case.pSessions, Case.TimeFrame);
    // Asked before any tick is fed, so the answer comes from the sessions and the two times alone.
    EXPECT_EQ(Buffer.NumBars(Case.From, Case.To), Case.NumBars) << Case.From << " to " << Case.To;
    // It opens them when fed a tick every five minutes, and one at `To`.
    Buffer.Activate(1000);
    for (CSimpleTime Time = Case.From; Time < Case.To; Time = DefaultTime(Time.Day, Time.Seconds) + 300) {
      Buffer.Tick(CTick{Time, 1, 1});
    }
    // Nothing is fed when the two times are in reverse order, as no bar is expected then.
    if (Case.From <= Case.To) Buffer.Tick(CTick{Case.To, 1, 1});
    // Rounds From down to the start of its period, 10:15 to 10:00 for hours and any time to
    // midnight for days, as that bar counts as well.
    const CSimpleTime FirstBar{
        Case.From.Day, Case.From.Seconds / SecondFactor0(Case.TimeFrame) * SecondFactor0(Case.TimeFrame)};
    const auto Opened = std::span(Buffer.Bars).first(Buffer.NumBarsSeen);
    EXPECT_EQ(std::ranges::count_if(Opened, [&](const CBar& Bar) { return Bar.Time >= FirstBar; }),
              Case.NumBars);
  }
}

TEST(TickBuffer, CrossesDecadesOfSecondBarsWithoutBuildingThemAll) {
  CTickLastBarData Buffer(GetDefaultTimeRange(), MakeTimeFrame0(_TU_SECOND, 1));
  Buffer.Activate(3);
  Buffer.Tick(CTick{{19730101, 0}, 1, 1});
  Buffer.Tick(CTick{{20010101, 1}, 2, 2});
  // A week has 5 x 86400 = 432000 seconds inside sessions. The last two bars are seconds 0 and 1
  // of the new year. All are counted, though just three are held.
  EXPECT_EQ(Buffer.NumBarsSeen, 1461U * 432000 + 2) << "28 years are 1461 weeks";
  // Two bars back lies before the week-end: the last second of Friday.
  EXPECT_EQ(Buffer.GetBar(2)->Time, (CSimpleTime{20001229, 86399}));
  EXPECT_THAT(Closes(Buffer.GetRange(3, 0)), ElementsAre(1, 1, 2));
}

}  // namespace
