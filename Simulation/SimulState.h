#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Simulation/Account.h"
#include "Simulation/Print.h"
#include "Simulation/SimulOptions.h"

/// A text that one thread appends to while another takes it.
class CLog {
public:
  /// One line at once, so that a host that takes the text meanwhile never gets part of it.
  template <class... TValues>
  void Line(const TValues&... Values) {
    std::string Whole = Concat(Values..., '\n');
    const std::lock_guard Lock(Mutex);
    Text += Whole;
  }

  std::string Pop() {
    const std::lock_guard Lock(Mutex);
    return std::exchange(Text, {});
  }

private:
  thread_hack::mutex Mutex;
  std::string Text;
};

/// Consumes the bars or ticks of one instrument. It must not outlive its state.
template <class T>
class ISimulDispatcher {
public:
  virtual ~ISimulDispatcher() = default;
  /// Hands the record to the instrument's bars, order book and position. True if the strategy is to see it:
  /// the run loop calls `Step` once the records of that time of the other instruments are in their bars.
  virtual bool Feed(const T& Record) = 0;
  /// Calls the strategy on the records fed so far.
  virtual void Step() {}
  /// A record on its own, with its step.
  void Tick(const T& Record) {
    if (Feed(Record)) Step();
  }
};

/// Everything that one run consists of. Its handle and its worker share it. The flags, the timing and the log
/// may be used by any thread, the rest under the state lock.
class ISimulState {
public:
  ISimulState(const CSimulOptions& Options, std::shared_ptr<ITickStrategy> pStrategy);
  virtual ~ISimulState();

  /// Asked after every record.
  virtual bool IsMarginCall() const { return pAccount->IsMarginCall(); }
  virtual std::unique_ptr<ISimulDispatcher<CBar>> MakeBarDispatcher(int Ticker) = 0;
  virtual std::unique_ptr<ISimulDispatcher<CTick>> MakeTickDispatcher(int Ticker) = 0;
  /// The first and the last day to read from the instrument's file.
  virtual unsigned GetTickerBegin(int Ticker) = 0;
  virtual unsigned GetTickerEnd(int /*Ticker*/) const { return LastDay; }
  /// Whether the run reads the instrument for its prices, so that a file that gives it none is worth a line
  /// in the log. Asked after `GetTickerBegin`.
  virtual bool ReadsPrices(int /*Ticker*/) const { return true; }
  /// The day-end step, given the day that has ended.
  virtual void PostDayEnd(unsigned Day);
  /// After the last day end of a run that has come to the end of its records: not after a stop or an error.
  virtual void PostRun() {}

  /// Replaces the result container. Refused while the run is going on. Takes the state lock.
  void SetOutput(const TOutputs& Outputs, const TEvolutions& Evolutions, const TDistributions& Distributions);
  /// Replays a saved state into one that has not traded and is not running. An item that is refused leaves
  /// those before it applied. Takes the state lock.
  void Restore(const CSimulStateData& Data);

  /// Begins the run, once only and after `SetOutput`. Takes the state lock.
  void Start();
  void Stop(bool bError);
  bool IsLaunched() const { return Phase != CREATED; }
  bool IsRunning() const { return Phase == RUNNING; }
  bool IsDone() const { return Phase >= DONE; }
  bool HasError() const { return Phase == FAILED; }
  /// Milliseconds from `Start` to `Stop`, or to now; 0 before `Start`.
  std::uint32_t GetElapsed() const;

  CLog Log;
  const std::vector<CTickerInfo> Tickers;
  const unsigned FirstDay;
  const unsigned LastDay;
  const bool bHasTickData;

  const std::shared_ptr<CSimulBarData> pBarData;
  const std::shared_ptr<CStateLock> pStateLock;
  const std::shared_ptr<CSimulPortfolio> pPortfolio;
  const std::shared_ptr<CSimulAccount> pAccount;
  const std::shared_ptr<CSimulOrderManager> pOrder;
  std::shared_ptr<CSimulOutput> pOutput;           ///< Null until `SetOutput`.
  const std::shared_ptr<ITickStrategy> pStrategy;  ///< May be null.

private:
  enum EPhase { CREATED, RUNNING, DONE, FAILED };

  unsigned RestoredDay = 0;  ///< The last day of the run that this one resumes.
  std::atomic<EPhase> Phase = CREATED;
  std::atomic<std::uint32_t> StartMs = 0;
  std::atomic<std::uint32_t> ElapsedMs = 0;
};
