/*
 * Checks that a simulation on a worker thread gives the same results as an inline one, and that it
 * can be queried, stopped and dropped while it works. The tests put their strategy into `Step`,
 * launch, and then compare fills, step counts or the end state. The fixture holds the lock `Held`
 * for the whole of a test, so a worker that asks for it stays inside its first step until it is
 * stopped. `NumSteps` is shared by a test's runs and has to be reset between them.
 */
#include "Simulation/Worker.h"

#include <future>
#include <latch>
#include <thread>

#include "tests/engine/Runs.h"

namespace {

class Worker : public testing::Test {
protected:
  // With a `Period` of 7 the prices climb from 50 to 56 and then fall back to 50.
  static std::vector<double> Zigzag(int Period) {
    std::vector<double> Prices;
    for (int i = 0; i < 1000; ++i) Prices.push_back(50 + i % Period);
    return Prices;
  }

  // Polls without asking for a stop, so an end seen here came from the run itself.
  static void AwaitEnd(const CSimulation& Run) {
    while (!Run.bIsDone()) std::this_thread::yield();
  }

  /// Launches a run whose worker waits in its first step for `Held`, until it is stopped.
  void LaunchBlocked(CRun& Run) {
    std::promise<void> Entered;
    Run.Strategy().Step = [this, &Entered, pLock = Run.pStateLock](int) {
      ++NumSteps;
      // Moving the promise into a temporary of the worker lets `Entered` go out of scope as soon
      // as the wait below returns, even if `set_value` is still finishing.
      std::promise(std::move(Entered)).set_value();
      EXPECT_FALSE(pLock->AcquireUnlessStopped(Held));
    };
    // Taken before the launch, as the worker moves the promise away.
    const auto HasEntered = Entered.get_future();
    Run.Launch(true);
    HasEntered.wait();
  }

  const CTempFolder Folder;
  const CSimulOptions Options = OptionsWithFiles(Folder, {DailyBars(Zigzag(7)), DailyBars(Zigzag(11))});
  CFairLock Held;
  const std::lock_guard<CFairLock> Holder{Held};
  int NumSteps = 0;
};

TEST_F(Worker, GivesTheResultsOfAnInlineRunWhileItIsQueried) {
  const auto Fills = [&](bool bThread) {
    CRun Run(Options);
    Run.Strategy().Step = [&](int Ticker) {
      if (Run.Now(Ticker).Day % 3 == 0)
        Run.GetPortfolio()->SetOrderPositionStrategy(Run.Buy(Run.Now(Ticker).Day % 2 ? 10 : -15, Ticker), 4,
                                                     2, 3, nullptr);
    };
    Run.Launch(bThread);
    while (!Run.bIsDone()) {
      // The three figures below must belong to the same moment, so the worker may not take a step
      // between reading them.
      const CRunGuard Guard = LockRun(Run);
      const CSimulAccount& Account = *Run.GetAccount();
      EXPECT_NEAR(Account.GetNAV(), 100000 + Account.GetRealizedPL() + Run.GetPortfolio()->GetUnrealizedPL(),
                  1e-6);
    }
    Run.Stop();

    std::vector<std::tuple<unsigned, int, double>> Result;
    for (const auto& pPosition : Run.GetPortfolio()->GetPositions())
      for (const auto& pTrade : pPosition->Trades) {
        EXPECT_EQ(pTrade->pOrder->pStateLock, pPosition->pStateLock);
        Result.emplace_back(pTrade->Time.Day, pTrade->GetNumShares(), pTrade->FillPrice);
      }
    // Keeps the comparison of the two runs from passing on empty or nearly empty lists.
    EXPECT_GT(Result.size(), 500U);
    return std::pair(Result, Run.NAVCurve());
  };
  EXPECT_EQ(Fills(true), Fills(false));
}

TEST_F(Worker, CanBeQueriedAndStoppedFromTwoThreadsWhileItWaits) {
  CRun Run(Options);
  LaunchBlocked(Run);
  EXPECT_THAT(Run.NAVCurve(), testing::IsEmpty());
  EXPECT_TRUE(Run.bIsRunning());

  const auto Stop = [&] {
    Run.Stop();
    EXPECT_TRUE(Run.bIsDone() && !Run.bHasError());
  };
  // Declared after `Run` and `Stop`, so it is joined before either is destroyed.
  const std::jthread Other(Stop);
  Stop();
  EXPECT_EQ(NumSteps, 1);
  EXPECT_THAT(Run.NAVCurve(), testing::IsEmpty()) << "a stop skips the day end";
}

TEST_F(Worker, StopsItselfButAnInlineRunDoesNot) {
  for (const bool bThread : {true, false}) {
    CRun Run(Options);
    NumSteps = 0;
    Run.Strategy().Step = [&](int) {
      if (++NumSteps == 3) Run.Stop();
    };
    Run.Launch(bThread);
    AwaitEnd(Run);
    Run.Stop();
    // Two files of 1000 bars make 2000 steps. The inline run goes through them all despite the
    // stop asked for in its third.
    EXPECT_EQ(NumSteps, bThread ? 3 : 2000);
  }
}

TEST_F(Worker, OutlivesItsHandleAndDestroysTheStrategyUnlocked) {
  struct CLastWords : CStepStrategy {
    ~CLastWords() override { bLocked.set_value(pLock->IsHeld()); }

    // A reference of its own, so that the lock can still be asked when the run is gone.
    std::shared_ptr<CStateLock> pLock;
    std::promise<bool> bLocked;
  };
  for (const bool bThread : {true, false}) {
    auto pRun = std::make_unique<CRun>(BacktestFactory(Options, std::make_shared<CLastWords>()));
    auto& Strategy = static_cast<CLastWords&>(pRun->Strategy());
    auto bLocked = Strategy.bLocked.get_future();
    std::latch Launched(1);
    Strategy.pLock = pRun->pStateLock;
    NumSteps = 0;
    Strategy.Step = [&](int) {
      ++NumSteps;
      // The handle may not be destroyed while the test thread is still inside `pRun->Launch`. An
      // inline run must skip this wait, as the count goes down only after `Launch` returns.
      if (bThread) Launched.wait();
      pRun.reset();
    };
    pRun->Launch(bThread);
    Launched.count_down();
    // Waits for the strategy's destructor, so the worker is through with the locals captured above
    // before they go out of scope.
    EXPECT_FALSE(bLocked.get());
    EXPECT_EQ(NumSteps, 2000);
  }
}

TEST_F(Worker, AllAreStoppedAtExitAndNoneStartsAfterwards) {
  const auto Exit = [&] {
    // A weak pointer shows whether the strategy was destroyed without keeping it alive.
    std::weak_ptr<ITickStrategy> wpDropped;
    {
      CRun Dropped(Options);
      wpDropped = Dropped.GetStrategy();
      LaunchBlocked(Dropped);
    }
    // Has to end a worker whose handle is gone and which is still waiting for `Held`.
    CWorker::StopAllWorkers();
    CRun Late(Options);
    Late.Launch(true);
    std::_Exit(wpDropped.expired() && Late.bHasError() ? 0 : 1);
  };
  EXPECT_EXIT(Exit(), testing::ExitedWithCode(0), "");
}

}  // namespace
