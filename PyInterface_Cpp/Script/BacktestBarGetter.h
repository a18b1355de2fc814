#pragma once

#include <Python.h>

#include <memory>
#include <optional>
#include <vector>

#include "PyInterface_Cpp/Script/RunLink.h"
#include "PyInterface_Cpp/Script/TSLBar.h"
#include "Simulation/BarBuffer.h"

/// The bars of one instrument of a run. Asking for more than the run has kept makes it keep them from then
/// on.
///
/// Inside a strategy step of that run, the bars are read in place. Anywhere else the run may be moving on
/// another thread, so they are copied under its state lock and no indicator value is cached.
class CBacktestBarGetter final : public IBarGetter {
public:
  /// Refuses a run that is gone. Unless it is detached, the getter must not outlive the step in progress.
  CBacktestBarGetter(unsigned TimeFrame, int Ticker, TRunLink Run);

  const CBar& GetBar(int BarsAgo) override;
  CBarRange GetBars(int BarsAgo, int NumBars) override;
  bool IsCached(int BarsAgo) const override { return pStepRun && IBarGetter::IsCached(BarsAgo); }
  IndicResultMap* GetResults() override;
  unsigned GetRevision() override { return StepBuffer().NumMerges; }

  /// Shows `Bar` in place of the one `BarsAgo` bars back.
  void SetRebuilt(int BarsAgo, const CBar& Bar);

  /// A getter of the same bars and windows that the host may keep.
  std::shared_ptr<IBarGetter> Detach() const;

  const int Ticker;
  const TRunLink Run;

private:
  ILastBarData& StepBuffer();
  void CopyBars(int BarsAgo, int NumBars);

  CScriptRun* pStepRun = nullptr;
  ILastBarData* pBuffer = nullptr;
  IndicResultMap* pResults = nullptr;
  std::optional<CBar> Rebuilt;
  std::vector<CBar> Copies;
};
