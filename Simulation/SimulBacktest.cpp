/*
 * Makes the run that trades a strategy. Each record goes to the bar buffers and, from FirstDay on,
 * to the order books, the positions and then, in a separate step, the strategy. A dispatcher does
 * this for one instrument and keeps only a reference to the run's state, which must outlive it.
 */
#include "Simulation/SimulBacktest.h"

#include <cmath>

namespace {

template <class T>
class CBacktestDispatcher final : public ISimulDispatcher<T> {
public:
  CBacktestDispatcher(int Ticker, const ISimulState& State) : Ticker(Ticker), State(State) {}

  bool Feed(const T& Record) override {
    State.pBarData->Tick(Ticker, Record);
    if (Record.Time.Day < State.FirstDay) return false;
    State.pOrder->Tick(Ticker, Record);
    State.pPortfolio->Tick(Ticker, Record);
    // Step may follow only a true result, as it dereferences pStrategy without a test.
    return State.pStrategy != nullptr;
  }
  void Step() override { State.pStrategy->Tick(Ticker); }

private:
  const int Ticker;
  const ISimulState& State;
};

class CBacktestState final : public ISimulState {
public:
  CBacktestState(const CSimulOptions& Options, std::shared_ptr<ITickStrategy> pStrategy)
      : ISimulState(Options, std::move(pStrategy)) {
    // An instrument's fills are paid for at its currency's rate. A rate that no instrument has is never used.
    for (int Ticker = 0; Ticker < pBarData->NumTickers(); ++Ticker) {
      const double Rate = pBarData->GetLastCurrencyRate(Ticker);
      // Infinity passes the first test, so the second is needed.
      CHECK_INPUT(Rate > 0 && std::isfinite(Rate), "CurrencyRate > 0 && std::isfinite(CurrencyRate)");
    }
  }

  std::unique_ptr<ISimulDispatcher<CBar>> MakeBarDispatcher(int Ticker) override {
    return std::make_unique<CBacktestDispatcher<CBar>>(Ticker, *this);
  }
  std::unique_ptr<ISimulDispatcher<CTick>> MakeTickDispatcher(int Ticker) override {
    return std::make_unique<CBacktestDispatcher<CTick>>(Ticker, *this);
  }

  // Returns the day to read from, early enough to fill the strategy's bars by FirstDay. A strategy
  // that needs 20 bars makes SubDate step back 21; without a strategy, it steps back 1.
  unsigned GetTickerBegin(int Ticker) override {
    const int NumNeeded = pStrategy ? pStrategy->NeededPeriod() : 0;
    const unsigned TimeFrame = pStrategy ? pStrategy->TimeFrame : Types::OneDay;
    // Asking for the oldest bar needed makes the buffer, which then collects from the first record on.
    pBarData->GetBar(Ticker, TimeFrame, NumNeeded);
    const unsigned Begin = pBarData->GetTimeRange(Ticker)->SubDate(FirstDay, NumNeeded + 1);
    pBarData->SetReadFrom(Ticker, Begin);
    return Begin;
  }
};

}  // namespace

std::shared_ptr<ISimulState> BacktestFactory(const CSimulOptions& Options,
                                             std::shared_ptr<ITickStrategy> pStrategy) {
  return std::make_shared<CBacktestState>(Options, std::move(pStrategy));
}
