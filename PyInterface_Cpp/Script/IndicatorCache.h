/// What indicators remember between evaluations. `Offset` counts bars back from the start of the current
/// window. Used under the interpreter lock, by the thread that holds `GetterMutex`.
#pragma once

#include <Python.h>

#include <optional>

#include "PyInterface_Cpp/Script/TSLBar.h"

/// The table of a time frame that all charts share, one for the bars that the host gives and one for those
/// fetched from the price file; null before the first `ClearIndicResults`. Valid until Python code runs.
IndicResultMap* GetChartResults(unsigned TimeFrame, bool bFetched);

/// The value stored for that bar. A dry run finds none.
std::optional<double> HasIndicResult(IBarGetter& Getter, const CIndicKey& Key, int Offset);

/// The value of a bar that is still forming is computed again once the bar has changed.
void SetIndicResult(IBarGetter& Getter, const CIndicKey& Key, int Offset, double Value);

/// Where a persistent script may go on without a warm-up, and the "Save" to go on with.
struct CResumption {
  int Offset;
  py_object Save;
};

/// Among the bars `Newest` to `Oldest`, the one after the bar of the script's last call, with the "Save" that
/// that call left, unless that bar has changed since. The record is used up by asking.
std::optional<CResumption> PersistentCall(IBarGetter& Getter, const CIndicKey& Key, int Newest, int Oldest);

/// Whether the script's last call, with a state that still holds, was for the bar at `Offset` or a later one.
/// The record stays.
bool HasGonePast(IBarGetter& Getter, const CIndicKey& Key, int Offset);

/// Records a call that has succeeded, and the "Save" that it left.
void SetPersistentCall(IBarGetter& Getter, const CIndicKey& Key, int Offset, py_object Save);
