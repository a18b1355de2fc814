/*
 * Runs work on a thread of its own and keeps a process-wide list that owns the workers until their
 * work is done. A worker enters the list in Start and leaves it in Retire, on its own thread. Stop
 * requests go through the flag in the run's lock. Where both mutexes are needed, ThreadMutex is
 * taken before the list's.
 */
#include "Simulation/Worker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Simulation/Check.h"
#include "Simulation/Immortal.h"

namespace {

constexpr std::chrono::seconds PatienceAtExit(5);

struct CRunningWorkers {
  thread_hack::mutex Mutex;
  std::condition_variable_any Retired;
  std::vector<std::shared_ptr<CWorker>> Workers;
  bool bExiting = false;
};

CImmortal<CRunningWorkers> Running;
thread_local const CWorker* pOwnWorker = nullptr;

}  // namespace

void CWorker::Start(std::function<void()> Work) {
  auto pNewThread = std::make_unique<thread_hack::thread>(
      std::make_shared<thread_hack::thread::TFun>([this, Work = std::move(Work)]() mutable {
        pOwnWorker = this;
        Work();
        // The thread object may live on for long, and must not keep the run alive.
        Work = nullptr;
        Retire();
      }));

  const std::scoped_lock ThreadLock(ThreadMutex);
  const std::scoped_lock RunningLock(Running->Mutex);
  CHECK_INPUT(!Running->bExiting, "!bExiting");
  // Room is made first, so that listing the worker cannot run out of memory once its thread is
  // going.
  Running->Workers.reserve(Running->Workers.size() + 1);
  // However short the work, Retire waits for the list's mutex held here, so it cannot look for the
  // worker before it is listed.
  pNewThread->start();
  Running->Workers.push_back(shared_from_this());
  pThread = std::move(pNewThread);
}

void CWorker::Retire() {
  const std::scoped_lock RunningLock(Running->Mutex);
  // The temporary pointer may be the last one and destroy this object here, so what follows
  // touches only the global list.
  std::erase(Running->Workers, shared_from_this());
  Running->Retired.notify_all();
}

void CWorker::Stop() {
  // A thread that joined itself would wait forever.
  if (pOwnWorker == this) {
    pStateLock->bStop = true;
    return;
  }
  // The caller may be the script of another run, whose measures this worker is waiting to read.
  const CFairLock::CPause Pause(CRunGuard::Innermost() ? *CRunGuard::Innermost() : *pStateLock);
  const thread_hack::blocking_scope Blocking;
  const std::scoped_lock ThreadLock(ThreadMutex);
  // A second caller gets past the mutex once the first has joined, and finds no thread.
  if (!pThread) return;
  pStateLock->bStop = true;
  pThread->join();
  pThread.reset();
}

void CWorker::StopAllWorkers() {
  const thread_hack::blocking_scope Blocking;
  std::unique_lock RunningLock(Running->Mutex);
  Running->bExiting = true;
  // The copy keeps workers alive after they leave the list, so that they can still be joined.
  std::vector<std::shared_ptr<CWorker>> Workers = Running->Workers;
  for (const auto& pWorker : Workers) pWorker->pStateLock->bStop = true;

  Running->Retired.wait_for(RunningLock, PatienceAtExit, [] { return Running->Workers.empty(); });
  std::erase_if(Workers,
                [](const auto& pWorker) { return std::ranges::count(Running->Workers, pWorker) > 0; });
  // Stop takes ThreadMutex, which Start may hold while it waits for this mutex: keeping it could
  // deadlock.
  RunningLock.unlock();
  for (const auto& pRetired : Workers) pRetired->Stop();
}
