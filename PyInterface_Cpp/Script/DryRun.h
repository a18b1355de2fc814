/// The dry run: one evaluation of an indicator on synthetic bars, which shows how far back it reads and which
/// other indicators it reads.
#pragma once

#include <Python.h>

#include <algorithm>
#include <vector>

#include "PyInterface_Cpp/Script/BarHooks.h"
#include "PyInterface_Cpp/Script/IndicatorMap.h"
#include "PyInterface_Cpp/Script/IndicatorSlice.h"

namespace NFuns {

/// The synthetic bars, and the notes of what has been read. Nothing is cached for them.
class CDryRunGetter final : public IBarGetter {
public:
  CDryRunGetter() : IBarGetter(Types::OneDay, true) {}

  const CBar& GetBar(int BarsAgo) override;
  CBarRange GetBars(int BarsAgo, int NumBars) override;
  bool IsCached(int) const override { return false; }
  IndicResultMap* GetResults() override { return nullptr; }

  /// Notes that a script reads item `Id` of an indicator. False if that indicator has been evaluated further
  /// back already, in the same window length and on the same prices, so that evaluating it again would show
  /// nothing new.
  bool PreGet(const CIndicScript& Script, int Period, int Id);

  /// Notes what "Price" stands for around the indicator measured, and inside it. Called once the dry run has
  /// begun.
  void SetPrices(const CIndicPrice& OwnPrice);

  int Max = 0;  ///< The bars read so far: one more than the oldest one's number.
  /// One for each function, length and kind of price, the latest request first.
  std::vector<CIndicSlice> SubSlices;

private:
  void SetMax(int NumBars) { Max = std::max(Max, NumBars); }

  /// The oldest bar at which each function has been evaluated, for each window length and price. A script
  /// reads another distance back in another window, and a price may be an indicator that reads further.
  CIndicatorMap<int> MaxProcessedId;
  /// The keys of the prices of the measured indicator's caller, innermost first, and of its own.
  std::vector<py_object> CallerPrices, OwnPrices;
  std::vector<CBar> Bars;
};

/// Holds `GetterMutex` and points the hooks at `Getter`. Refuses to begin inside another dry run.
class CDryRunScope {
public:
  explicit CDryRunScope(CDryRunGetter& Getter);

private:
  const CEvaluationScope Scope;
  const CHookScope Hooks;
};

}  // namespace NFuns
