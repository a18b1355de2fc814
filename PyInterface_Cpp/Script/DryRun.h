#pragma once

#include <Python.h>

#include <map>
#include <vector>

#include "PyInterface_Cpp/Script/IndicatorSlice.h"
#include "PyInterface_Cpp/Script/TSLBar.h"

/// The synthetic bars of a dry run, which note how far back an indicator reads and which others it reads.
/// While it is `Evaluation.pDryRun`, every bar and window comes from here and nothing is cached.
class CDryRunGetter final : public IBarGetter {
public:
  CDryRunGetter() : IBarGetter(Types::OneDay, true) {}

  const CBar& GetBar(int BarsAgo) override;
  CBarRange GetBars(int BarsAgo, int NumBars) override;
  bool IsCached(int) const override { return false; }
  IndicResultMap* GetResults() override { return nullptr; }

  /// Notes that a script reads item `Id` of an indicator. False if that indicator has been evaluated further
  /// back already, so that evaluating it again would show nothing new.
  bool PreGet(const CIndicScript& Script, int Period, int Id);

  int Max = 0;                         ///< The bars read so far: one more than the oldest one's number.
  std::vector<CIndicSlice> SubSlices;  ///< One for each function and length, the latest request first.

private:
  std::map<py_object, int> MaxProcessedId;  ///< By function, the oldest bar at which it was evaluated.
  std::vector<CBar> Bars;
};
