/*
 * Allocates the Python objects that hold C++ values, and fills and frees the exception part of
 * those that hold errors.
 */
#include "PyInterface_Cpp/Bridge/TypeWrapper.h"

PyObject* AllocateObject(PyTypeObject* Type) { return Checked(_PyObject_New(Type)).release(); }

PyObject* AllocateException(PyTypeObject* Type, const char* Message) {
  // Text and tuple come first: if either fails, no half-filled object exists yet.
  py_string Text(Message);
  py_tuple Args = make_tuple(Text);
  PyObject* pObject = AllocateObject(Type);
  auto& Exception = *reinterpret_cast<PyBaseExceptionObject*>(pObject);
  Exception.dict = nullptr;
  Exception.args = Args.release();
  Exception.message = Text.release();
  return pObject;
}

void FreeException(void* pObject) {
  const auto& Exception = *static_cast<PyBaseExceptionObject*>(pObject);
  // The handles take over the references while the memory is still readable, and drop them after
  // it is freed.
  const py_object Dict(Exception.dict, false), Args(Exception.args, false), Message(Exception.message, false);
  PyObject_Free(pObject);
}
