/// The Python type "CSimulation": the host's handle of one backtest or portfolio simulation.
#pragma once

#include <Python.h>

#include <memory>

#include "PyInterface_Cpp/Bridge/ObjWrapper.h"
#include "Simulation/SimulBase.h"

DECLARE_PY_TYPE(std::shared_ptr<CSimulation>);

/// The pointer inside a "CSimulation", which is empty after `Clear`. Any Python code may call that, so copy
/// the pointer before running some or waiting for a lock.
inline const std::shared_ptr<CSimulation>& Py2Simul(PyObject* O) {
  return GetT<std::shared_ptr<CSimulation>>(O);
}

/// The measures of a dictionary {name: "ISimulOutput"}. Takes the interpreter lock.
TOutputs ExtractOutput(const py_dict& Outputs);
