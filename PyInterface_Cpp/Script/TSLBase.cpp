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

PyObject* GetLastCalledScript() { return PyEntry(CScriptStack::GetTop); }

void ClearCalledScripts() { PyEntry(CScriptStack::Clear); }

void SetGetNewSaveObject(PyObject* Factory) {
  PyEntry([&] { *IPersistentScript::GetNewSaveObject = py_object(Factory); });
}
