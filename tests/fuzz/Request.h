#pragma once

#include <algorithm>
#include <functional>

#include "tests/engine/Desk.h"
#include "tests/fuzz/Fuzz.h"

/// What a sensible host asks of a price file, chosen by one byte each in the order of the members.
class CRequest {
  /// The next byte; 0 once they are used up.
  unsigned Take() { return NumTaken < Bytes.size() ? static_cast<unsigned char>(Bytes[NumTaken++]) : 0; }

  TTimeRangePtr TakeSessions() {
    switch (Take() % 4) {
      case 0: return Types::GetDefaultTimeRange();
      case 1: return WeekDaySessions(Clock(9, 30), Clock(16));
      case 2: return WeekDaySessions(Clock(10, 0, 7), Clock(10, 0, 9));
      default:
        return new CTimeRange({0, Clock(23), 0, Clock(8), 0, 0, Clock(22)},
                              {Clock(24), Clock(24), 0, Clock(17), Clock(22), 1, Clock(24)});
    }
  }

  unsigned TakeTimeFrame() {
    const auto Unit = static_cast<ETimeUnit>(Take() % (_TU_YEAR + 1));
    return Types::MakeTimeFrame0(Unit, std::max(Take() % 32, 1U));
  }

  /// Up to 255 steps of a quarter of an hour after the start of one of the 256 days from `MONDAY` on.
  CTime TakeBegin() {
    const unsigned Day = Types::AddDate(MONDAY, Take());
    return {Day, Take() * Clock(0, 15) % SecondsPerDay, pSessions};
  }

  CTime TakeEnd() {
    constexpr unsigned MaxSpan = 20 * 365 * SecondsPerDay;
    const std::uint64_t Span = std::uint64_t{Types::SecondFactor0(TimeFrame)} * NumBars;
    const unsigned Seconds = Begin.Seconds + std::min<std::uint64_t>(Span, MaxSpan);
    return {Types::AddDate(Begin.Day, Seconds / SecondsPerDay), Seconds % SecondsPerDay, pSessions};
  }

  std::string_view Bytes;
  std::size_t NumTaken = 0;

public:
  explicit CRequest(std::string_view Bytes) : Bytes(Bytes) {}

  const TTimeRangePtr pSessions = TakeSessions();
  const unsigned TimeFrame = TakeTimeFrame();  ///< two bytes: the unit, then the count
  const int NumBars = static_cast<int>(Take()) + 1;
  const CTime Begin = TakeBegin();  ///< two bytes: the day, then the quarter of an hour
  const CTime End = TakeEnd();      ///< no byte: `NumBars` time frames after `Begin`

  /// The most bars that ticks can give from `Begin` to `End`. They make a bar of a day of anything longer,
  /// and each day cuts its bars from midnight, so that it may add one.
  std::int64_t MaxTickBars() const {
    const std::uint64_t Length = std::min<std::uint64_t>(Types::SecondFactor0(TimeFrame), SecondsPerDay);
    const std::uint64_t Span = std::uint64_t{Types::SecondFactor0(TimeFrame)} * NumBars;
    return static_cast<std::int64_t>(Span / Length) + Types::DaysBetween(Begin.Day, End.Day) + 2;
  }
};

/// Whether each bar begins after the one before it.
inline bool AreInOrder(const std::vector<CBar>& Bars) {
  return std::ranges::adjacent_find(Bars, std::greater_equal<CSimpleTime>(), &CBar::Time) == Bars.end();
}
