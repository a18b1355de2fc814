/// The interpreter lock.
#pragma once

#include <Python.h>

/// Holds the interpreter lock for a scope, on any thread, whether or not that thread holds it already. Nested
/// scopes cost a comparison. A worker gets its Python thread state at its first scope and keeps it for life.
class py_gil_lock {
public:
  /// Selects the form for functions that only the interpreter calls, which it does with the lock held.
  struct held {};

  py_gil_lock() {
    if (!IsKnownHeld()) [[unlikely]]
      Acquire();
    bLocked = true;
  }
  explicit py_gil_lock(held) {
    pOwnState = RunningState();
    bLocked = true;
  }
  ~py_gil_lock() {
    bLocked = bWasLocked;
    pOwnState = pOuterState;
    if (bAcquired) PyEval_SaveThread();
  }
  py_gil_lock(const py_gil_lock&) = delete;
  py_gil_lock& operator=(const py_gil_lock&) = delete;

  /// True only if the calling thread holds the lock. Outside every scope it may be false all the same.
  static bool IsKnownHeld() { return pOwnState && pOwnState == RunningState(); }

  /// Whether the calling thread holds the lock.
  static bool IsHeld();

  /// Whether the calling thread is inside a scope. It may have let go of the lock since.
  [[gnu::tls_model("initial-exec")]] static inline constinit thread_local bool bLocked = false;

private:
  static PyThreadState* RunningState() { return __atomic_load_n(&_PyThreadState_Current, __ATOMIC_RELAXED); }
  void Acquire();

  /// The calling thread's state, for as long as it is sure to exist.
  [[gnu::tls_model("initial-exec")]] static inline constinit thread_local PyThreadState* pOwnState = nullptr;

  PyThreadState* pOuterState = pOwnState;
  bool bWasLocked = bLocked;
  bool bAcquired = false;
};

/// Lets other Python threads run for a scope. Does nothing on a thread that does not hold the lock.
class py_gil_release {
public:
  py_gil_release();
  ~py_gil_release();
  py_gil_release(const py_gil_release&) = delete;
  py_gil_release& operator=(const py_gil_release&) = delete;

private:
  void* pState;
};

/// Readies the interpreter for workers, and has every `thread_hack::blocking_scope` let go of its lock.
/// Called with the lock held, when the first Python type is built: no run can be launched before that.
void PrepareForWorkers();
