#pragma once

#include <functional>

#include "Simulation/SimulBase.h"
#include "tests/engine/Desk.h"
#include "tests/engine/PriceFiles.h"

/// A strategy whose step is a function.
struct CStepStrategy : ITickStrategy {
  CStepStrategy() : ITickStrategy(Types::OneDay) {}
  void Tick(int Ticker) override { Step(Ticker); }
  int NeededPeriod() override { return NumNeeded; }

  std::function<void(int)> Step = [](int) {};
  int NumNeeded = 0;
};

/// A measure whose result is a function.
struct CProbe : ISimulOutput {
  explicit CProbe(std::function<double()> Read) : ISimulOutput(0, true), Read(std::move(Read)) {}
  double Result() const override { return Read(); }

  std::function<double()> Read;
};

/// One flat bar for each price, on the business days from `FirstDay` on.
inline std::vector<C24BBar> DailyBars(const std::vector<double>& Prices, unsigned FirstDay = MONDAY) {
  std::vector<C24BBar> Bars;
  for (const double Price : Prices) {
    Bars.push_back(FlatRecord(FirstDay, Price));
    FirstDay = Types::BizDayInc(FirstDay);
  }
  return Bars;
}

/// `PlainOptions` with one bar file per instrument.
inline CSimulOptions OptionsWithFiles(const CTempFolder& Folder,
                                      const std::vector<std::vector<C24BBar>>& Files) {
  CSimulOptions Options = PlainOptions(std::vector<double>(Files.size(), 1));
  for (std::size_t i = 0; i < Files.size(); ++i)
    Options.Tickers[i].Path = WriteBars(Folder.InstrumentPath(Concat('T', i)), Files[i]);
  return Options;
}

/// A simulation that is ready for its launch and draws the curve "NAV".
class CRun : public CSimulation {
public:
  explicit CRun(std::shared_ptr<ISimulState> pState) : CSimulation(std::move(pState)) {
    const auto pNAV =
        std::make_shared<CProbe>([pAccount = GetAccount().get()] { return pAccount->GetNAV(); });
    CSimulation::SetOutput({}, {{"NAV", {pNAV, 0}}}, {});
  }
  explicit CRun(const CSimulOptions& Options)
      : CRun(BacktestFactory(Options, std::make_shared<CStepStrategy>())) {}

  CStepStrategy& Strategy() const { return static_cast<CStepStrategy&>(*GetStrategy()); }
  CSimpleTime Now(int Ticker = 0) const { return GetBarData()->GetLastTick(Ticker).Time; }
  TEvolution NAVCurve() const { return GetOutput()->GetEvolution("NAV").first; }

  /// A market order. Negative shares sell.
  std::shared_ptr<COrder> Buy(int Shares, int Ticker = 0) const {
    return GetOrder()->SendOrder(Ticker, COrder::MKT, DirectionOf(Shares), std::abs(Shares), Now(Ticker), 0,
                                 0);
  }
};
