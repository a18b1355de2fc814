#include "Simulation/SimulThread.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <type_traits>

#include "Simulation/SessionBars.h"

// While others wait, a run keeps it for a turn of a thousand strategy steps or so rather than handing it
// over, and the interpreter lock with it, at every step. A run that does not come back for it within a
// millisecond lets the next one in.
CImmortal<CFairLock> GetterMutex(std::chrono::milliseconds(5), std::chrono::milliseconds(1));

namespace {

/// The place of a record in time. Seconds count double, so that a day's record that comes in at its session's
/// end goes before the records of that second.
std::uint64_t SortKey(const CSimpleTime& Time) {
  return std::uint64_t{Time.Day} << 32 | std::uint64_t{Time.Seconds} << 1 | 1;
}

std::uint64_t SessionEndKey(unsigned Day, const CTimeRange& Sessions) {
  const unsigned WeekDay = Types::WeekDay(Day);
  // A record of a closed day is known once the day is over.
  const unsigned End = Sessions.SessionLength(WeekDay) ? Sessions.WeekDayEnd[WeekDay] : SecondsPerDay;
  return std::uint64_t{Day} << 32 | std::uint64_t{End} << 1;
}

}  // namespace

template <class T>
CSimulThread<T>::CSimulThread(std::shared_ptr<ISimulState> pRunState) : pState(std::move(pRunState)) {
  const CRunGuard Guard = LockRun(*pState);
  const int NumTickers = static_cast<int>(pState->Tickers.size());
  PrintLine(NumTickers, " files.");

  const std::size_t BlockSize = CBlockFile::BlockSizeAmong(NumTickers);
  Sources.resize(NumTickers);
  Pending.reserve(NumTickers);
  Due.reserve(2 * NumTickers);
  for (int Ticker = 0; Ticker < NumTickers; ++Ticker) {
    const CTickerInfo& Info = pState->Tickers[Ticker];
    const unsigned Begin = pState->GetTickerBegin(Ticker);
    const unsigned End = pState->GetTickerEnd(Ticker);
    CSource& Source = Sources[Ticker];
    Source.pSessions = Info.TimeRange.get();
    Source.bReadsPrices = pState->ReadsPrices(Ticker);
    Source.ReadFrom = std::max(Begin, pState->FirstDay);
    if constexpr (std::is_same_v<T, CBar>) {
      Source.pDispatcher = pState->MakeBarDispatcher(Ticker);
      Source.pReader = std::make_unique<CReader<CBar>>(Info.TimeRange, Ticker, Begin, End, Info.LastBar,
                                                       Info.Path, BlockSize);
      // The run goes on without its records, as without a day that the file lacks, but says why.
      Source.bOpen = Source.pReader->IsOpen();
      if (!Source.bOpen) pState->Log.Line("Cannot open the price file ", Info.Path);
    } else {
      Source.pDispatcher = pState->MakeTickDispatcher(Ticker);
      Source.pReader = std::make_unique<CReader<CTick>>(
          Ticker, Begin, End, pState->pBarData->GetPipsPerUnit(Ticker), Info.Path, BlockSize);
    }
  }
  if constexpr (std::is_same_v<T, CBar>) {
    // Among files of days alone, each record comes in at its own time, as it always has.
    const auto HoldsDays = [&](int Ticker) { return pState->pBarData->HasDayRecords(Ticker); };
    const auto IsRead = [&](int Ticker) { return Sources[Ticker].bOpen; };
    bool bFiner = false;
    for (int Ticker = 0; Ticker < NumTickers; ++Ticker) bFiner |= IsRead(Ticker) && !HoldsDays(Ticker);
    for (int Ticker = 0; Ticker < NumTickers; ++Ticker)
      Sources[Ticker].bAtSessionEnd = bFiner && IsRead(Ticker) && HoldsDays(Ticker);
  }
}

