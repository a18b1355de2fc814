#include "PyInterface_Cpp/Script/CurrentSetter.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>

#include "Simulation/Print.h"

namespace {

/// A time frame in words, such as "1 week" or "15 minutes".
std::string InWords(unsigned TF) {
  static constexpr const char* Units[] = {"second", "minute", "hour", "day", "week", "month", "year"};
  const unsigned Count = Types::TimeFrameCount(TF), Unit = Types::TimeFrameUnit(TF);
  return Concat(Count, ' ', Unit < std::size(Units) ? Units[Unit] : "unit", Count == 1 ? "" : "s");
}

/// A chart's bar stands for a whole bar of its own time frame, and holds none of a shorter one.
void CheckNotShorter(unsigned TF, unsigned ChartTF) {
  if (Types::SecondFactor0(TF) >= Types::SecondFactor0(ChartTF)) [[likely]]
    return;
  Check::FailInput(Concat("a chart reads no time frame shorter than its own: ", InWords(TF),
                          " on a chart of ", InWords(ChartTF))
                       .c_str());
}

/// Whether a bar of `TF` spans several of `Lower`. Five days and a week differ, though equal in seconds.
bool IsHigher(unsigned TF, unsigned Lower) {
  return std::pair(Types::SecondFactor0(TF), TF) > std::pair(Types::SecondFactor0(Lower), Lower);
}

/// Whether every bar of `Inner` lies within one bar of `Outer`, which is longer. Weeks, and bars of several
/// days or months, which are cut by their length, run on across the months and years that they begin in.
bool Nests(unsigned Inner, unsigned Outer) {
  using namespace Types;
  switch (TimeFrameUnit(Inner)) {
    case _TU_DAY: return Inner == OneDay || TimeFrameUnit(Outer) == _TU_DAY;
    case _TU_WEEK: return TimeFrameUnit(Outer) == _TU_WEEK;
    case _TU_MONTH: return Inner == OneMonth || TimeFrameUnit(Outer) == _TU_MONTH;
    default: return true;
  }
}

/// Whether a bar of `Inner`, a calendar month or year, may end inside a bar of `Outer`, which is longer and
/// cut by its length rather than by the calendar.
bool CutsAcross(unsigned Inner, unsigned Outer) {
  using namespace Types;
  return TimeFrameCount(Inner) == 1 && TimeFrameUnit(Inner) >= _TU_MONTH && TimeFrameCount(Outer) > 1;
}

/// Tells the bars that began before `Limit`, which must outlive it.
auto BeganBefore(const CSimpleTime& Limit) {
  return [&Limit](const CBar& Bar) { return Bar.Time < Limit; };
}

/// One bar at `TFTime` out of the bars of its period so far.
CBar GetTFBar(const CTime& TFTime, const CBarRange& Bars) {
  CBar TFBar;
  for (const CBar& Bar : Bars) {
    if (Bar.LastAsk == 0) continue;
    if (TFBar.LastAsk == 0)
      TFBar = Bar;
    else
      TFBar.Merge(Bar);
  }
  CHECK_INPUT(TFBar.LastAsk != 0, "TFBar.LastAsk");
  TFBar.Time = TFTime;
  return TFBar;
}

/// Whether any of the bars has a price.
bool HasPrice(const CBarRange& Bars) {
  for (const CBar& Bar : Bars) {
    if (Bar.LastAsk != 0) return true;
  }
  return false;
}

/// Whether a bar rebuilt from a part of its period shows all of it: a period that has ended, which values may
/// be kept of and persistent indicators go on from.
bool IsWhole(const CBar& Rebuilt, const CBar& Bar) {
  const auto Values = [](const CBar& B) {
    return std::tie(B.Volume, B.FirstAsk, B.FirstBid, B.HighAsk, B.HighBid, B.LowAsk, B.LowBid, B.LastAsk,
                    B.LastBid);
  };
  return Values(Rebuilt) == Values(Bar);
}

CSimpleTime TimeOf(IBarGetter& Getter, int BarsAgo) {
  const CBar& Bar = Getter.GetBar(BarsAgo);
  if (Bar.GetDay() == 0) throw CAvailableBarError(BarsAgo);
  return Bar.Time;
}

/// Refuses the outer bar `Evaluated`, since `Getter` cannot deliver its bar `BarsAgo`. Unless no record came
/// before that, the run keeps it from then on, and as many more as a bar of `Span` may hold: reads that reach
/// further back at each bar then wait once only. The error names the outer bar because a strategy waits for
/// that many bars of its own time frame.
[[noreturn]] void Refuse(CBacktestBarGetter& Getter, int BarsAgo, unsigned Span, int Evaluated) {
  if (BarsAgo == 0 || !Getter.IsFirstBar(BarsAgo - 1)) {
    // A month of seven-day weeks holds 31 days, where the time frame counts 20.
    const std::uint64_t Extra =
        Types::SecondFactor0(Span) * 8 / 5 / Types::SecondFactor0(Getter.TimeFrame) + 2;
    Getter.GetBar(static_cast<int>(std::min<std::uint64_t>(BarsAgo + Extra, MAXNUMBARS - 2)));
  }
  throw CAvailableBarError(Evaluated);
}

/// The newest bar of `Getter` that began no later than `Time`, or with `bBefore`, before it. A run keeps
/// only the bars that it is asked for, so they are tried one by one.
int Align(CBacktestBarGetter& Getter, const CSimpleTime& Time, bool bBefore, unsigned Span, int Evaluated) {
  for (int BarsAgo = 0;; ++BarsAgo) {
    const CBar& Bar = Getter.GetBar(BarsAgo);
    if (Bar.GetDay() == 0) Refuse(Getter, BarsAgo, Span, Evaluated);
    if (bBefore ? Bar.Time < Time : Bar.Time <= Time) return BarsAgo;
  }
}

/// Whether `Bar`, which began before `Horizon`, went on after it. Shorter bars end with the longer ones that
/// hold them, except weeks, which run on into the next month or year where it opens on a session day of
/// theirs.
bool GoesOnPast(unsigned TF, const CBar& Bar, const CSimpleTime& Horizon) {
  using namespace Types;
  if (TF != OneWeek ||
      DayNum(Horizon.Day) - WeekDay(Horizon.Day) != DayNum(Bar.GetDay()) - WeekDay(Bar.GetDay()))
    return false;
  for (unsigned Day = WeekDay(Horizon.Day); Day < 7; ++Day) {
    if (Bar.Time.GetRange()->SessionLength(Day) > 0) return true;
  }
  return false;
}

/// The time of the oldest of the bars of `Days` from `From` on back that began no earlier than `Time`; `Time`
/// itself if none did.
CSimpleTime FirstSince(CBacktestBarGetter& Days, int From, const CSimpleTime& Time, unsigned Span,
                       int Evaluated) {
  CSimpleTime First = Time;
  for (int BarsAgo = From;; ++BarsAgo) {
    const CBar& Bar = Days.GetBar(BarsAgo);
    if (Bar.GetDay() == 0) {
      if (BarsAgo > From && Days.IsFirstBar(BarsAgo - 1)) return First;
      Refuse(Days, BarsAgo, Span, Evaluated);
    }
    if (Bar.Time < Time) return First;
    First = Bar.Time;
  }
}

/// Whether the newest bar of `Getter` is one of a longer time frame that does not hold the bars of `Outer`
/// whole, and began after the bar `Start` of `Outer` did.
bool BeganAfter(CBacktestBarGetter& Getter, CBacktestBarGetter& Outer, int Start) {
  return IsHigher(Getter.TimeFrame, Outer.TimeFrame) && !Nests(Outer.TimeFrame, Getter.TimeFrame) &&
         Outer.GetBar(Start).Time < Getter.GetBar(0).Time;
}

/// What had not begun when `Outer` was at the bar `Start`, and the time frame of the bar that began then.
std::pair<CSimpleTime, unsigned> HorizonOf(CBacktestBarGetter& Outer, int Start) {
  if (Start == 0) return {Outer.Horizon, Outer.HorizonTF};
  const CBar& NextBar = Outer.GetBar(Start - 1);
  // Without it there is no bar `Start` either.
  if (NextBar.GetDay() == 0) throw CAvailableBarError(Start);
  const CSimpleTime Next = NextBar.Time;
  if (Outer.Horizon.Day != 0 && Outer.Horizon < Next) return {Outer.Horizon, Outer.HorizonTF};
  return {Next, Outer.TimeFrame};
}

/// The bar `BarsAgo` of `Getter` as it was at the bar `From` of `Lower`, out of the bars of `Lower` since
/// its start; none if its period had begun without a bar of `Lower` yet. Refuses if the bars are not all at
/// hand, which makes the run keep them from then on.
std::optional<CBar> RebuildFrom(CBacktestBarGetter& Getter, int BarsAgo, CBacktestBarGetter& Lower, int From,
                                int Evaluated) {
  const CTime TFTime = Getter.GetBar(BarsAgo).Time;
  int NumBars = 0;
  for (;; ++NumBars) {
    const CBar& Bar = Lower.GetBar(From + NumBars);
    if (Bar.GetDay() == 0) {
      if (NumBars > 0 && Lower.IsFirstBar(From + NumBars - 1)) break;
      Refuse(Lower, From + NumBars, Getter.TimeFrame, Evaluated);
    }
    if (Bar.Time < TFTime) break;
  }
  if (NumBars == 0) return std::nullopt;
  return GetTFBar(TFTime, Lower.GetBars(From, NumBars));
}

}  // namespace

