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
  /// Forgets the value of a bar that was still forming, if `Revision` says that it may have changed since.
  void Revise(unsigned NewRevision) {
    if (std::exchange(Revision, NewRevision) == NewRevision || !Forming) return;
    Values.erase(LowerBound(*Forming));
    Forming.reset();
  }

  std::optional<double> Find(const CSimpleTime& Time) {
    const auto Place = LowerBound(Time);
    if (Place == Values.end() || Place->Time != Time) return std::nullopt;
    return Place->Value;
  }

  void Store(const CSimpleTime& Time, double Value, bool bForming) {
    const auto Place = LowerBound(Time);
    if (Place != Values.end() && Place->Time == Time)
      Place->Value = Value;
    else
      Values.insert(Place, {Time, Value});
    if (bForming) Forming = Time;
  }

private:
  struct CEntry {
    CSimpleTime Time;
    double Value;
  };

  std::deque<CEntry>::iterator LowerBound(const CSimpleTime& Time) {
    // A strategy nearly always asks for the bar after the newest value, or for one of the last few.
    auto Place = Values.end();
    for (int NumTried = 0; NumTried < 4; ++NumTried, --Place) {
      if (Place == Values.begin() || std::prev(Place)->Time < Time) return Place;
    }
    return std::ranges::lower_bound(Values.begin(), Place, Time, {}, &CEntry::Time);
  }

  std::deque<CEntry> Values;
  std::optional<CSimpleTime> Forming;
  unsigned Revision = 0;
};
