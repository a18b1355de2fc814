/*
 * Wraps an empty function as a Python callable; its arguments are never read.
 */
#include "PyInterface_Cpp/Bridge/Exports.h"

#include "PyInterface_Cpp/Bridge/ObjWrapper.h"

namespace {

void DoNothing(PyObject* /*Args*/) {}

}  // namespace

PyObject* MakeDoNothing() { return MakeFunction<DoNothing>("DoNothing"); }
