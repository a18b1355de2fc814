#pragma once

#include <array>
#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>
#include <cstdint>
#include <vector>

#include "Simulation/SimpleTime.h"

/// A weekly session table: the seconds of each weekday during which an instrument trades. It never changes,
/// and is shared between threads through `TTimeRangePtr`. Moving through a table without an open day is
/// refused.
class CTimeRange : public boost::intrusive_ref_counter<CTimeRange> {
public:
  /// One value for each weekday, Monday first.
  using TWeek = std::array<unsigned, 7>;

  /// Seven values each, with Begin <= End <= 86400. A weekday whose two values are equal is closed.
  CTimeRange(const std::vector<unsigned>& WeekDayBegin, const std::vector<unsigned>& WeekDayEnd);

  unsigned SessionLength(unsigned WeekDay) const { return WeekDayEnd[WeekDay] - WeekDayBegin[WeekDay]; }

  bool IsInSession(const CSimpleTime& Time) const {
    const unsigned WeekDay = Types::WeekDay(Time.Day);
    return Time.Seconds >= WeekDayBegin[WeekDay] && Time.Seconds < WeekDayEnd[WeekDay];
  }

  /// The day `N` open days later or earlier; a negative `N` moves the other way. Every `NumOpenDays` open
  /// days count as one calendar week, so a whole number of weeks from a closed day is a closed day.
  unsigned AddDate(unsigned Day, int N) const { return MoveDate(Day, N); }
  unsigned SubDate(unsigned Day, int N) const { return MoveDate(Day, -std::int64_t{N}); }

  /// The number of open days D with D2 <= D < D1; negative when D1 is the earlier one.
  int SubDates(unsigned D1, unsigned D2) const;

  /// The open seconds from T2 to T1, which must not be earlier.
  unsigned SubTimes(const CSimpleTime& T1, const CSimpleTime& T2) const;

  /// The time `N` open seconds later, always inside a session.
  CSimpleTime AddSeconds(const CSimpleTime& Time, unsigned N) const;
  /// The time `N` open seconds earlier. A time after its session's end counts back from its own second.
  CSimpleTime SubSeconds(const CSimpleTime& Time, unsigned N) const;

  /// The length of a time frame in open seconds. A day is as long as Wednesday's session, and a week, a month
  /// and a year count 5, 20 and 365 such days.
  unsigned SecondFactor(unsigned TimeFrame) const;

  const TWeek WeekDayBegin;
  const TWeek WeekDayEnd;  ///< exclusive
  /// [i][j]: the open seconds from the start of weekday i forward to the start of weekday j.
  const std::array<TWeek, 7> SecondDiffs;
  const unsigned WeekSeconds;
  const int NumOpenDays;

private:
  std::array<TWeek, 7> GetSecondDiffs() const;
  int CountOpenDays(unsigned FirstWeekDay, unsigned NumDays) const;
  unsigned OpenSecondsBefore(unsigned WeekDay, unsigned Seconds) const;
  unsigned MoveDate(unsigned Day, std::int64_t N) const;
};

/// Copying one changes an atomic count: pass it by reference where records flow.
using TTimeRangePtr = boost::intrusive_ptr<CTimeRange>;

namespace Types {

/// The one table that is open all day from Monday to Friday.
const TTimeRangePtr& GetDefaultTimeRange();

}  // namespace Types
