/*
 * Does arithmetic in open trading time by splitting a distance into whole weeks, taken in one
 * step, and a rest that is looked up or walked day by day. The constructor prepares the weekly
 * totals that this needs, and nothing changes them later. Dates are moved and counted in open
 * days, times in open seconds.
 */
#include "Simulation/TimeRange.h"

#include <algorithm>
#include <cstdlib>

#include "Simulation/Check.h"
#include "Simulation/Immortal.h"
#include "Simulation/TimeFrame.h"

namespace {

CTimeRange::TWeek ToWeek(const std::vector<unsigned>& Values) {
  CTimeRange::TWeek Week;
  CHECK_INPUT(Values.size() == Week.size(), "WeekDayBegin.size()==7 && WeekDayEnd.size()==7");
  std::ranges::copy(Values, Week.begin());
  return Week;
}

unsigned DaysPerUnit(unsigned Unit) {
  switch (Unit) {
    case _TU_YEAR: return 365;
    case _TU_MONTH: return 20;
    case _TU_WEEK: return 5;
    default: return 1;
  }
}

}  // namespace

// Members are initialized in the order of their declaration, and each of the last three reads
// earlier ones. WeekSeconds adds Sunday's session, [6][0], to the six before it, [0][6].
CTimeRange::CTimeRange(const std::vector<unsigned>& WeekDayBegin, const std::vector<unsigned>& WeekDayEnd)
    : WeekDayBegin(ToWeek(WeekDayBegin)),
      WeekDayEnd(ToWeek(WeekDayEnd)),
      SecondDiffs(GetSecondDiffs()),
      WeekSeconds(SecondDiffs[6][0] + SecondDiffs[0][6]),
      NumOpenDays(CountOpenDays(0, 7)) {}

std::array<CTimeRange::TWeek, 7> CTimeRange::GetSecondDiffs() const {
  std::array<TWeek, 7> Diffs;
  for (unsigned From = 0; From < 7; ++From) {
    unsigned SecondDiff = 0;
    // Each weekday is once the first to be added. One whose begin lies after its end, both at most
    // 86400, therefore wraps to a huge length and is refused at the next step.
    for (unsigned To = From; To < From + 7; ++To) {
      CHECK_INPUT(SecondDiff < 7 * SecondsPerDay, "SecondDiff < 7*86400");
      Diffs[From][To % 7] = SecondDiff;
      SecondDiff += SessionLength(To % 7);
    }
  }
  return Diffs;
}

int CTimeRange::CountOpenDays(unsigned FirstWeekDay, unsigned NumDays) const {
  int Count = 0;
  for (unsigned i = 0; i < NumDays; ++i) Count += SessionLength((FirstWeekDay + i) % 7) != 0;
  return Count;
}

unsigned CTimeRange::OpenSecondsBefore(unsigned WeekDay, unsigned Seconds) const {
  return std::clamp(Seconds, WeekDayBegin[WeekDay], WeekDayEnd[WeekDay]) - WeekDayBegin[WeekDay];
}

// From a Thursday, with Monday to Friday open, N = 7 jumps one week and walks the other 2 open
// days across the weekend to Monday. Without an open day the division would be by zero.
unsigned CTimeRange::MoveDate(unsigned Day, std::int64_t N) const {
  CHECK_INPUT(Day, "D");
  CHECK_INPUT(NumOpenDays);
  Day = Types::AddDate(Day, N / NumOpenDays * 7);
  for (std::int64_t Left = std::abs(N % NumOpenDays); Left > 0;) {
    Day = N > 0 ? Types::DayInc(Day) : Types::DayDec(Day);
    if (SessionLength(Types::WeekDay(Day))) --Left;
  }
  return Day;
}

int CTimeRange::SubDates(unsigned D1, unsigned D2) const {
  CHECK_INPUT(D1 && D2);
  const int Days = Types::DaysBetween(D2, D1);
  if (Days < 0) return -SubDates(D2, D1);
  // From a Thursday to the Tuesday 12 days later: 5 for the full week, then Thursday, Friday and
  // Monday out of the remaining five days, 8 in all.
  return Days / 7 * NumOpenDays + CountOpenDays(Types::WeekDay(D2), Days % 7);
}

