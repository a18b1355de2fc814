/// Evolution curves in their Python form, a list of ("CTime", float). Both take the interpreter lock.
#pragma once

#include <Python.h>

#include "PyInterface_Cpp/Bridge/py_object.h"
#include "Simulation/Output.h"

/// Every time gets the session table `pRange`.
py_list Evolution2Py(const TEvolution& Points, const TTimeRangePtr& pRange);

/// Takes the points as they come, and as a value anything that Python can turn into a float.
TEvolution Py2Evolution(const py_list& List);
