#include "PyInterface_Cpp/MarketData/SessionTrim.h"

#include <algorithm>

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

void TrimToSession(std::vector<CBar>& Bars, const CTimeRange& Session, unsigned Length,
                   const TMakeBar& MakeBar) {
  auto Kept = Bars.begin();
  for (auto It = Bars.begin(); It != Bars.end();) {
    const CDaySession Open(Session, *It);
    const unsigned Day = It->Time.GetDay(), Begin = It->Time.GetSeconds(), End = Begin + Length;
    if (Begin >= Open.End || Open.Begin == Open.End) {
      It = SkipToNextSession(It, Bars.end(), Session, Length);
    } else if (End <= Open.End && Begin < Open.FirstSlot(Length)) {
      It = SkipTo(It, Bars.end(), Open.FirstSlot(Length));
    } else {
      if (End > Open.End) {
        // Nothing quoted outside the session goes in: not at its end, which is not part of it, nor before its
        // begin, where a bar that straddles both keeps its time all the same.
        *It = MakeBar(Day, std::max(Begin, Open.Begin), Open.End - 1);
        It->Time.SetTime({Day, Begin});
      } else if (Begin < Open.Begin) {
        // The tick at `End` opens the next bar.
        *It = MakeBar(Day, Open.Begin, End - 1);
      }
      std::iter_swap(Kept++, It++);
    }
  }
  Bars.erase(Kept, Bars.end());
}
