/*
 * Builds the objects that the host asks for by plain function calls: a backtest of a strategy, a
 * simulation of a given portfolio, and an attribute of a time frame's bars. Each function does its
 * work inside `PyEntry`, converting the Python arguments to C++ values first and wrapping the
 * result last. The two kinds of run share `MakeOptions`, so days, cash, costs, instruments and
 * currency rates are read alike for both.
 */
#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/Results/Exports.h"
#include "PyInterface_Cpp/Results/PyBacktest.h"
#include "PyInterface_Cpp/Results/PythonSimul.h"
#include "PyInterface_Cpp/Script/Exports.h"
#include "PyInterface_Cpp/Script/MetaAttr.h"
#include "PyInterface_Cpp/Script/TSLStrategy.h"
#include "Simulation/SimulBacktest.h"
#include "Simulation/SimulPortfolio.h"

namespace {

// Reads one tuple of four for each instrument: path, time range, a whole number and the last bar.
// Only the last bar may be None, which gives a default `CBar`. The order of the list is kept.
std::vector<CTickerInfo> GetOptionTickers(const py_list& List) {
  std::vector<CTickerInfo> Tickers;
  for (int i = 0; i < List.size(); ++i) {
    const py_tuple T(List[i].get());
    CHECK_ARG(T.size() == 4, "T.size()==4");
    TTimeRangePtr pRange = Py2TimeRange(T[1].get());
    CBar LastBar = T[3].isnone() ? CBar() : Py2Bar(T[3].get());
    std::string Path = T[0].tostr();
    Tickers.emplace_back(std::move(Path), std::move(pRange), T[2].toint(), std::move(LastBar));
  }
  return Tickers;
}

CSimulOptions MakeOptions(int FirstDay, int LastDay, int InitialCash, int MaxLeverage, PyObject* Tickers,
                          PyObject* CurrencyRates, double MarginCall, double FixedCommission,
                          double CommissionRate) {
  std::vector<double> Rates = List2Vector<double>(py_list(CurrencyRates));
  // The margin call and both commissions are narrowed to single precision here, so a run sees 0.1
  // as the nearest float.
  return {.FirstDay = FirstDay,
          .LastDay = LastDay,
          .Tickers = GetOptionTickers(py_list(Tickers)),
          .CurrencyRates = std::move(Rates),
          .InitialCash = InitialCash,
          .MaxLeverage = MaxLeverage,
          .MarginCall = static_cast<float>(MarginCall),
          .FixedCommission = static_cast<float>(FixedCommission),
          .CommissionRate = static_cast<float>(CommissionRate)};
}

}  // namespace

PyObject* NewBacktest(int FirstDay, int LastDay, int InitialCash, int MaxLeverage, PyObject* Tickers,
                      PyObject* CurrencyRates, PyObject* Fun, PyObject* OnCodeError, unsigned TimeFrame,
                      const char* PositionSize, const char* StopLoss, const char* TrailingStop,
                      const char* TakeProfit, int MaxPositions, double MarginCall, double FixedCommission,
                      double CommissionRate) {
  return PyEntry([&] {
    const CSimulOptions Options = MakeOptions(FirstDay, LastDay, InitialCash, MaxLeverage, Tickers,
                                              CurrencyRates, MarginCall, FixedCommission, CommissionRate);
    // Only the values of charts go: each backtest has its own.
    ClearIndicResults();
    auto pState = BacktestFactory(Options, MakeStrategy(py_object(Fun), TimeFrame, py_object(OnCodeError)));
    // A null `const char*` from the host must be refused before the constructor below is handed
    // these four as strings.
    CHECK_ARG(PositionSize && StopLoss && TrailingStop && TakeProfit, "Str");
    // The pointer is converted to the base type first, so that `Obj2Py` wraps a backtest as the
    // same Python type as a portfolio simulation.
    return Obj2Py(std::shared_ptr<CSimulation>(std::make_shared<CPyBacktest>(
        std::move(pState), PositionSize, StopLoss, TrailingStop, TakeProfit, MaxPositions)));
  });
}

PyObject* NewPortfolioSimulation(int FirstDay, int LastDay, int InitialCash, int MaxLeverage,
                                 PyObject* Tickers, PyObject* CurrencyRates, PyObject* Trades,
                                 PyObject* Dividends, PyObject* Transactions, double MarginCall,
                                 double FixedCommission, double CommissionRate) {
  return PyEntry([&] {
    CPortfolioSimulOptions Options;
    Options.Trades = List2Vector<std::shared_ptr<const CTrade>>(py_list(Trades));
    Options.Dividends = List2Vector<std::shared_ptr<const CDividend>>(py_list(Dividends));
    Options.Transactions = List2Vector<std::shared_ptr<const CTransaction>>(py_list(Transactions));
    // Assigns the base part alone, which leaves the trades, dividends and transactions read above
    // as they are. Assigning to a whole `CPortfolioSimulOptions` would replace them.
    static_cast<CSimulOptions&>(Options) =
        MakeOptions(FirstDay, LastDay, InitialCash, MaxLeverage, Tickers, CurrencyRates, MarginCall,
                    FixedCommission, CommissionRate);
    return Obj2Py(std::make_shared<CSimulation>(PortfolioFactory(Options)));
  });
}

PyObject* NewTFMetaAttr(PyObject* Simul, unsigned TimeFrame, const char* Name) {
  return PyEntry([&] {
    // None stands for no particular run and gives an empty link; any other object has to convert
    // to a simulation.
    const TRunLink Run = Simul == Py_None ? nullptr : MakeRunLink(Dereference(Py2Simul(Simul)).GetBarData());
    CHECK_INPUT(Name, "Name_");
    return MakeBarMetaAttr(Run, -1, TimeFrame, py_string(Name));
  });
}
