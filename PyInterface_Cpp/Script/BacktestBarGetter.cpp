#include "PyInterface_Cpp/Script/BacktestBarGetter.h"

#include "PyInterface_Cpp/Script/ScriptRun.h"
#include "Simulation/BarData.h"

CBacktestBarGetter::CBacktestBarGetter(unsigned TimeFrame, int Ticker, TRunLink Link)
    : IBarGetter(TimeFrame), Ticker(Ticker), Run(std::move(Link)) {
  CHECK_INPUT(Run && !Run->wpBarData.expired(), "pBarData");
  if (Evaluation.pStepRun && Evaluation.pStepRun->IsRunOf(*Run)) pStepRun = Evaluation.pStepRun;
}

const CBar& CBacktestBarGetter::GetBar(int BarsAgo) {
  const CBarRange Bars = GetBars(BarsAgo, 1);
  return Bars.empty() ? NullBar() : Bars.front();
}

CBarRange CBacktestBarGetter::GetBars(int BarsAgo, int NumBars) {
  const int Reach = BarsAgo + NumBars;
  if (Reach >= MAXNUMBARS) return {};
  const bool bHasRebuilt = BarsAgo <= RebuiltAt && RebuiltAt < Reach;
  if (pStepRun && !bHasRebuilt) return StepBuffer().GetRange(NumBars, BarsAgo);

  CopyBars(BarsAgo, NumBars);
  if (bHasRebuilt && !Copies.empty()) Copies[Reach - 1 - RebuiltAt] = *Rebuilt;
  return CBarRange(Copies);
}

IndicResultMap* CBacktestBarGetter::GetResults() {
  if (!pResults) pResults = &pStepRun->GetResults(Ticker, TimeFrame);
  return pResults;
}

void CBacktestBarGetter::SetRebuilt(int BarsAgo, const CBar& Bar) {
  Rebuilt = Bar;
  RebuiltAt = BarsAgo;
}

std::shared_ptr<IBarGetter> CBacktestBarGetter::Detach() const {
  const auto pGetter = std::make_shared<CBacktestBarGetter>(TimeFrame, Ticker, Run);
  pGetter->pStepRun = nullptr;
  pGetter->Stack.CopyWindows(Stack);
  return pGetter;
}

ILastBarData& CBacktestBarGetter::StepBuffer() {
  if (!pBuffer) pBuffer = &pStepRun->BarData().GetBuffer(Ticker, TimeFrame);
  return *pBuffer;
}

void CBacktestBarGetter::CopyBars(int BarsAgo, int NumBars) {
  const std::shared_ptr<CSimulBarData> pBarData = Run->wpBarData.lock();
  CHECK_INPUT(pBarData);
  const auto Guard = LockRun(*pBarData);
  pBarData->GetRange(Ticker, TimeFrame, NumBars, BarsAgo).CopyTo(Copies);
}
