#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Simulation/Reader.h"
#include "Simulation/SimulState.h"

/// The run loop: replays the bars or ticks of all instruments in time order, with the day ends and the margin
/// calls. Among equal times the instrument just dispatched goes on, and waiting records leave as they
/// arrived.
template <class T>
class CSimulThread {
public:
  /// Opens the price files.
  explicit CSimulThread(std::shared_ptr<ISimulState> pState);

  void RunInline() { Run(false); }
  void RunOnWorker();

private:
  struct CSource {
    std::unique_ptr<ISimulDispatcher<T>> pDispatcher;
    std::unique_ptr<CReader<T>> pReader;
    const T* pRecord = nullptr;  ///< The reader's own: read, and not dispatched yet.
  };

  /// The place in the queue of one instrument's record.
  struct CWaiting {
    /// Without a branch, which the heap could not predict.
    bool IsBefore(const CWaiting& Other) const { return Time < Other.Time + (Arrival < Other.Arrival); }

    std::uint64_t Time;
    std::uint64_t Arrival;
    int Ticker;
  };

  void Run(bool bLocked);
  void Merge(bool bLocked);
  /// False, with nothing done, if a stop request came while it waited.
  bool EndDay(unsigned Day);
  CWaiting Arrive(int Ticker);
  /// Takes the earliest record out of the queue, in exchange for a later one, and returns its instrument.
  int ExchangeEarliest(CWaiting Later);
  int TakeEarliest();
  void CallMargin(const CSimpleTime& Time);

  const std::shared_ptr<ISimulState> pState;
  std::vector<CSource> Sources;   ///< By instrument.
  std::vector<CWaiting> Pending;  ///< A heap, the earliest on top.
  std::uint64_t NumArrivals = 0;
};
