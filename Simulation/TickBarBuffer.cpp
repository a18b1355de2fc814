#include "Simulation/TickBarBuffer.h"

#include <algorithm>

#include "Simulation/SessionBars.h"

CTickLastBarData::CTickLastBarData(TTimeRangePtr pTimeRange, unsigned TimeFrame)
    : ILastBarData(std::move(pTimeRange)), TimeFrame(TimeFrame), TFSec(Types::SecondFactor0(TimeFrame)) {
  CHECK_INPUT(TFSec, "SFactor");
}

void CTickLastBarData::Tick(const CBar&) { CHECK_INVARIANT(false, "0"); }

void CTickLastBarData::Tick(const CTick& Tick) {
  // A tick outside the session belongs to no bar, as on a chart of the same ticks.
  if (bInactive || !IsInBars(*pTimeRange, Tick.Time, false)) return;
  if (Index < 0) {
    // A buffer made in mid-run knows nothing of the first day's ticks before this one: it opens the bars from
    // the session's begin, which are not delivered. Else nothing was before this tick, nor a bar.
    if (!bMissedRecords) return TickTF(Tick, Tick.GetSeconds() - Tick.GetSeconds() % TFSec);
    TickTF(Tick, 0);
    NumPartialBars = NumBarsSeen;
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
  return NumSessionBars(*pTimeRange, TFSec, From, To);
}
