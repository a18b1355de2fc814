/*
 * Rethrows the exception in flight to sort it by type and leaves a matching Python error pending.
 */
#include "PyInterface_Cpp/Bridge/PyEntry.h"

void RaiseCurrentException() noexcept {
  const py_gil_lock Lock;
  if (PyErr_Occurred()) return;
  try {
    // `CError` and `CPyTypeError` derive from `std::exception`, so their handlers must come before
    // its own.
    throw;
  } catch (const CError& Error) {
    // Making the exception object can fail in its turn.
    PyEntry([&] { Error.Raise(); });
  } catch (const CPyTypeError& Error) {
    PyErr_SetString(PyExc_TypeError, Error.what());
  } catch (const std::exception& Error) {
    PyErr_SetString(PyExc_RuntimeError, Error.what());
  } catch (...) {
    PyErr_SetString(PyExc_RuntimeError, "Non-standard exception");
  }
}
