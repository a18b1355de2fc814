#include "PyInterface_Cpp/Script/TSLIndicator.h"

#include <algorithm>

#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/Script/DryRun.h"
#include "PyInterface_Cpp/Script/IndicatorCache.h"
#include "Simulation/Print.h"

namespace {

const py_key PeriodsKey("Periods");
const py_key FirstKey("First");
const py_key InitKey("Init");
const py_key SaveKey("Save");

constexpr int MinWarmUpBars = 9;
/// By how much the two dry runs of an indicator differ in period.
constexpr int TrialPeriodStep = 13;

py_object ToNumeric(py_object R) {
  if (IsIterable(R.get())) R = SeriesOf(R.get()).__getitem__(0);
  CHECK_INPUT(R.isnum(), "the indicator did not return a numeric value");
  return R;
}

/// Notes, for a scope, whether the script reads other instruments' newest bars or the like
/// (`bReadOtherNewest`), and passes that on to the script that reads it.
class COtherReads {
public:
  COtherReads() : bOuter(std::exchange(bReadOtherNewest, false)) {}
  ~COtherReads() { bReadOtherNewest = bReadOtherNewest || bOuter; }
  COtherReads(const COtherReads&) = delete;
  COtherReads& operator=(const COtherReads&) = delete;

  bool Any() const { return bReadOtherNewest; }

private:
  const bool bOuter;
};

/// Opens a script's window for a scope. The script cannot close it, and those that it leaves open go with it.
class CWindowScope {
public:
  /// `Stack` is the one that the hooks lead to.
  CWindowScope(CWindowStack& Stack, int Start, int Periods) : Stack(Stack) {
    IBarGetter::Push(Start, Periods);
    NumHeldBefore = Stack.Hold();
  }
  ~CWindowScope() {
    Stack.Release(NumHeldBefore);
    IBarGetter::Pop();
  }
  CWindowScope(const CWindowScope&) = delete;
  CWindowScope& operator=(const CWindowScope&) = delete;

private:
  CWindowStack& Stack;
  std::size_t NumHeldBefore;
};

/// Tells a script the length of its window, "Periods", and its oldest bar, "First", for one run of it. The
/// indicators that it reads may run the same script, as its price or inside another indicator, and tell it
/// theirs: when each of them ends, the script finds its own again. The run that no other run of the script
/// encloses leaves its own, as the last run of the script, for whoever looks afterwards.
class CPeriodsScope {
public:
  CPeriodsScope(const py_dict& CodeDict, int Periods) : CodeDict(CodeDict) {
    // Most runs enclose no other run of their script, and then what they replace needs no looking up.
    if (Encloses(CodeDict)) {
      OuterPeriods = CodeDict[PeriodsKey];
      OuterFirst = CodeDict[FirstKey];
    }
    CodeDict.setitem(PeriodsKey, py_int(Periods));
    // Without a length there is no oldest bar, and the last one known stays.
    if (Periods != 0) CodeDict.setitem(FirstKey, py_int(Periods - 1));
    pOuter = std::exchange(pInnermost, this);
  }
  ~CPeriodsScope() {
    pInnermost = pOuter;
    Restore(PeriodsKey, OuterPeriods);
    Restore(FirstKey, OuterFirst);
  }
  CPeriodsScope(const CPeriodsScope&) = delete;
  CPeriodsScope& operator=(const CPeriodsScope&) = delete;

private:
  /// Whether a scope of these names is going on.
  static bool Encloses(const py_dict& CodeDict) {
    for (const CPeriodsScope* pScope = pInnermost; pScope; pScope = pScope->pOuter) {
      if (pScope->CodeDict.get() == CodeDict.get()) return true;
    }
    return false;
  }

  void Restore(const py_key& Key, const py_object& Outer) const noexcept {
    try {
      if (Outer && CodeDict[Key] != Outer) CodeDict.setitem(Key, Outer);
    } catch (...) {
      // Only memory can fail to replace a value, and the script's own error is the one to see.
    }
  }

  /// The scopes in progress, innermost first. Used by the thread that holds `GetterMutex`.
  static inline const CPeriodsScope* pInnermost = nullptr;

