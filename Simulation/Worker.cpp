#include "Simulation/Worker.h"

#include <mutex>
#include <vector>

#include "Simulation/Check.h"
#include "Simulation/Immortal.h"

namespace {

struct CRunningWorkers {
  thread_hack::mutex Mutex;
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
  Running->Workers.reserve(Running->Workers.size() + 1);
  pNewThread->start();
  Running->Workers.push_back(shared_from_this());
  pThread = std::move(pNewThread);
}

void CWorker::Retire() {
  const std::scoped_lock RunningLock(Running->Mutex);
  std::erase(Running->Workers, shared_from_this());
}

void CWorker::Stop() {
  if (pOwnWorker == this) {
    pStateLock->bStop = true;
    return;
  }
  const CFairLock::CPause Pause(*pStateLock);
  const thread_hack::blocking_scope Blocking;
  const std::scoped_lock ThreadLock(ThreadMutex);
  if (!pThread) return;
  pStateLock->bStop = true;
  pThread->join();
  pThread.reset();
}

void CWorker::StopAllWorkers() {
  std::vector<std::shared_ptr<CWorker>> Workers;
  {
    const std::scoped_lock RunningLock(Running->Mutex);
    Running->bExiting = true;
    Workers = Running->Workers;
  }
  // All are asked first, so that none works on while another is awaited.
  for (const auto& pWorker : Workers) pWorker->pStateLock->bStop = true;
  for (const auto& pWorker : Workers) pWorker->Stop();
}
