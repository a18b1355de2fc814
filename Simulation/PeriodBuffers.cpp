#include "Simulation/PeriodBuffers.h"

void IBarLastBarData::Tick(const CTick&) { CHECK_INVARIANT(false, "0"); }

void IBarLastBarData::Tick(const CBar& Bar) {
  if (bInactive) return;
  const bool bNewPeriod = IsNewPeriod(Bar.Time);
  if (bOutOfSession) return;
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
    : IBarLastBarData(std::move(pTimeRange)), SFactor(Types::SecondFactor0(TF)) {
  CHECK_INPUT(TF);
  CHECK_INPUT(SFactor);
}

unsigned CTFLastBarData::NumBars(const CTime& From, const CTime& To) const {
  return (To - From) / SFactor + 1;
}

bool CTFLastBarData::IsNewPeriod(const CTime& Time) {
  const unsigned Elapsed = Time - PeriodStart;
  const bool bWasOutOfSession = std::exchange(bOutOfSession, !Time.IsInWeek());
  if (Elapsed < SFactor && !bWasOutOfSession && !bOutOfSession) return false;
  PeriodStart = {Time.Day, Time.Seconds - Time.Seconds % SFactor};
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
