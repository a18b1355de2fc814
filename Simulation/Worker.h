#pragma once

#include <functional>
#include <memory>

#include "Simulation/StateLock.h"

/// The thread of one run. Dropped while it runs, it lets the thread run on.
class CWorker : public std::enable_shared_from_this<CWorker> {
public:
  explicit CWorker(std::shared_ptr<CStateLock> pStateLock) : pStateLock(std::move(pStateLock)) {}

  /// Runs `Work`, and then destroys it, on a new thread. Refused after `StopAllWorkers`.
  void Start(std::function<void()> Work);

  /// Asks the thread to stop and waits for its end; on that thread itself, only asks. Does nothing if there
  /// is no thread. Any number of threads may call it at once.
  void Stop();

  /// Stops and awaits every worker of the process, dropped ones too, and refuses new ones from then on. To be
  /// called before the interpreter shuts down. A worker whose script does not return within a few seconds is
  /// left behind, as Python leaves a daemon thread.
  static void StopAllWorkers();

private:
  /// The thread's last act, which may destroy this object.
  void Retire();

  const std::shared_ptr<CStateLock> pStateLock;
  thread_hack::mutex ThreadMutex;  ///< Held while `pThread` is started or joined.
  std::unique_ptr<thread_hack::thread> pThread;
};
