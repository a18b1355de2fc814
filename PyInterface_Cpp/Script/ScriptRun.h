/// What a backtest keeps for its scripts, and the scope of one strategy step.
#pragma once

#include <Python.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "PyInterface_Cpp/Script/BacktestBarGetter.h"
#include "PyInterface_Cpp/Script/BarHooks.h"
#include "PyInterface_Cpp/Script/RunLink.h"
#include "Simulation/BarData.h"

/// The indicator values of one backtest. Its strategy owns it; script objects hold only its `Link`, so the
/// functions in its tables keep no run alive. It may be destroyed on any thread.
class CScriptRun {
public:
  explicit CScriptRun(std::shared_ptr<CSimulBarData> pBarData);
  ~CScriptRun();
  CScriptRun(const CScriptRun&) = delete;
  CScriptRun& operator=(const CScriptRun&) = delete;

  const TRunLink& Link() const { return pLink; }
  CSimulBarData& BarData() const { return *pBarData; }

  bool IsRunOf(const CRunLink& Other) const {
    return !Other.wpBarData.owner_before(pBarData) && !pBarData.owner_before(Other.wpBarData);
  }

  /// Selects the table of an instrument and a time frame, made on first demand. It lives as long as this
  /// object.
  IndicResultMap& SetIndicResults(int Ticker, unsigned TimeFrame);
  /// Where persistent indicators last ran on those bars, so that the next step goes on from there. It lives
  /// as long as this object.
  CIndicatorMap<CPersistentCall>& PersistentCalls(int Ticker, unsigned TimeFrame);

  /// Among many instruments, the bars and values of the one that is stepped next have left the processor's
  /// cache. This has it fetch them during the step of `Ticker`.
  void PrefetchAfter(int Ticker, unsigned TimeFrame) const;

  unsigned NumSteps = 0;  ///< Strategy steps begun. The records of other instruments come in between.

private:
  /// Drops all tables.
  void ResetIndicResults(int NewNumTickers);

  const std::shared_ptr<CSimulBarData> pBarData;
  TRunLink pLink;
  /// By time frame, then instrument: the steps of one day go through the instruments in turn.
  std::map<unsigned, std::vector<IndicResultMap>> CurTFIndicResults;
  std::map<unsigned, std::vector<CIndicatorMap<CPersistentCall>>> CurTFPersistentCalls;
  int NumTickers = 0;
};

/// Holds `GetterMutex` and makes an instrument's bars current, with no window, price or dry run left over
/// from whatever launched the run. For the thread that runs the simulation, under the interpreter lock.
class CStepScope {
public:
  CStepScope(CScriptRun& Run, int Ticker, unsigned TimeFrame);

  /// False if the run was asked to stop while it waited for `GetterMutex`: the step must then be skipped.
  explicit operator bool() const { return Scope.has_value(); }

private:
  /// Outlasts the getter, whose "Save" objects may have finalisers: those must not wait for `GetterMutex`
  /// with the state lock held.
  std::unique_lock<CFairLock> Acquired;
  std::optional<CBacktestBarGetter> Getter;  ///< Destroyed after `Scope`, when it is no longer current.
  std::optional<CEvaluationScope> Scope;
  std::optional<CHookScope> Hooks;
};
