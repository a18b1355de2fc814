#pragma once

#include <Python.h>

#include "PyInterface_Cpp/Bridge/py_object.h"
#include "PyInterface_Cpp/Script/RunLink.h"

/// A new "MetaAttr" object: a time frame, which hands out series by name, as in `Week.Close`. With `Ticker`
/// -1 they are those of the current instrument, and the run's instruments are found by name too. `Name` is
/// its `str`. Refuses a time frame of count 0. Needs the interpreter lock.
py_object MakeBarMetaAttr(const TRunLink& Run, int Ticker, unsigned TimeFrame, const py_object& Name);
