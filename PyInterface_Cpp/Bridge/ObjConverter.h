/// The Python types of times, session tables and trading records. Times, ticks and bars cross as copies; the
/// others share their record with the engine.
#pragma once

#include <Python.h>

#include <memory>

#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "Simulation/Bar.h"
#include "Simulation/Position.h"

DECLARE_PY_TYPE(CTime);
DECLARE_PY_TYPE(TTimeRangePtr);
DECLARE_PY_TYPE(CTick);
DECLARE_PY_TYPE(CBar);
DECLARE_PY_TYPE(std::shared_ptr<const CTransaction>);
DECLARE_PY_TYPE(std::shared_ptr<const CDividend>);
DECLARE_PY_TYPE(std::shared_ptr<const COrder>);
DECLARE_PY_TYPE(std::shared_ptr<const CTrade>);
DECLARE_PY_TYPE(std::shared_ptr<const CPosition>);

/// Nothing in the library hands out ticks: this is for native code of the host.
py_object Obj2Py(const CTick& Tick);

/// Python sees the engine's own records as constant ones.
template <class TRecord>
requires(!std::is_const_v<TRecord> && bWrapped<std::shared_ptr<const TRecord>>) py_object
    Obj2Py(const std::shared_ptr<TRecord>& pRecord) {
  return Obj2Py(std::shared_ptr<const TRecord>(pRecord));
}

// The value inside an object of exactly that type, valid while the object lives. Python code can change a
// time or a bar in place, so copy it before running any or letting go of the interpreter lock.

inline const CTime& Py2Time(PyObject* O) { return GetT<CTime>(O); }
inline const CBar& Py2Bar(PyObject* O) { return GetT<CBar>(O); }
inline const auto& Py2Order(PyObject* O) { return GetT<std::shared_ptr<const COrder>>(O); }
inline const auto& Py2Position(PyObject* O) { return GetT<std::shared_ptr<const CPosition>>(O); }
/// Only native code of the host calls these two, so they would not be in the library if they were inline.
const CTick& Py2Tick(PyObject* O);
const std::shared_ptr<const CTrade>& Py2Trade(PyObject* O);

/// Never null: an object without a table, such as the "Range" of the null time, is refused.
inline const TTimeRangePtr& Py2TimeRange(PyObject* O) {
  const TTimeRangePtr& pRange = GetT<TTimeRangePtr>(O);
  CHECK_INPUT(pRange);
  return pRange;
}

/// None stands for the default table.
inline TTimeRangePtr Py2RelaxedTimeRange(PyObject* O) {
  return O == Py_None ? Types::GetDefaultTimeRange() : Py2TimeRange(O);
}