  const py_dict& CodeDict;
  py_object OuterPeriods, OuterFirst;
  const CPeriodsScope* pOuter = nullptr;
};

/// A script with its price on the stack, to be run at bars counted back from the start of the current window.
class CScriptRunner {
public:
  /// `Period` 0 stands for the length of the current window.
  CScriptRunner(IBarGetter& Getter, const CIndicScript& Script, int Period)
      : Getter(Getter), Script(Script), Key(KeyOf(Script, Period)), PriceScope(Script.Price) {}

  static CIndicKey KeyOf(const CIndicScript& Script, int Period) {
    return {Script.Fun, Period ? Period : IBarGetter::Periods(),
            Script.Price.bReadsOuterPrice ? Evaluation.pPrices : nullptr};
  }

  std::optional<double> Find(int Offset) const { return HasIndicResult(Getter, Key, Offset); }

  /// The script's result, and no more.
  py_object Call(int Offset) const {
    const CWindowScope Window(Getter.Stack, Offset, Key.Periods);
    const CPeriodsScope Periods(Script.CodeDict, Key.Periods);
    return ToNumeric(IPersistentScript::CallScript(Script.Fun));
  }

  py_object CallAndStore(int Offset) const {
    const COtherReads Reads;
    py_object Value = Call(Offset);
    bOnOthers = Reads.Any();
    SetIndicResult(Getter, Key, Offset, Value.tonum(), bOnOthers);
    return Value;
  }

  /// The same for a persistent script. Before a bar that is still forming, or the newest bar of a script that
  /// reads other instruments' newest bars, it keeps a copy of what "Save" holds after the bar before: the
  /// next bar goes on from there, after that bar is computed again if it has changed or is seen otherwise
  /// now. Without a copy, that bar warms up again.
  py_object GoOn(int Offset) const {
    const int BarsAgo = Getter.GetStart() + Offset;
    if (Getter.IsForming(BarsAgo) || (BarsAgo == 0 && NeedsBaseAtNewest(Getter, Key))) {
      if (py_object Copy = IPersistentScript::CopyOfSave(Script.CodeDict[SaveKey]))
        SetPersistentBase(Getter, Key, Offset + 1, std::move(Copy));
    }
    return CallAndStore(Offset);
  }

  /// The same, after a warm-up if the script needs one.
  py_object Evaluate(int Offset) const {
    if (!Script.bPersistent) return CallAndStore(Offset);
    for (int Bar = Resume(Offset, Offset); Bar > Offset; --Bar) GoOn(Bar);
    py_object Value = GoOn(Offset);
    Record(Offset);
    return Value;
  }

  /// Readies a persistent script to run from `Oldest` down to `Newest`, and tells where to begin: after the
  /// bar at which it stopped last time, if that lies in between or among the bars that a warm-up would run
  /// over, else at `Oldest` after a warm-up. So the items that a script reads together come from one warm-up.
  ///
  /// On a chart, whose bars are all there, it goes on from its last call however far back that was, and else
  /// begins at the chart's first bar, or 9,999 bars before its last: so it is one curve, whichever of its
  /// items are read first.
  int Resume(int Newest, int Oldest) const {
    const int ChartFirst = std::min(Getter.ChartLength() - 1, MaxSeriesId) - Getter.GetStart();
    const int Reach = std::max(Oldest + WarmUpLength() - 1, ChartFirst);
    if (std::optional<CResumption> Resumed = PersistentCall(Getter, Key, Newest, Reach)) {
      // Its runs for other instruments, charts or window lengths may have replaced its state since.
      if (Script.CodeDict[SaveKey] != Resumed->Save) {
        Script.CodeDict.setitem(SaveKey, Resumed->Save);
        Script.CodeDict.setitem(InitKey, py_int(0));
      }
      return Resumed->Offset;
    }
    // A script that looks back cannot begin at the very first bar, nor at any before it has enough of them:
    // it begins at the bar where it found one missing, or the next one if that was its first.
    for (int First = ChartFirst; First > Oldest;) {
      const std::optional<int> Missing = InitPersistent(Oldest, First, true);
      if (!Missing) return Oldest;
      First = *Missing == First ? First - 1 : *Missing;
    }
    InitPersistent(Oldest, Oldest + WarmUpLength(), false);
    return Oldest;
  }

  /// Notes that the script has run up to `Offset`.
  void Record(int Offset) const {
    SetPersistentCall(Getter, Key, Offset, Script.CodeDict[SaveKey], bOnOthers);
  }

