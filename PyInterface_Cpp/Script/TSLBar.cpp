/*
 * Leads the bar reads and window changes of a script to a getter. The default hooks use the
 * current getter and add the start of its top window to the offsets that they are given; `Reader`
 * and `SafePeriods` put the getter of a dry run first. Without `GetterMutex`, a thread has no
 * getter.
 */
#include "PyInterface_Cpp/Script/TSLBar.h"

#include "PyInterface_Cpp/Script/BacktestBarGetter.h"
#include "PyInterface_Cpp/Script/BarHooks.h"
#include "PyInterface_Cpp/Script/DryRun.h"

namespace {

IBarGetter& CurrentGetter(const char* Refusal = "pCurGetter") {
  IBarGetter* pCurGetter = IBarGetter::Current();
  CHECK_INPUT(pCurGetter, Refusal);
  return *pCurGetter;
}

const CBar& _GetCurrentBar(int Id) {
  IBarGetter& Getter = CurrentGetter();
  return Getter.GetBar(Getter.GetStart() + Id);
}

CBarRange _GetCurrentBars(int From, int To) {
  IBarGetter& Getter = CurrentGetter();
  // With a window that starts at 10, `From` 2 and `To` 5 ask for the 3 bars from 14 to 12 back.
  return Getter.GetBars(Getter.GetStart() + From, To - From);
}

void _PushGetter(int Start, int Periods) { CurrentGetter().Stack.Push(Start, Periods); }
void _PopGetter() { CurrentGetter(CWindowStack::NoWindow).Stack.Pop(); }
int _Periods() { return CurrentGetter(CWindowStack::NoWindow).Stack.Periods(); }

IBarGetter* FindReader() {
  if (!GetterMutex->IsHeld()) return nullptr;
  return Evaluation.pDryRun ? Evaluation.pDryRun : Evaluation.pCurGetter;
}

}  // namespace

const CBarHooks DefaultHooks{_GetCurrentBar, _GetCurrentBars, _PushGetter, _PopGetter, _Periods};

const CBar& (*IBarGetter::GetCurrentBar)(int) = _GetCurrentBar;
CBarRange (*IBarGetter::GetCurrentBars)(int, int) = _GetCurrentBars;
void (*IBarGetter::Push)(int, int) = _PushGetter;
void (*IBarGetter::Pop)() = _PopGetter;
int (*IBarGetter::Periods)() = _Periods;

IBarGetter& IBarGetter::Reader() {
  IBarGetter* pReader = FindReader();
  CHECK_INPUT(pReader, "pCurGetter");
  return *pReader;
}

int IBarGetter::SafePeriods() {
  const IBarGetter* pReader = FindReader();
  return pReader && !pReader->Stack.empty() ? Periods() : 0;
}

bool IBarGetter::NotRightTime() {
  const IBarGetter* pCurGetter = Current();
  // An empty stack counts as the wrong time too, but having no getter does not.
  return pCurGetter && pCurGetter->Stack.size() != 1;
}

const CBar& IBarGetter::NullBar() {
  static CImmortal<CBar> Bar;
  return *Bar;
}

int GetCurrentTicker() {
  const auto* pGetter = dynamic_cast<const CBacktestBarGetter*>(IBarGetter::Current());
  // Null both without a getter and for one of another kind.
  CHECK_INPUT(pGetter);
  return pGetter->Ticker;
}

unsigned GetCurrentTimeFrame() { return CurrentGetter().TimeFrame; }
