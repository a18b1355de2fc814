/// What scripts are being evaluated against, and the lock that makes one thread at a time its owner.
#pragma once

#include "Simulation/StateLock.h"

class CScriptRun;
class IBarGetter;
struct CPriceLevel;
namespace NFuns {
class CDryRunGetter;
}

/// Nothing here is owned: each pointer is set by a scope that outlives its use.
struct CEvaluation {
  IBarGetter* pCurGetter = nullptr;
  NFuns::CDryRunGetter* pDryRun = nullptr;  ///< While there is one, the hooks lead to it.
  const CPriceLevel* pPrices = nullptr;     ///< The top of the price stack.
  CScriptRun* pStepRun = nullptr;           ///< The backtest whose strategy step is in progress.
  int NumScopes = 0;
};

/// Only for the thread that holds `GetterMutex`. Any other has no getter, no prices and no dry run.
inline CEvaluation Evaluation;

/// Whether the script in progress has read the newest bars of another instrument of its run, which its later
/// records change while the bars of the instrument being evaluated stay as they are; or, at the newest bar,
/// a longer period that began after that bar, which the bar no longer sees once it is past. Scopes leave it
/// set. Only for the thread that holds `GetterMutex`.
inline bool bReadOtherNewest = false;

/// Holds `GetterMutex`, waiting for it if need be, and undoes every change to `Evaluation` when it ends.
class CEvaluationScope {
public:
  CEvaluationScope() {
    GetterMutex->lock();
    Outer = Evaluation;
    ++Evaluation.NumScopes;
  }
  ~CEvaluationScope() {
    Evaluation = Outer;
    GetterMutex->unlock();
  }
  CEvaluationScope(const CEvaluationScope&) = delete;
  CEvaluationScope& operator=(const CEvaluationScope&) = delete;

private:
  CEvaluation Outer;
};
