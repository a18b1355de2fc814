#pragma once

#include <mutex>

#include "PyInterface_Cpp/Results/Formula.h"
#include "PyInterface_Cpp/Results/ResultState.h"
#include "thread_hack.h"

/// A measure that accumulates. The host may read it while a worker drives it, and two runs may share it.
class CStatefulOutput : public ISimulOutput {
public:
  using ISimulOutput::ISimulOutput;

protected:
  /// Guards the measure's own fields. Evaluate operands before taking it: they may wait for a state lock.
  [[nodiscard]] auto LockFields() const { return std::lock_guard(Mutex); }

private:
  mutable thread_hack::mutex Mutex;
};
