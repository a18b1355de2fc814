#pragma once

#include <compare>

#include "Simulation/Calendar.h"

/// A day (YYYYMMDD) and a second of that day, ordered by day, then second. Day 0 is the null time.
struct CSimpleTime {
  unsigned Day = 0;
  unsigned Seconds = 0;

  // NOLINTNEXTLINE(modernize-use-nullptr): it takes the implied "< 0" for a pointer
  friend constexpr auto operator<=>(const CSimpleTime&, const CSimpleTime&) = default;

  constexpr unsigned GetDay() const { return Day; }
  constexpr unsigned GetSeconds() const { return Seconds; }
  /// The minute of the day, not of the hour.
  constexpr unsigned GetMinutes() const { return Seconds / 60; }
  constexpr unsigned GetHours() const { return Seconds / 3600; }

  constexpr bool IsConsistent() const { return IsValidSecond(Seconds) && IsValidDay(Day); }

  /// Prints and refuses a time that is not consistent.
  void CheckConsistency() const {
    if (!IsConsistent()) FailConsistency();
  }

private:
  [[noreturn, gnu::cold]] void FailConsistency() const;
};
