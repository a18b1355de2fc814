/// Trading time. Including this brings in the calendar, the time frames and the session tables too.
#pragma once

#include <utility>

#include "Simulation/Calendar.h"
#include "Simulation/Check.h"
#include "Simulation/SimpleTime.h"
#include "Simulation/TimeFrame.h"
#include "Simulation/TimeRange.h"

/// A time that moves in the open seconds of a session table. The table takes no part in comparisons.
/// Making a copy counts a reference to the table; assigning over a time of the same table does not.
class CTime : public CSimpleTime {
public:
  /// The null time: day 0 and no table.
  CTime() = default;

  /// Takes the time as it is, null or not.
  CTime(const CSimpleTime& Time, TTimeRangePtr Range) : CSimpleTime(Time), pRange(std::move(Range)) {
    CHECK_INPUT(pRange);
  }

  /// Refuses a time that is not consistent.
  CTime(unsigned Day, unsigned Seconds, TTimeRangePtr Range)
      : CSimpleTime{Day, Seconds}, pRange(std::move(Range)) {
    CheckConsistency();
    CHECK_INPUT(pRange);
  }

  CTime(const CTime&) = default;
  CTime(CTime&&) = default;
  CTime& operator=(CTime&&) = default;
  CTime& operator=(const CTime& Other) {
    SetTime(Other);
    SetRange(Other.pRange);
    return *this;
  }

  const TTimeRangePtr& GetRange() const { return pRange; }
  void SetRange(const TTimeRangePtr& Range) {
    if (pRange != Range) pRange = Range;
  }

  /// Replaces the day and the second, unchecked, and keeps the table.
  void SetTime(const CSimpleTime& Time) { CSimpleTime::operator=(Time); }

  /// Moves by `N` open seconds: see `CTimeRange::AddSeconds` and `SubSeconds`.
  CTime& operator+=(unsigned N) {
    SetTime(Sessions().AddSeconds(*this, N));
    return *this;
  }
  CTime& operator-=(unsigned N) {
    SetTime(Sessions().SubSeconds(*this, N));
    return *this;
  }
  CTime operator+(unsigned N) const { return {Sessions().AddSeconds(*this, N), pRange}; }
  CTime operator-(unsigned N) const { return {Sessions().SubSeconds(*this, N), pRange}; }

  /// The open seconds of this time's table since `Earlier`.
  unsigned operator-(const CSimpleTime& Earlier) const { return Sessions().SubTimes(*this, Earlier); }

  /// Whether the time lies inside the session of its weekday.
  bool IsInWeek() const { return Sessions().IsInSession(*this); }

  TTimeRangePtr pRange;

private:
  const CTimeRange& Sessions() const {
    CHECK_INPUT(Day);
    CHECK_INPUT(pRange);
    return *pRange;
  }
};
