/// The Python types of result measures, position functors and conditions. All here needs the interpreter
/// lock.
#pragma once

#include <Python.h>

#include "PyInterface_Cpp/Bridge/ObjWrapper.h"
#include "PyInterface_Cpp/Results/Formula.h"

DECLARE_PY_TYPE(TOutputPtr);
DECLARE_PY_TYPE(TPriceFunctorPtr);
DECLARE_PY_TYPE(TTimeFunctorPtr);
DECLARE_PY_TYPE(TListFunctorPtr);
DECLARE_PY_TYPE(TConditionPtr);

// The pointer inside an object of exactly that type, valid while the object lives.

inline const TOutputPtr& Py2SPOutput(PyObject* O) { return GetT<TOutputPtr>(O); }
inline const TPriceFunctorPtr& Py2SPPriceFunctor(PyObject* O) { return GetT<TPriceFunctorPtr>(O); }
inline const TTimeFunctorPtr& Py2SPTimeFunctor(PyObject* O) { return GetT<TTimeFunctorPtr>(O); }
inline const TListFunctorPtr& Py2SPListFunctor(PyObject* O) { return GetT<TListFunctorPtr>(O); }
inline const TConditionPtr& Py2SPCondition(PyObject* O) { return GetT<TConditionPtr>(O); }

inline bool IsSPOutput(PyObject* O) { return IsType<TOutputPtr>(O); }
inline bool IsSPPriceFunctor(PyObject* O) { return IsType<TPriceFunctorPtr>(O); }
inline bool IsSPCondition(PyObject* O) { return IsType<TConditionPtr>(O); }

inline py_object SPOutput2Py(TOutputPtr pOutput) { return Obj2Py(std::move(pOutput)); }

/// Prepares an operand: a callable one stands for what it returns, and what it raises is thrown. Measures and
/// functors return themselves.
py_object Call(PyObject* O);

/// `Build(O1, O2)`, for the prepared operands.
auto WithOperands(PyObject* O1, PyObject* O2, const auto& Build) {
  const py_object Operand1 = Call(O1), Operand2 = Call(O2);
  return Build(Operand1.get(), Operand2.get());
}
