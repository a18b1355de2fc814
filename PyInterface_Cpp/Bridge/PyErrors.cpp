/*
 * Throws the exceptions that `PyEntry` later turns into Python errors.
 */
#include "PyInterface_Cpp/Bridge/PyErrors.h"

void ThrowPyError() { throw CPyError(); }

void ThrowPyError(PyObject* Type, const std::string& Text) {
  // Set before the throw, since a `CPyError` promises a pending error.
  PyErr_SetString(Type, Text.c_str());
  ThrowPyError();
}

void Check::FailArg(const char* Text) { throw CPyTypeError(Text); }
