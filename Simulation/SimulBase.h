#pragma once

#include <memory>
#include <string>

#include "Simulation/SimulState.h"

class CWorker;

/// The handle of one run: `SetOutput`, perhaps `RestoreState`, then `Launch`. Any thread may call its
/// methods, which take the state lock themselves where they need it; the parts that it hands out are read
/// under `LockRun`. Dropping it, even in the middle of `Launch` or `Stop`, leaves the run going.
class CSimulation {
public:
  explicit CSimulation(std::shared_ptr<ISimulState> pState);
  virtual ~CSimulation() = default;

  /// Refused while the run is going on.
  virtual void SetOutput(const TOutputs& Outputs, const TEvolutions& Evolutions,
                         const TDistributions& Distributions) {
    pState->SetOutput(Outputs, Evolutions, Distributions);
  }
  /// Call it without the state lock: it takes the locks of the runs that the saved orders come from.
  void RestoreState(const CSimulStateData& Data) { pState->Restore(Data); }

  /// Runs the simulation inline, or starts it on a worker. A failure to prepare or to run it is not thrown:
  /// it ends the run with the error flag.
  void Launch(bool bThread);
  /// Ends a threaded run after the record in progress, and waits for that with the interpreter lock released.
  /// On the worker itself it only asks; without a worker it does nothing.
  void Stop();

  bool bIsLaunched() const { return pState->IsLaunched(); }
  bool bIsRunning() const { return pState->IsRunning(); }
  bool bIsDone() const { return pState->IsDone(); }
  bool bHasError() const { return pState->HasError(); }
  /// Milliseconds.
  unsigned GetElapsed() const { return pState->GetElapsed(); }
  /// Takes the text of the exception that ended the run, if one did.
  std::string PopLog() { return pState->Log.Pop(); }

  const std::shared_ptr<ITickStrategy>& GetStrategy() const { return pState->pStrategy; }
  const std::shared_ptr<CSimulBarData>& GetBarData() const { return pState->pBarData; }
  const std::shared_ptr<CSimulAccount>& GetAccount() const { return pState->pAccount; }
  const std::shared_ptr<CSimulPortfolio>& GetPortfolio() const { return pState->pPortfolio; }
  const std::shared_ptr<CSimulOrderManager>& GetOrder() const { return pState->pOrder; }
  /// Refused before `SetOutput`.
  std::shared_ptr<CSimulOutput> GetOutput() const;

  const std::shared_ptr<CStateLock> pStateLock;

private:
  const std::shared_ptr<ISimulState> pState;
  const std::shared_ptr<CWorker> pWorker;
};
