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
  const CBarRange Bars = ReadBars(BarsAgo, NumBars);
  if (RebuiltAt < BarsAgo || RebuiltAt >= BarsAgo + NumBars || Bars.empty()) [[likely]]
    return Bars;
  if (pStepRun) Bars.CopyTo(Copies);
  Copies.rbegin()[RebuiltAt - BarsAgo] = Rebuilt;
  return CBarRange(Copies);
}

bool CBacktestBarGetter::IsFirstBar(int BarsAgo) {
  if (GetBar(BarsAgo).GetDay() == 0) return false;
  if (pStepRun) return StepBuffer().IsFirstBar(BarsAgo);
  const std::shared_ptr<CSimulBarData> pBarData = Run->wpBarData.lock();
  CHECK_INPUT(pBarData);
  const auto Guard = LockRun(*pBarData);
  return pBarData->GetBuffer(Ticker, TimeFrame).IsFirstBar(BarsAgo);
}

CBarRange CBacktestBarGetter::ReadBars(int BarsAgo, int NumBars) {
  if (BarsAgo + NumBars >= MAXNUMBARS) return {};
  return pStepRun ? StepBuffer().GetRange(NumBars, BarsAgo) : CopyBars(BarsAgo, NumBars);
}

IndicResultMap* CBacktestBarGetter::GetResults() {
  if (!pResults) pResults = &pStepRun->SetIndicResults(Ticker, TimeFrame);
  return pResults;
}

unsigned CBacktestBarGetter::GetStep() { return pStepRun ? pStepRun->NumSteps : 0; }

CIndicatorMap<CPersistentCall>& CBacktestBarGetter::GetPersistentCalls() {
  if (!pStepRun) return IBarGetter::GetPersistentCalls();
  if (!pPersistentCalls) pPersistentCalls = &pStepRun->PersistentCalls(Ticker, TimeFrame);
  return *pPersistentCalls;
}

std::shared_ptr<IBarGetter> CBacktestBarGetter::Detach() const {
  const auto pGetter = std::make_shared<CBacktestBarGetter>(TimeFrame, Ticker, Run);
  pGetter->pStepRun = nullptr;
  pGetter->Stack.CopyWindows(Stack);
  pGetter->Horizon = Horizon;
  pGetter->HorizonTF = HorizonTF;
  pGetter->RebuiltAt = RebuiltAt;
  pGetter->Rebuilt = Rebuilt;
  return pGetter;
}

ILastBarData& CBacktestBarGetter::StepBuffer() {
  if (!pBuffer) pBuffer = &pStepRun->BarData().GetBuffer(Ticker, TimeFrame);
  return *pBuffer;
}

CBarRange CBacktestBarGetter::CopyBars(int BarsAgo, int NumBars) {
  const std::shared_ptr<CSimulBarData> pBarData = Run->wpBarData.lock();
  CHECK_INPUT(pBarData);
  const auto Guard = LockRun(*pBarData);
  // A buffer that grows delivers nothing until it has filled, so an onlooker would hold up the run's script.
  if (pBarData->pStateLock->bRunning && BarsAgo + NumBars > pBarData->NumKeptBars(Ticker, TimeFrame))
    return {};
  pBarData->GetRange(Ticker, TimeFrame, NumBars, BarsAgo).CopyTo(Copies);
  return CBarRange(Copies);
}
