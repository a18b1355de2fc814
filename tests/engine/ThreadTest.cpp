/*
 * Checks the thread wrapper and the fair lock by steering threads with promises and flags. The
 * thread tests show that a started function outlives its handle and that `join` calls the
 * installed blocking hooks. The lock tests cover nesting, cancelling and pausing, and the fixture
 * adds a waiter that holds the lock until it is told to let go. The hooks are shared by the whole
 * process, so whoever installs them has to reset them afterwards.
 */
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "Simulation/FairLock.h"
#include "thread_hack.h"

namespace {

using thread_hack::thread;

TEST(Thread, DroppedThreadRunsOnAndThenReleasesItsFunction) {
  std::promise<void> Go;
  std::atomic<bool> bRan = false;
  // A shared future can be copied, and with it the lambda that holds it.
  auto pFun = std::make_shared<thread::TFun>([&bRan, Started = Go.get_future().share()] {
    Started.wait();
    bRan = true;
  });
  const std::weak_ptr wpFun = pFun;
  // The thread object is a temporary and is gone after this statement, while the function still
  // waits for `Go`.
  thread(std::move(pFun)).start();

  EXPECT_FALSE(wpFun.expired());
  Go.set_value();
  while (!wpFun.expired()) std::this_thread::yield();
  EXPECT_TRUE(bRan);
}

TEST(Thread, JoinWaitsInsideTheBlockingHooks) {
  // The hooks are lambdas without captures, so they can reach these variables only because they
  // are static.
  static std::promise<void> LetGo;
  static bool bTakenBack = false;
  // The worker ends only after this hook has run, so a `join` that blocked without calling it
  // would hang. The returned token must come back to the second hook.
  thread_hack::blocking_scope::install({[]() -> void* { return LetGo.set_value(), &LetGo; },
                                        [](void* Token) { bTakenBack = Token == &LetGo; }});
  thread Worker(std::make_shared<thread::TFun>([Released = LetGo.get_future().share()] { Released.wait(); }));
  Worker.start();
  EXPECT_EQ(Worker.join(), 0);
  EXPECT_TRUE(bTakenBack);
  thread_hack::blocking_scope::install({});
}

TEST(FairLock, ExcludesOtherThreadsAndNests) {
  CFairLock Lock;
  int Count = 0;
  const auto CountUp = [&] {
    for (int i = 0; i < 5000; ++i) {
      const std::lock_guard Outer(Lock);
      const std::lock_guard Inner(Lock);
      // The count is a plain `int`, so the lock alone keeps increments from being lost.
      ++Count;
    }
  };
  { const std::jthread A(CountUp), B(CountUp), C(CountUp); }
  EXPECT_EQ(Count, 15000);
}

TEST(FairLock, HolderThatNeverLetsGoStillServesWaiters) {
  CFairLock Lock;
  int NumPolls = 0;
  // Held for the rest of the test, so the host gets its 100 turns through `LetWaitersIn` alone.
  const std::lock_guard Held(Lock);
  const std::jthread Host([&] {
    for (int i = 0; i < 100; ++i) {
      const std::lock_guard Poll(Lock);
      ++NumPolls;
    }
  });
  while (NumPolls < 100) Lock.LetWaitersIn();
  EXPECT_TRUE(Lock.IsHeld());
}

TEST(FairLock, CancelledWaitLeavesTheLockUsableAndPauseRestoresTheDepth) {
  CFairLock Lock;
  // The lock nests, so a try from the holding thread would succeed. Another thread has to ask.
  const auto IsFree = [&] {
    return std::async(std::launch::async,
                      [&] { return std::unique_lock(Lock, std::try_to_lock).owns_lock(); })
        .get();
  };
  Lock.lock();
  Lock.lock();

  std::atomic<bool> bCancel = false;
  auto Waiter = std::async(std::launch::async, [&] { return Lock.LockUnless(bCancel); });
  EXPECT_EQ(Waiter.wait_for(std::chrono::milliseconds(10)), std::future_status::timeout);
  bCancel = true;
  EXPECT_FALSE(Waiter.get());

  {
    // The pause gives up both levels and takes both back at the end of its block, which is why it
    // takes two unlocks to free the lock.
    const CFairLock::CPause Pause(Lock);
    EXPECT_TRUE(IsFree());
  }
  Lock.unlock();
  EXPECT_FALSE(IsFree());
  Lock.unlock();
  EXPECT_TRUE(IsFree());
}

/// A lock whose holder keeps it for a turn while others wait.
class LockWithATurn : public testing::Test {
protected:
  // Far longer than a test takes, so a period set to it does not run out.
  static constexpr auto Long = std::chrono::hours(1);

