/// What the host may call of the script runtime. Objects are returned as new references.
#pragma once

#include <Python.h>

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

/// (amount type, value) of an amount text, read as an exit distance.
PyObject* PyStr2PriceLevel(const char* Text);

/// The exception types "OrderError", "NullOrderError" and "EmptyError".
PyObject* GetCOrderError();
PyObject* GetCNullOrderError();
PyObject* GetCEmptyError();

/// Callables that take one iterable of numbers: its mean, standard deviation and mean absolute deviation.
PyObject* Makeaverage();
PyObject* MakestdDev();
PyObject* MakeaverageDev();

/// A context manager inside which the indicator `Script` reads the keywords of one `Item`. For each key of
/// `Properties`, the name `TagKeywordDict[key]` is a series of one value: `Known[key]` if there is one, else
/// `Properties[key](Item)`, computed when it is first read.
PyObject* ScreenerKeywords(PyObject* Script, PyObject* Properties, PyObject* TagKeywordDict, PyObject* Item,
                           PyObject* Known);

/// The categories `H` cut down to the list `Paths`, with prefix trees of those paths under "alphabetical" (by
/// file name) and "names" (by `Names[path][1]`).
PyObject* GetSourceHierarchy(PyObject* Paths, PyObject* H, PyObject* Names);

/// Script text in which the words that are keys of `Dict` have given way to their values.
PyObject* SubWord(const char* Text, PyObject* Dict);

}  // extern "C"
