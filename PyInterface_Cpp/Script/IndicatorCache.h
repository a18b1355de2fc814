/// What indicators remember between evaluations. `Offset` counts bars back from the start of the current
/// window. Used under the interpreter lock, by the thread that holds `GetterMutex`.
#pragma once

#include <Python.h>

#include <optional>

#include "PyInterface_Cpp/Script/TSLBar.h"

/// The table of a time frame that all charts share; null before the first `ClearIndicResults`. Valid until
/// Python code runs.
IndicResultMap* GetChartResults(unsigned TimeFrame);

/// The value stored for that bar. A dry run finds none.
std::optional<double> HasIndicResult(IBarGetter& Getter, const CIndicKey& Key, int Offset);

/// The value of a bar that is still forming is computed again once the bar has changed.
void SetIndicResult(IBarGetter& Getter, const CIndicKey& Key, int Offset, double Value);

/// Whether a persistent script may go on without a warm-up: its last call was for the bar before this one,
/// and `Save` is still what that call left. The record is used up by asking.
bool PersistentCall(IBarGetter& Getter, const CIndicKey& Key, int Offset, const py_object& Save);

/// Records a call that has succeeded.
void SetPersistentCall(IBarGetter& Getter, const CIndicKey& Key, int Offset, py_object Save);
