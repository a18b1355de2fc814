#include "PyInterface_Cpp/Script/TSLBar.h"

#include "PyInterface_Cpp/Script/BacktestBarGetter.h"
#include "PyInterface_Cpp/Script/DryRun.h"

CImmortal<CFairLock> GetterMutex;

IBarGetter* IBarGetter::FindReader() {
  if (!GetterMutex->IsHeld()) return nullptr;
  return Evaluation.pDryRun ? Evaluation.pDryRun : Evaluation.pCurGetter;
}

int IBarGetter::SafePeriods() {
  const IBarGetter* pReader = FindReader();
  return pReader && !pReader->Stack.empty() ? pReader->Stack.Periods() : 0;
}

bool IBarGetter::NotRightTime() {
  const IBarGetter* pCurGetter = Current();
  return pCurGetter && pCurGetter->Stack.size() != 1;
}

const CBar& IBarGetter::NullBar() {
  static CImmortal<CBar> Bar;
  return *Bar;
}

int GetCurrentTicker() {
  const auto* pGetter = dynamic_cast<const CBacktestBarGetter*>(IBarGetter::Current());
  CHECK_INPUT(pGetter);
  return pGetter->Ticker;
}

unsigned GetCurrentTimeFrame() {
  const IBarGetter* pCurGetter = IBarGetter::Current();
  CHECK_INPUT(pCurGetter);
  return pCurGetter->TimeFrame;
}
