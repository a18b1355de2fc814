#include "thread_hack.h"

#include <algorithm>
#include <list>
#include <mutex>

#include "Simulation/Check.h"
#include "Simulation/Immortal.h"

namespace thread_hack {
namespace {

using TFunList = std::list<std::shared_ptr<thread::TFun>>;

/// The functions of the threads that have not ended yet.
CImmortal<TFunList> RunningThreadFuns;
CImmortal<mutex> RunningThreadFunsMutex;

void Forget(const thread::TFun* pFun) {
  // Destroying a function can take long and can take other locks, so it happens after ours is released.
  TFunList Ended;
  const std::lock_guard Lock(*RunningThreadFunsMutex);
  const auto Entry = std::ranges::find(*RunningThreadFuns, pFun, &std::shared_ptr<thread::TFun>::get);
  if (Entry != RunningThreadFuns->end()) Ended.splice(Ended.end(), *RunningThreadFuns, Entry);
}

void* ThreadFun(void* Data) {
  CHECK_INVARIANT(Data);
  const auto* pFun = static_cast<const thread::TFun*>(Data);
  (*pFun)();
  Forget(pFun);
  return nullptr;
}

}  // namespace

mutex::mutex() {
  const int Res = pthread_mutex_init(&Mutex, nullptr);
  CHECK_INVARIANT(!Res);
}

mutex::~mutex() { pthread_mutex_destroy(&Mutex); }

void mutex::lock() {
  const int Res = pthread_mutex_lock(&Mutex);
  CHECK_INVARIANT(!Res);
}

void mutex::unlock() {
  const int Res = pthread_mutex_unlock(&Mutex);
  CHECK_INVARIANT(!Res);
}

thread::~thread() {
  if (Handle) pthread_detach(*Handle);
}

void thread::start() {
  CHECK_INVARIANT(pFun);
  {
    const std::lock_guard Lock(*RunningThreadFunsMutex);
    RunningThreadFuns->push_back(pFun);
  }
  pthread_t NewHandle;
  const int Res = pthread_create(&NewHandle, nullptr, ThreadFun, pFun.get());
  if (Res) Forget(pFun.get());
  // The host can launch more runs than the system has threads for.
  CHECK_INPUT(!Res);
  Handle = NewHandle;
}

int thread::join() {
  CHECK_INVARIANT(Handle);
  const blocking_scope Blocking;
  const int Res = pthread_join(*Handle, nullptr);
  if (!Res) Handle.reset();
  return Res;
}

}  // namespace thread_hack
