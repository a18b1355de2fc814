/// Session tables and times for tests. 2001-01-01 is a Monday.
#pragma once

#include <ostream>

#include "Simulation/Types.h"

constexpr unsigned Clock(unsigned Hour, unsigned Minute = 0, unsigned Second = 0) {
  return Hour * 3600 + Minute * 60 + Second;
}

/// The same session from Monday to Friday.
inline TTimeRangePtr WeekDaySessions(unsigned Begin, unsigned End) {
  return new CTimeRange({Begin, Begin, Begin, Begin, Begin, 0, 0}, {End, End, End, End, End, 0, 0});
}

/// A time on the default table.
inline CTime DefaultTime(unsigned Day, unsigned Seconds = 0) {
  return {Day, Seconds, Types::GetDefaultTimeRange()};
}

inline std::ostream& operator<<(std::ostream& Out, const CSimpleTime& Time) {
  return Out << Time.Day << '+' << Time.Seconds;
}
