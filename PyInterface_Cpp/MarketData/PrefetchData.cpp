/*
 * Checks a chart request and passes it to the reader of its time frame, which `GetBufData` makes
 * through the virtual `GetData` and keeps for later requests.
 */
#include "PyInterface_Cpp/MarketData/PrefetchData.h"

#include "Simulation/Check.h"

void IPrefetchBarData::Get(std::vector<CBar>&, int, const CTime&, bool) { Check::FailInput("0"); }

CPrefetchData::CPrefetchData(TTimeRangePtr pTimeRange_) : pTimeRange(std::move(pTimeRange_)) {
  CHECK_INVARIANT(pTimeRange);
}

void CPrefetchData::Get(std::vector<CBar>& Out, unsigned TimeFrame, const CTime& Begin, const CTime& End,
                        bool bSession) {
  CHECK_INPUT(Begin.GetDay() && End.GetDay());
  GetBufData(TimeFrame).Get(Out, Begin, End, bSession);
}

void CPrefetchData::Get(std::vector<CBar>& Out, unsigned TimeFrame, int NumBars, const CTime& End,
                        bool bSession) {
  CHECK_INPUT(End.GetDay() && NumBars > 0);
  GetBufData(TimeFrame).Get(Out, NumBars, End, bSession);
}

IPrefetchBarData& CPrefetchData::GetBufData(unsigned TF) {
  CHECK_INPUT(TF);
  CHECK_INPUT(Types::SecondFactor0(TF), "SFactor");
  // The lookup itself inserts a null entry. Should `GetData` throw, the entry stays null and the
  // next request tries again.
  auto& pData = pDatas[TF];
  if (!pData) pData = GetData(TF);
  return *pData;
}
