/// The bar buffers that merge bars into longer ones. They differ only in what they call a period.
#pragma once

#include <cstdint>
#include <memory>

#include "Simulation/BarBuffer.h"

class IBarLastBarData : public ILastBarData {
public:
  void Tick(const CTick& Tick) final;
  /// Opens a bar when a new period begins, and else merges by `CBar::Merge`. A record outside its session
  /// belongs to no bar and leaves the period as it was.
  void Tick(const CBar& Bar) final;

  /// The number of periods from that of `From` to that of `To`, both included.
  virtual std::uint64_t NumBars(const CTime& From, const CTime& To) const = 0;

  /// The next bar of that record's period will lack its start.
  void MissedUpTo(const CTime& Time) override;

  /// Its records at second 0 are days, each of which stands for its whole session, as those of an end-of-day
  /// file and a buffer of days give them.
  bool bDayRecords = true;

protected:
  explicit IBarLastBarData(TTimeRangePtr pTimeRange) : ILastBarData(std::move(pTimeRange)) {}

  /// Whether the time begins another period than the time before it did.
  virtual bool IsNewPeriod(const CTime& Time) = 0;
  /// Moves a new bar's time to the one that stands for its period.
  virtual void SetTFTime(CTime& Time) const = 0;
};

/// Periods of a fixed length. Below a day they are cut by the clock, as bars of ticks are: a record belongs
/// to the period of the multiple of the length from midnight at or before its second, so that a session that
/// begins at 09:30 opens the hour from 09:00. Periods of a day or more count that many open seconds.
class CTFLastBarData final : public IBarLastBarData {
public:
  /// Refuses a time frame without length.
  CTFLastBarData(TTimeRangePtr pTimeRange, unsigned TF);
  std::uint64_t NumBars(const CTime& From, const CTime& To) const override;

  const unsigned SFactor;  ///< the period in seconds

private:
  bool IsNewPeriod(const CTime& Time) override;
  void SetTFTime(CTime& Time) const override;

  const bool bByClock;  ///< the time frame's unit is shorter than a day
  CSimpleTime PeriodStart{19010101, 0};
};

/// Periods of the calendar, numbered consecutively by `PeriodOf`.
template <ETimeUnit Unit>
class CCalendarLastBarData final : public IBarLastBarData {
public:
  explicit CCalendarLastBarData(TTimeRangePtr pTimeRange) : IBarLastBarData(std::move(pTimeRange)) {}

  std::uint64_t NumBars(const CTime& From, const CTime& To) const override {
    return static_cast<std::uint64_t>(PeriodOf(To.Day) - PeriodOf(From.Day) + 1);
  }

private:
  static int PeriodOf(unsigned Day) {
    using namespace Types;
    if constexpr (Unit == _TU_DAY) return static_cast<int>(DayNum(Day));
    if constexpr (Unit == _TU_WEEK) return static_cast<int>(DayNum(Day) - WeekDay(Day) - 3) / 7;
    if constexpr (Unit == _TU_MONTH) return static_cast<int>(DateYear(Day) * 12 + DateMonth(Day));
    return static_cast<int>(DateYear(Day));
  }

  bool IsNewPeriod(const CTime& Time) override {
    const int Period = PeriodOf(Time.Day);
    return std::exchange(LastPeriod, Period) < Period;
  }

  /// A month or a year is dated its first day; a week keeps the day of its first bar.
  void SetTFTime(CTime& Time) const override {
    using namespace Types;
    if constexpr (Unit == _TU_MONTH) Time.Day = MakeDate(DateYear(Time.Day), DateMonth(Time.Day), 1);
    if constexpr (Unit == _TU_YEAR) Time.Day = MakeDate(DateYear(Time.Day), 1, 1);
    Time.Seconds = 0;
  }

  int LastPeriod = 0;
};

using CEODLastBarData = CCalendarLastBarData<_TU_DAY>;
using CEOWLastBarData = CCalendarLastBarData<_TU_WEEK>;  ///< weeks start on Monday
using CEOMLastBarData = CCalendarLastBarData<_TU_MONTH>;
using CEOYLastBarData = CCalendarLastBarData<_TU_YEAR>;

/// A calendar buffer for exactly one day, week, month or year, and a `CTFLastBarData` for any other time
/// frame.
std::unique_ptr<IBarLastBarData> MakePeriodBuffer(const TTimeRangePtr& pTimeRange, unsigned TF);