  /// Whether the script has run up to `Offset` or further already, and its value there is still known: if the
  /// values have been cleared since, it may as well begin again.
  bool HasGonePast(int Offset) const { return ::HasGonePast(Getter, Key, Offset) && Find(Offset); }

  /// Computes the bars from `Oldest` down to `Newest` that have no value yet, after a warm-up of their own:
  /// the script has gone past them, and goes on from where it is.
  void ComputeAside(int Newest, int Oldest) const {
    int Top = Oldest, Bottom = Newest;
    while (Top >= Newest && Find(Top)) --Top;
    while (Bottom < Top && Find(Bottom)) ++Bottom;
    if (Top < Bottom) return;
    const py_object Save = Script.CodeDict[SaveKey];
    InitPersistent(Top, Top + WarmUpLength(), false);
    for (int Bar = Top; Bar >= Bottom; --Bar) {
      if (Find(Bar))
        Call(Bar);  // That value came from its own run, which it keeps.
      else
        CallAndStore(Bar);
    }
    if (Save) Script.CodeDict.setitem(SaveKey, Save);
  }

  /// The warm-up: runs the script with a new "Save" over the bars from `Oldest` down to the one before
  /// `Offset`. Its numbers fill in the values of those bars that are missing, so that the items read beside
  /// that at `Offset` go on from it too. With `bTrial`, for the curve of a chart, it replaces them; if a call
  /// finds a bar missing, it forgets that and the values that it stored, and gives the bar of that call.
  std::optional<int> InitPersistent(int Offset, int Oldest, bool bTrial) const {
    const CPeriodsScope Periods(Script.CodeDict, Key.Periods);
    IPersistentScript::InitSave(Script.CodeDict);
    for (int Bar = Oldest; Bar > Offset; --Bar) {
      Script.CodeDict.setitem(InitKey, py_int(Bar == Oldest ? 1 : 0));
      const COtherReads Reads;
      py_object Result;
      try {
        const CWindowScope Window(Getter.Stack, Bar, Key.Periods);
        Result = IPersistentScript::CallScript(Script.Fun);
      } catch (const CPyError&) {
        if (!bTrial || !PyErr_ExceptionMatches(GetTypeObject<CAvailableBarError>().get())) throw;
        PyErr_Clear();
        if (Bar != Oldest) ForgetIndicResults(Getter, Key, Bar + 1, Oldest);
        return Bar;
      }
      // Values of other charts at the same times are no part of this one's curve.
      if (Result.isnum() && (bTrial || !Find(Bar)))
        SetIndicResult(Getter, Key, Bar, Result.tonum(), Reads.Any());
    }
    // The call at `Offset` goes on, also after a warm-up of one bar.
    Script.CodeDict.setitem(InitKey, py_int(0));
    return std::nullopt;
  }

private:
  int WarmUpLength() const { return std::max(Key.Periods - 1, MinWarmUpBars); }

  IBarGetter& Getter;
  const CIndicScript& Script;
  const CIndicKey Key;
  const CPriceScope PriceScope;
  /// Whether the last call read other instruments' newest bars or the like.
  mutable bool bOnOthers = false;
};

void PreProcessSlice(IBarGetter& Getter, const NFuns::CIndicSlice& Slice, int Start, int End) {
  const CScriptRunner Runner(Getter, Slice.Script, Slice.Len);
  const int Oldest = Slice.End + End - 1;
  if (!Slice.Script.bPersistent) {
    for (int Bar = Oldest; Bar >= Start; --Bar) {
      if (Slice.Script.bIterPers || !Runner.Find(Bar)) Runner.CallAndStore(Bar);
    }
    return;
  }
  // Read directly before it is read here, it must not begin again: what it has computed stays, and so does
  // where it goes on.
  if (Runner.HasGonePast(Start)) return Runner.ComputeAside(Start, Oldest);
  for (int Bar = Runner.Resume(Start, Oldest); Bar >= Start; --Bar) Runner.GoOn(Bar);
  Runner.Record(Start);
}

/// What the host itself reads of a sequential indicator is always computed anew.
bool UsesCache(const CIndicScript& Script) { return !Script.bIterPers || IPersistentScript::FunDepth > 0; }

}  // namespace

int CIndicator::__len__() const { return IBarGetter::SafePeriods(); }

