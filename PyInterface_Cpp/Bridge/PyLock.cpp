#include "PyInterface_Cpp/Bridge/PyLock.h"

#include <pthread.h>

#include <utility>

#include "Simulation/Check.h"
#include "thread_hack.h"

namespace {

void* LetGo() { return py_gil_lock::IsHeld() ? PyEval_SaveThread() : nullptr; }

void TakeBack(void* pState) { PyEval_RestoreThread(static_cast<PyThreadState*>(pState)); }

void DeleteThreadState(void* pState) {
  // An interpreter that shuts down deletes all its thread states itself.
  if (!Py_IsInitialized()) return;
  TakeBack(pState);
  PyThreadState_Clear(static_cast<PyThreadState*>(pState));
  PyThreadState_DeleteCurrent();
}

/// Makes a state for the calling thread, which is deleted when the thread ends.
PyThreadState* NewThreadState() {
  // Unlike a thread-local destructor, a key's does not run on a thread that ends the process.
  static const pthread_key_t Key = [] {
    pthread_key_t NewKey;
    const int Res = pthread_key_create(&NewKey, DeleteThreadState);
    CHECK_INPUT(!Res);
    return NewKey;
  }();

  // The interpreter cannot shut down while we hold its lock, and once it has, its lock is never given up: a
  // worker that comes too late waits here for the process to end.
  PyEval_AcquireLock();
  PyThreadState* pState = PyThreadState_New(PyInterpreterState_Head());
  PyEval_ReleaseLock();
  CHECK_INPUT(pState);
  pthread_setspecific(Key, pState);
  return pState;
}

}  // namespace

bool py_gil_lock::IsHeld() {
  const PyThreadState* pState = pOwnState ? pOwnState : PyGILState_GetThisThreadState();
  return pState && pState == RunningState();
}

void py_gil_lock::Acquire() {
  if (!pOwnState) pOwnState = PyGILState_GetThisThreadState();
  if (!pOwnState) pOwnState = pOuterState = NewThreadState();
  bAcquired = pOwnState != RunningState();
  if (bAcquired) PyEval_RestoreThread(pOwnState);
}

py_gil_release::py_gil_release() : pState(LetGo()) {}

py_gil_release::~py_gil_release() {
  if (pState) TakeBack(pState);
}

void PrepareForWorkers() {
  static bool bPrepared = false;
  if (std::exchange(bPrepared, true)) return;
  PyEval_InitThreads();
  thread_hack::blocking_scope::install({LetGo, TakeBack});
}
