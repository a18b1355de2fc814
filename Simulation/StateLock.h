#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "Simulation/FairLock.h"
#include "Simulation/Immortal.h"

/// Makes script evaluation exclusive: a host's `with` block, a dry run and a strategy step hold it, and so
/// does the day end of a run that reads another run. Its holder may wait for a run's state lock with another
/// one held, since nobody else can then be waiting in the opposite direction.
extern CImmortal<CFairLock> GetterMutex;

/// The lock of one run, with its stop request. The worker holds it throughout and lets waiters in between two
/// records; an inline run takes it only for its day ends. Every part of a run, and every position and order
/// that it makes, points to it through `pStateLock`.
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
  /// The run has ended, so its books fill and move no order any more.
  std::atomic<bool> bEnded = false;
  /// The run is going on, inline or on a worker. It turns true under the lock.
  std::atomic<bool> bRunning = false;
};

/// Holds a state lock, if there is one, and keeps it alive meanwhile. Run no Python code under it.
class [[nodiscard]] CRunGuard {
public:
  explicit CRunGuard(std::shared_ptr<CStateLock> pLock) : pLock(std::move(pLock)) {
    if (this->pLock) this->pLock->lock();
    pOuter = std::exchange(pInnermost, this->pLock.get());
  }
  ~CRunGuard() {
    pInnermost = pOuter;
    if (pLock) pLock->unlock();
  }
  CRunGuard(const CRunGuard&) = delete;
  CRunGuard& operator=(const CRunGuard&) = delete;

  /// The lock of the calling thread's latest guard, or null: the run on whose behalf the thread is working.
  static CStateLock* Innermost() { return pInnermost; }

private:
  static inline thread_local CStateLock* pInnermost = nullptr;

  const std::shared_ptr<CStateLock> pLock;
  CStateLock* pOuter;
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