CCurrentSetter::CCurrentSetter(const TRunLink& Run, int Ticker, unsigned TF, bool bGetTFBar) {
  // The synthetic bars stand for every instrument and time frame.
  if (Evaluation.pDryRun) return;
  if (auto* pChart = dynamic_cast<CBarGetter*>(Evaluation.pCurGetter))
    EnterChart(*pChart, TF, bGetTFBar);
  else if (Run || Evaluation.pCurGetter)
    EnterRun(Run, Ticker, TF, bGetTFBar);
}

CCurrentSetter::~CCurrentSetter() {
  if (pRebuilt) pRebuilt->Bars.rbegin()[std::exchange(pRebuilt->RebuiltAt, -1)] = SavedBar;
}

void CCurrentSetter::EnterChart(CBarGetter& Chart, unsigned TF, bool bGetTFBar) {
  const int Start = Chart.GetStart();
  CheckNotShorter(TF, Chart.TimeFrame);
  if (Chart.Bars.empty()) return;
  CBarGetter& Sub = Chart.GetSubGetter(TF);

  // Before the chart's first bar this is the null time, which no bar contains.
  const CSimpleTime& Time = Chart.GetBar(Start).Time;
  // A week that runs across months belongs to the month of its first day, and the month is made of days.
  // Of a week that has only partly passed, the days that have are not known here.
  CBarGetter* pDays = nullptr;
  std::vector<CBar>::const_iterator DaysEnd;
  CSimpleTime Begun = Time;
  if (Time.Day && IsHigher(TF, Chart.TimeFrame) && !Nests(Chart.TimeFrame, TF) && Start != Chart.RebuiltAt) {
    pDays = &Chart.GetSubGetter(Types::OneDay);
    // Bars that the host gave, which the price file's days need not match, are their own record.
    if (pDays->Bars.empty()) pDays = nullptr;
  }
  if (pDays) {
    DaysEnd = Start ? std::ranges::partition_point(pDays->Bars, BeganBefore(Chart.GetBar(Start - 1).Time))
                    : pDays->Bars.cend();
    const auto Own = std::ranges::partition_point(pDays->Bars, BeganBefore(Time));
    if (Own != DaysEnd) Begun = Own->Time;
  }
  const auto Later =
      std::ranges::partition_point(Sub.Bars, [&](const CBar& Bar) { return Bar.Time <= Begun; });
  const int BarsAgo = static_cast<int>(Sub.Bars.end() - Later);
  Window.emplace(Sub.Stack, BarsAgo);
  Evaluation.pCurGetter = &Sub;
  // The chart may itself be a higher time frame, of whose bar only a part has passed.
  const bool bHoldsFuture = IsHigher(TF, Chart.TimeFrame) || Start == Chart.RebuiltAt;
  if (!bGetTFBar || !bHoldsFuture || Later == Sub.Bars.begin() || Time.Day == 0) return;

  CBar& TFBar = *std::prev(Later);
  std::optional<CBarRange> Days;
  if (pDays) {
    if (Later != Sub.Bars.end())
      DaysEnd = std::ranges::partition_point(pDays->Bars.cbegin(), DaysEnd, BeganBefore(Later->Time));
    const auto First = std::ranges::partition_point(pDays->Bars.cbegin(), DaysEnd, BeganBefore(TFBar.Time));
    const std::span<const CBar> Earlier =
        First == pDays->Bars.cbegin() ? pDays->GetEarlierBars(TFBar.Time) : std::span<const CBar>();
    Days.emplace(Earlier, std::span(First, DaysEnd));
    if (!HasPrice(*Days)) Days.reset();
  }
  CBar Rebuilt;
  if (Days) {
    Rebuilt = GetTFBar(TFBar.Time, *Days);
  } else {
    const auto End = Chart.Bars.end() - Start;
    auto First = End;
    while (First != Chart.Bars.begin() && (First[-1].Time >= TFBar.Time || First[-1].LastAsk == 0)) --First;
    // A chart that begins in the middle of the period lacks its first bars.
    const std::span<const CBar> Earlier =
        First == Chart.Bars.begin() ? Chart.GetEarlierBars(TFBar.Time) : std::span<const CBar>();
    Rebuilt = GetTFBar(TFBar.Time, CBarRange(Earlier, std::span(First, End)));
  }
  if (IsWhole(Rebuilt, TFBar)) return;
  SavedBar = std::exchange(TFBar, std::move(Rebuilt));
  Sub.RebuiltAt = BarsAgo;
  pRebuilt = &Sub;
}

