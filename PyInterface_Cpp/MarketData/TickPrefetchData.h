#pragma once

#include <memory>
#include <string>

#include "PyInterface_Cpp/MarketData/ChartTicks.h"
#include "PyInterface_Cpp/MarketData/CompanionFile.h"
#include "PyInterface_Cpp/MarketData/PrefetchData.h"

/// A tick file with its day index and its companion. A time frame is read from the companion where that has a
/// section for it, and else built from the ticks.
class CTickPrefetchData final : public CPrefetchData {
public:
  /// `Path` is the tick file's. Refuses a data set that lacks one of its three files.
  CTickPrefetchData(TTimeRangePtr pTimeRange_, const std::string& Path);

private:
  std::unique_ptr<IPrefetchBarData> GetData(unsigned TF) override;

  CBlockFile BarFile;
  CFileInfo FileInfo;
  CChartTicks Ticks;
};
