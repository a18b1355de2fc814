/// What the host and its scripts build result measures from; docs/measures.md says what each one measures.
/// All but `IsCond` return a new reference, and nothing is evaluated until a simulation names the measure.
#pragma once

#include <Python.h>

extern "C" {

/// The values of one position, each an "IPriceFunctor".
PyObject* CreateEntryBalance();
PyObject* CreateRawPL();
PyObject* CreateNetPL();
PyObject* CreateFavExcursion();
PyObject* CreateAdvExcursion();
PyObject* CreatePctFavExcursion();
PyObject* CreatePctAdvExcursion();
PyObject* CreateEntryValue();
PyObject* CreateSpread();
PyObject* CreateTimeLength();
PyObject* CreateCommission();
/// An "ITimeFunctor".
PyObject* CreateExitTime();

/// The measures of a whole run, each an "ISimulOutput". `Simul` is a "CSimulation".
PyObject* CreateInvested(PyObject* Simul);
PyObject* CreateRealizedNAV(PyObject* Simul);
PyObject* CreateNAV(PyObject* Simul);
PyObject* CreateCash(PyObject* Simul);
PyObject* CreateDeposits(PyObject* Simul);
PyObject* CreateNumSimult(PyObject* Simul);
PyObject* CreateNumDays(PyObject* Simul);
PyObject* CreateNumWeeks(PyObject* Simul);
PyObject* CreateNumMonths(PyObject* Simul);
PyObject* CreateNumYears(PyObject* Simul);
PyObject* CreateTotalTime(PyObject* Simul);
PyObject* CreateNumActiveDays();
PyObject* CreateTimeIn();

/// The result of the last completed period, each an "ISimulOutput".
PyObject* CreateDayROI(PyObject* Simul);
PyObject* CreateWeekROI(PyObject* Simul);
PyObject* CreateMonthROI(PyObject* Simul);
PyObject* CreateYearROI(PyObject* Simul);
PyObject* CreateDayProfit(PyObject* Simul);
PyObject* CreateWeekProfit(PyObject* Simul);
PyObject* CreateMonthProfit(PyObject* Simul);
PyObject* CreateYearProfit(PyObject* Simul);

/// The conditions, each an "ICondition". Every position passes `NoCond`.
PyObject* NoCond();
PyObject* PositionIsLong();
PyObject* PositionIsShort();
PyObject* AND(PyObject* C1, PyObject* C2);
PyObject* OR(PyObject* C1, PyObject* C2);
bool IsCond(PyObject* O);

// A callable argument of the statistics stands for what it returns.

/// With a condition as `X`, a measure over the positions that pass; with a list, a functor over the list.
PyObject* Num(PyObject* X);
PyObject* Sum(PyObject* Value, PyObject* X);
/// Measures of a functor.
PyObject* Avg(PyObject* Value, PyObject* Cond);
PyObject* StdDev(PyObject* Value, PyObject* Cond);
/// Measures of a functor or of a measure.
PyObject* Min(PyObject* Value, PyObject* Cond);
PyObject* Max(PyObject* Value, PyObject* Cond);
/// Of a measure, its value at "SetOutput", whatever `Cond` is; of a functor, a functor of the same type.
PyObject* First(PyObject* X, PyObject* Cond);
/// Measures of a measure.
PyObject* Sqrt(PyObject* Out);
PyObject* Significance(PyObject* Out);
/// An "IListFunctor". `Filter` is never called, and counts only if it is a condition.
PyObject* Consecutive(PyObject* Cond, PyObject* Filter);

/// A measure itself, or a new one that follows a functor, with its "ResultType" set.
PyObject* Functout2Output(PyObject* Functout, int ResultType);

}  // extern "C"
