/*
 * Checks arithmetic on session times, where closed seconds are skipped, against plain counting.
 * `OpenSeconds` lists the open seconds of a month, so adding or subtracting seconds must agree
 * with moving along that list, and the day functions are compared with a count of open days in the
 * same way. Other tests fix the cases a list does not settle: times outside a session, arguments
 * that are refused, and sharing of the table between times.
 */
#include <climits>

#include "tests/engine/Checks.h"
#include "tests/engine/Sessions.h"

namespace {

/// Short, uneven sessions that touch both ends of the day. Wednesday and Saturday are closed.
const std::vector<unsigned> Begins = {0, 100, 500, 86395, 40, 0, 7}, Ends = {4, 103, 500, 86400, 41, 0, 9};

/// Every open second of January 2001, in order.
std::vector<CSimpleTime> OpenSeconds() {
  // A session includes its first second and excludes its last, so equal ends mean a closed day.
  // The uneven week has 4 + 3 + 0 + 5 + 1 + 0 + 2 = 15 open seconds.
  std::vector<CSimpleTime> Times;
  for (unsigned i = 0; i < 31; ++i) {
    for (unsigned Second = Begins[i % 7]; Second < Ends[i % 7]; ++Second)
      Times.push_back({20010101 + i, Second});
  }
  return Times;
}

TEST(SessionTime, AgreesWithCountingOpenSeconds) {
  const TTimeRangePtr pRange = new CTimeRange(Begins, Ends);
  const std::vector<CSimpleTime> Open = OpenSeconds();
  // Starting `j` at `i` includes a distance of 0. Neighbours may lie days apart: Monday's second 3
  // and Tuesday's second 100 differ by 1.
  for (unsigned i = 0; i < Open.size(); ++i) {
    for (unsigned j = i; j < Open.size(); ++j) {
      const CTime Early(Open[i], pRange), Late(Open[j], pRange);
      ASSERT_EQ(Early + (j - i), Late);
      ASSERT_EQ(Late - (j - i), Early);
      ASSERT_EQ(Late - Early, j - i);
    }
  }
}

TEST(SessionTime, ClosedSecondsCountAsTheNextOpenOne) {
  const TTimeRangePtr pRange = new CTimeRange(Begins, Ends);
  const std::vector<CSimpleTime> Open = OpenSeconds();
  // Ending on the 19th leaves enough open seconds after `Next` for the access to `Next[3]`.
  for (unsigned Day = 20010101; Day < 20010120; ++Day) {
    for (const unsigned Second : {0, 4, 8, 99, 103, 500, 86399}) {
      const CTime Time(Day, Second, pRange);
      const auto Next = std::ranges::lower_bound(Open, CSimpleTime(Time));
      EXPECT_EQ(Time.IsInWeek(), *Next == Time) << Time;
      // Monday's second 4 is closed and counts as Tuesday's 100. Three further is Thursday's
      // 86395, as Wednesday is closed.
      EXPECT_EQ(Time + 3, Next[3]) << Time;
      EXPECT_EQ(Time - Open.front(), Next - Open.begin()) << Time;
    }
  }
}

TEST(SessionTime, GoingBackRaisesAnEarlySecondButKeepsALateOne) {
  const TTimeRangePtr pRange = WeekDaySessions(Clock(9), Clock(17));
  // Monday 8:00 is first raised to the opening at 9:00, and one second before that is the last one
  // of Friday.
  EXPECT_EQ(CTime(20010108, Clock(8), pRange) - 1, (CSimpleTime{20010105, Clock(17) - 1}));
  // 20:00 is not lowered to the close, so the result is itself a closed second.
  EXPECT_EQ(CTime(20010108, Clock(20), pRange) - 60, (CSimpleTime{20010108, Clock(19, 59)}));
  EXPECT_EQ(DefaultTime(20010106, Clock(12)) - 0, (CSimpleTime{20010106, Clock(12)}));
}

TEST(SessionTable, AgreesWithCountingOpenDays) {
  const CTimeRange Range(Begins, Ends);
  // Subtracting date numbers gives days only within one month, which is why the test stays in
  // January.
  const auto IsOpen = [](unsigned Day) { return Begins[(Day - 20010101) % 7] != Ends[(Day - 20010101) % 7]; };
  for (unsigned From = 20010101; From <= 20010131; ++From) {
    int Count = 0;
    // `Count` grows after the body, so it holds the open days from `From` up to but not including
    // `To`.
    for (unsigned To = From; To <= 20010131; Count += IsOpen(To++)) {
      ASSERT_EQ(Range.SubDates(To, From), Count);
      ASSERT_EQ(Range.SubDates(From, To), -Count);
      // From or to a closed day several dates share one count, so the way back is not unique.
      if (!IsOpen(From) || !IsOpen(To)) continue;
      ASSERT_EQ(Range.AddDate(From, Count), To);
      ASSERT_EQ(Range.SubDate(To, Count), From);
      ASSERT_EQ(Range.AddDate(To, -Count), From);
    }
  }
  EXPECT_EQ(Range.SubDate(20010113, 5), 20010106) << "a whole week from a closed day";
}

TEST(SessionTable, MeasuresLongTimeFramesInWednesdays) {
  // Wednesday is open for 1,000 seconds and the other open days for 9, so a result shows which day
  // it was taken from: 5000 is 5 * 1000.
  const CTimeRange Range({0, 0, 100, 0, 0, 0, 0}, {9, 9, 1100, 9, 9, 0, 0});
  const std::pair<unsigned, unsigned> Cases[] = {{0x20002, 7200}, {0x30000, 0},     {0x30002, 2000},
                                                 {0x40001, 5000}, {0x50001, 20000}, {0x60002, 730000}};
  for (const auto& [TimeFrame, Seconds] : Cases) EXPECT_EQ(Range.SecondFactor(TimeFrame), Seconds);
}

TEST(SessionTime, RefusesWhatItHasNoAnswerFor) {
  // With no open day in the table, this time can be built but not moved.
  const CTime Monday = DefaultTime(20010101, 10), Never(20010101, 0, WeekDaySessions(0, 0));
  const CTimeRange& Range = *Monday.GetRange();
  EXPECT_REFUSED(CTime() + 1, "Day");
  EXPECT_REFUSED(CTime(20010101, 0, nullptr), "pRange");
  EXPECT_REFUSED(Monday - (Monday + 1), "T1 >= T2");
  // As a number 20010301 is the larger, so comparing date numbers alone would let this pass.
  EXPECT_REFUSED(DefaultTime(20010301) - DefaultTime(20010231), "T1 >= T2");
  EXPECT_REFUSED(Monday - CTime(), "T1.IsConsistent() && T2.IsConsistent()");
  EXPECT_REFUSED(Range.SubDates(0, 20010101), "D1 && D2");
  // `INT_MIN` has no positive counterpart in an `int`.
  EXPECT_REFUSED(Range.AddDate(20010101, INT_MIN), "Year >= 0 && Year <= MaxYear");
  EXPECT_REFUSED(Never + 1, "NumOpenDays");
  EXPECT_REFUSED(Never - 1, "NumOpenDays");
  EXPECT_REFUSED(Never.GetRange()->SubDate(20010101, 1), "NumOpenDays");
  EXPECT_REFUSED(Monday + UINT_MAX, "Seconds <= UINT_MAX");
  EXPECT_REFUSED(DefaultTime(24000101) - Monday, "Seconds <= UINT_MAX");
}

TEST(SessionTime, AnInconsistentTimeIsPrintedAndRefused) {
  const char* Text = "IsValidSecond(Seconds) && IsValidDay(Day)";
  EXPECT_EQ(Printed([&] { EXPECT_REFUSED(DefaultTime(20010101, 86400), Text); }), "20010101, 86400\n");

  // With one open second per weekday, 1,000,000 seconds are 200,000 weeks, which leads past the
  // valid days. The refused addition must leave the time as it was.
  CTime Time(20010101, 0, WeekDaySessions(0, 1));
  Printed([&] { EXPECT_REFUSED(Time += 1000000, Text); });
  EXPECT_EQ(Time, (CSimpleTime{20010101, 0}));
}

TEST(SessionTime, AssignmentTakesOverTheTable) {
  const CTime Source(20010102, 5, WeekDaySessions(0, 10));
  CTime Target = DefaultTime(20010101);
  Target = Source;
  // Second 10 is already closed in the table taken over, so the sum moves on to the next day.
  EXPECT_EQ(Target + 5, (CSimpleTime{20010103, 0}));
  // One count is held by `Source` and one by `Target`.
  EXPECT_EQ(Source.GetRange()->use_count(), 2);
}

}  // namespace
