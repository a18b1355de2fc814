#include "PyInterface_Cpp/Script/TSLBase.h"

#include <utility>

#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "PyInterface_Cpp/Script/Exports.h"

namespace {

py_dict CodeDictOf(const py_object& Fun) {
  CHECK_ARG(Fun.callable());
  py_dict CodeDict(Fun.getattr("CodeDict").get());
  CHECK_ARG(!!CodeDict);
  return CodeDict;
}

py_list PersistentVarsOf(const py_dict& CodeDict) {
  const py_list InitPersistentVars(CodeDict["__InitPers"].get());
  CHECK_ARG(!!InitPersistentVars);
  return InitPersistentVars.size() > 0 ? InitPersistentVars : py_list(nullptr);
}

/// Whether the attributes are all numbers, texts or None, which a script can replace but not change. Only
/// the exact types: an instance of a subclass may hold attributes that change.
bool HoldsOnlyScalars(PyObject* pAttrs) {
  Py_ssize_t Pos = 0;
  PyObject *pName, *pValue;
  while (PyDict_Next(pAttrs, &Pos, &pName, &pValue)) {
    if (pValue != Py_None && !PyInt_CheckExact(pValue) && !PyBool_Check(pValue) &&
        !PyFloat_CheckExact(pValue) && !PyLong_CheckExact(pValue) && !PyString_CheckExact(pValue))
      return false;
  }
  return true;
}

/// A new object of the host's with the same attributes, if it is of the same type and they are all scalars;
/// else empty. Many times quicker than a deep copy.
py_object CopyOfScalars(const py_object& Save) {
  const py_object& Factory = *IPersistentScript::GetNewSaveObject;
  const py_object Attrs(PyObject_GetAttrString(Save.get(), "__dict__"), false);
  if (!Factory || !Attrs || !PyDict_CheckExact(Attrs.get()) || !HoldsOnlyScalars(Attrs.get())) return {};
  const py_object Fresh(PyObject_CallObject(Factory.get(), nullptr), false);
  if (!Fresh || Py_TYPE(Fresh.get()) != Py_TYPE(Save.get())) return {};
  const py_object Copied(PyDict_Copy(Attrs.get()), false);
  if (!Copied || PyObject_SetAttrString(Fresh.get(), "__dict__", Copied.get()) != 0) return {};
  return Fresh;
}

}  // namespace

CImmortal<std::vector<py_object>> CScriptStack::FunNames;
CImmortal<py_object> IPersistentScript::GetNewSaveObject;

void CScriptStack::Push(const py_object& F) {
  FunNames->push_back(F.isnone() ? F : F.getattr("func_code").getattr("co_name"));
}

void CScriptStack::Pop(bool bOK) {
  if (!bOK) bPopFreeze = true;
  // The host or the script itself may have emptied the record during the call.
  if (!bPopFreeze && !FunNames->empty()) FunNames->pop_back();
}

void CScriptStack::Clear() { FunNames->clear(); }

py_object CScriptStack::GetTop() {
  if (FunNames->empty()) return py_object::none();
  py_object Top = FunNames->back();
  Clear();
  bPopFreeze = false;
  return Top;
}

IPersistentScript::IPersistentScript(const py_object& Fun)
    : CodeDict(CodeDictOf(Fun)), InitPersistentVars(PersistentVarsOf(CodeDict)), Fun(Fun) {}

py_object IPersistentScript::CallScript(const py_object& Fun) {
  const CScriptCall Call;
  struct CDepth {
    CDepth() { ++FunDepth; }
    ~CDepth() { --FunDepth; }
  } const Depth;
  return Checked(Fun.call());
}

void IPersistentScript::InitSave(const py_dict& CodeDict) {
  static const py_key SaveKey("Save");
  CHECK_INPUT(*GetNewSaveObject, "GetNewSaveObject");
  CHECK_INPUT(GetNewSaveObject->callable(), "callable()");
  const py_object SaveObj = GetNewSaveObject->call();
  if (!SaveObj) PyErr_Clear();
  CHECK_INPUT(!!SaveObj);
  CodeDict.setitem(SaveKey, SaveObj);
}

py_object IPersistentScript::CopyOfSave(const py_object& Save) {
  if (!Save) return {};
  py_object Copy = CopyOfScalars(Save);
  if (!Copy) {
    PyErr_Clear();
    static CImmortal<py_object> DeepCopy;
    if (!*DeepCopy) {
      if (const py_object Module(PyImport_ImportModule("copy"), false); Module)
        *DeepCopy = py_object(PyObject_GetAttrString(Module.get(), "deepcopy"), false);
    }
    if (*DeepCopy)
      Copy = py_object(PyObject_CallFunctionObjArgs(DeepCopy->get(), Save.get(), nullptr), false);
  }
  if (!Copy) PyErr_Clear();
  return Copy;
}

PyObject* GetLastCalledScript() { return PyEntry(CScriptStack::GetTop); }

void ClearCalledScripts() { PyEntry(CScriptStack::Clear); }

void SetGetNewSaveObject(PyObject* Factory) {
  PyEntry([&] { *IPersistentScript::GetNewSaveObject = py_object(Factory); });
}
