/*
 * Keeps a backtest's indicator tables by time frame and instrument, and sets up the surroundings
 * of each strategy step. A step first gets the getter mutex, then replaces the evaluation state
 * and installs its own bar getter.
 */
#include "PyInterface_Cpp/Script/ScriptRun.h"

CScriptRun::CScriptRun(std::shared_ptr<CSimulBarData> pData)
    : pBarData(std::move(pData)), pLink(MakeRunLink(pBarData)) {
  ResetIndicResults(pBarData->NumTickers());
}

CScriptRun::~CScriptRun() {
  if (!Py_IsInitialized()) return;
  const py_gil_lock Lock;
  // Releasing the link and the tables needs the interpreter lock, which is gone by the time the
  // members are destroyed.
  pLink.reset();
  ResetIndicResults(0);
}

void CScriptRun::ResetIndicResults(int NewNumTickers) {
  CurTFIndicResults.clear();
  CurTFPersistentCalls.clear();
  NumTickers = NewNumTickers;
}

IndicResultMap& CScriptRun::SetIndicResults(int Ticker, unsigned TimeFrame) {
  CHECK_INPUT(Ticker >= 0 && Ticker < NumTickers, "Ticker < int(CurTFIndicResults.size())");
  // Neither adding a time frame to the map nor a later call moves this vector, so references
  // handed out stay valid.
  return CurTFIndicResults.try_emplace(TimeFrame, NumTickers).first->second[Ticker];
}

CIndicatorMap<CPersistentCall>& CScriptRun::PersistentCalls(int Ticker, unsigned TimeFrame) {
  CHECK_INPUT(Ticker >= 0 && Ticker < NumTickers, "Ticker < int(CurTFIndicResults.size())");
  return CurTFPersistentCalls.try_emplace(TimeFrame, NumTickers).first->second[Ticker];
}

void CScriptRun::PrefetchAfter(int Ticker, unsigned TimeFrame) const {
  constexpr int FewTickers = 50;
  const int Next = Ticker + 1;
  if (NumTickers <= FewTickers || Next == NumTickers) return;
  pBarData->Prefetch(Next);
  if (const auto Tables = CurTFIndicResults.find(TimeFrame); Tables != CurTFIndicResults.end())
    Tables->second[Next].Prefetch();
}

CStepScope::CStepScope(CScriptRun& Run, int Ticker, unsigned TimeFrame) {
  if (!Run.BarData().pStateLock->AcquireUnlessStopped(*GetterMutex)) return;
  Acquired = {*GetterMutex, std::adopt_lock};
  Run.PrefetchAfter(Ticker, TimeFrame);
  ++Run.NumSteps;
  Scope.emplace();
  // Tested before the next line clears `pDryRun`.
  if (Evaluation.pDryRun) Hooks.emplace(DefaultHooks);
  Evaluation = {.pStepRun = &Run, .NumScopes = Evaluation.NumScopes};
  Evaluation.pCurGetter = &Getter.emplace(TimeFrame, Ticker, Run.Link());
}
