/// What the two kinds of price file have in common: a reader per time frame, made on first use.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "PyInterface_Cpp/MarketData/PythonPrefetched.h"

/// One time frame of one price file. It reads through the files of the data set that owns it.
class IPrefetchBarData {
public:
  explicit IPrefetchBarData(TTimeRangePtr pTimeRange_) : pTimeRange(std::move(pTimeRange_)) {}
  virtual ~IPrefetchBarData() = default;

  virtual void Get(std::vector<CBar>& Out, const CTime& Begin, const CTime& End, bool bSession) = 0;

  /// Refused unless overridden.
  virtual void Get(std::vector<CBar>& Out, int NumBars, const CTime& End, bool bSession);

protected:
  TTimeRangePtr pTimeRange;
};

class CPrefetchData : public IPrefetchData {
public:
  /// Every bar that is read carries `pTimeRange_`.
  explicit CPrefetchData(TTimeRangePtr pTimeRange_);

  void Get(std::vector<CBar>& Out, unsigned TimeFrame, const CTime& Begin, const CTime& End,
           bool bSession) final;
  void Get(std::vector<CBar>& Out, unsigned TimeFrame, int NumBars, const CTime& End, bool bSession) final;

protected:
  TTimeRangePtr pTimeRange;

private:
  /// A new reader of a time frame, which has a length.
  virtual std::unique_ptr<IPrefetchBarData> GetData(unsigned TF) = 0;

  IPrefetchBarData& GetBufData(unsigned TF);

  std::map<unsigned, std::unique_ptr<IPrefetchBarData>> pDatas;
};
