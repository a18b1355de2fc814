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

std::string ValueText(PyObject* O) {
  constexpr std::size_t MaxLength = 60;
  // Beyond this the text of a `long` takes long to make, and would be cut anyway.
  constexpr std::size_t MaxBits = 4096;
  if (!O) return "nothing";
  // Other objects are named by their type: the text of a container may take for ever, and their own code
  // anything.
  const bool bPlain = O == Py_None || PyBool_Check(O) || PyInt_CheckExact(O) || PyFloat_CheckExact(O) ||
                      PyUnicode_CheckExact(O) || (PyLong_CheckExact(O) && _PyLong_NumBits(O) <= MaxBits);
  std::string Text;
  if (PyString_Check(O)) {
    Text = '"' + std::string(PyString_AS_STRING(O), PyString_GET_SIZE(O)) + '"';
  } else if (!bPlain) {
    return std::string("a value of type ") + Py_TYPE(O)->tp_name;
  } else if (const py_object Repr(PyObject_Repr(O), false); Repr && PyString_Check(Repr.get())) {
    Text = PyString_AS_STRING(Repr.get());
  } else {
    PyErr_Clear();
    return "?";
  }
  if (Text.size() > MaxLength) Text = Text.substr(0, MaxLength - 3) + "...";
  return Text;
}
