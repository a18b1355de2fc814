/// What indicators remember between evaluations. `Offset` counts bars back from the start of the current
/// window. Used under the interpreter lock, by the thread that holds `GetterMutex`.
#pragma once

#include <Python.h>

#include <optional>

#include "PyInterface_Cpp/Script/TSLBar.h"

/// The table of a time frame that all charts share, one for the bars that the host gives and one for those
/// fetched from the price file; null before the first `ClearIndicResults`. Valid until Python code runs.
IndicResultMap* GetChartResults(unsigned TimeFrame, bool bFetched);
/// Changes with each `ClearIndicResults`.
unsigned ChartResultsGeneration();

/// The value stored for that bar. A dry run finds none. One that read other instruments' newest bars makes
/// its reader's value depend on them too.
std::optional<double> HasIndicResult(IBarGetter& Getter, const CIndicKey& Key, int Offset);

/// Forgets the values of the bars from `Newest` to `Oldest`.
void ForgetIndicResults(IBarGetter& Getter, const CIndicKey& Key, int Newest, int Oldest);

/// The value of a bar that is still forming is computed again once the bar has changed, and with
/// `bOnOthers`, as it read bars that a past bar sees otherwise than the newest did (`bReadOtherNewest`), at
/// the next step: a past bar sees those bars as they were at its time.
void SetIndicResult(IBarGetter& Getter, const CIndicKey& Key, int Offset, double Value, bool bOnOthers);

/// Where a persistent script may go on without a warm-up, and the "Save" to go on with.
struct CResumption {
  int Offset;
  py_object Save;
};

/// Among the bars `Newest` to `Oldest`, the one after the bar of the script's last call, with the "Save" that
/// that call left, unless that bar has changed since; else the one after its last whole bar that it went on
/// from to a bar still forming, with the "Save" that it had there. What is found is used up, and so is the
/// record of the last call.
std::optional<CResumption> PersistentCall(IBarGetter& Getter, const CIndicKey& Key, int Newest, int Oldest);

/// Whether the script's last call, with a state that still holds, was for the bar at `Offset` or a later one.
/// The record stays.
bool HasGonePast(IBarGetter& Getter, const CIndicKey& Key, int Offset);

/// Records a call that has succeeded, and the "Save" that it left; with `bOnOthers`, as it read bars that a
/// past bar sees otherwise than the newest did.
void SetPersistentCall(IBarGetter& Getter, const CIndicKey& Key, int Offset, py_object Save, bool bOnOthers);

/// Whether a call at the newest bar needs a copy of the state that it goes on from: unless the last call
/// there read only bars that stay as they are, the next step computes that bar again as a past bar, from that
/// state.
bool NeedsBaseAtNewest(IBarGetter& Getter, const CIndicKey& Key);

/// Keeps what "Save" holds after the whole bar at `Offset`, before the script goes on to a bar still
/// forming: the next bar goes on from there, once it is whole or has gone on.
void SetPersistentBase(IBarGetter& Getter, const CIndicKey& Key, int Offset, py_object Save);
