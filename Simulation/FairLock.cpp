#include "Simulation/FairLock.h"

#include <algorithm>
#include <mutex>

namespace {

// Whoever cancels does not know which lock is waited for, so the flag is polled.
constexpr std::chrono::milliseconds CancelPoll(2);

}  // namespace

bool CFairLock::Wait(const std::atomic<bool>* pCancel) {
  const thread_hack::blocking_scope Blocking;
  std::unique_lock QueueLock(QueueMutex);
  Queue.reserve(Queue.size() + 1);

  // Only a holder of `QueueMutex` makes the lock KEPT or takes it from there. Otherwise CONTENDED sends the
  // owner through `HandOver`, and if there was no owner any more, the lock is ours.
  if (State.load(std::memory_order_relaxed) == KEPT) {
    if (pthread_equal(Keeper, pthread_self())) {
      State.store(CONTENDED, std::memory_order_relaxed);
      BecomeOwner();
      return true;
    }
  } else if (State.exchange(CONTENDED, std::memory_order_acquire) == FREE) {
    BecomeOwner();
    return true;
  }

  CWaiter Self;
  // The owner's turn runs from the moment that somebody waits for it.
  if (Queue.empty()) TurnEnd = TClock::now() + Turn;
  Queue.push_back(&Self);
  while (!Self.bGiven) {
    const TClock::time_point Now = TClock::now();
    const bool bFirst = Queue.front() == &Self;
    if (bFirst && State.load(std::memory_order_relaxed) == KEPT && Now >= KeptUntil) {
      GiveToFirst(Now);
      break;
    }
    if (pCancel && *pCancel) {
      std::erase(Queue, &Self);
      if (State.load(std::memory_order_relaxed) == KEPT) {
        if (Queue.empty())
          State.store(FREE, std::memory_order_release);
        else if (bFirst)
          Queue.front()->Woken.notify_one();
      }
      return false;
    }
    Self.WakeAt = bFirst ? NextLook(Now) : TClock::time_point::max();
    if (pCancel) Self.WakeAt = std::min(Self.WakeAt, Now + CancelPoll);
    if (Self.WakeAt == TClock::time_point::max())
      Self.Woken.wait(QueueLock);
    else
      Self.Woken.wait_until(QueueLock, Self.WakeAt);
  }
  BecomeOwner();
  return true;
}

bool CFairLock::TakeBack() {
  const std::lock_guard QueueLock(QueueMutex);
  if (State.load(std::memory_order_relaxed) != KEPT || !pthread_equal(Keeper, pthread_self())) return false;
  State.store(CONTENDED, std::memory_order_relaxed);
  BecomeOwner();
  return true;
}

void CFairLock::HandOver() {
  const std::lock_guard QueueLock(QueueMutex);
  if (Queue.empty()) {
    State.store(FREE, std::memory_order_release);
    return;
  }
  if (Turn == TClock::duration::zero()) return GiveToFirst(TClock::time_point());
  const TClock::time_point Now = TClock::now();
  if (Now >= TurnEnd) return GiveToFirst(Now);
  Keeper = pthread_self();
  KeptUntil = std::min(TurnEnd, Now + Grace);
  State.store(KEPT, std::memory_order_release);
  // The first waiter takes the lock once that moment has passed, and must be awake by then.
  if (CWaiter& First = *Queue.front(); First.WakeAt > KeptUntil) First.Woken.notify_one();
}

void CFairLock::GiveToFirst(TClock::time_point Now) {
  CWaiter& First = *Queue.front();
  Queue.erase(Queue.begin());
  State.store(Queue.empty() ? HELD : CONTENDED, std::memory_order_relaxed);
  TurnEnd = Now + Turn;
  First.bGiven = true;
  First.Woken.notify_one();
}

auto CFairLock::NextLook(TClock::time_point Now) const -> TClock::time_point {
  if (Turn == TClock::duration::zero()) return TClock::time_point::max();
  if (State.load(std::memory_order_relaxed) == KEPT) return KeptUntil;
  // Once its turn is over, the owner hands the lock over as it lets go. Until then it may keep it as it
  // lets go, with nobody to tell.
  return Now < TurnEnd ? std::min(TurnEnd, Now + Grace) : TClock::time_point::max();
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
