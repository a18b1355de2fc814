#pragma once

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

#include "Simulation/SimpleTime.h"

/// The cached values of one indicator, sorted by bar time. Adding one at either end and finding the newest
/// take constant time.
class CValueHistory {
public:
  /// Whether the bars have changed since the last call, while it holds the value of a bar that was forming;
  /// or, for a value that read other instruments' newest bars or the like, whether a step has come since.
  bool NeedsRevising(unsigned NewRevision, unsigned NewStep) {
    const bool bChanged = std::exchange(Revision, NewRevision) != NewRevision;
    const bool bStepped = std::exchange(Step, NewStep) != NewStep;
    return Forming && (bChanged || (bFormingOnOthers && bStepped));
  }

  /// Forgets that value.
  void Revise() {
    Values.erase(LowerBound(*Forming));
    Forming.reset();
  }

  /// Whether the value of `Time` is one that read other instruments' newest bars or the like.
  bool IsFormingOnOthers(const CSimpleTime& Time) const { return bFormingOnOthers && Forming == Time; }

  std::optional<double> Find(const CSimpleTime& Time) {
    if (Latest < Time) return std::nullopt;
    const auto Place = LowerBound(Time);
    if (Place == Values.end() || Place->Time != Time) return std::nullopt;
    return Place->Value;
  }

  void Store(const CSimpleTime& Time, double Value) {
    if (Latest < Time) {
      Latest = Time;
      Values.push_back({Time, Value});
    } else if (const auto Place = LowerBound(Time); Place != Values.end() && Place->Time == Time) {
      Place->Value = Value;
    } else {
      Values.insert(Place, {Time, Value});
    }
  }

  /// Forgets the values of the times from `From` to `To`.
  void Forget(const CSimpleTime& From, const CSimpleTime& To) {
    const auto First = std::ranges::lower_bound(Values, From, {}, &CEntry::Time);
    Values.erase(First, std::ranges::upper_bound(First, Values.end(), To, {}, &CEntry::Time));
    if (Forming && !(*Forming < From) && !(To < *Forming)) Forming.reset();
  }

  /// Notes that the value stored for `Time` is that of the newest bar, which may still change, and with
  /// `bOnOthers`, changes at the next step too.
  void SetForming(const CSimpleTime& Time, bool bOnOthers) {
    Forming = Time;
    bFormingOnOthers = bOnOthers;
  }

private:
  struct CEntry {
    CSimpleTime Time;
    double Value;
  };

  std::deque<CEntry>::iterator LowerBound(const CSimpleTime& Time) {
    // A strategy nearly always asks for one of the last few.
    auto Place = Values.end();
    for (int NumTried = 0; NumTried < 4; ++NumTried, --Place) {
      if (Place == Values.begin() || std::prev(Place)->Time < Time) return Place;
    }
    return std::ranges::lower_bound(Values.begin(), Place, Time, {}, &CEntry::Time);
  }

  std::deque<CEntry> Values;
  CSimpleTime Latest;  ///< No value is later, so a new bar need not fetch any from memory.
  std::optional<CSimpleTime> Forming;
  bool bFormingOnOthers = false;
  unsigned Revision = 0;
  unsigned Step = 0;
};
