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
    Read(Out, Begin, End, MakePeriodBuffer(pTimeRange, TimeFrame)->NumBars(Begin, End));
  }

  void Get(std::vector<CBar>& Out, int NumBars, const CTime& End, bool) override {
    Read(Out, LookBack(NumBars, End), End, NumBars);
  }

private:
  /// Where the search for so many bars begins. The null time lies before every record.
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
    return CTime(LastOpen.value_or(End), End.pRange) - static_cast<unsigned>(Seconds);
  }

  /// The last `NumBars` bars that the records from `Begin` to `End` make.
  void Read(std::vector<CBar>& Out, CSimpleTime Begin, CSimpleTime End, std::size_t NumBars) const {
    CBlockFile File(Path);
    if (!File.IsOpen()) return PrintLine("invalid pFile");

    // Finished bars are taken out of a ring of two, so memory follows the records and not the request.
    const auto pBuffer = MakePeriodBuffer(pTimeRange, TimeFrame);
    pBuffer->Activate(2);
    pBuffer->bDayRecords = HoldsDayRecords(File);
    std::vector<CBar> Bars;
    CBar Bar(C24BBar(), pTimeRange);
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
    if (pBuffer->NumBarsSeen == 0) return;
    Bars.push_back(pBuffer->Bars[pBuffer->Index]);
    if (Bars.size() > NumBars) Bars.erase(Bars.begin(), Bars.end() - static_cast<std::ptrdiff_t>(NumBars));
    Out = std::move(Bars);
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
