#pragma once

#include <Python.h>

#include <optional>

#include "PyInterface_Cpp/Script/BacktestBarGetter.h"
#include "PyInterface_Cpp/Script/ChartBarGetter.h"

/// Makes the bars of another time frame or instrument current for a scope. Bar 0 is the one that contains the
/// bar being evaluated, or in a shorter time frame of a backtest, the last one that ended with it. Holds
/// `GetterMutex`.
class CCurrentSetter {
public:
  /// On a chart only `TF` counts. Elsewhere the bars are those of `Run`, and `Ticker` -1 stands for the
  /// current instrument. With `bGetTFBar`, bar 0 shows nothing later than the bar being evaluated.
  CCurrentSetter(const TRunLink& Run, int Ticker, unsigned TF, bool bGetTFBar);
  ~CCurrentSetter();

private:
  void EnterChart(CBarGetter& Chart, unsigned TF, bool bGetTFBar);
  void EnterRun(const TRunLink& Run, int Ticker, unsigned TF, bool bGetTFBar);

  std::optional<CBacktestBarGetter> RunGetter;  ///< First, so that it is no longer current when destroyed.
  const CEvaluationScope Scope;
  std::optional<CWindowStack::CScope> Window;
  CBarGetter* pRebuilt = nullptr;  ///< The getter in which a rebuilt bar stands in for `SavedBar`.
  CBar SavedBar;
};