unsigned CTimeRange::SubTimes(const CSimpleTime& T1, const CSimpleTime& T2) const {
  CHECK_INPUT(T1.IsConsistent() && T2.IsConsistent());
  CHECK_INPUT(T1 >= T2);
  const unsigned WeekDay1 = Types::WeekDay(T1.Day), WeekDay2 = Types::WeekDay(T2.Day);
  const std::int64_t Days = Types::DaysBetween(T2.Day, T1.Day);
  // Friday 80000 to the next Monday 1000 on the default table: 86400 + 1000 - 80000 = 7400.
  const std::int64_t Seconds = Days / 7 * WeekSeconds + SecondDiffs[WeekDay2][WeekDay1] +
                               OpenSecondsBefore(WeekDay1, T1.Seconds) -
                               OpenSecondsBefore(WeekDay2, T2.Seconds);
  // February 31 sorts before March 1 and yet comes after it.
  CHECK_INPUT(Days >= 0 && Seconds >= 0, "T1 >= T2");
  return Types::NarrowSeconds(Seconds);
}

CSimpleTime CTimeRange::AddSeconds(const CSimpleTime& Time, unsigned N) const {
  CHECK_INPUT(NumOpenDays);
  unsigned WeekDay = Types::WeekDay(Time.Day);
  const std::uint64_t Start = WeekDayBegin[WeekDay] + OpenSecondsBefore(WeekDay, Time.Seconds);
  unsigned SinceBegin = Types::NarrowSeconds(Start + N) - WeekDayBegin[WeekDay];
  unsigned Day = Time.Day;
  if (SinceBegin >= WeekSeconds) {
    Day = Types::AddDate(Day, std::int64_t{SinceBegin / WeekSeconds} * 7);
    SinceBegin %= WeekSeconds;
  }
  // A session's end is exclusive, so a time that lands on it moves on to the next open day. On the
  // default table, Friday 86000 plus 1000 leaves 600 after Friday, passes the empty weekend and
  // gives Monday 600.
  while (SinceBegin >= SessionLength(WeekDay)) {
    SinceBegin -= SessionLength(WeekDay);
    Day = Types::DayInc(Day);
    WeekDay = (WeekDay + 1) % 7;
  }
  const CSimpleTime Result{Day, WeekDayBegin[WeekDay] + SinceBegin};
  Result.CheckConsistency();
  return Result;
}

CSimpleTime CTimeRange::SubSeconds(const CSimpleTime& Time, unsigned N) const {
  CHECK_INPUT(NumOpenDays);
  unsigned WeekDay = Types::WeekDay(Time.Day);
  std::int64_t SinceBegin = std::max<std::int64_t>(std::int64_t{Time.Seconds} - WeekDayBegin[WeekDay], 0) - N;
  unsigned Day = Time.Day;
  // The - 1 leaves the last full week to the loop, which stops only on an open day. On the default
  // table, Saturday 0 minus 432000 thus walks back to Monday 0, where a jump of a whole week would
  // end on a closed Saturday.
  if (const std::int64_t Weeks = (-SinceBegin - 1) / WeekSeconds; Weeks > 0) {
    Day = Types::SubDate(Day, Weeks * 7);
    SinceBegin += Weeks * WeekSeconds;
  }
  while (SinceBegin < 0) {
    Day = Types::DayDec(Day);
    WeekDay = (WeekDay + 6) % 7;
    SinceBegin += SessionLength(WeekDay);
  }
  const CSimpleTime Result{Day, static_cast<unsigned>(WeekDayBegin[WeekDay] + SinceBegin)};
  Result.CheckConsistency();
  return Result;
}

unsigned CTimeRange::SecondFactor(unsigned TimeFrame) const {
  if (TimeFrame < Types::OneDay) return Types::SecondFactor0(TimeFrame);
  constexpr unsigned Wednesday = 2;
  const std::uint64_t Days = Types::TimeFrameCount(TimeFrame) * DaysPerUnit(Types::TimeFrameUnit(TimeFrame));
  return Types::NarrowSeconds(Days * SessionLength(Wednesday));
}

const TTimeRangePtr& Types::GetDefaultTimeRange() {
  constexpr unsigned AllDay = SecondsPerDay;
  // Saturday and Sunday begin and end at 0, which closes them.
  static CImmortal<TTimeRangePtr> pDefault(
      new CTimeRange({0, 0, 0, 0, 0, 0, 0}, {AllDay, AllDay, AllDay, AllDay, AllDay, 0, 0}));
  return *pDefault;
}
