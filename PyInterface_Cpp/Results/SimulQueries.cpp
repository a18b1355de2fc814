/*
 * Registers the read-only queries of a simulation: market data, account, positions and orders.
 * Most entries are instances of `Ask` or `AskList`, which fetch one part of the simulation, put a
 * single question to it under the state lock and return a copy. The small functions here adapt the
 * questions that do not fit that form, because of overloads, Python arguments or an answer that
 * may be absent.
 */
#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Results/SimulMethods.h"

namespace {

// Member pointers that serve as the `GetPart` argument of `Ask`, each naming the part to be
// questioned.
constexpr auto BarData = &CSimulation::GetBarData;
constexpr auto Account = &CSimulation::GetAccount;
constexpr auto Portfolio = &CSimulation::GetPortfolio;
constexpr auto Orders = &CSimulation::GetOrder;

constexpr int AllTickers = -1;

// Joins two overloads into one function, since a template argument has to name a single one.
// `AllTickers` asks for the time over the whole data, any other value for that instrument's.
CTime FirstTime(const CSimulBarData& Data, int T) {
  return T == AllTickers ? Data.GetFirstTime() : Data.GetFirstTime(T);
}

CTime LastTime(const CSimulBarData& Data, int T) {
  return T == AllTickers ? Data.GetLastTime() : Data.GetLastTime(T);
}

/// The host may read positions, but not change them.
using TPositions = std::vector<std::shared_ptr<const CPosition>>;

// Copies the pointers into a new vector while `Ask` holds the lock, so the list made from it later
// does not depend on the container inside the portfolio.
TPositions OpenPositions(const CSimulPortfolio& Held) {
  return {Held.GetOpenPositions().begin(), Held.GetOpenPositions().end()};
}

TPositions AllPositions(const CSimulPortfolio& Held) {
  return {Held.GetPositions().begin(), Held.GetPositions().end()};
}

TPositions PositionsBetween(const CSimulPortfolio& Held, const CTime& From, const CTime& To) {
  return Held.GetPositions(From, To);
}

py_list GetPositions1(const CSimulation& Simul, PyObject* From) {
  // Arguments are evaluated before the call, so the Python time is converted before the state lock
  // is taken. The end is a default `CTime`.
  return AskList<Portfolio, PositionsBetween>(Simul, Py2Time(From), CTime());
}

py_list GetPositions2(const CSimulation& Simul, PyObject* From, PyObject* To) {
  return AskList<Portfolio, PositionsBetween>(Simul, Py2Time(From), Py2Time(To));
}

py_object GetTickerPosition(const CSimulation& Simul, int T) {
  const std::shared_ptr<const CPosition> pPosition =
      Ask<Portfolio, &CSimulPortfolio::GetTickerPosition>(Simul, T);
  // An instrument without a position gives a null pointer, which the host sees as None.
  return pPosition ? Obj2Py(pPosition) : py_object::none();
}

// One body for the stop loss, take profit and trailing stop of an open order; the template
// argument picks the query.
template <auto GetDistance>
double GetExitDistance(const CSimulation& Simul, PyObject* Order) {
  return Ask<Portfolio, GetDistance>(Simul, Py2Order(Order));
}

}  // namespace

void AddQueryMethods(TSimulAttributes& Attributes) {
  // A type after the query, such as `int`, spells out the argument pack of `Ask`, which cannot be
  // deduced as there is no call here. Without it the instance would take no argument.
  Attributes.def<Ask<BarData, &CSimulBarData::NumTickers>>("NumTickers")
      .def<Ask<BarData, &CSimulBarData::GetTickerPath, int>>("GetTickerPath")
      .def<Ask<BarData, &CSimulBarData::GetPipsPerUnit, int>>("GetPipsPerUnit")
      .def<Ask<BarData, &CSimulBarData::GetLastCurrencyRate, int>>("GetLastCurrencyRate")
      .def<Ask<BarData, FirstTime, int>>("GetFirstTime")
      .def<Ask<BarData, LastTime, int>>("GetLastTime")
      .def<Ask<BarData, &CSimulBarData::GetLastDay>>("GetLastDay")
      .def<Ask<BarData, &CSimulBarData::HasData>>("HasData")
      .def<Ask<BarData, &CSimulBarData::HasTickerData, int>>("HasTickerData")
      .def<Ask<BarData, &CSimulBarData::HasTickData>>("HasTickData");

  Attributes.def<Ask<Account, &CSimulAccount::GetMaxLeverage>>("GetMaxLeverage")
      .def<Ask<Account, &CSimulAccount::MarginCall>>("GetMarginCall")
      .def<Ask<Account, &CSimulAccount::GetRealizedPL>>("GetRealizedPL")
      .def<Ask<Account, &CSimulAccount::GetNAV>>("GetNAV")
      .def<Ask<Account, &CSimulAccount::GetMarginRequirements>>("GetMarginRequirements")
      .def<Ask<Portfolio, &CSimulPortfolio::GetInitialValue>>("GetInitialValue")
      .def<Ask<Portfolio, &CSimulPortfolio::GetTotalValue>>("GetTotalValue")
      .def<Ask<Portfolio, &CSimulPortfolio::GetUnrealizedPL>>("GetUnrealizedPL");

  Attributes.def<GetTickerPosition>("GetTickerPosition")
      .def<AskList<Portfolio, OpenPositions>>("GetOpenPositions")
      .def<AskList<Portfolio, AllPositions>>("GetPositions")
      .def<GetPositions1>("GetPositions1")
      .def<GetPositions2>("GetPositions2")
      .def<AskList<Orders, &CSimulOrderManager::GetAllOpenOrders>>("GetOpenOrders")
      .def<GetExitDistance<&CSimulPortfolio::GetOpenOrderStopLoss>>("GetOpenOrderSL")
      .def<GetExitDistance<&CSimulPortfolio::GetOpenOrderTakeProfit>>("GetOpenOrderTP")
      .def<GetExitDistance<&CSimulPortfolio::GetOpenOrderTrailingStop>>("GetOpenOrderTS");
}
