/// What every call of a script shares. All of it is touched only under the interpreter lock.
#pragma once

#include <Python.h>

#include <vector>

#include "PyInterface_Cpp/Bridge/py_object.h"

/// The record of the script functions being called, which the host reads to say where an error arose.
class CScriptStack {
public:
  /// Appends the name of the function `F`, or None for None.
  static void Push(const py_object& F);
  /// Removes the newest entry. A failed call freezes the record instead, until `GetTop`.
  static void Pop(bool bOK);
  static void Clear();
  /// The newest entry, after which the record is empty and no longer frozen; None if there is none.
  static py_object GetTop();

private:
  static CImmortal<std::vector<py_object>> FunNames;
  static inline bool bPopFreeze = false;
};

/// The entry of one call in that record.
class CScriptCall {
public:
  CScriptCall() { CScriptStack::Push(py_object::none()); }
  ~CScriptCall() { CScriptStack::Pop(true); }
  CScriptCall(const CScriptCall&) = delete;
  CScriptCall& operator=(const CScriptCall&) = delete;
};

/// The base of whatever runs a script function: strategies and indicators.
class IPersistentScript {
public:
  /// Refuses a function that has no "CodeDict" with a list under "__InitPers".
  explicit IPersistentScript(const py_object& Fun);
  virtual ~IPersistentScript() = default;

  /// The script's result; what it raises is thrown as `CPyError`. The caller holds `GetterMutex`.
  static py_object CallScript(const py_object& Fun);

  /// Puts a new object of the host's factory under "Save".
  static void InitSave(const py_dict& CodeDict);
  /// A copy of a "Save" object that the script's later runs leave as it is; empty if it cannot be copied,
  /// such as one that holds a series.
  static py_object CopyOfSave(const py_object& Save);

  const py_dict CodeDict;            ///< The names that the script sees.
  const py_list InitPersistentVars;  ///< An empty handle unless the script keeps variables between calls.
  const py_object Fun;

  static CImmortal<py_object> GetNewSaveObject;
  static inline int FunDepth = 0;  ///< The calls of `CallScript` in progress.
};