py_object CIndicator::__str__() const {
  if (Recipe.Period == 0) return Recipe.Name;
  return py_string(Concat(Recipe.Name.tostr(), '(', Recipe.Period, ')'));
}

py_object CIndicator::__getitem__(long Id) const {
  CHECK_INPUT(Id >= 0 && Id <= MaxSeriesId, "invalid indicator id");
  const int Offset = static_cast<int>(Id);
  IBarGetter& Getter = IBarGetter::Reader();
  if (Evaluation.pDryRun && FunDepth > 0 && !Evaluation.pDryRun->PreGet(Script, Recipe.Period, Offset))
    return py_int(1);

  if (UsesCache(Script) || Script.bPersistent) {
    const CIndicKey Key = CScriptRunner::KeyOf(Script, Recipe.Period);
    // A persistent script read by the host gives what it computed on its way, and else goes on.
    if (UsesCache(Script) || HasGonePast(Getter, Key, Offset)) {
      if (const std::optional<double> Value = HasIndicResult(Getter, Key, Offset)) return py_float(*Value);
    }
  }
  // A script that returns a series is read after its call has ended, out of sight of Python's own limit.
  const CRecursionGuard Guard;
  PreProcess(Getter, Offset, Offset + 1);
  return CScriptRunner(Getter, Script, Recipe.Period).Evaluate(Offset);
}

py_list CIndicator::__getslice__(long i, long j) const {
  if (GetterMutex->IsHeld() && Evaluation.pDryRun) {
    // The oldest item reads the furthest back.
    py_list Oldest;
    Oldest.append(__getitem__(std::max(j, 0L) - 1));
    return Oldest;
  }
  CheckSlice(i, j);
  IBarGetter& Getter = IBarGetter::Reader();
  const int Start = static_cast<int>(i), End = static_cast<int>(j);
  const CRecursionGuard Guard;
  PreProcess(Getter, Start, End);

  const CScriptRunner Runner(Getter, Script, Recipe.Period);
  py_list Values;
  for (int Bar = End - 1; Bar >= Start; --Bar) {
    const std::optional<double> Cached = UsesCache(Script) || (Script.bPersistent && Runner.HasGonePast(Bar))
                                             ? Runner.Find(Bar)
                                             : std::nullopt;
    Values.append(Cached ? py_float(*Cached) : Runner.Evaluate(Bar));
  }
  CheckedStatus(PyList_Reverse(Values.get()));
  return Values;
}

py_object CIndicator::CallOnce() const {
  IBarGetter& Getter = IBarGetter::Reader();
  PreProcess(Getter, 0, 1);
  return CScriptRunner(Getter, Script, 0).Call(0);
}

void CIndicator::PreProcess(IBarGetter& Getter, int Start, int End) const {
  if (Slices.empty()) return;
  // Each on the prices it was read on. The indicator's own price is computed on its caller's, and what
  // is read on its own price may read that.
  const auto PreProcessOn = [&](bool bCallerPrice) {
    for (const NFuns::CIndicSlice& Slice : Slices) {
      if (Slice.bOnCallerPrice == bCallerPrice) PreProcessSlice(Getter, Slice, Start, End);
    }
  };
  PreProcessOn(true);
  const CPriceScope PriceScope(Script.Price);
  PreProcessOn(false);
}

void CIndicator::Measure() {
  Recipe.Period += TrialPeriodStep;
  Process();
  const int FirstNeeded = NeededBars;
  Recipe.Period -= TrialPeriodStep;
  Slices.clear();
  Process();
  bPeriodIndependent = FirstNeeded == NeededBars;
}

void CIndicator::Process() {
  NFuns::CDryRunGetter DryRun;
  const NFuns::CDryRunScope Scope(DryRun);
  DryRun.SetPrices(Script.Price);
  try {
    __getitem__(0);
  } catch (...) {
    PrintErrorLine("Exception NeededPeriods");
    throw;
  }
  NeededBars = DryRun.Max;
  Slices = std::move(DryRun.SubSlices);
  // Measured from inside a script, it has noted its own item 0 too. Computed ahead, that would run the
  // script a second time for what each evaluation computes next.
  std::erase_if(Slices, [&](const NFuns::CIndicSlice& Slice) {
    return Slice.Script.Fun == Script.Fun && Slice.Len == Recipe.Period && Slice.End == 0;
  });
}
