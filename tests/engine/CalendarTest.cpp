/*
 * Checks the arithmetic on dates packed as YYYYMMDD, and the lengths of time frames. The standard
 * library's calendar is the reference for the years in which both agree; the other tests cover
 * leap years beyond them, week-ends, days that no month has, and refused input.
 */
#include <chrono>
#include <climits>

#include "Simulation/Calendar.h"
#include "Simulation/TimeFrame.h"
#include "tests/engine/Checks.h"

namespace {

using namespace Types;
using namespace std::chrono;

unsigned ToDay(sys_days Date) {
  const year_month_day Parts(Date);
  return MakeDate(int{Parts.year()}, unsigned{Parts.month()}, unsigned{Parts.day()});
}

TEST(Calendar, AgreesWithTheGregorianOneForTwoCenturies) {
  // The range ends on 28 February 2100 because the next day is a 29th here and 1 March in the
  // Gregorian calendar.
  const sys_days First = 1901y / 3 / 1, Last = 2100y / 2 / 28, Anchor = 2001y / 1 / 1;
  for (sys_days Date = First; Date < Last; Date += days(1)) {
    const unsigned Day = ToDay(Date), Next = ToDay(Date + days(1));
    ASSERT_EQ(DayInc(Day), Next);
    ASSERT_EQ(DayDec(Next), Day);
    // Day 1 is 1 January 1501. The 500 years up to 2001 have 365.25 days on average, which makes
    // 182625, and so day 182626.
    ASSERT_EQ(DayNum(Day), 182626 + (Date - Anchor).count());
    // Monday is 0 and Sunday 6, while the ISO numbers run from 1 to 7.
    ASSERT_EQ(WeekDay(Day), weekday(Date).iso_encoding() - 1) << Day;

    // Scatters the offsets but repeats them in every run: 0 for the first day, 7919 for the
    // second. The remainder keeps Later from passing Last.
    const int Offset = static_cast<int>((Date - First).count() * 7919 % ((Last - Date).count() + 1));
    const unsigned Later = ToDay(Date + days(Offset));
    ASSERT_EQ(AddDate(Day, Offset), Later);
    ASSERT_EQ(SubDate(Later, Offset), Day);
    ASSERT_EQ(SubDate(Day, -Offset), Later);
    ASSERT_EQ(AddDate(Later, -Offset), Day);
  }
}

TEST(Calendar, HasALeapDayEveryFourthYearBackToItsFirst) {
  EXPECT_EQ(DayInc(19000228), 19000229);
  EXPECT_EQ(DayDec(21000301), 21000229);
  EXPECT_EQ(DayNum(15010101), 1);
  EXPECT_EQ(DaysBetween(15000101, 15010101), 366);
  // The day before day 1 must still continue the week; adding 6 steps back by one without going
  // negative.
  EXPECT_EQ(WeekDay(15001231), (WeekDay(15010101) + 6) % 7);
}

TEST(Calendar, BusinessDaysSkipTheWeekEnd) {
  for (const unsigned Day : {20010105, 20010106, 20010107}) EXPECT_EQ(BizDayInc(Day), 20010108);
  for (const unsigned Day : {20010106, 20010107, 20010108}) EXPECT_EQ(BizDayDec(Day), 20010105);
}

TEST(Calendar, MonthAndYearStepsKeepTheDayOfMonth) {
  EXPECT_EQ(MonthInc(20010131), 20010231);
  EXPECT_EQ(MonthInc(20011215), 20020115);
  EXPECT_EQ(YearInc(20000229), 20010229);
  // 31 February counts as three days after the 28th, which is 3 March, so the next day is the 4th.
  EXPECT_EQ(DayInc(20010231), 20010304);
  EXPECT_EQ(SubDate(20010331, 31), 20010228);
}

TEST(Calendar, RefusesWhatItHasNoAnswerFor) {
  // IsValidDay accepts month 13; the steps below check the month themselves.
  EXPECT_TRUE(IsValidDay(20011340));
  for (const auto Step : {DayNum, DayInc, DayDec, MonthInc, BizDayInc, BizDayDec}) {
    EXPECT_REFUSED(Step(0), "D");
    EXPECT_REFUSED(Step(20011340), "Month >= 1 && Month <= 12");
    EXPECT_REFUSED(Step(20010001), "Month >= 1 && Month <= 12");
  }
  for (const auto Move : {AddDate, SubDate}) {
    EXPECT_REFUSED(Move(0, 0), "D");
    EXPECT_REFUSED(Move(20010101, INT_MAX), "Year >= 0 && Year <= MaxYear");
    // INT_MIN has no positive counterpart in an int, so it cannot simply be negated to turn one
    // move into the other.
    EXPECT_REFUSED(Move(20010101, INT_MIN), "Year >= 0 && Year <= MaxYear");
  }
}

TEST(TimeFrame, HasALengthInPlainSeconds) {
  EXPECT_EQ(SecondFactor0(MakeTimeFrame0(_TU_HOUR, 4)), 14400);
  // Unit 6 is the year, of 365.25 x 86400 seconds. 136 of them still fit 32 bits, 137 do not.
  EXPECT_EQ(SecondFactor0(0x60001), 31557600);
  EXPECT_REFUSED(SecondFactor0(0x70001), "Unit <= _TU_YEAR");
  EXPECT_REFUSED(SecondFactor0(MakeTimeFrame0(_TU_YEAR, 137)), "Seconds <= UINT_MAX");
}

}  // namespace
