#include "Simulation/SimulThread.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <type_traits>

namespace {

std::uint64_t SortKey(const CSimpleTime& Time) { return std::uint64_t{Time.Day} << 32 | Time.Seconds; }

}  // namespace

template <class T>
CSimulThread<T>::CSimulThread(std::shared_ptr<ISimulState> pRunState) : pState(std::move(pRunState)) {
  const CRunGuard Guard = LockRun(*pState);
  const int NumTickers = static_cast<int>(pState->Tickers.size());
  PrintLine(NumTickers, " files.");

  const std::size_t BlockSize = CBlockFile::BlockSizeAmong(NumTickers);
  Sources.resize(NumTickers);
  Pending.reserve(NumTickers);
  for (int Ticker = 0; Ticker < NumTickers; ++Ticker) {
    const CTickerInfo& Info = pState->Tickers[Ticker];
    const unsigned Begin = pState->GetTickerBegin(Ticker);
    const unsigned End = pState->GetTickerEnd(Ticker);
    CSource& Source = Sources[Ticker];
    if constexpr (std::is_same_v<T, CBar>) {
      Source.pDispatcher = pState->MakeBarDispatcher(Ticker);
      Source.pReader = std::make_unique<CReader<CBar>>(Info.TimeRange, Ticker, Begin, End, Info.LastBar,
                                                       Info.Path, BlockSize);
    } else {
      Source.pDispatcher = pState->MakeTickDispatcher(Ticker);
      Source.pReader = std::make_unique<CReader<CTick>>(
          Ticker, Begin, End, pState->pBarData->GetPipsPerUnit(Ticker), Info.Path, BlockSize);
    }
  }
}

template <class T>
void CSimulThread<T>::RunOnWorker() {
  const auto RunLocked = [this] {
    const CRunGuard Guard = LockRun(*pState);
    Run(true);
  };
  if (pState->pStrategy)
    pState->pStrategy->AroundWorker(RunLocked);
  else
    RunLocked();
}

template <class T>
void CSimulThread<T>::Run(bool bLocked) {
  bool bError = false;
  try {
    Merge(bLocked);
  } catch (const std::exception& Error) {
    pState->Log << Error.what() << '\n';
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
    Source.pRecord = &Source.pReader->Next();
    if (Source.pRecord->Time.Day) Queue(Ticker);
  }
  if (Pending.empty()) return;

  int Ticker = TakeEarliest();
  unsigned LastDay = 0;
  while (GoesOn()) {
    CSource& Source = Sources[Ticker];
    const CSimpleTime Time = Source.pRecord->Time;
    if (LastDay && Time.Day > LastDay) State.PostDayEnd(LastDay);
    LastDay = Time.Day;
    Source.pDispatcher->Tick(*Source.pRecord);
    if (State.IsMarginCall()) [[unlikely]]
      CallMargin(Time);

    Source.pRecord = &Source.pReader->Next();
    if (const CSimpleTime& Next = Source.pRecord->Time; Next.Day) {
      if (Pending.empty() || SortKey(Next) <= Pending.front().Time) continue;
      Queue(Ticker);
    } else if (Pending.empty()) {
      if (GoesOn()) State.PostDayEnd(LastDay);
      return;
    }
    Ticker = TakeEarliest();
  }
}

template <class T>
void CSimulThread<T>::Queue(int Ticker) {
  Pending.push_back({SortKey(Sources[Ticker].pRecord->Time), NumArrivals++, Ticker});
  std::ranges::push_heap(Pending, std::greater());
}

template <class T>
int CSimulThread<T>::TakeEarliest() {
  const int Ticker = Pending.front().Ticker;
  std::ranges::pop_heap(Pending, std::greater());
  Pending.pop_back();
  return Ticker;
}

template <class T>
void CSimulThread<T>::CallMargin(const CSimpleTime& Time) {
  PrintLine("Margin call");
  pState->pOrder->CancelAllOrders(Time);
  pState->pPortfolio->ExitAll(Time);
}

template class CSimulThread<CBar>;
template class CSimulThread<CTick>;