template <class T>
void CSimulThread<T>::RunOnWorker() {
  const CRunGuard Guard = LockRun(*pState);
  Run(true);
}

template <class T>
void CSimulThread<T>::Run(bool bLocked) {
  bool bError = false;
  try {
    Merge(bLocked);
  } catch (const std::exception& Error) {
    pState->Log.Line(Error.what());
    bError = true;
  } catch (...) {
    PrintLine("Non-standard simulation exception");
    std::exit(1);
  }
  Sources.clear();
  pState->Stop(bError);
  PrintLine("End simulation");
}

template <class T>
void CSimulThread<T>::Merge(bool bLocked) {
  ISimulState& State = *pState;
  CStateLock& Lock = *State.pStateLock;
  const auto GoesOn = [&] {
    if (bLocked) Lock.LetWaitersIn();
    return !Lock.bStop.load(std::memory_order_relaxed);
  };

  for (int Ticker = 0; Ticker < static_cast<int>(Sources.size()); ++Ticker) {
    if (!GoesOn()) return;
    CSource& Source = Sources[Ticker];
    if constexpr (std::is_same_v<T, CBar>) Source.pReader->SeekBegin();
    if (ReadNext(Source)) Pending.push_back(Arrive(Ticker));
  }
  if (Pending.empty()) return LogFilesWithoutRecords();
  std::ranges::sort(Pending, &CWaiting::IsBefore);  // A sorted sequence is a heap.

  int Ticker = TakeEarliest();
  unsigned LastDay = 0;
  while (GoesOn()) {
    CSource& Source = Sources[Ticker];
    const CSimpleTime Time = Source.pRecord->Time;
    const std::uint64_t Key = Source.Key;
    if (!Due.empty()) {
      const bool bOthersToCome = !Pending.empty() && Pending.front().Time == Key;
      if ((Key != DueTime || (Source.bStepDue && !bOthersToCome)) && !TakeSteps(GoesOn)) return;
    }
    if (LastDay && Time.Day > LastDay && !EndDay(LastDay)) return;
    LastDay = Time.Day;
    if (Source.bAtSessionEnd && WaitsForSessionEnd(Ticker)) [[unlikely]] {
      if (!Pending.empty() && Source.Key > Pending.front().Time) Ticker = ExchangeEarliest(Arrive(Ticker));
      continue;
    }
    if (!Pending.empty()) {
      // Among many instruments, the two records needed next have left the cache: fetch them meanwhile.
      Source.pReader->Prefetch();
      __builtin_prefetch(Sources[Pending.front().Ticker].pRecord);
    }
    if (Source.pDispatcher->Feed(*Source.pRecord)) {
      Due.push_back(Ticker);
      Source.bStepDue = true;
      DueTime = Key;
    }
    if (!Source.bGaveRecord) [[unlikely]]
      Source.bGaveRecord = Time.Day >= Source.ReadFrom &&
                           IsInBars(*Source.pSessions, Time, State.pBarData->HasDayRecords(Ticker));
    const bool bLate = Source.bHeld;
    if (bLate) [[unlikely]] {
      Source.bHeld = false;
      State.pOrder->Release(Ticker);
    }
    // The orders that it sends are sent now, not at the time of a record that came in late.
    if (State.IsMarginCall()) [[unlikely]]
      CallMargin(bLate ? std::max(Time, State.pBarData->GetLatestTime()) : Time);

    if (ReadNext(Source)) {
      if (!Pending.empty() && Source.Key > Pending.front().Time) Ticker = ExchangeEarliest(Arrive(Ticker));
    } else if (!Pending.empty()) {
      Ticker = TakeEarliest();
    } else {
      if ((Due.empty() ? GoesOn() : TakeSteps(GoesOn)) && EndDay(LastDay)) LogFilesWithoutRecords();
      return;
    }
  }
}

