#include "PyInterface_Cpp/Script/CurrentSetter.h"

#include <algorithm>
#include <span>
#include <utility>

namespace {

/// Whether a bar of `TF` spans several of `Lower`. Five days and a week differ, though equal in seconds.
bool IsHigher(unsigned TF, unsigned Lower) {
  return std::pair(Types::SecondFactor0(TF), TF) > std::pair(Types::SecondFactor0(Lower), Lower);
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

const CTime& TimeOf(CBacktestBarGetter& Getter, int BarsAgo) {
  const CBar& Bar = Getter.GetBar(BarsAgo);
  if (Bar.GetDay() == 0) throw CAvailableBarError(BarsAgo);
  return Bar.Time;
}

/// The newest bar of `Getter` that began no later than the one at which `Outer` is being evaluated.
int Align(CBacktestBarGetter& Getter, CBacktestBarGetter& Outer) {
  if (Getter.Ticker == Outer.Ticker) return Outer.GetStart();
  const CSimpleTime Time = TimeOf(Outer, Outer.GetStart());
  // A run keeps only the bars that it is asked for, so they are tried one by one.
  int BarsAgo = 0;
  while (TimeOf(Getter, BarsAgo) > Time) ++BarsAgo;
  return BarsAgo;
}

}  // namespace

CCurrentSetter::CCurrentSetter(const TRunLink& Run, int Ticker, unsigned TF, bool bGetTFBar) {
  // The synthetic bars stand for every instrument and time frame.
  if (Evaluation.pDryRun) return;
  if (auto* pChart = dynamic_cast<CBarGetter*>(Evaluation.pCurGetter))
    EnterChart(*pChart, TF, bGetTFBar);
  else if (Run || Evaluation.pCurGetter)
    EnterRun(Run, Ticker, TF);
}

CCurrentSetter::~CCurrentSetter() {
  if (pRebuilt) pRebuilt->Bars.rbegin()[std::exchange(pRebuilt->RebuiltAt, -1)] = SavedBar;
}

void CCurrentSetter::EnterChart(CBarGetter& Chart, unsigned TF, bool bGetTFBar) {
  const int Start = Chart.GetStart();
  CHECK_INPUT(Types::SecondFactor0(TF) >= Types::SecondFactor0(Chart.TimeFrame), "NumSubTFBars");
  if (Chart.Bars.empty()) return;
  CBarGetter& Sub = Chart.GetSubGetter(TF);

  // Before the chart's first bar this is the null time, which no bar contains.
  const CSimpleTime& Time = Chart.GetBar(Start).Time;
  const auto Later =
      std::ranges::partition_point(Sub.Bars, [&](const CBar& Bar) { return Bar.Time <= Time; });
  const int BarsAgo = static_cast<int>(Sub.Bars.end() - Later);
  Window.emplace(Sub.Stack, BarsAgo);
  Evaluation.pCurGetter = &Sub;
  // The chart may itself be a higher time frame, of whose bar only a part has passed.
  const bool bHoldsFuture = IsHigher(TF, Chart.TimeFrame) || Start == Chart.RebuiltAt;
  if (!bGetTFBar || !bHoldsFuture || Later == Sub.Bars.begin() || Time.Day == 0) return;

  CBar& TFBar = *std::prev(Later);
  const auto End = Chart.Bars.end() - Start;
  auto First = End;
  while (First != Chart.Bars.begin() && (First[-1].Time >= TFBar.Time || First[-1].LastAsk == 0)) --First;
  // A chart that begins in the middle of the period lacks its first bars.
  const std::span<const CBar> Earlier =
      First == Chart.Bars.begin() ? Chart.GetEarlierBars(TFBar.Time) : std::span<const CBar>();
  SavedBar = std::exchange(TFBar, GetTFBar(TFBar.Time, CBarRange(Earlier, std::span(First, End))));
  Sub.RebuiltAt = BarsAgo;
  pRebuilt = &Sub;
}

void CCurrentSetter::EnterRun(const TRunLink& Run, int Ticker, unsigned TF) {
  auto* pOuter = static_cast<CBacktestBarGetter*>(Evaluation.pCurGetter);
  CHECK_INPUT(Run && !Run->wpBarData.expired(), "pBarData");
  CBacktestBarGetter& Getter = RunGetter.emplace(TF, Ticker == -1 ? GetCurrentTicker() : Ticker, Run);
  Evaluation.pCurGetter = &Getter;
  if (!pOuter) return;

  // Lining up another time frame would need bars that the run has not kept, and asking for them would hold
  // the strategy up for a whole period of it.
  if (TF != pOuter->TimeFrame)
    ++pOuter->NumUnalignedReads;
  else if (!pOuter->Stack.empty() && pOuter->GetStart() > 0)
    Window.emplace(Getter.Stack, Align(Getter, *pOuter));
}
