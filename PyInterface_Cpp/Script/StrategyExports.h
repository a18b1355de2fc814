/// What the host may call of order entry, list statistics, screeners and script sources. Part of Exports.h.
#pragma once

#include <Python.h>

extern "C" {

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
}
