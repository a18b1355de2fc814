/// Bar getters: where every bar that a script reads comes from. Used under the interpreter lock, by the
/// thread that holds `GetterMutex`.
#pragma once

#include <Python.h>

#include <memory>
#include <string>

#include "PyInterface_Cpp/Script/Evaluation.h"
#include "PyInterface_Cpp/Script/IndicatorMap.h"
#include "PyInterface_Cpp/Script/ValueHistory.h"
#include "PyInterface_Cpp/Script/WindowStack.h"
#include "Simulation/BarRange.h"

/// A script has asked for a bar that is not there, or not yet.
struct CAvailableBarError : CTypedError<CAvailableBarError> {
  static constexpr const char* TypeName = "AvailableBarError";
  explicit CAvailableBarError(int Id)
      : CTypedError("Bar " + std::to_string(Id) + " not available yet"), Id(Id) {}

  int Id;  ///< Counted back from the newest bar.
};

/// The indicator values of one instrument in one time frame.
using IndicResultMap = CIndicatorMap<CValueHistory>;

/// Where a persistent indicator last ran, and the state that it left.
struct CPersistentCall {
  CSimpleTime Time;  ///< Of that bar; the null time for none.
  bool bNewest = false;
  unsigned Revision = 0;  ///< That of the getter, if the bar was the newest and so may have changed since.
  /// The call, at the newest bar, read other instruments' newest bars or the like (`bReadOtherNewest`), which
  /// that bar sees otherwise once it is past: from the getter's next step on, its state is no base.
  bool bOnOthers = false;
  unsigned Step = 0;  ///< That of the getter at the call.
  /// The last call at the newest bar read nothing of the kind, so the next need keep no copy of its base.
  bool bOwnBarsOnly = false;
  py_object Save;
  /// The last whole bar before one that was still forming when the script ran on it, and a copy of what
  /// "Save" held after the whole one, which that run did not change. The null time for none.
  CSimpleTime BaseTime;
  py_object BaseSave;
};

/// The bars of one instrument in one time frame, numbered back from the newest, and a stack of windows.
class IBarGetter {
public:
  IBarGetter(const IBarGetter&) = delete;
  IBarGetter& operator=(const IBarGetter&) = delete;
  virtual ~IBarGetter() = default;

  /// The null bar if it cannot be delivered. Like a range, it is valid until the next read or Python code.
  virtual const CBar& GetBar(int BarsAgo) = 0;
  /// The `NumBars` bars that end `BarsAgo` bars before the newest; empty unless all can be delivered.
  virtual CBarRange GetBars(int BarsAgo, int NumBars) = 0;

  /// Whether indicator values of that bar are cached.
  virtual bool IsCached(int BarsAgo) const { return BarsAgo != RebuiltAt; }
  /// Where they are cached. Null on a chart until the host has called `ClearIndicResults`.
  virtual IndicResultMap* GetResults() = 0;
  /// Changes whenever the newest bar does, other than by giving way to a newer one.
  virtual unsigned GetRevision() { return 0; }
  /// Changes whenever the records of other instruments may have, since the last call.
  virtual unsigned GetStep() { return 0; }
  /// Whether the bar still lacks a part of its period: one rebuilt from a part, or the newest while more of
  /// its records are to come.
  bool IsForming(int BarsAgo) { return BarsAgo == RebuiltAt || (BarsAgo == 0 && NewestGoesOn()); }
  /// Where persistent indicators last ran on these bars. A getter that lives only for a strategy step keeps
  /// them in its run instead.
  virtual CIndicatorMap<CPersistentCall>& GetPersistentCalls() { return PersistentCalls; }
  /// On a chart, the number of its bars, which are all there from the start; -1 in a run, where more come.
  virtual int ChartLength() const { return -1; }

  int GetStart() const { return Stack.Top().Start; }

  /// The hooks, through which scripts read bars and open windows. `Id`, `From` and `To` count back from the
  /// start of the current window. They lead to the current getter, except during a dry run.
  static const CBar& (*GetCurrentBar)(int Id);
  static CBarRange (*GetCurrentBars)(int From, int To);
  static void (*Push)(int Start, int Periods);
  static void (*Pop)();
  static int (*Periods)();

  /// The current getter of the calling thread, or null.
  static IBarGetter* Current() { return GetterMutex->IsHeld() ? Evaluation.pCurGetter : nullptr; }
  /// The getter that the hooks lead to: that of a dry run, else the current one. Refuses if there is none.
  static IBarGetter& Reader();

  /// The length of the top window; 0 without a getter or a window.
  static int SafePeriods();
  /// Whether a script is looking at another window than the one that its getter began with.
  static bool NotRightTime();

  const unsigned TimeFrame;
  CWindowStack Stack;
  /// The bar that shows only the part of its period up to the bar being evaluated; -1 for none.
  int RebuiltAt = -1;

protected:
  /// Whether more records may come to the newest bar.
  virtual bool NewestGoesOn() { return false; }

  /// Refuses a time frame of count 0.
  explicit IBarGetter(unsigned TimeFrame_, bool bAllowFuture = false)
      : TimeFrame(TimeFrame_), Stack(bAllowFuture) {
    CHECK_INPUT(Types::TimeFrameCount(TimeFrame_), "TimeFrame_");
  }

  static const CBar& NullBar();

private:
  CIndicatorMap<CPersistentCall> PersistentCalls;
};

/// The number, counted back from the newest bar, of the bar at which the current window starts.
inline int GetTopStart() { return IBarGetter::Reader().GetStart(); }

/// The instrument of the current getter, which must be that of a backtest.
int GetCurrentTicker();
unsigned GetCurrentTimeFrame();