void CCurrentSetter::EnterRun(const TRunLink& Run, int Ticker, unsigned TF, bool bGetTFBar) {
  auto* pOuter = static_cast<CBacktestBarGetter*>(Evaluation.pCurGetter);
  CHECK_INPUT(Run && !Run->wpBarData.expired(), "pBarData");
  CBacktestBarGetter& Getter = RunGetter.emplace(TF, Ticker == -1 ? GetCurrentTicker() : Ticker, Run);
  Evaluation.pCurGetter = &Getter;
  if (!pOuter || pOuter->Stack.empty()) return;

  // The newest bars show nothing that has not happened yet.
  const int Start = pOuter->GetStart();
  std::tie(Getter.Horizon, Getter.HorizonTF) = HorizonOf(*pOuter, Start);
  if (Getter.Horizon.Day == 0) {
    // The records of another instrument that are still to come change these, but not the outer bar. A longer
    // period that began after the outer bar did is not the one that the outer bar sees once it is past, that
    // of its first day.
    if (Getter.Ticker != pOuter->Ticker || BeganAfter(Getter, *pOuter, Start)) bReadOtherNewest = true;
    return;
  }

  const bool bSameTicker = Getter.Ticker == pOuter->Ticker;
  if (bSameTicker && TF == pOuter->TimeFrame) {
    Window.emplace(Getter.Stack, Start);
    Getter.RebuiltAt = pOuter->RebuiltAt;
    Getter.Rebuilt = pOuter->Rebuilt;
    return;
  }
  // A shorter bar had to end before the outer one did; a longer one contains it. So does a shorter one that
  // is longer than the bar that began at the horizon, since it may go on past the bar being evaluated.
  const bool bShorter = IsHigher(pOuter->TimeFrame, TF);
  const bool bStraddles = bShorter && IsHigher(TF, Getter.HorizonTF);
  std::optional<CBacktestBarGetter> Other;
  CBacktestBarGetter* pLower = pOuter;
  int From = Start;
  if (bStraddles) {
    pLower = &Other.emplace(Getter.HorizonTF, Getter.Ticker, Run);
    From = Align(*pLower, Getter.Horizon, true, TF, Start);
  }
  const CSimpleTime Time = TimeOf(*pLower, From);
  // A month that a bar of several months ends in is seen as it was then, made of its days up to then.
  const bool bCutAcross = bShorter && !bStraddles && CutsAcross(TF, pOuter->TimeFrame);
  const bool bEnded = bShorter && !bStraddles && !bCutAcross;
  // A week that runs across months belongs to the month of its first day, as it did while it went on, and the
  // month is made of the days up to the week's end: the run keeps them from the first read on.
  std::optional<CBacktestBarGetter> Days;
  int DayFrom = 0;
  CSimpleTime Begun = Time;
  if (bCutAcross || (!bShorter && IsHigher(TF, pLower->TimeFrame) && !Nests(pLower->TimeFrame, TF))) {
    CBacktestBarGetter& DayGetter = Days.emplace(Types::OneDay, Getter.Ticker, Run);
    DayFrom = Align(DayGetter, Getter.Horizon, true, TF, Start);
    if (!bCutAcross) Begun = FirstSince(DayGetter, DayFrom, Time, TF, Start);
  }
  const bool bBefore = bEnded || bCutAcross;
  int BarsAgo = Align(Getter, bBefore ? Getter.Horizon : Begun, bBefore, pOuter->TimeFrame, Start);
  if (bEnded && GoesOnPast(TF, Getter.GetBar(BarsAgo), Getter.Horizon)) {
    if (Getter.GetBar(++BarsAgo).GetDay() == 0) Refuse(Getter, BarsAgo, pOuter->TimeFrame, Start);
  }
  Window.emplace(Getter.Stack, BarsAgo);
  if (!bGetTFBar || !(bCutAcross || IsHigher(TF, pLower->TimeFrame))) return;

  if (Days) {
    // Only the days of this period, which may have ended before the week did.
    if (BarsAgo > 0) {
      const CSimpleTime Next = Getter.GetBar(BarsAgo - 1).Time;
      while (Days->GetBar(DayFrom).GetDay() != 0 && !(Days->GetBar(DayFrom).Time < Next)) ++DayFrom;
    }
    pLower = &*Days;
    From = DayFrom;
  } else if (!bSameTicker && !bStraddles) {
    // The bars of the outer time frame and of this instrument, which went into this one's until then.
    pLower = &Other.emplace(pOuter->TimeFrame, Getter.Ticker, Run);
    From = Align(*pLower, Time, false, pOuter->TimeFrame, Start);
  }
  if (const std::optional<CBar> Bar = RebuildFrom(Getter, BarsAgo, *pLower, From, Start)) {
    if (IsWhole(*Bar, Getter.GetBar(BarsAgo))) return;
    Getter.Rebuilt = *Bar;
    Getter.RebuiltAt = BarsAgo;
  } else {
    Window.reset();
    Window.emplace(Getter.Stack, BarsAgo + 1);
  }
}
