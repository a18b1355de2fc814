#pragma once

#include <cstdint>
#include <vector>

#include "Simulation/SimpleTime.h"
#include "Simulation/TimeFrame.h"

/// Tells which of the instruments' records begin a bar. A bar of seconds, minutes or hours begins on a
/// multiple of its length since midnight, and a bar of one day, week or month with the calendar's. In every
/// other time frame, each record counts as the beginning of one.
class CNewBarDetector {
public:
  /// Refuses a time frame of no length.
  explicit CNewBarDetector(unsigned TimeFrame)
      : TimeFrame(TimeFrame), IntradaySeconds(TimeFrame < DayUnit ? Types::SecondFactor0(TimeFrame) : 0) {
    CHECK_INPUT(Types::TimeFrameCount(TimeFrame), "TimeFrame");
  }

  void SetNumTickers(int NumTickers) { LastBars.resize(NumTickers, NoBar); }

  /// Notes an instrument's latest record, and tells whether it lies in another bar than the one noted before.
  bool BeginsBar(int Ticker, const CSimpleTime& Time) {
    const std::int64_t Bar = BarOf(Time);
    const bool bNew = Bar == NoBar || Bar != LastBars[Ticker];
    LastBars[Ticker] = Bar;
    return bNew;
  }

private:
  static constexpr unsigned DayUnit = Types::MakeTimeFrame0(_TU_DAY, 0);
  static constexpr std::int64_t NoBar = INT64_MIN;

  /// A number that the times of one bar share.
  std::int64_t BarOf(const CSimpleTime& Time) const {
    if (TimeFrame == Types::OneDay) return Time.Day;
    if (IntradaySeconds) return std::int64_t{Time.Day} * SecondsPerDay + Time.Seconds / IntradaySeconds;
    if (TimeFrame == Types::OneWeek) return Types::DayNum(Time.Day) - Types::WeekDay(Time.Day);
    if (TimeFrame == Types::OneMonth) return Time.Day / 100;
    return NoBar;
  }

  const unsigned TimeFrame;
  const unsigned IntradaySeconds;  ///< The length of a bar; 0 if its unit is the day or a longer one.
  std::vector<std::int64_t> LastBars;
};
