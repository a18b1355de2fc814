#include "PyInterface_Cpp/Bridge/ObjMisc.h"

namespace {

/// Lends the three references to a Python function that replaces them.
void Exchange(CFetchedError& Error, void (*Fun)(PyObject**, PyObject**, PyObject**)) {
  PyObject* pType = Error.Type.release();
  PyObject* pValue = Error.Value.release();
  PyObject* pTraceback = Error.Traceback.release();
  Fun(&pType, &pValue, &pTraceback);
  Error.Type = py_object(pType, false);
  Error.Value = py_object(pValue, false);
  Error.Traceback = py_object(pTraceback, false);
}

}  // namespace

CFetchedError::CFetchedError() { Exchange(*this, PyErr_Fetch); }

void CFetchedError::Normalize() { Exchange(*this, PyErr_NormalizeException); }
