#include "Simulation/FairLock.h"

#include <algorithm>
#include <chrono>
#include <mutex>

bool CFairLock::Wait(const std::atomic<bool>* pCancel) {
  // Whoever cancels does not know which lock is waited for, so the flag is polled.
  constexpr std::chrono::milliseconds CancelPoll(2);

  const thread_hack::blocking_scope Blocking;
  std::unique_lock QueueLock(QueueMutex);
  Queue.reserve(Queue.size() + 1);

  // CONTENDED sends the owner through `HandOver`. If there was no owner any more, the lock is ours.
  if (State.exchange(CONTENDED, std::memory_order_acquire) != FREE) {
    const pthread_t Self = pthread_self();
    Queue.push_back(Self);
    while (std::ranges::count(Queue, Self) > 0) {
      if (!pCancel) {
        TurnGiven.wait(QueueLock);
      } else if (!*pCancel) {
        TurnGiven.wait_for(QueueLock, CancelPoll);
      } else {
        std::erase(Queue, Self);
        return false;
      }
    }
  }
  BecomeOwner();
  return true;
}

void CFairLock::HandOver() {
  const std::lock_guard QueueLock(QueueMutex);
  if (Queue.empty()) {
    State.store(FREE, std::memory_order_release);
    return;
  }
  Queue.erase(Queue.begin());
  if (Queue.empty()) State.store(HELD, std::memory_order_relaxed);
  TurnGiven.notify_all();
}

CFairLock::CPause::CPause(CFairLock& Lock) : Lock(Lock), Depth(Lock.IsHeld() ? Lock.Depth : 0) {
  if (Depth == 0) return;
  Lock.Depth = 1;
  Lock.unlock();
}

CFairLock::CPause::~CPause() {
  if (Depth == 0) return;
  Lock.lock();
  Lock.Depth = Depth;
}
