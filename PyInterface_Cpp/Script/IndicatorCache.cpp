#include "PyInterface_Cpp/Script/IndicatorCache.h"

#include <map>
#include <memory>
#include <utility>

#include "PyInterface_Cpp/Script/Exports.h"

namespace {

using TChartResults = std::map<std::pair<unsigned, bool>, IndicResultMap>;
CImmortal<std::unique_ptr<TChartResults>> IndicResults;
unsigned NumClears = 0;

/// Where the value of one bar belongs.
struct CSlot {
  CValueHistory& History;
  CSimpleTime Time;
  bool bNewest;
};

std::optional<CSlot> FindSlot(IBarGetter& Getter, const CIndicKey& Key, int Offset, const char* Refusal) {
  const int BarsAgo = Getter.GetStart() + Offset;
  if (!Getter.IsCached(BarsAgo)) return std::nullopt;
  IndicResultMap* pResults = Getter.GetResults();
  CHECK_INPUT(pResults, Refusal);

  // All missing bars have the null time, which would make them share one value.
  const CSimpleTime Time = Getter.GetBar(BarsAgo).Time;
  if (Time.Day == 0) return std::nullopt;
  CValueHistory& History = (*pResults)[Key];
  if (History.NeedsRevising(Getter.GetRevision(), Getter.GetStep())) History.Revise();
  return CSlot{History, Time, BarsAgo == 0};
}

/// A record at all, and not one of a bar that was still forming and has gone on since, or that read what
/// the bar sees otherwise now that a step has come.
bool StillHolds(IBarGetter& Getter, const CPersistentCall& Last) {
  return Last.Time.Day != 0 && !(Last.bNewest && (Last.Revision != Getter.GetRevision() ||
                                                  (Last.bOnOthers && Last.Step != Getter.GetStep())));
}

/// Among the bars `Newest` to `Oldest`, the one after the bar of `Time`. Bar times, for in a backtest that
/// bar is a step ago, and its number has moved on with the bars. Reads no bar older than that one.
std::optional<int> FindNext(IBarGetter& Getter, const CSimpleTime& Time, int Newest, int Oldest) {
  for (int Offset = Newest; Offset <= Oldest; ++Offset) {
    const CSimpleTime Before = Getter.GetBar(Getter.GetStart() + Offset + 1).Time;
    if (Before == Time) return Offset;
    if (Before < Time) break;
  }
  return std::nullopt;
}

}  // namespace

IndicResultMap* GetChartResults(unsigned TimeFrame, bool bFetched) {
  return *IndicResults ? &(**IndicResults)[{TimeFrame, bFetched}] : nullptr;
}

unsigned ChartResultsGeneration() { return NumClears; }

std::optional<double> HasIndicResult(IBarGetter& Getter, const CIndicKey& Key, int Offset) {
  const std::optional<CSlot> Slot = FindSlot(Getter, Key, Offset, "IndicResults");
  if (!Slot) return std::nullopt;
  const std::optional<double> Value = Slot->History.Find(Slot->Time);
  if (Value && Slot->History.IsFormingOnOthers(Slot->Time)) bReadOtherNewest = true;
  return Value;
}

void SetIndicResult(IBarGetter& Getter, const CIndicKey& Key, int Offset, double Value, bool bOnOthers) {
  const std::optional<CSlot> Slot = FindSlot(Getter, Key, Offset, "IndicResults && !NFuns::bProcessing");
  if (!Slot) return;
  Slot->History.Store(Slot->Time, Value);
  if (Slot->bNewest) Slot->History.SetForming(Slot->Time, bOnOthers);
}

void ForgetIndicResults(IBarGetter& Getter, const CIndicKey& Key, int Newest, int Oldest) {
  const std::optional<CSlot> From = FindSlot(Getter, Key, Oldest, "IndicResults");
  const std::optional<CSlot> To = FindSlot(Getter, Key, Newest, "IndicResults");
  if (From && To) From->History.Forget(From->Time, To->Time);
}

std::optional<CResumption> PersistentCall(IBarGetter& Getter, const CIndicKey& Key, int Newest, int Oldest) {
  if (Evaluation.pDryRun) return std::nullopt;
  CPersistentCall& Record = Getter.GetPersistentCalls()[Key];
  const bool bHolds = StillHolds(Getter, Record);
  const CSimpleTime Last = std::exchange(Record.Time, {});
  py_object Save = std::move(Record.Save);
  if (bHolds) {
    if (const std::optional<int> Offset = FindNext(Getter, Last, Newest, Oldest))
      return CResumption{*Offset, std::move(Save)};
  }
  if (Record.BaseTime.Day == 0) return std::nullopt;
  const std::optional<int> Offset = FindNext(Getter, Record.BaseTime, Newest, Oldest);
  if (!Offset) return std::nullopt;
  Record.BaseTime = {};
  return CResumption{*Offset, std::move(Record.BaseSave)};
}

bool HasGonePast(IBarGetter& Getter, const CIndicKey& Key, int Offset) {
  if (Evaluation.pDryRun) return false;
  const CPersistentCall& Last = Getter.GetPersistentCalls()[Key];
  if (!StillHolds(Getter, Last)) return false;
  const CSimpleTime Time = Getter.GetBar(Getter.GetStart() + Offset).Time;
  return Time.Day != 0 && !(Last.Time < Time);
}

void SetPersistentCall(IBarGetter& Getter, const CIndicKey& Key, int Offset, py_object Save, bool bOnOthers) {
  const int BarsAgo = Getter.GetStart() + Offset;
  // After a part of a bar, the state is no base for the next bar.
  if (BarsAgo == Getter.RebuiltAt) return;
  const CSimpleTime Time = Getter.GetBar(BarsAgo).Time;
  CPersistentCall& Record = Getter.GetPersistentCalls()[Key];
  Record.Time = Time;
  Record.bNewest = BarsAgo == 0;
  Record.Revision = Getter.GetRevision();
  Record.bOnOthers = Record.bNewest && bOnOthers;
  Record.Step = Getter.GetStep();
  if (Record.bNewest) Record.bOwnBarsOnly = !bOnOthers;
  Record.Save = std::move(Save);
}

bool NeedsBaseAtNewest(IBarGetter& Getter, const CIndicKey& Key) {
  return !Evaluation.pDryRun && !Getter.GetPersistentCalls()[Key].bOwnBarsOnly;
}

void SetPersistentBase(IBarGetter& Getter, const CIndicKey& Key, int Offset, py_object Save) {
  const CSimpleTime Time = Getter.GetBar(Getter.GetStart() + Offset).Time;
  if (Time.Day == 0) return;
  CPersistentCall& Record = Getter.GetPersistentCalls()[Key];
  Record.BaseTime = Time;
  Record.BaseSave = std::move(Save);
}

void ClearIndicResults() {
  // The old tables go last: releasing their functions may run Python code.
  PyEntry([] {
    ++NumClears;
    const auto pOld = std::exchange(*IndicResults, std::make_unique<TChartResults>());
  });
}
