#include "Simulation/SessionBars.h"

#include <algorithm>

#include "Simulation/Calendar.h"

namespace {

/// The number of bars that open on a weekday from second `First` to second `Last`, both included: at the
/// multiples from the one at or before the session's begin to the last before its end.
std::uint64_t NumBarsOn(const CTimeRange& Sessions, std::uint64_t Length, unsigned WeekDay,
                        std::uint64_t First, std::uint64_t Last) {
  const std::uint64_t Begin = Sessions.WeekDayBegin[WeekDay], End = Sessions.WeekDayEnd[WeekDay];
  if (Begin >= End) return 0;
  const std::uint64_t Lowest = std::max(Begin / Length, (First + Length - 1) / Length);
  const std::uint64_t Highest = std::min((End - 1) / Length, Last / Length);
  return Highest >= Lowest ? Highest - Lowest + 1 : 0;
}

}  // namespace

std::uint64_t NumSessionBars(const CTimeRange& Sessions, std::uint64_t Length, const CSimpleTime& From,
                             const CSimpleTime& To) {
  if (To < From) return 0;
  const int NumWholeDays = Types::DaysBetween(From.Day, To.Day);
  const unsigned FirstWeekDay = Types::WeekDay(From.Day), LastWeekDay = Types::WeekDay(To.Day);
  std::uint64_t Count = 0;
  for (int i = 0; i < 7; ++i) {
    const std::uint64_t NumTimes = NumWholeDays / 7 + (i < NumWholeDays % 7 ? 1 : 0);
    Count += NumTimes * NumBarsOn(Sessions, Length, (FirstWeekDay + i) % 7, 0, SecondsPerDay - 1);
  }
  // A bar opens with its session, which may begin after its multiple.
  if (To.Seconds >= Sessions.WeekDayBegin[LastWeekDay])
    Count += NumBarsOn(Sessions, Length, LastWeekDay, 0, To.Seconds);
  const std::uint64_t FirstBar = From.Seconds / Length * Length;
  return FirstBar > 0 ? Count - NumBarsOn(Sessions, Length, FirstWeekDay, 0, FirstBar - 1) : Count;
}

std::optional<CSimpleTime> LastOpenSecond(const CTimeRange& Sessions, CSimpleTime Time) {
  for (int i = 0; i <= 7; ++i, Time = {Types::DayDec(Time.Day), SecondsPerDay - 1}) {
    const unsigned WeekDay = Types::WeekDay(Time.Day);
    const unsigned Begin = Sessions.WeekDayBegin[WeekDay], End = Sessions.WeekDayEnd[WeekDay];
    if (Begin < End && Time.Seconds >= Begin) return CSimpleTime{Time.Day, std::min(Time.Seconds, End - 1)};
  }
  return std::nullopt;
}
