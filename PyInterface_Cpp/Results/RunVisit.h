#pragma once

#include <Python.h>

#include <memory>
#include <optional>

#include "PyInterface_Cpp/Bridge/PyLock.h"
#include "Simulation/Output.h"
#include "Simulation/StateLock.h"

/// Lets a measure read the simulation or the market data that it was made for, whoever is asking: that run
/// itself, the host, or another run that names the measure.
template <class TPart>
class CRunVisit {
public:
  /// Raises `GoneText` if the part no longer exists.
  CRunVisit(const std::weak_ptr<TPart>& wpPart, const char* GoneText) : pPart(wpPart.lock()) {
    if (!pPart) throw CGoneRunError(GoneText);
    if (pPart->pStateLock->IsHeld()) return;

    // Two runs may name each other's measures, so neither may wait for the other with its own lock held,
    // unless it holds `GetterMutex`, as a day end that reads another run does, so that it is seen whole.
    if (CStateLock* pVisitor = CRunGuard::Innermost(); pVisitor && !GetterMutex->IsHeld())
      Pause.emplace(*pVisitor);
    Guard.emplace(pPart->pStateLock);
    // An inline run is kept still by the interpreter lock alone, which a worker's day end does not have.
    if (pPart->pStateLock->bRunning) InterpreterLock.emplace();
  }

  const TPart& operator*() const { return *pPart; }
  const TPart* operator->() const { return pPart.get(); }

private:
  const std::shared_ptr<TPart> pPart;
  std::optional<CFairLock::CPause> Pause;
  std::optional<CRunGuard> Guard;
  std::optional<py_gil_lock> InterpreterLock;
};
