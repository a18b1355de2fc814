#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "PyInterface_Cpp/Results/Formula.h"
#include "thread_hack.h"

/// A running total along each run's chain of closed positions, which is worked out once for each position.
/// Safe on any thread.
class CChainMemo {
public:
  /// The total after `pPosition`. It begins at 0, and `Step(Total, pPosition)` gives the next. `Step` must
  /// always answer the same, and must not wait for a state lock.
  double TotalAt(const TPositionPtr& pPosition, const auto& Step) {
    // Released after the lock: the last owner of a position releases its script, under the interpreter lock.
    std::vector<TPositionPtr> Unseen;
    const std::lock_guard Lock(Mutex);
    std::vector<double>& Totals = TotalsOf(pPosition->pStateLock);

    for (TPositionPtr p = pPosition; p && p->NumClosedBefore >= Totals.size();
         p = Unseen.back()->wpPreviousClosed.lock())
      Unseen.push_back(std::move(p));
    for (auto i = Unseen.rbegin(); i != Unseen.rend(); ++i) {
      // A gap is left by positions that went with their simulation.
      Totals.resize((*i)->NumClosedBefore);
      Totals.push_back(Step(Totals.empty() ? 0.0 : Totals.back(), *i));
    }
    return Totals[pPosition->NumClosedBefore];
  }

private:
  /// A run is known by its lock, which lives as long as any of its positions.
  using TRun = std::weak_ptr<CStateLock>;

  std::vector<double>& TotalsOf(const TRun& Run) {
    if (!Runs.contains(Run)) std::erase_if(Runs, [](const auto& Entry) { return Entry.first.expired(); });
    return Runs[Run];
  }

  thread_hack::mutex Mutex;
  std::map<TRun, std::vector<double>, std::owner_less<>> Runs;
};
