#include "PyInterface_Cpp/Script/ChartBarGetter.h"

#include "PyInterface_Cpp/Script/IndicatorCache.h"
#include "Simulation/Print.h"

namespace {

/// The start of the calendar period that contains `Time`. Other time frames leave it as it is.
CTime PeriodStart(CTime Time, unsigned TF) {
  using namespace Types;
  if (TF == OneDay) Time.Seconds = 0;
  if (TF == OneWeek) Time.SetTime({SubDate(Time.Day, WeekDay(Time.Day)), 0});
  if (TF == OneMonth) Time.SetTime({MakeDate(DateYear(Time.Day), DateMonth(Time.Day), 1), 0});
  if (TF == OneYear) Time.SetTime({MakeDate(DateYear(Time.Day), 1, 1), 0});
  return Time;
}

/// The end of the shorter bars `Bars`, oldest first, that the chart's last bar `Last` is made of, which the
/// price file need not end with: those of its period up to the one at which they add up to it. Where none
/// does, as bars that the host gave need not match the file, those up to the time of `Last`: no later bar.
std::vector<CBar>::iterator EndOfLastPeriod(std::vector<CBar>& Bars, const CBar& Last) {
  const auto Since =
      std::ranges::partition_point(Bars, [&](const CBar& Bar) { return Bar.Time < Last.Time; });
  CBar Sum;
  for (auto Bar = Since; Bar != Bars.end(); ++Bar) {
    if (Bar == Since)
      Sum = *Bar;
    else
      Sum.Merge(*Bar);
    if (Sum.Volume > Last.Volume) break;
    // A match before the chart's last bar is followed only by bars of no volume that move no price, which
    // change nothing that is read.
    if (Sum.Volume == Last.Volume && Sum.LastAsk == Last.LastAsk && Sum.HighAsk == Last.HighAsk &&
        Sum.LowAsk == Last.LowAsk)
      return std::next(Bar);
  }
  return std::ranges::partition_point(Since, Bars.end(),
                                      [&](const CBar& Bar) { return !(Last.Time < Bar.Time); });
}

}  // namespace

const CBar& CBarGetter::GetBar(int BarsAgo) {
  return BarsAgo < std::ssize(Bars) ? Bars[Bars.size() - 1 - BarsAgo] : NullBar();
}

CBarRange CBarGetter::GetBars(int BarsAgo, int NumBars) {
  const int Reach = BarsAgo + NumBars;
  if (Reach <= std::ssize(Bars)) return CBarRange(std::span(Bars).last(Reach).first(NumBars));
  PrintLine(Bars.size(), " < ", Reach);
  return {};
}

IndicResultMap* CBarGetter::GetResults() { return GetChartResults(TimeFrame, bFetched); }

CIndicatorMap<CPersistentCall>& CBarGetter::GetPersistentCalls() {
  if (ResultsGeneration != ChartResultsGeneration()) {
    ResultsGeneration = ChartResultsGeneration();
    // The "Save" objects go last: releasing them may run Python code.
    const auto Old = std::exchange(PersistentCalls, {});
  }
  return PersistentCalls;
}

CBarGetter& CBarGetter::GetSubGetter(unsigned TF) {
  auto Found = SubGetters.find(TF);
  if (Found == SubGetters.end())
    Found = SubGetters.emplace(TF, std::make_shared<CBarGetter>(TF, Fetch(TF), pPrefetch, true)).first;
  return *Found->second;
}

std::span<const CBar> CBarGetter::GetEarlierBars(const CTime& Begin) {
  const CTime& First = Bars.front().Time;
  if (!(First > Begin)) return {};
  if (EarlierBegin.Day == 0 || Begin < EarlierBegin) {
    CHECK_INPUT(pPrefetch, "pGetter->pPrefetch");
    EarlierBars.clear();
    pPrefetch->Get(EarlierBars, TimeFrame, Begin, First, false);
    while (!EarlierBars.empty() && !(EarlierBars.back().Time < First)) EarlierBars.pop_back();
    EarlierBegin = Begin;
  }
  const auto From =
      std::ranges::partition_point(EarlierBars, [&](const CBar& Bar) { return Bar.Time < Begin; });
  return std::span(From, EarlierBars.end());
}

std::vector<CBar> CBarGetter::Fetch(unsigned TF) const {
  CHECK_INPUT(pPrefetch, "pGetter->pPrefetch");
  const CBar& Last = Bars.back();

  // From the start of a period, or the oldest bar would lack its first days.
  const CTime Begin = PeriodStart(Bars.front().Time - Types::SecondFactor0(TF), TF);
  // A bar is dated the start of its period, and its first record may come later.
  CTime End = Last.Time;
  if (Types::TimeFrameUnit(TimeFrame) > _TU_DAY) End += Types::SecondFactor0(TimeFrame);
  End.Seconds = SecondsPerDay - 1;

  std::vector<CBar> Out;
  pPrefetch->Get(Out, TF, Begin, End, false);
  if (Types::SecondFactor0(TF) < Types::SecondFactor0(TimeFrame)) {
    Out.erase(EndOfLastPeriod(Out, Last), Out.end());
  } else {
    while (!Out.empty() && Last.Time < Out.back().Time) Out.pop_back();
  }
  // Only the chart knows how much of its last period it shows.
  if (TF == TimeFrame && !Out.empty() && Out.back().Time == Last.Time) Out.back() = Last;
  return Out;
}
