#include "Simulation/SimulBase.h"

#include <optional>

#include "Simulation/SimulThread.h"
#include "Simulation/Worker.h"

namespace {

template <class T>
void Run(const std::shared_ptr<ISimulState>& pState, CWorker* pWorker) {
  auto pLoop = std::make_shared<CSimulThread<T>>(pState);
  if (pWorker)
    pWorker->Start([pLoop = std::move(pLoop)] { pLoop->RunOnWorker(); });
  else
    pLoop->RunInline();
}

}  // namespace

CSimulation::CSimulation(std::shared_ptr<ISimulState> pRunState)
    : pStateLock(pRunState->pStateLock),
      pState(std::move(pRunState)),
      pWorker(std::make_shared<CWorker>(pStateLock)) {}

void CSimulation::Launch(bool bThread) {
  // A script may drop the handle, so nothing of it is used from here on.
  const auto pRun = pState;
  const auto pRunWorker = bThread ? pWorker : nullptr;

  // Were the lock waited for again, another thread could see the run launched and find no worker to stop.
  std::optional<CRunGuard> UntilWorkerExists;
  if (bThread) UntilWorkerExists.emplace(pRun->pStateLock);
  pRun->Start();
  try {
    (pRun->bHasTickData ? Run<CTick> : Run<CBar>)(pRun, pRunWorker.get());
  } catch (const std::exception& Error) {
    PrintLine(Error.what());
    pRun->Stop(true);
  }
}

void CSimulation::Stop() {
  // Another thread may drop the handle during the wait.
  const auto pRunWorker = pWorker;
  pRunWorker->Stop();
}

std::shared_ptr<CSimulOutput> CSimulation::GetOutput() const {
  const auto pRun = pState;
  const CRunGuard Guard = LockRun(*pRun);
  CHECK_INPUT(pRun->pOutput, "pState && pState->pOutput");
  return pRun->pOutput;
}
