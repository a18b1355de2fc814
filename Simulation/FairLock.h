#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <vector>

#include "thread_hack.h"

/// A recursive lock that serves its waiters in the order of their arrival, so a thread that takes it for
/// every price record starves nobody. Waits happen inside a `thread_hack::blocking_scope`: it may be asked
/// for with the interpreter lock held. It serves as each run's state lock and as `GetterMutex`.
class CFairLock {
public:
  class CPause;

  bool try_lock() {
    if (IsHeld()) {
      ++Depth;
      return true;
    }
    EState Expected = FREE;
    if (!State.compare_exchange_strong(Expected, HELD, std::memory_order_acquire)) return false;
    BecomeOwner();
    return true;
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
  enum EState { FREE, HELD, CONTENDED };

  void BecomeOwner() {
    Owner.store(pthread_self(), std::memory_order_relaxed);
    Depth = 1;
  }
  bool Wait(const std::atomic<bool>* pCancel);
  void HandOver();

  std::atomic<EState> State = FREE;
  std::atomic<pthread_t> Owner = pthread_t();
  int Depth = 0;  ///< Touched by the owner only.

  thread_hack::mutex QueueMutex;
  std::condition_variable_any TurnGiven;
  /// The waiters, longest waiting first. To leave it by `HandOver` is to own the lock.
  std::vector<pthread_t> Queue;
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
