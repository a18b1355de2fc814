#pragma once

#include <Python.h>

#include <memory>
#include <vector>

#include "PyInterface_Cpp/Script/RunLink.h"
#include "PyInterface_Cpp/Script/TSLBar.h"
#include "Simulation/BarBuffer.h"

/// The bars of one instrument of a run. Asking for more than the run has kept makes it keep them from then
/// on.
///
/// Inside a strategy step of that run, the bars are read in place. Anywhere else the run may be moving on
/// another thread, so they are copied under its state lock and no indicator value is cached; and while it is
/// going on, only the bars that it keeps anyway can be read.
class CBacktestBarGetter final : public IBarGetter {
public:
  /// Refuses a run that is gone. Unless it is detached, the getter must not outlive the step in progress.
  CBacktestBarGetter(unsigned TimeFrame, int Ticker, TRunLink Run);

  const CBar& GetBar(int BarsAgo) override;
  CBarRange GetBars(int BarsAgo, int NumBars) override;
  bool IsCached(int) const override { return pStepRun != nullptr; }
  IndicResultMap* GetResults() override;
  unsigned GetRevision() override { return StepBuffer().NumMerges; }
  CIndicatorMap<CPersistentCall>& GetPersistentCalls() override;

  /// A getter of the same bars and windows that the host may keep.
  std::shared_ptr<IBarGetter> Detach() const;

  const int Ticker;
  const TRunLink Run;

private:
  ILastBarData& StepBuffer();
  CBarRange CopyBars(int BarsAgo, int NumBars);

  CScriptRun* pStepRun = nullptr;
  ILastBarData* pBuffer = nullptr;
  IndicResultMap* pResults = nullptr;
  CIndicatorMap<CPersistentCall>* pPersistentCalls = nullptr;
  std::vector<CBar> Copies;
};
