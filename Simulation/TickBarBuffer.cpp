#include "Simulation/TickBarBuffer.h"

#include <algorithm>

CTickLastBarData::CTickLastBarData(TTimeRangePtr pTimeRange, unsigned TimeFrame)
    : ILastBarData(std::move(pTimeRange)), TimeFrame(TimeFrame), TFSec(Types::SecondFactor0(TimeFrame)) {
  CHECK_INPUT(TFSec, "SFactor");
}

void CTickLastBarData::Tick(const CBar&) { CHECK_INVARIANT(false, "0"); }

void CTickLastBarData::Tick(const CTick& Tick) {
  // A tick outside the session belongs to no bar, as on a chart of the same ticks.
  if (bInactive || !pTimeRange->IsInSession(Tick.Time)) return;
  if (Index < 0) {
    TickTF(Tick, 0);
    // A buffer made in mid-run knows nothing of the first day's ticks before this one.
    if (bMissedRecords) NumPartialBars = NumBarsSeen;
    return;
  }
  ++NumMerges;

  CBar& Newest = Bars[Index];
  const std::uint64_t Start = Newest.GetSeconds() + TFSec;
  if (Tick.GetDay() == Newest.GetDay()) {
    if (Tick.GetSeconds() < Start) return Newest.Tick(Tick.Ask, Tick.Bid, 0);
    return TickTF(Tick, Start);
  }

  CTick DayEnd{{Newest.GetDay(), SecondsPerDay - 1}, Newest.LastBid, Newest.LastAsk};
  TickTF(DayEnd, Start);
  while ((DayEnd.Time.Day = Types::DayInc(DayEnd.GetDay())) < Tick.GetDay()) TickTF(DayEnd, 0);
  TickTF(Tick, 0);
}

void CTickLastBarData::TickTF(const CTick& Tick, std::uint64_t Start) {
  const double Ask = Index < 0 ? Tick.Ask : Bars[Index].LastAsk;
  const double Bid = Index < 0 ? Tick.Bid : Bars[Index].LastBid;
  const unsigned WeekDay = Types::WeekDay(Tick.GetDay());
  const std::uint64_t Begin = pTimeRange->WeekDayBegin[WeekDay];
  const std::uint64_t End =
      std::min<std::uint64_t>(pTimeRange->WeekDayEnd[WeekDay], Tick.GetSeconds() + 1ULL);

  // No bar opens before the session begins, and the one in which it begins opens with it.
  if (Begin >= End) {
    Start = End;
  } else if (Start < Begin) {
    Start = Begin - Begin % TFSec;
  }
  if (Start + Bars.size() * TFSec < End) {
    // More than the ring holds: those that would be overwritten at once are only counted.
    const std::uint64_t NumSkipped = (End - Start) / TFSec - Bars.size();
    NumBarsSeen += NumSkipped;
    Start += NumSkipped * TFSec;
  }
  for (; Start < End; Start += TFSec) {
    CBar& Bar = OpenBar();
    Bar.Time.SetTime({Tick.GetDay(), static_cast<unsigned>(Start)});
    Bar.Time.SetRange(pTimeRange);
    Bar.SetFlat(Ask, Bid);
  }
  if (Index >= 0) Bars[Index].Tick(Tick.Ask, Tick.Bid, 0);
}

std::uint64_t CTickLastBarData::NumBars(const CSimpleTime& From, const CSimpleTime& To) const {
  if (To < From) return 0;
  const int NumWholeDays = Types::DaysBetween(From.Day, To.Day);
  const unsigned FirstWeekDay = Types::WeekDay(From.Day), LastWeekDay = Types::WeekDay(To.Day);
  std::uint64_t Count = 0;
  for (int i = 0; i < 7; ++i) {
    const std::uint64_t NumTimes = NumWholeDays / 7 + (i < NumWholeDays % 7 ? 1 : 0);
    Count += NumTimes * NumBarsOn((FirstWeekDay + i) % 7, 0, SecondsPerDay - 1);
  }
  // A bar opens with its session, which may begin after its multiple.
  if (To.Seconds >= pTimeRange->WeekDayBegin[LastWeekDay]) Count += NumBarsOn(LastWeekDay, 0, To.Seconds);
  const std::uint64_t FirstBar = From.Seconds / TFSec * TFSec;
  return FirstBar > 0 ? Count - NumBarsOn(FirstWeekDay, 0, FirstBar - 1) : Count;
}

std::uint64_t CTickLastBarData::NumBarsOn(unsigned WeekDay, std::uint64_t First, std::uint64_t Last) const {
  const std::uint64_t Begin = pTimeRange->WeekDayBegin[WeekDay], End = pTimeRange->WeekDayEnd[WeekDay];
  if (Begin >= End) return 0;
  // As `TickTF` opens them: at the multiples from the one at or before the begin to the last before the end.
  const std::uint64_t Lowest = std::max(Begin / TFSec, (First + TFSec - 1) / TFSec);
  const std::uint64_t Highest = std::min((End - 1) / TFSec, Last / TFSec);
  return Highest >= Lowest ? Highest - Lowest + 1 : 0;
}
