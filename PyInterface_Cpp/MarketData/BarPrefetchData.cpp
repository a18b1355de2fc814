#include "PyInterface_Cpp/MarketData/BarPrefetchData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "Simulation/BlockFile.h"
#include "Simulation/PeriodBuffers.h"
#include "Simulation/Print.h"
#include "Simulation/Reader.h"
#include "Simulation/SessionBars.h"

namespace {

/// One time frame of a bar file.
class CXBarData final : public IPrefetchBarData {
public:
  CXBarData(TTimeRangePtr pTimeRange_, unsigned TimeFrame_, std::string Path_)
      : IPrefetchBarData(std::move(pTimeRange_)), TimeFrame(TimeFrame_), Path(std::move(Path_)) {}

  void Get(std::vector<CBar>& Out, const CTime& Begin, const CTime& End, bool) override {
    CHECK_INPUT(Begin <= End);
    CBlockFile File(Path);
    if (!File.IsOpen()) return PrintLine("invalid pFile");
    Read(File, Out, Begin, End, MakePeriodBuffer(pTimeRange, TimeFrame)->NumBars(Begin, End));
  }

  /// The last `NumBars` bars that the file holds up to `End`, each whole, or all of them where it holds
  /// fewer.
  void Get(std::vector<CBar>& Out, int NumBars, const CTime& End, bool) override {
    CBlockFile File(Path);
    if (!File.IsOpen()) return PrintLine("invalid pFile");
    C4BTime First;
    if (!File.ReadAt(0, First)) return;
    // A search that begins inside a bar would give a part of it, and one that meets days or hours without
    // records finds too few bars: it goes back twice as far until it has them or has read the file from its
    // start.
    const CSimpleTime FirstTime = First.GetTime();
    for (CSimpleTime Begin = LookBack(NumBars, End);; Begin = FurtherBack(Begin, End)) {
      if (Begin <= FirstTime) Begin = {};
      if (Read(File, Out, Begin, End, NumBars) >= static_cast<std::size_t>(NumBars) || Begin.Day == 0) return;
    }
  }

private:
  /// The start of the bar that holds the time, where it does not depend on the records before: the multiple
  /// of the length at or before it below a day, and else the start of its day, week, month or year.
  CSimpleTime PeriodStart(const CSimpleTime& Time) const {
    using namespace Types;
    if (Time.Day == 0) return Time;
    if (TimeFrameUnit(TimeFrame) < _TU_DAY)
      return {Time.Day, Time.Seconds - Time.Seconds % SecondFactor0(TimeFrame)};
    switch (TimeFrame) {
      case OneWeek: return {SubDate(Time.Day, WeekDay(Time.Day)), 0};
      case OneMonth: return {MakeDate(DateYear(Time.Day), DateMonth(Time.Day), 1), 0};
      case OneYear: return {MakeDate(DateYear(Time.Day), 1, 1), 0};
      default: return {Time.Day, 0};
    }
  }

  /// A bar's start twice as many days before `End` as `Begin` lies.
  CSimpleTime FurtherBack(const CSimpleTime& Begin, const CSimpleTime& End) const {
    constexpr unsigned FirstRecordDay = 19000101;
    const std::int64_t NumDays = 2 * std::int64_t{Types::DaysBetween(Begin.Day, End.Day)} + 1;
    if (NumDays >= Types::DaysBetween(FirstRecordDay, End.Day)) return {};
    return PeriodStart({Types::SubDate(End.Day, NumDays), 0});
  }

  /// Where the search for so many bars begins: the start of a bar about one and a half times their length of
  /// session time before `End`. The null time lies before every record.
  CSimpleTime LookBack(int NumBars, const CTime& End) const {
    const std::uint64_t Length = std::uint64_t{Types::SecondFactor0(TimeFrame)} * NumBars;
    const std::uint64_t Seconds = Length + Length / 2 + 2;
    if (Seconds > std::numeric_limits<unsigned>::max()) return {};

    // Short sessions stretch far fewer seconds than that beyond the start of the calendar.
    constexpr unsigned FirstRecordDay = 19000101;
    const std::int64_t NumWeeks = Types::DaysBetween(FirstRecordDay, End.Day) / 7 + 2;
    if (End.pRange && std::cmp_greater(Seconds, NumWeeks * End.pRange->WeekSeconds)) return {};
    // Counted from an evening or a weekend, the seconds after the session's end would take the place of those
    // of its bars.
    const std::optional<CSimpleTime> LastOpen = End.pRange ? LastOpenSecond(*End.pRange, End) : std::nullopt;
    return PeriodStart(CTime(LastOpen.value_or(End), End.pRange) - static_cast<unsigned>(Seconds));
  }

  /// Gives `Out` the last `NumBars` bars that the records from `Begin` to `End` make, unless they make none,
  /// and returns how many they make.
  std::size_t Read(CBlockFile& File, std::vector<CBar>& Out, CSimpleTime Begin, CSimpleTime End,
                   std::size_t NumBars) const {
    // Finished bars are taken out of a ring of two, so memory follows the records and not the request.
    const auto pBuffer = MakePeriodBuffer(pTimeRange, TimeFrame);
    pBuffer->Activate(2);
    pBuffer->bDayRecords = HoldsDayRecords(File);
    std::vector<CBar> Bars;
    CBar Bar(C24BBar(), pTimeRange);
    File.Seek(FindBarDay(File, Begin.Day));
    for (C24BBar Record; File.Read(Record);) {
      const CSimpleTime Time = Record.Time.GetTime();
      Time.CheckConsistency();
      if (Time < Begin || Types::IsWeekEnd(Time.Day)) continue;
      if (Time > End) break;
      Bar.Assign(Record);
      pBuffer->Tick(Bar);
      if (pBuffer->NumBarsSeen > Bars.size() + 1) Bars.push_back(pBuffer->Bars[1 - pBuffer->Index]);
      if (Time == End) break;
    }
    if (pBuffer->NumBarsSeen == 0) return 0;
    Bars.push_back(pBuffer->Bars[pBuffer->Index]);
    const std::size_t NumMade = Bars.size();
    if (NumMade > NumBars) Bars.erase(Bars.begin(), Bars.end() - static_cast<std::ptrdiff_t>(NumBars));
    Out = std::move(Bars);
    return NumMade;
  }

  unsigned TimeFrame;
  std::string Path;
};

}  // namespace

CBarPrefetchData::CBarPrefetchData(TTimeRangePtr pTimeRange_, const std::string& Path_)
    : CPrefetchData(std::move(pTimeRange_)), Path(AbsolutePath(Path_)) {}

std::unique_ptr<IPrefetchBarData> CBarPrefetchData::GetData(unsigned TF) {
  return std::make_unique<CXBarData>(pTimeRange, TF, Path);
}

void GetAllEODBars(const char* Path, std::vector<CBar>& Out) {
  CHECK_INVARIANT(Path);
  const CBlockFile File(Path);
  constexpr std::int64_t RecordSize = sizeof(C24BBar);
  C24BBar First, Last;
  if (!File.ReadAt(0, First) || !File.ReadAt((File.Size() / RecordSize - 1) * RecordSize, Last)) return;

  const TTimeRangePtr& pRange = Types::GetDefaultTimeRange();
  const CTime Begin(First.Time.GetDay(), 0, pRange), End(Last.Time.GetDay(), SecondsPerDay - 1, pRange);
  CXBarData(pRange, Types::OneDay, Path).Get(Out, Begin, End, false);
}
