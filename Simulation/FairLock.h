#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <vector>

#include "thread_hack.h"

/// A recursive lock that serves its waiters in the order of their arrival, so a thread that takes it for
/// every price record starves nobody. Waits happen inside a `thread_hack::blocking_scope`: it may be asked
/// for with the interpreter lock held. It serves as each run's state lock and as `GetterMutex`.
///
/// A lock with a turn lets a thread that takes it again and again keep it for that long while others wait:
/// let go within its turn, it stays kept for that thread for a moment, and goes to the longest waiting thread
/// only if the thread does not come back meanwhile. Without one, every release with a thread waiting hands
/// the lock over. A hand-over wakes the thread it goes to, and no other.
class CFairLock {
public:
  class CPause;
  using TClock = std::chrono::steady_clock;

  CFairLock() = default;
  /// `Grace` is how long a kept lock waits for its thread to come back.
  CFairLock(TClock::duration Turn, TClock::duration Grace) : Turn(Turn), Grace(Grace) {}

  bool try_lock() {
    if (IsHeld()) {
      ++Depth;
      return true;
    }
    EState Expected = FREE;
    if (State.compare_exchange_strong(Expected, HELD, std::memory_order_acquire)) {
      BecomeOwner();
      return true;
    }
    return Expected == KEPT && TakeBack();
  }

  void lock() {
    if (!try_lock()) Wait(nullptr);
  }

  /// Like `lock`, but returns false without the lock if `bCancel` turns true during the wait.
  [[nodiscard]] bool LockUnless(const std::atomic<bool>& bCancel) { return try_lock() || Wait(&bCancel); }

  void unlock() {
    if (--Depth > 0) return;
    Owner.store(pthread_t(), std::memory_order_relaxed);
    EState Expected = HELD;
    if (!State.compare_exchange_strong(Expected, FREE, std::memory_order_release)) HandOver();
  }

  /// Whether the calling thread holds the lock.
  bool IsHeld() const { return Owner.load(std::memory_order_relaxed) == pthread_self(); }

  /// Gives everyone who waits one turn and takes the lock back. With nobody waiting it costs a single load,
  /// so a worker keeps the lock and calls this between records.
  void LetWaitersIn() {
    if (State.load(std::memory_order_relaxed) == CONTENDED) [[unlikely]] {
      unlock();
      lock();
    }
  }

private:
  /// KEPT is free, with threads waiting, for `Keeper` alone until `KeptUntil`.
  enum EState { FREE, HELD, CONTENDED, KEPT };

  /// A thread in the queue.
  struct CWaiter {
    std::condition_variable_any Woken;
    TClock::time_point WakeAt = TClock::time_point::max();  ///< When it wakes up by itself.
    bool bGiven = false;                                    ///< It owns the lock.
  };

  void BecomeOwner() {
    Owner.store(pthread_self(), std::memory_order_relaxed);
    Depth = 1;
  }
  bool Wait(const std::atomic<bool>* pCancel);
  /// Gives a kept lock back to its keeper.
  bool TakeBack();
  void HandOver();
  /// Under `QueueMutex`: makes the longest waiting thread the owner.
  void GiveToFirst(TClock::time_point Now);
  /// Under `QueueMutex`: when the first waiter is to look again by itself, if the lock is taken.
  TClock::time_point NextLook(TClock::time_point Now) const;

  std::atomic<EState> State = FREE;
  std::atomic<pthread_t> Owner = pthread_t();
  int Depth = 0;  ///< Touched by the owner only.

  const TClock::duration Turn{}, Grace{};

  // Under `QueueMutex`.
  thread_hack::mutex QueueMutex;
  /// The waiters, longest waiting first. To leave it by a hand-over is to own the lock.
  std::vector<CWaiter*> Queue;
  TClock::time_point TurnEnd;  ///< Of the owner, or the keeper.
  TClock::time_point KeptUntil;
  pthread_t Keeper = pthread_t();
};

/// Lets go of a lock for a while, however deeply the calling thread holds it, if it holds it at all.
class CFairLock::CPause {
public:
  explicit CPause(CFairLock& Lock);
  ~CPause();
  CPause(const CPause&) = delete;
  CPause& operator=(const CPause&) = delete;

private:
  CFairLock& Lock;
  const int Depth;
};
