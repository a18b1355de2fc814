/// A time frame is the length of a bar: a unit in the high 16 bits and a count in the low 16.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "Simulation/Check.h"

enum ETimeUnit : int { _TU_SECOND, _TU_MINUTE, _TU_HOUR, _TU_DAY, _TU_WEEK, _TU_MONTH, _TU_YEAR };

namespace Types {

using ::ETimeUnit;

constexpr unsigned MakeTimeFrame0(ETimeUnit Unit, unsigned short Count) {
  return static_cast<unsigned>(Unit) << 16 | Count;
}
constexpr unsigned TimeFrameUnit(unsigned TimeFrame) { return TimeFrame >> 16; }
constexpr unsigned TimeFrameCount(unsigned TimeFrame) { return TimeFrame & 0xFFFF; }

inline constexpr unsigned OneDay = MakeTimeFrame0(_TU_DAY, 1);
inline constexpr unsigned OneWeek = MakeTimeFrame0(_TU_WEEK, 1);
inline constexpr unsigned OneMonth = MakeTimeFrame0(_TU_MONTH, 1);
inline constexpr unsigned OneYear = MakeTimeFrame0(_TU_YEAR, 1);

namespace Details {

/// Plain seconds of each unit. A week counts 5 days, a month 20 and a year 365.25.
inline constexpr std::array<unsigned, 7> _SecondFactors = {1, 60, 3600, 86400, 432000, 1728000, 31557600};

}  // namespace Details

/// Refuses a count of seconds that does not fit in 32 bits.
inline unsigned NarrowSeconds(std::uint64_t Seconds) {
  CHECK_INPUT(Seconds <= std::numeric_limits<unsigned>::max(), "Seconds <= UINT_MAX");
  return static_cast<unsigned>(Seconds);
}

/// The length of a time frame in plain seconds. Refuses an unknown unit.
inline unsigned SecondFactor0(unsigned TimeFrame) {
  const unsigned Unit = TimeFrameUnit(TimeFrame);
  CHECK_INPUT(Unit <= _TU_YEAR);
  return NarrowSeconds(std::uint64_t{TimeFrameCount(TimeFrame)} * Details::_SecondFactors[Unit]);
}

}  // namespace Types