template <class T>
template <class FGoesOn>
bool CSimulThread<T>::TakeSteps(const FGoesOn& GoesOn) {
  for (const int Ticker : Due) {
    Sources[Ticker].bStepDue = false;
    Sources[Ticker].pDispatcher->Step();
    // A stop waits for the step in progress only, as it waits for the record in progress.
    if (!GoesOn()) return false;
  }
  Due.clear();
  return true;
}

template <class T>
bool CSimulThread<T>::EndDay(unsigned Day) {
  // Nobody may see a day end half done. An inline run, which the interpreter lock alone keeps still
  // otherwise, takes its lock as well, since it lets go of the interpreter lock whenever it waits.
  const CRunGuard Guard = LockRun(*pState);
  // Waiting for another run with this one held needs `GetterMutex`. While nothing has changed yet, this run
  // may still let others in as it waits for that.
  std::unique_lock<CFairLock> MayWait;
  if (pState->pOutput->ReadsOtherRuns()) {
    if (!pState->pStateLock->AcquireUnlessStopped(*GetterMutex)) return false;
    MayWait = std::unique_lock(*GetterMutex, std::adopt_lock);
  }
  pState->PostDayEnd(Day);
  return true;
}

template <class T>
auto CSimulThread<T>::Arrive(int Ticker) -> CWaiting {
  return {Sources[Ticker].Key, NumArrivals++, Ticker};
}

template <class T>
bool CSimulThread<T>::ReadNext(CSource& Source) {
  Source.pRecord = &Source.pReader->Next();
  if (!Source.pRecord->Time.Day) return false;
  Source.Key = SortKey(Source.pRecord->Time);
  return true;
}

template <class T>
void CSimulThread<T>::LogFilesWithoutRecords() {
  for (int Ticker = 0; Ticker < std::ssize(Sources); ++Ticker) {
    const CSource& Source = Sources[Ticker];
    if (!Source.bOpen || !Source.bReadsPrices || Source.bGaveRecord) continue;
    const bool bInDays = pState->pBarData->GetLastTick(Ticker).GetDay() >= Source.ReadFrom;
    pState->Log.Line("The price file ", pState->Tickers[Ticker].Path, " has no record ",
                     bInDays ? "inside its sessions " : "", "from ", Source.ReadFrom, " to ",
                     pState->GetTickerEnd(Ticker));
  }
}

template <class T>
bool CSimulThread<T>::WaitsForSessionEnd(int Ticker) {
  CSource& Source = Sources[Ticker];
  const CSimpleTime& Time = Source.pRecord->Time;
  if (Source.bHeld || Time.Seconds != 0) return false;
  // What is sent from now on is sent after the day began.
  pState->pOrder->HoldBack(Ticker);
  Source.bHeld = true;
  Source.Key = SessionEndKey(Time.Day, *pState->pBarData->GetTimeRange(Ticker));
  return true;
}

template <class T>
int CSimulThread<T>::ExchangeEarliest(CWaiting Later) {
  const int Ticker = Pending.front().Ticker;
  std::size_t Hole = 0;
  for (std::size_t Child = 1; Child < Pending.size(); Child = 2 * Hole + 1) {
    if (Child + 1 < Pending.size()) Child += Pending[Child + 1].IsBefore(Pending[Child]);
    if (Later.IsBefore(Pending[Child])) break;
    Pending[Hole] = Pending[Child];
    Hole = Child;
  }
  Pending[Hole] = Later;
  return Ticker;
}

template <class T>
int CSimulThread<T>::TakeEarliest() {
  const CWaiting Last = Pending.back();
  Pending.pop_back();
  return Pending.empty() ? Last.Ticker : ExchangeEarliest(Last);
}

template <class T>
void CSimulThread<T>::CallMargin(const CSimpleTime& Time) {
  PrintLine("Margin call");
  pState->pOrder->CancelAllOrders(Time);
  pState->pPortfolio->ExitAll(Time);
}

template class CSimulThread<CBar>;
template class CSimulThread<CTick>;
