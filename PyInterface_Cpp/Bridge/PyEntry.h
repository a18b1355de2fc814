/// The one border between Python and the library. Every export is a call of `PyEntry`, and so is every method
/// and slot, through its thunk:
///
///     PyObject* GetNow(PyObject* Range, int Offset) {
///       return PyEntry([&] { return Obj2Py(CTime(...)); });
///     }
#pragma once

#include <Python.h>

#include <concepts>
#include <type_traits>
#include <variant>

#include "PyInterface_Cpp/Bridge/py_object.h"

/// How an entry comes by the interpreter lock.
enum class ELock {
  TAKE,       ///< An export takes it for the whole call.
  HELD,       ///< The interpreter calls methods and slots with it.
  ON_FAILURE  ///< An export that touches no Python object takes it only to raise an error.
};

/// Inside a `catch` block: makes the exception being handled the pending Python error.
///
/// | thrown | raised |
/// |---|---|
/// | anything, while a Python error is pending | that error, unchanged |
/// | a `CError` | its own exception type |
/// | `CPyTypeError` | `TypeError` with its text |
/// | anything else | `RuntimeError` with its text |
[[gnu::cold]] void RaiseCurrentException() noexcept;

/// Runs `Body` and returns its result: a handle as a new reference, anything else as it is. If it throws,
/// sets the Python error and returns null or 0.
template <ELock Locking = ELock::TAKE, class TBody>
auto PyEntry(TBody&& Body) noexcept {
  using TResult = std::invoke_result_t<TBody>;
  constexpr bool bHandle = std::derived_from<TResult, py_object>;
  using TReturned = std::conditional_t<bHandle, PyObject*, TResult>;

  [[maybe_unused]] const auto Lock = [] {
    if constexpr (Locking == ELock::TAKE)
      return py_gil_lock();
    else if constexpr (Locking == ELock::HELD)
      return py_gil_lock(py_gil_lock::held());
    else
      return std::monostate();
  }();
  try {
    if constexpr (bHandle)
      return py_object(Body()).release();
    else
      return Body();
  } catch (...) {
    RaiseCurrentException();
    return TReturned();
  }
}
