#include "PyInterface_Cpp/Script/TSLStrategy.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/Script/MetaAttr.h"
#include "PyInterface_Cpp/Script/NewBarDetector.h"
#include "PyInterface_Cpp/Script/ScriptRun.h"
#include "PyInterface_Cpp/Script/StrategyPosition.h"
#include "PyInterface_Cpp/Script/TSLAccount.h"
#include "PyInterface_Cpp/Script/TSLBar.h"
#include "PyInterface_Cpp/Script/TSLBase.h"
#include "PyInterface_Cpp/Script/TSLOrder.h"
#include "Simulation/Print.h"
#include "Simulation/SessionBars.h"

namespace {

/// The least wait of a script that names a needed period at all.
constexpr int MinNeededBars = 5;

const py_key PositionKey("Position");
const py_key TickerIdKey("TickerId");
const py_key InitKey("Init");

const struct {
  py_key Key;
  py_key Name;
  unsigned TimeFrame;
} StepMetaAttrs[] = {
    {py_key("Day"), py_key("TFDay"), Types::OneDay},
    {py_key("Week"), py_key("TFWeek"), Types::OneWeek},
    {py_key("Month"), py_key("TFMonth"), Types::OneMonth},
    {py_key("Year"), py_key("TFYear"), Types::OneYear},
};

std::string Repr(const py_object& O) {
  const py_object Text(PyObject_Repr(O ? O.get() : Py_None), false);
  if (Text) return Text.tostr();
  PyErr_Clear();
  return "<unprintable>";
}

/// Prints the pending error as `PyErr_Print` would, but never takes a `SystemExit` for an order to exit.
void PrintPendingError() {
  CFetchedError Error;
  Error.Normalize();
  const py_object Hook = py_object::borrow(PySys_GetObject(const_cast<char*>("excepthook")));
  if (Hook.callable() && Hook.call(make_tuple(Error.Type, Error.Value, Error.Traceback))) return;
  PyErr_Clear();
  PyErr_Display(Error.Type.get(), Error.Value.get(), Error.Traceback.get());
}

/// Bound by the host's thread before the launch, and from then on used by the thread that runs the
/// simulation.
class PyStrategy : public ITickStrategy, public IPersistentScript {
public:
  PyStrategy(const py_object& Fun, unsigned TimeFrame, const py_object& OnCodeError)
      : ITickStrategy(TimeFrame), IPersistentScript(Fun), OnCodeError(OnCodeError), NewBars(TimeFrame) {
    if (const py_object Needed = Fun.getattr("NeededPeriod"))
      NeededBars = std::max(Needed.toint(), MinNeededBars);
    CHECK_ARG(OnCodeError.callable());
  }

  void SetSimul(CStrategyMarket Market, std::shared_ptr<CSimulOutput> pOutput) {
    if (!pMarket) {
      Run.emplace(Market.pBarData);
      NewBars.SetNumTickers(Market.pBarData->NumTickers());
      StepAttrs.resize(Market.pBarData->NumTickers());
      pMarket = std::make_shared<CStrategyMarket>(std::move(Market));
    }
    CodeDict.setitem("Tickers", GetStrategyTickers(pMarket->pBarData, TimeFrame));
    if (pOutput) CodeDict.setitem("Account", GetStrategyAccount(std::move(pOutput)));
  }

  int NeededPeriod() override { return NeededBars; }

  void Tick(int Ticker) override {
    if (!bTicked) [[unlikely]] {
      WithPython([&] { CheckEnterLong(); });
      bTicked = true;
    }
    const CSimulBarData& BarData = *pMarket->pBarData;
    const CSimpleTime& Time = BarData.GetLastTick(Ticker).Time;
    // A record outside the session is in no bar, so it begins none.
    if (!IsInBars(*BarData.GetTimeRange(Ticker), Time, BarData.HasDayRecords(Ticker))) return;
    if (IsWarm(Ticker) && NewBars.BeginsBar(Ticker, Time)) WithPython([&] { Step(Ticker); });
  }

private:
  /// Runs `Work` under the interpreter lock. The engine knows nothing of Python errors: none is left pending.
  static void WithPython(const auto& Work) {
    const py_gil_lock Lock;
    try {
      Work();
    } catch (const CPyError&) {
      throw std::runtime_error(Repr(CFetchedError().Value));
    }
  }

  void CheckEnterLong() const {
    CHECK_INPUT(CodeDict["enterLong"].callable(), "!!BuyFun && BuyFun.callable()");
  }

