/// What the host calls to run simulations and to measure their results. Objects are returned as new
/// references.
#pragma once

#include <Python.h>

extern "C" {

/// A "CSimulation" that replays price files through the strategy script `Fun`, or through none if that is
/// None. `Tickers` is a list of (path, "CTimeRange", index into `CurrencyRates`, last "CBar" or None). The
/// four texts are the default amounts of the script's entries.
PyObject* NewBacktest(int FirstDay, int LastDay, int InitialCash, int MaxLeverage, PyObject* Tickers,
                      PyObject* CurrencyRates, PyObject* Fun, PyObject* OnCodeError, unsigned TimeFrame,
                      const char* PositionSize, const char* StopLoss, const char* TrailingStop,
                      const char* TakeProfit, int MaxPositions, double MarginCall, double FixedCommission,
                      double CommissionRate);

/// A "CSimulation" that replays lists of "CTrade", "CDividend" and "CTransaction", each in order of days.
PyObject* NewPortfolioSimulation(int FirstDay, int LastDay, int InitialCash, int MaxLeverage,
                                 PyObject* Tickers, PyObject* CurrencyRates, PyObject* Trades,
                                 PyObject* Dividends, PyObject* Transactions, double MarginCall,
                                 double FixedCommission, double CommissionRate);

/// A "MetaAttr" of one time frame, bound to no instrument. It knows those of `Simul`, a "CSimulation" or
/// None, by their names.
PyObject* NewTFMetaAttr(PyObject* Simul, unsigned TimeFrame, const char* Name);

/// The histogram of a list of floats, as `N` tuples (lower edge, count).
PyObject* GetDistributionCurve(PyObject* Values, int N);

/// The points of an evolution file as a list of ("CTime", float), empty if the file cannot be opened.
PyObject* GetFileEvolutionList(const char* Path, PyObject* TimeRange);

// docs/measures.md says what each of the following measures. Nothing is evaluated until a simulation names
// the measure.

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
