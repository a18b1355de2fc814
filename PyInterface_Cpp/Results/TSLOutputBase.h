/// The Python types of result measures and position functors.
#pragma once

#include <Python.h>

#include <memory>

#include "PyInterface_Cpp/Bridge/ObjWrapper.h"
#include "Simulation/Functor.h"

DECLARE_PY_TYPE(std::shared_ptr<ISimulOutput>);
DECLARE_PY_TYPE(std::shared_ptr<IPositionFunctor<double>>);

inline const auto& Py2SPOutput(PyObject* O) { return GetT<std::shared_ptr<ISimulOutput>>(O); }
inline const auto& Py2SPPriceFunctor(PyObject* O) {
  return GetT<std::shared_ptr<IPositionFunctor<double>>>(O);
}
