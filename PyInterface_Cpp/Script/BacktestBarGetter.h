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
  bool IsCached(int BarsAgo) const override { return pStepRun && BarsAgo != RebuiltAt; }
  IndicResultMap* GetResults() override;
  unsigned GetRevision() override { return pStepRun ? StepBuffer().NumMerges : 0; }
  unsigned GetStep() override;
  CIndicatorMap<CPersistentCall>& GetPersistentCalls() override;

  /// A getter of the same bars and windows that the host may keep.
  std::shared_ptr<IBarGetter> Detach() const;

  /// Whether the bar can be read and no record of the instrument came before it.
  bool IsFirstBar(int BarsAgo);

  const int Ticker;
  const TRunLink Run;
  /// Read for a past bar, what had not begun by then: the bars from this time on. Day 0 while the newest bars
  /// are read.
  CSimpleTime Horizon;
  unsigned HorizonTF = 0;  ///< Of the bar that begins at `Horizon`, the one after the bar being evaluated.
  /// Stands in for the bar `RebuiltAt`, of which only a part had passed.
  CBar Rebuilt;

private:
  /// Within a step of the run, once a record has merged into a bar already open.
  bool NewestGoesOn() override { return pStepRun && StepBuffer().NumMerges > 0; }
  ILastBarData& StepBuffer();
  CBarRange CopyBars(int BarsAgo, int NumBars);
  CBarRange ReadBars(int BarsAgo, int NumBars);

  CScriptRun* pStepRun = nullptr;
  ILastBarData* pBuffer = nullptr;
  IndicResultMap* pResults = nullptr;
  CIndicatorMap<CPersistentCall>* pPersistentCalls = nullptr;
  std::vector<CBar> Copies;
};