  /// Starts a thread that waits for `Lock` and holds it until `Unlock` is set, and returns once it waits.
  /// With `pCancel` it gives up if that turns true, and its result tells whether it had the lock.
  std::future<bool> StartWaiter(CFairLock& Lock, const std::atomic<bool>* pCancel = nullptr) {
    // A promise can be set once, so each waiter needs a new one.
    Waiting = {};
    thread_hack::blocking_scope::install({[]() -> void* { return Waiting.set_value(), nullptr; }, nullptr});
    // `pCancel` is copied because the parameter is gone when this function returns, while the
    // waiter runs on.
    auto Waiter = std::async(std::launch::async, [&, pCancel] {
      if (pCancel ? !Lock.LockUnless(*pCancel) : (Lock.lock(), false)) return false;
      bHas = true;
      Unlock.wait();
      Lock.unlock();
      return true;
    });
    Waiting.get_future().wait();
    // Without this, a later blocking call would set the promise a second time and throw.
    thread_hack::blocking_scope::install({});
    // It is then about to join the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Waiter;
  }

  static bool IsFreeElsewhere(CFairLock& Lock) {
    return std::async(std::launch::async,
                      [&] { return std::unique_lock(Lock, std::try_to_lock).owns_lock(); })
        .get();
  }

  static inline std::promise<void> Waiting;
  std::atomic<bool> bHas = false;
  std::promise<void> UnlockNow;
  // Initialised from `UnlockNow`, which therefore has to be declared before it.
  const std::shared_future<void> Unlock = UnlockNow.get_future().share();
};

TEST_F(LockWithATurn, IsKeptForItsHolderWhileItComesBackAndThenGoesToTheWaiter) {
  // The turn lasts an hour, and the lock is kept for one second for a holder that is away.
  CFairLock Lock(Long, std::chrono::seconds(1));
  Lock.lock();
  auto Waiter = StartWaiter(Lock);
  for (int i = 0; i < 100; ++i) {
    Lock.unlock();
    ASSERT_TRUE(Lock.try_lock());
  }
  EXPECT_FALSE(IsFreeElsewhere(Lock));
  EXPECT_FALSE(bHas);
  Lock.unlock();
  // Its holder stays away, so the waiter has it after a while.
  while (!bHas) std::this_thread::yield();
  EXPECT_FALSE(Lock.try_lock());
  UnlockNow.set_value();
  EXPECT_TRUE(Waiter.get());
  EXPECT_TRUE(IsFreeElsewhere(Lock));
}

TEST_F(LockWithATurn, GoesToTheWaiterOnceTheTurnIsOverThoughItsHolderComesBackAtOnce) {
  CFairLock Lock(std::chrono::milliseconds(1), Long);
  Lock.lock();
  auto Waiter = StartWaiter(Lock);
  // Ends when the lock is refused to its former holder. The hour for which it could be kept does
  // not help once the turn of 1 ms is over.
  do Lock.unlock();
  while (Lock.try_lock());
  UnlockNow.set_value();
  EXPECT_TRUE(Waiter.get());
  EXPECT_TRUE(IsFreeElsewhere(Lock));
}

TEST_F(LockWithATurn, IsFreeOnceItsOnlyWaiterGivesUp) {
  CFairLock Lock(Long, Long);
  Lock.lock();
  std::atomic<bool> bCancel = false;
  auto Waiter = StartWaiter(Lock, &bCancel);
  // Unlocked, but still within the holder's turn. With the waiter gone there is nobody to keep it
  // from, so a third thread gets it without waiting out the hour.
  Lock.unlock();
  bCancel = true;
  EXPECT_FALSE(Waiter.get());
  EXPECT_TRUE(IsFreeElsewhere(Lock));
}

}  // namespace
