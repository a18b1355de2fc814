/// What the host calls to read price files for charts, to store downloaded histories and to export them.
/// See docs/host-interface.md. Every `PyObject*` returned is a new reference.
#pragma once

#include <Python.h>

extern "C" {

/// A callable (Path, TimeFrame, TimeRange, Begin or NumBars, End, bSession) -> list of "CBar". It leaves the
/// file that it opened for the next `NewBarGetter`.
PyObject* MakeGetPrefetchedData();

/// A callable (IntData, TimeRange or None) -> "CTime": the inverse of `Get4BTimeData`.
PyObject* MakeGet4BTime();

/// A time packed as in the records of a bar file.
unsigned Get4BTimeData(PyObject* Time);

/// The bar dictionary, {(Date, Seconds): (Volume, Open, High, Low, Close, AdjClose)}, of a Yahoo daily
/// history.
PyObject* GetYahooTranslated(const char* RawData);

/// The bar dictionary of IQFeed records, given as a list of texts that may be cut anywhere.
PyObject* GetIQFeedTranslated(PyObject* RawDataList, int bFirstVolume);

/// Replaces a bar file by the bars of a dictionary. With `bAdjust`, scales the prices before each split and
/// returns the splits as a list of (Date, new shares, old shares), newest first.
PyObject* WriteAdjustedBinData(const char* Path, PyObject* Data, int bAdjust);

/// Writes the daily bars of a list of (Symbol, ISIN, Name, DataPath) as text: into the file `Path`, or into a
/// file per instrument in the folder `Path`. Other Python threads run while it reads and writes. Exports run
/// one at a time: another waits for this one to end, letting other Python threads run meanwhile.
void ExportTextData(const char* Path, PyObject* NamePaths, PyObject* DataFormat, const char* Sep,
                    PyObject* DateFormat, const char* DateSep, int bOneFile);

/// The percentage of its instruments that the running or last export has finished. Like the next two, it
/// takes no lock and may be called from any thread.
float GetExportAdvance();

/// Makes the advance read 0.
void ClearExportAdvance();

/// Ends the running export, or else the next one, before its next instrument.
void StopExport();
}
