/// What the host calls to run simulations and to read their results. Each returns a new reference.
#pragma once

#include <Python.h>

#include "PyInterface_Cpp/Results/MeasureExports.h"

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

}  // extern "C"
