/// The C++ exceptions that `PyEntry` turns into Python errors of their own kind.
#pragma once

#include <Python.h>

#include <stdexcept>
#include <string>

#include "Simulation/Check.h"

/// A Python error is pending on this thread. Whoever catches it must raise, fetch or clear that error.
class CPyError : public std::exception {
public:
  const char* what() const noexcept override { return "Python error"; }
};

/// A Python value of the wrong kind: `TypeError` with the failed check's text.
class CPyTypeError : public std::runtime_error {
public:
  using runtime_error::runtime_error;
};

/// The base of the errors that have a Python exception type of their own: see `CTypedError`.
class CError : public std::runtime_error {
public:
  using runtime_error::runtime_error;

  /// Makes this error the pending Python exception.
  virtual void Raise() const = 0;
};

/// Throws `CPyError`, after a call into Python has failed.
[[noreturn, gnu::cold]] void ThrowPyError();

/// Sets a Python error of the given type, such as `PyExc_ValueError`, and throws `CPyError`.
[[noreturn, gnu::cold]] void ThrowPyError(PyObject* Type, const std::string& Text);

/// Throws `CPyError` if a Python error is pending.
inline void AssertNoPyError() {
  if (PyErr_Occurred()) ThrowPyError();
}

/// Passes on what a Python function returned, unless it is the negative number that reports a failure.
template <class TStatus>
TStatus CheckedStatus(TStatus Status) {
  if (Status < 0) ThrowPyError();
  return Status;
}

namespace Check {
/// Throws a `CPyTypeError` whose message is exactly `Text`.
[[noreturn, gnu::cold]] void FailArg(const char* Text);
}  // namespace Check

/// A Python value of the wrong kind makes it fail. Python sees a TypeError.
#define CHECK_ARG(Condition, ...) \
  ((Condition) ? void() : Check::FailArg(CHECK_TEXT(__VA_ARGS__ __VA_OPT__(, ) #Condition, )))
