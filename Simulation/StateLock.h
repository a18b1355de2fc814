#pragma once

#include <atomic>
#include <memory>

#include "Simulation/FairLock.h"

/// The lock of one run, with its stop request. The worker holds it throughout and lets waiters in between two
/// records; an inline run does not take it. Every part of a run, and every position and order that it makes,
/// points to it through `pStateLock`.
class CStateLock : public CFairLock {
public:
  /// For the thread that runs the simulation: takes `Other`, which ranks above this lock and is therefore
  /// waited for with this one paused. Returns false, without `Other`, if a stop request ends the wait.
  [[nodiscard]] bool AcquireUnlessStopped(CFairLock& Other) {
    if (Other.try_lock()) return true;
    const CPause Pause(*this);
    return Other.LockUnless(bStop);
  }

  /// Asks the worker to end after the record in progress.
  std::atomic<bool> bStop = false;
};

/// Holds a state lock, if there is one, and keeps it alive meanwhile. Run no Python code under it.
class [[nodiscard]] CRunGuard {
public:
  explicit CRunGuard(std::shared_ptr<CStateLock> pLock) : pLock(std::move(pLock)) {
    if (this->pLock) this->pLock->lock();
  }
  ~CRunGuard() {
    if (pLock) pLock->unlock();
  }
  CRunGuard(const CRunGuard&) = delete;
  CRunGuard& operator=(const CRunGuard&) = delete;

private:
  const std::shared_ptr<CStateLock> pLock;
};

/// Keeps the worker off the run that a simulation, market data, portfolio, result container, position, order
/// or trade belongs to. A record made by the host belongs to no run, and nothing is locked.
template <class T>
CRunGuard LockRun(const T& Part) {
  if constexpr (requires { Part.pStateLock; })
    return CRunGuard(Part.pStateLock);
  else
    return LockRun(*Part.pOrder);
}
