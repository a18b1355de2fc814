// The exports of the built-in functors and measures.
#include "PyInterface_Cpp/Results/Exports.h"

#include "PyInterface_Cpp/Results/PeriodOutputs.h"
#include "PyInterface_Cpp/Results/PositionFunctors.h"
#include "PyInterface_Cpp/Results/PythonSimul.h"
#include "PyInterface_Cpp/Results/SimulOutputs.h"
#include "PyInterface_Cpp/Results/TSLOutputBase.h"

namespace {

template <auto Method, class T = double>
PyObject* NewFunctor() {
  return PyEntry(
      [] { return Obj2Py(TFunctorPtr<T>(std::make_shared<CPositionMethodFunctor<T, Method>>())); });
}

PyObject* NewOutput(PyObject* Simul, auto Make, auto... Args) {
  return PyEntry([&] { return SPOutput2Py(Make(Args..., Py2Simul(Simul))); });
}

}  // namespace

PyObject* CreateEntryBalance() { return NewFunctor<&CPosition::GetEntryBalance>(); }
PyObject* CreateRawPL() { return NewFunctor<&CPosition::GetRawRealizedPL>(); }
PyObject* CreateNetPL() { return NewFunctor<&CPosition::GetNetRealizedPL>(); }
PyObject* CreateFavExcursion() { return NewFunctor<&CPosition::GetValueMFE>(); }
PyObject* CreateAdvExcursion() { return NewFunctor<&CPosition::GetValueMAE>(); }
PyObject* CreatePctFavExcursion() { return NewFunctor<&CPosition::GetPctPriceMFE>(); }
PyObject* CreatePctAdvExcursion() { return NewFunctor<&CPosition::GetPctPriceMAE>(); }
PyObject* CreateEntryValue() { return NewFunctor<&CPosition::GetEntryTradeValue>(); }
PyObject* CreateSpread() { return NewFunctor<&CPosition::GetSpread>(); }
PyObject* CreateTimeLength() { return NewFunctor<&CPosition::GetTimeLength>(); }
PyObject* CreateCommission() { return NewFunctor<&CPosition::GetTotalCommission>(); }
PyObject* CreateExitTime() { return NewFunctor<&CPosition::GetLastTime, CTime>(); }

PyObject* CreateInvested(PyObject* Simul) { return NewOutput(Simul, MakeFunctionOutput, GetPortfolioValue); }
PyObject* CreateRealizedNAV(PyObject* Simul) { return NewOutput(Simul, MakeFunctionOutput, GetRealizedNAV); }
PyObject* CreateNAV(PyObject* Simul) { return NewOutput(Simul, MakeFunctionOutput, GetNAV); }
PyObject* CreateCash(PyObject* Simul) { return NewOutput(Simul, MakeFunctionOutput, GetCash); }
PyObject* CreateDeposits(PyObject* Simul) { return NewOutput(Simul, MakeFunctionOutput, GetDeposits); }
PyObject* CreateNumSimult(PyObject* Simul) { return NewOutput(Simul, MakeNumSimultaneousPositions); }
PyObject* CreateNumDays(PyObject* Simul) { return NewOutput(Simul, MakeNumDays); }
PyObject* CreateNumWeeks(PyObject* Simul) { return NewOutput(Simul, MakeNumXDays, 7); }
PyObject* CreateNumMonths(PyObject* Simul) { return NewOutput(Simul, MakeNumXDays, 30); }
PyObject* CreateNumYears(PyObject* Simul) { return NewOutput(Simul, MakeNumXDays, 365); }
PyObject* CreateTotalTime(PyObject* Simul) { return NewOutput(Simul, MakeTotalTime); }

PyObject* CreateDayROI(PyObject* Simul) { return NewOutput(Simul, MakeXDaysROI, EXDays::DAY); }
PyObject* CreateWeekROI(PyObject* Simul) { return NewOutput(Simul, MakeXDaysROI, EXDays::WEEK); }
PyObject* CreateMonthROI(PyObject* Simul) { return NewOutput(Simul, MakeXDaysROI, EXDays::MONTH); }
PyObject* CreateYearROI(PyObject* Simul) { return NewOutput(Simul, MakeXDaysROI, EXDays::YEAR); }
PyObject* CreateDayProfit(PyObject* Simul) { return NewOutput(Simul, MakeXDaysProfit, EXDays::DAY); }
PyObject* CreateWeekProfit(PyObject* Simul) { return NewOutput(Simul, MakeXDaysProfit, EXDays::WEEK); }
PyObject* CreateMonthProfit(PyObject* Simul) { return NewOutput(Simul, MakeXDaysProfit, EXDays::MONTH); }
PyObject* CreateYearProfit(PyObject* Simul) { return NewOutput(Simul, MakeXDaysProfit, EXDays::YEAR); }

PyObject* CreateNumActiveDays() {
  return PyEntry([] { return SPOutput2Py(MakeNumActiveDays()); });
}

PyObject* CreateTimeIn() {
  return PyEntry([] { return SPOutput2Py(MakeTimeIn()); });
}
