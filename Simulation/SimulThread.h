#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Simulation/Reader.h"
#include "Simulation/SimulState.h"

/// The run loop: replays the bars or ticks of all instruments in time order, with the day ends and the margin
/// calls. Among equal times the instrument just dispatched goes on, and waiting records leave as they
/// arrived. The strategy steps of one time wait until every instrument's records of that time are in its
/// bars, so that no strategy sees another instrument as it was before; they then run in the order in which
/// their records came. An instrument with several records of one time, and no other instrument's record of
/// that time still to come, takes its step before its next record, as it does on its own.
///
/// Beside finer records, a record of a file of days is known only once its day's session has ended: it comes
/// in then, before the records of that time and after those before it. The orders for its instrument sent
/// since the day began wait for its next record, as they would had it come at midnight.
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
    std::uint64_t Key = 0;       ///< Of that record, in the queue.
    const CTimeRange* pSessions = nullptr;
    bool bOpen = true;         ///< Its file could be opened.
    bool bReadsPrices = true;  ///< See `ISimulState::ReadsPrices`.
    unsigned ReadFrom = 0;     ///< The first day of the run that it is read for.
    bool bStepDue = false;     ///< A record of it waits in `Due` for its strategy step.
    /// Its records at second 0 are of days, and come in when their session ends.
    bool bAtSessionEnd = false;
    bool bHeld = false;        ///< Its day has begun, and its orders wait for the record after this one.
    bool bGaveRecord = false;  ///< It has had a record inside its sessions from the run's first day on.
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
  /// Whether the current record of the instrument, a day's, waits for the end of its session; if so, holds
  /// its orders back from it meanwhile.
  bool WaitsForSessionEnd(int Ticker);
  /// Reads the next record of the instrument. False at the end of its records.
  bool ReadNext(CSource& Source);
  /// At the end of the records, a line in the log for each file that could be opened but gave the run no
  /// record, which is no error.
  void LogFilesWithoutRecords();
  /// Takes the earliest record out of the queue, in exchange for a later one, and returns its instrument.
  int ExchangeEarliest(CWaiting Later);
  int TakeEarliest();
  void CallMargin(const CSimpleTime& Time);
  /// The strategy steps of the records fed since the last ones. False, with the rest left, on a stop request.
  template <class FGoesOn>
  bool TakeSteps(const FGoesOn& GoesOn);

  const std::shared_ptr<ISimulState> pState;
  std::vector<CSource> Sources;   ///< By instrument.
  std::vector<CWaiting> Pending;  ///< A heap, the earliest on top.
  std::uint64_t NumArrivals = 0;
  std::vector<int> Due;  ///< The instruments of the records fed whose strategy steps have not run, in order.
  std::uint64_t DueTime = 0;  ///< The time of those records.
};
