/// Calendar days, written as YYYYMMDD numbers. Day 0 means no day. Every fourth year is a leap year, so the
/// calendar is the Gregorian one from 1901-03-01 to 2100-02-28. Safe on any thread.
///
/// Whatever computes with a day refuses day 0 and a month outside 1 to 12.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/// The engine's working window: tick data and restored runs lie strictly between the two.
inline constexpr unsigned MINDAY = 19000000;
inline constexpr unsigned MAXDAY = 20200000;

inline constexpr unsigned SecondsPerDay = 86400;

namespace Types {

/// A range test only: neither the month nor the day of month is looked at.
constexpr bool IsValidDay(unsigned Day) { return Day >= 15000001 && Day < 25000000; }
constexpr bool IsValidSecond(unsigned Seconds) { return Seconds < SecondsPerDay; }

constexpr unsigned DateYear(unsigned Day) { return Day / 10000; }
constexpr unsigned DateMonth(unsigned Day) { return Day / 100 % 100; }
constexpr unsigned DateDay(unsigned Day) { return Day % 100; }
constexpr unsigned MakeDate(unsigned Year, unsigned Month, unsigned DayOfMonth) {
  return Year * 10000 + Month * 100 + DayOfMonth;
}

namespace Details {

unsigned DayNum0(unsigned Day);
unsigned DayInc0(unsigned Day);
unsigned DayDec0(unsigned Day);

/// One entry for each number from `MINDAY` to `MAXDAY`; 0 until some thread has computed it.
using TDayCache = std::array<std::atomic<unsigned>, MAXDAY - MINDAY>;
extern TDayCache _DayNums, _DayIncs, _DayDecs;

inline unsigned Cached(TDayCache& Cache, unsigned (*Compute)(unsigned), unsigned Day) {
  if (Day < MINDAY || Day >= MAXDAY) return Compute(Day);
  std::atomic<unsigned>& Entry = Cache[Day - MINDAY];
  unsigned Value = Entry.load(std::memory_order_relaxed);
  if (!Value) [[unlikely]] {
    Value = Compute(Day);
    Entry.store(Value, std::memory_order_relaxed);
  }
  return Value;
}

}  // namespace Details

/// Days since 1500-12-31. Earlier days count down from 0 modulo 2^32, so differences stay right.
inline unsigned DayNum(unsigned Day) { return Details::Cached(Details::_DayNums, Details::DayNum0, Day); }
/// The next calendar day.
inline unsigned DayInc(unsigned Day) { return Details::Cached(Details::_DayIncs, Details::DayInc0, Day); }
/// The previous calendar day.
inline unsigned DayDec(unsigned Day) { return Details::Cached(Details::_DayDecs, Details::DayDec0, Day); }

/// Refuses a day that the calendar cannot compute with.
inline void CheckDay(unsigned Day) { DayNum(Day); }

/// Calendar days from `From` to `To`; negative when `To` is the earlier one.
inline int DaysBetween(unsigned From, unsigned To) { return static_cast<int>(DayNum(To) - DayNum(From)); }

/// Monday is 0 and Sunday 6.
inline unsigned WeekDay(unsigned Day) {
  constexpr unsigned WeeksBackToYearZero = 80000;
  return (DayNum(Day) - 3 + 7 * WeeksBackToYearZero) % 7;
}
inline bool IsWeekEnd(unsigned Day) { return WeekDay(Day) >= 5; }

/// The next and the previous day from Monday to Friday. There are no holidays.
unsigned BizDayInc(unsigned Day);
unsigned BizDayDec(unsigned Day);

/// The same day of month one month or one year later, even where that month is too short for it.
unsigned MonthInc(unsigned Day);
constexpr unsigned YearInc(unsigned Day) { return Day + 10000; }

/// The day `N` calendar days later or earlier. A negative `N` moves the other way.
unsigned AddDate(unsigned Day, std::int64_t N);
unsigned SubDate(unsigned Day, std::int64_t N);

}  // namespace Types

using Types::IsValidDay;
using Types::IsValidSecond;
