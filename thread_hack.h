/// Threads and plain locks, over POSIX threads.
#pragma once

#include <pthread.h>

#include <functional>
#include <memory>
#include <optional>

namespace thread_hack {

/// A lock that is not recursive, for short stretches that call no script.
class mutex {
public:
  mutex();
  ~mutex();
  mutex(const mutex&) = delete;
  mutex& operator=(const mutex&) = delete;

  void lock();
  void unlock();

private:
  pthread_mutex_t Mutex;
};

/// Runs one function on a new thread. Destroyed before it was joined, it lets the thread run on.
class thread {
public:
  using TFun = std::function<void()>;

  explicit thread(std::shared_ptr<TFun> pFun) : pFun(std::move(pFun)) {}
  ~thread();
  thread(const thread&) = delete;
  thread& operator=(const thread&) = delete;

  /// Starts the thread, which keeps the function alive until it has returned.
  void start();

  /// Waits for the thread to end, inside a `blocking_scope`. Returns 0, or the error number of the wait.
  int join();

private:
  std::shared_ptr<TFun> pFun;
  std::optional<pthread_t> Handle;  ///< Set from `start` until a successful `join`.
};

/// Surrounds every wait for another thread. That thread may need the interpreter lock to get on, so the
/// waiting thread lets go of it meanwhile, through hooks that keep the engine free of Python.
class blocking_scope {
public:
  struct hooks {
    void* (*Begin)();          ///< Returns null if the calling thread had nothing to let go of.
    void (*End)(void* Token);  ///< Takes back what `Begin` let go of.
  };

  /// Called once, before any thread is started.
  static void install(hooks NewHooks) { Hooks = NewHooks; }

  blocking_scope() : Token(Hooks.Begin ? Hooks.Begin() : nullptr) {}
  ~blocking_scope() {
    if (Token) Hooks.End(Token);
  }
  blocking_scope(const blocking_scope&) = delete;
  blocking_scope& operator=(const blocking_scope&) = delete;

private:
  static inline constinit hooks Hooks{};
  void* Token;
};

}  // namespace thread_hack