  bool IsWarm(int Ticker) const {
    const CSimulBarData& BarData = *pMarket->pBarData;
    if (NeededBars == 0 || BarData.NumAvailableBars(Ticker, TimeFrame) >= NeededBars) return true;
    BarData.GetBar(Ticker, TimeFrame, NeededBars);  // Asking makes the buffer keep that many.
    return false;
  }

  void Step(int Ticker) {
    const CStepScope Scope(*Run, Ticker, TimeFrame);
    if (!Scope) return;

    // The same objects at every step, so that `SMA(5, Day.Close)` finds the indicator that it made before.
    TStepAttrs& Attrs = StepAttrs[Ticker];
    for (std::size_t Id = 0; Id < Attrs.size(); ++Id) {
      const auto& Attr = StepMetaAttrs[Id];
      if (!Attrs[Id]) Attrs[Id] = MakeBarMetaAttr(Run->Link(), Ticker, Attr.TimeFrame, Attr.Name);
      CodeDict.setitem(Attr.Key, Attrs[Id]);
    }
    const auto pPortfolio = pMarket->wpPortfolio.lock();
    CHECK_INVARIANT(pPortfolio, "pBarData && pOrder && pPortfolio");
    CodeDict.setitem(PositionKey,
                     GetStrategyPosition(pPortfolio->GetTickerPosition(Ticker), Ticker, pMarket));
    CodeDict.setitem(TickerIdKey, py_int(Ticker));
    CScriptStack::Clear();
    CodeDict.setitem(InitKey, py_int(bInitDone ? 0 : 1));
    if (!bInitDone) [[unlikely]] {
      CheckEnterLong();
      InitSave(CodeDict);
      bInitDone = true;
    }

    try {
      CallScript(Fun);
    } catch (...) {
      RaiseCurrentException();
      HandleScriptError();
    }
  }

  /// Forgives the pending error, or reports it and ends the run.
  [[gnu::cold]] void HandleScriptError() {
    PrintLine("Strategy error");
    const CFetchedError Error;
    if (Error.Is<CAvailableBarError>() && IsType<CAvailableBarError>(Error.Value.get())) {
      const int Id = GetT<CAvailableBarError>(Error.Value.get()).Id;
      PrintErrorLine("Bar ", Id, " not available yet");
      NeededBars = std::max(NeededBars, Id);
    } else if (Error.Is<CNullOrderError>() || Error.Type == PyExc_ZeroDivisionError) {
      PrintErrorLine("System forgiven exception (0 div or null order).");
    } else {
      const std::string Report =
          Concat("Strategy unforgiven exception: ", Repr(Error.Type), '\n', Repr(Error.Value));
      PrintErrorLine(Report);
      CodeError(Error);
      throw std::runtime_error(Report);
    }
  }

  void CodeError(const CFetchedError& Error) const {
    const py_object Info = make_tuple(Error.Type, Error.Value, Error.Traceback);
    const py_object R = OnCodeError.call(make_tuple(Info));
    if (!R) PrintPendingError();
    CHECK_INPUT(!!R);
  }

  using TStepAttrs = std::array<py_object, std::size(StepMetaAttrs)>;

  const py_object OnCodeError;
  std::shared_ptr<const CStrategyMarket> pMarket;
  std::vector<TStepAttrs> StepAttrs;  ///< By instrument, "Day" to "Year", made at its first step.
  std::optional<CScriptRun> Run;
  CNewBarDetector NewBars;
  int NeededBars = 0;  ///< The script waits for so many bars before the current one. It only grows.
  bool bTicked = false;
  bool bInitDone = false;
};

}  // namespace

std::shared_ptr<ITickStrategy> MakeStrategy(const py_object& Fun, unsigned TimeFrame,
                                            const py_object& OnCodeError) {
  if (Fun.isnone()) return nullptr;
  return std::make_shared<PyStrategy>(Fun, TimeFrame, OnCodeError);
}

void SetStrategySimul(const std::shared_ptr<ITickStrategy>& pStrategy,
                      std::shared_ptr<CSimulBarData> pBarData, std::shared_ptr<CSimulOrderManager> pOrder,
                      const std::shared_ptr<CSimulPortfolio>& pPortfolio,
                      std::shared_ptr<CSimulOutput> pOutput) {
  if (auto* pAdapter = dynamic_cast<PyStrategy*>(pStrategy.get()))
    pAdapter->SetSimul({std::move(pBarData), std::move(pOrder), pPortfolio}, std::move(pOutput));
}
