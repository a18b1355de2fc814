#include "Simulation/PeriodBuffers.h"

#include <algorithm>
#include <utility>

#include "Simulation/SessionBars.h"

void IBarLastBarData::Tick(const CTick&) { CHECK_INVARIANT(false, "0"); }

void IBarLastBarData::Tick(const CBar& Bar) {
  // As on a chart of the same records, and as ticks outside the session belong to no bar.
  if (bInactive || !IsInBars(*pTimeRange, Bar.Time, bDayRecords)) return;
  const bool bNewPeriod = IsNewPeriod(Bar.Time);
  if (!bNewPeriod && Index >= 0) {
    ++NumMerges;
    return Bars[Index].Merge(Bar);
  }
  if (Bar.GetDay()) Bar.Time.CheckConsistency();
  SetTFTime((OpenBar() = Bar).Time);
  // Only the first bar of a buffer made in mid-period goes on in a period without a bar.
  if (!bNewPeriod) NumPartialBars = NumBarsSeen;
}

void IBarLastBarData::MissedUpTo(const CTime& Time) {
  ILastBarData::MissedUpTo(Time);
  IsNewPeriod(Time);
}

CTFLastBarData::CTFLastBarData(TTimeRangePtr pTimeRange, unsigned TF)
    : IBarLastBarData(std::move(pTimeRange)),
      SFactor(Types::SecondFactor0(TF)),
      bByClock(Types::TimeFrameUnit(TF) < _TU_DAY) {
  CHECK_INPUT(TF);
  CHECK_INPUT(SFactor);
}

std::uint64_t CTFLastBarData::NumBars(const CTime& From, const CTime& To) const {
  // A day's record at midnight, outside the session, makes a bar of its own; there is always that of `From`.
  if (bByClock) return std::max<std::uint64_t>(NumSessionBars(*pTimeRange, SFactor, From, To), 1);
  return (To - From) / SFactor + 1;
}

bool CTFLastBarData::IsNewPeriod(const CTime& Time) {
  const CSimpleTime Start{Time.Day, Time.Seconds - Time.Seconds % SFactor};
  if (bByClock) {
    // A record before the period in progress has no bar to go into.
    CHECK_INPUT(Start >= PeriodStart, "T1 >= T2");
    return std::exchange(PeriodStart, Start) != Start;
  }
  if (Time - PeriodStart < SFactor) return false;
  PeriodStart = Start;
  return true;
}

void CTFLastBarData::SetTFTime(CTime& Time) const { Time.Seconds -= Time.Seconds % SFactor; }

std::unique_ptr<IBarLastBarData> MakePeriodBuffer(const TTimeRangePtr& pTimeRange, unsigned TF) {
  switch (TF) {
    case Types::OneDay: return std::make_unique<CEODLastBarData>(pTimeRange);
    case Types::OneWeek: return std::make_unique<CEOWLastBarData>(pTimeRange);
    case Types::OneMonth: return std::make_unique<CEOMLastBarData>(pTimeRange);
    case Types::OneYear: return std::make_unique<CEOYLastBarData>(pTimeRange);
    default: return std::make_unique<CTFLastBarData>(pTimeRange, TF);
  }
}
