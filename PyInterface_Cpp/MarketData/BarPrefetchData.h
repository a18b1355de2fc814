/// End-of-day bar files, read in any time frame. Weekend records never reach a bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PyInterface_Cpp/MarketData/PrefetchData.h"

/// Every request reads the file as it is then, so a chart outlives an update of its prices. A file that
/// cannot be opened prints a line and has no bars.
class CBarPrefetchData final : public CPrefetchData {
public:
  CBarPrefetchData(TTimeRangePtr pTimeRange_, const std::string& Path_);

private:
  std::unique_ptr<IPrefetchBarData> GetData(unsigned TF) override;

  std::string Path;  ///< absolute, since the host may change its working directory
};

/// Every daily bar of a file, oldest first. Leaves `Out` alone when the file is missing or has no record.
/// Needs no interpreter lock.
void GetAllEODBars(const char* Path, std::vector<CBar>& Out);
