/*
 * Opens a tick data set and hands out one bar source per time frame. GetData looks for a companion
 * section when it makes the source, and Get then reads that section or builds the bars from ticks.
 * The sources share the data set's one CChartTicks, so they depend on the object that made them.
 */
#include "PyInterface_Cpp/MarketData/TickPrefetchData.h"

#include <utility>

#include "PyInterface_Cpp/MarketData/SessionTrim.h"

namespace {

/// One time frame of a tick data set.
class CPrefetchBarData final : public IPrefetchBarData {
public:
  CPrefetchBarData(TTimeRangePtr pTimeRange_, unsigned TimeFrame_, std::optional<CCompanionSection> Section_,
                   CChartTicks& Ticks_)
      : IPrefetchBarData(std::move(pTimeRange_)), TimeFrame(TimeFrame_), Section(Section_), Ticks(Ticks_) {}

  using IPrefetchBarData::Get;
  void Get(std::vector<CBar>& Out, const CTime& Begin, const CTime& End, bool bSession) override {
    if (End <= Begin) return;
    if (!Section) return Ticks.GetFromTicks(Out, TimeFrame, Begin, End);
    Section->Read(Out, Begin, End, pTimeRange);
    if (!bSession) return;
    TrimToSession(Out, *pTimeRange, Types::SecondFactor0(TimeFrame), Ticks);
  }

private:
  unsigned TimeFrame;
  std::optional<CCompanionSection> Section;
  // Refers to the member of the CTickPrefetchData, which must therefore outlive this object.
  CChartTicks& Ticks;
};

CFileInfo ReadFileInfo(const CBlockFile& BarFile) {
  CFileInfo Info{};
  CHECK_INPUT(BarFile.ReadAt(0, Info), "!!*(pBarFile)");
  return Info;
}

CChartTicks OpenTicks(const std::string& Path, const TTimeRangePtr& pTimeRange) {
  CBlockFile DayFile(SiblingPath(Path, ".day")), TickFile(Path);
  CHECK_INPUT(DayFile.IsOpen(), "!!*(pDayFile)");
  CHECK_INPUT(TickFile.IsOpen(), "!!*(pTickFile)");
  return {std::move(TickFile), DayFile, pTimeRange};
}

}  // namespace

// The order of the members matters, since BarFile must be open before ReadFileInfo reads it.
// OpenTicks gets the base's pTimeRange, as pTimeRange_ has been moved from by then.
CTickPrefetchData::CTickPrefetchData(TTimeRangePtr pTimeRange_, const std::string& Path)
    : CPrefetchData(std::move(pTimeRange_)),
      BarFile(SiblingPath(Path, ".bar")),
      FileInfo(ReadFileInfo(BarFile)),
      Ticks(OpenTicks(Path, pTimeRange)) {}

std::unique_ptr<IPrefetchBarData> CTickPrefetchData::GetData(unsigned TF) {
  return std::make_unique<CPrefetchBarData>(
      pTimeRange, TF, CCompanionSection::Find(BarFile, FileInfo, Types::SecondFactor0(TF)), Ticks);
}
