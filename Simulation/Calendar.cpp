#include "Simulation/Calendar.h"

#include <limits>

#include "Simulation/Check.h"

namespace Types {
namespace {

// The calendar repeats every four years.
constexpr int CycleDays = 1461;
constexpr int CycleYears = 4;

/// The last year whose days all fit in 32 bits.
constexpr std::int64_t MaxYear = std::numeric_limits<unsigned>::max() / 10000 - 1;

/// A day taken apart. On the way to a result the day of month may lie outside the month.
struct CDate {
  explicit CDate(unsigned D) : Year(DateYear(D)), Month(DateMonth(D)), Day(DateDay(D)) {
    CHECK_INPUT(D);
    CHECK_INPUT(Month >= 1 && Month <= 12);
  }

  bool IsLeapYear() const { return Year % CycleYears == 0; }

  int MonthLength() const {
    static constexpr int Lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Lengths[Month - 1] + (Month == 2 && IsLeapYear());
  }

  int DaysBeforeMonth() const {
    static constexpr int Days[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return Days[Month - 1] + (Month > 2 && IsLeapYear());
  }

  void NextMonth() {
    if (Month == 12) ++Year;
    Month = Month % 12 + 1;
  }

  void PreviousMonth() {
    if (Month == 1) --Year;
    Month = (Month + 10) % 12 + 1;
  }

  void PreviousDay() {
    if (Day <= 1) {
      PreviousMonth();
      Day += MonthLength();
    }
    --Day;
  }

  unsigned Packed() const {
    CHECK_INPUT(Year >= 0 && Year <= MaxYear);
    return MakeDate(Year, Month, Day);
  }

  std::int64_t Year;
  unsigned Month;
  std::int64_t Day;
};

}  // namespace

namespace Details {

TDayCache _DayNums{}, _DayIncs{}, _DayDecs{};

unsigned DayNum0(unsigned Day) {
  // Counted from the year -3, which starts a cycle as 1501 does, so that no division sees a negative number.
  constexpr int CyclesBefore1501 = 376;
  const CDate Date(Day);
  const std::int64_t Years = Date.Year + 3;
  return static_cast<unsigned>(CycleDays * (Years / CycleYears - CyclesBefore1501) +
                               365 * (Years % CycleYears) + Date.DaysBeforeMonth() + Date.Day);
}

unsigned DayInc0(unsigned Day) {
  CDate Date(Day);
  if (++Date.Day > Date.MonthLength()) {
    Date.Day -= Date.MonthLength();
    Date.NextMonth();
  }
  return Date.Packed();
}

unsigned DayDec0(unsigned Day) {
  CDate Date(Day);
  Date.PreviousDay();
  return Date.Packed();
}

}  // namespace Details

unsigned BizDayInc(unsigned Day) {
  do Day = DayInc(Day);
  while (IsWeekEnd(Day));
  return Day;
}

unsigned BizDayDec(unsigned Day) {
  do Day = DayDec(Day);
  while (IsWeekEnd(Day));
  return Day;
}

unsigned MonthInc(unsigned Day) {
  CDate Date(Day);
  Date.NextMonth();
  return Date.Packed();
}

unsigned AddDate(unsigned Day, std::int64_t N) {
  if (N < 0) return SubDate(Day, -N);
  CDate Date(Day);
  if (N == 0) return Day;
  Date.Year += N / CycleDays * CycleYears;
  for (Date.Day += N % CycleDays; Date.Day > Date.MonthLength(); Date.NextMonth()) {
    Date.Day -= Date.MonthLength();
  }
  return Date.Packed();
}

unsigned SubDate(unsigned Day, std::int64_t N) {
  if (N < 0) return AddDate(Day, -N);
  CDate Date(Day);
  Date.Year -= N / CycleDays * CycleYears;
  // A month step may leave a day that its month lacks, but then it leaves enough single steps to repair it.
  for (N %= CycleDays; N > 30; N -= Date.MonthLength()) Date.PreviousMonth();
  for (; N > 0; --N) Date.PreviousDay();
  return Date.Packed();
}

}  // namespace Types
