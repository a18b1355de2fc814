#include "PyInterface_Cpp/MarketData/SessionTrim.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using TBarIter = std::vector<CBar>::iterator;

/// The session of a bar's weekday, in seconds of the day.
struct CDaySession {
  CDaySession(const CTimeRange& Session, const CBar& Bar) {
    const auto Weekday = Types::WeekDay(Bar.Time.GetDay());
    Begin = Session.WeekDayBegin[Weekday];
    End = Session.WeekDayEnd[Weekday];
  }

  /// The start of the bar in which the session begins.
  unsigned FirstSlot(unsigned Length) const { return Begin - Begin % Length; }

  unsigned Begin;
  unsigned End;
};

CTick OpeningOf(const CBar& Bar) { return {Bar.Time, Bar.FirstBid, Bar.FirstAsk}; }
CTick ClosingOf(const CBar& Bar) { return {Bar.Time, Bar.LastBid, Bar.LastAsk}; }

/// The first bar that starts at this second or later, on whatever day.
TBarIter SkipTo(TBarIter It, TBarIter End, unsigned Second) {
  return std::find_if(It, End, [Second](const CBar& Bar) { return Bar.Time.GetSeconds() >= Second; });
}

/// The bar in which the first session after the day of `It` begins.
TBarIter SkipToNextSession(TBarIter It, TBarIter End, const CTimeRange& Session, unsigned Length) {
  const unsigned Day = It->Time.GetDay();
  It = std::find_if(It, End, [&](const CBar& Bar) {
    const CDaySession Open(Session, Bar);
    return Bar.Time.GetDay() != Day && Open.Begin != Open.End;
  });
  return It == End ? End : SkipTo(It, End, CDaySession(Session, *It).FirstSlot(Length));
}

}  // namespace

void TrimToSession(std::vector<CBar>& Bars, const CTimeRange& Session, unsigned Length, CChartTicks& Ticks) {
  // The close of the last bar kept, which is the last quote inside the session before the bar at hand: the
  // bars dropped lie outside it, and those rebuilt hold what lies inside. The first bar looks it up in the
  // ticks.
  std::optional<CTick> Close;
  bool bLookedBack = false;
  auto Kept = Bars.begin();
  for (auto It = Bars.begin(); It != Bars.end();) {
    const CDaySession Open(Session, *It);
    const unsigned Day = It->Time.GetDay(), Begin = It->Time.GetSeconds(), End = Begin + Length;
    if (Begin >= Open.End || Open.Begin == Open.End) {
      It = SkipToNextSession(It, Bars.end(), Session, Length);
      continue;
    }
    if (End <= Open.End && Begin < Open.FirstSlot(Length)) {
      It = SkipTo(It, Bars.end(), Open.FirstSlot(Length));
      continue;
    }
    if (!std::exchange(bLookedBack, true)) Close = Ticks.LastInSessionBefore({Day, Begin});

    if (End > Open.End || Begin < Open.Begin) {
      // Nothing quoted outside the session goes in: not at its end, which is not part of it, nor before its
      // begin, where a bar that straddles both keeps its time all the same. A tick at `End` is the next
      // bar's.
      std::optional<CBar> Rebuilt =
          Ticks.MakeBar(Day, std::max(Begin, Open.Begin), std::min(End, Open.End) - 1, Close);
      if (!Rebuilt) {
        ++It;
        continue;
      }
      if (End > Open.End) Rebuilt->Time.SetTime({Day, Begin});
      *It = *Rebuilt;
    } else {
      // Where nothing inside the session comes before it, the bar opens at its own first tick, or should the
      // ticks lack it, at its close.
      const std::optional<CBar> Own = Close ? std::nullopt : Ticks.MakeBar(Day, Begin, End - 1, std::nullopt);
      const CTick Opening = Close ? *Close : Own ? OpeningOf(*Own) : ClosingOf(*It);
      It->FirstAsk = Opening.Ask;
      It->FirstBid = Opening.Bid;
    }
    Close = ClosingOf(*It);
    std::iter_swap(Kept++, It++);
  }
  Bars.erase(Kept, Bars.end());
}
