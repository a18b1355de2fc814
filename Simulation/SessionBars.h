/// How a session cuts its days into bars, for the buffers of ticks and of bar records alike.
#pragma once

#include <cstdint>
#include <optional>

#include "Simulation/SimpleTime.h"
#include "Simulation/TimeRange.h"

/// Whether a record belongs to a bar at all: one outside its session belongs to none, in any time frame.
/// Among records of days, one at second 0 stands for the whole of that day's session.
inline bool IsInBars(const CTimeRange& Sessions, const CSimpleTime& Time, bool bDayRecords) {
  return (bDayRecords && Time.Seconds == 0) || Sessions.IsInSession(Time);
}

/// The number of bars of `Length` seconds from the one that holds `From` up to `To`, both included, where a
/// bar opens at every multiple of its length from midnight that lies inside the session, and at the session's
/// begin, stamped with the multiple at or before it: those of the days between, and on the last day those
/// whose session has begun by `To`. A length of a day or more gives one bar a day.
std::uint64_t NumSessionBars(const CTimeRange& Sessions, std::uint64_t Length, const CSimpleTime& From,
                             const CSimpleTime& To);

/// The last second at or before `Time` inside a session, if a session lies in the week up to it.
std::optional<CSimpleTime> LastOpenSecond(const CTimeRange& Sessions, CSimpleTime Time);
