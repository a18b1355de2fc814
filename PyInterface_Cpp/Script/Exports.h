/// What the host may call of the script runtime. Objects are returned as new references.
#pragma once

#include <Python.h>

#include "PyInterface_Cpp/Script/StrategyExports.h"

extern "C" {

/// The newest entry of the record of called scripts, which is then emptied; None if there is none.
PyObject* GetLastCalledScript();
void ClearCalledScripts();

/// `Factory()` makes the "Save" object of a script. Null takes the factory away.
void SetGetNewSaveObject(PyObject* Factory);
/// `Factory(root, name, parameters, extra)` makes the raw function of an indicator. Null takes it away.
void SetGetRawIndic(PyObject* Factory);

/// An "IBarGetter" over a list of "CBar", oldest first, which a `with` block makes current. It takes over the
/// price file of the latest "GetPrefetchedData" call, for other time frames.
PyObject* NewBarGetter(unsigned TF, PyObject* Bars);
/// An "IBarGetter" of the calling thread's current getter, or None.
PyObject* GetCurrentBarGetter();
/// Makes an "IBarGetter" let go of its bars.
void ClearBarGetter(PyObject* Getter);

/// Opens a window that starts `Start` bars before the current one. `Periods` 0 keeps the length.
void PyPushGetter(int Start, int Periods);
void PyPopGetter();
/// The length of the current window, and the index of its oldest bar.
int GetPeriods();
int FirstPeriod();
/// 1 if the current getter has this time frame, else 0.
int TimeEvent(unsigned TF);

/// The exception type "AvailableBarError".
PyObject* GetCAvailableBarError();

/// The series of prices and volumes: the same "Iterable" object at every call.
PyObject* NewFirstAskAttr();
PyObject* NewFirstBidAttr();
PyObject* NewFirstMidAttr();
PyObject* NewHighAskAttr();
PyObject* NewHighBidAttr();
PyObject* NewHighMidAttr();
PyObject* NewLowAskAttr();
PyObject* NewLowBidAttr();
PyObject* NewLowMidAttr();
PyObject* NewLastAskAttr();
PyObject* NewLastBidAttr();
PyObject* NewLastMidAttr();
PyObject* NewVolumeAttr();

/// The series of times and dates: a new "Iterable" object at every call.
PyObject* NewTimeAttr();
PyObject* NewDateAttr();
PyObject* NewDateYearAttr();
PyObject* NewDateMonthAttr();
PyObject* NewDateDayAttr();
PyObject* NewWeekDayAttr();

/// The series "Price": that of the indicator being evaluated, else the closing price.
PyObject* MakePrice();

/// A callable that makes an indicator of (root, name, parameters, price, period, extra, force, test period).
PyObject* MakeNewIndicator();
/// A callable that runs the script of an indicator once, in the current window.
PyObject* MakeCallIndicator();

/// Starts charts and screeners on an empty cache of indicator values. Backtests have their own.
void ClearIndicResults();

/// What the period test found: 1 if the bars read do not depend on the period, and their number (else -1).
int GetPeriodIndependent(PyObject* Indicator);
int GetNeededPeriod(PyObject* Indicator);
int GetPeriod(PyObject* Indicator);
PyObject* GetCodeDict(PyObject* Indicator);
}
