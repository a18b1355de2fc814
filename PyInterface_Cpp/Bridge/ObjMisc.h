/// Argument tuples, lists, and what calling Python code takes.
#pragma once

#include <Python.h>

#include <iterator>
#include <string>
#include <vector>

#include "PyInterface_Cpp/Bridge/ObjWrapper.h"

/// Unpacks a tuple of exactly as many items as there are outputs, each by `GetT`. A `PyObject*` output is
/// borrowed from the tuple. Takes the interpreter lock.
template <class... TOuts>
void ExtractArgs(PyObject* Args, TOuts*... pOuts) {
  const py_gil_lock Lock;
  const py_tuple Tuple(Args);
  if (Tuple.size() != sizeof...(pOuts))
    throw CPyTypeError("Args.size()==" + std::to_string(sizeof...(pOuts)));
  int Id = 0;
  ((*pOuts = GetT<TOuts>(Tuple[Id++].get())), ...);
}

/// The items of a list, each converted by `GetT`. Takes the interpreter lock.
template <class T>
std::vector<T> List2Vector(const py_list& L) {
  const py_gil_lock Lock;
  const int Size = L.size();
  std::vector<T> Values;
  Values.reserve(Size);
  for (int i = 0; i < Size; ++i) Values.push_back(GetT<T>(L[i].get()));
  return Values;
}

/// A new list of a container's elements, each made by `Obj2Py`. Takes the interpreter lock.
py_list Vector2List(const auto& Values) {
  const py_gil_lock Lock;
  // Appending, so that the list is whole whenever a garbage collection shows it to Python code.
  py_list List;
  for (const auto& Value : Values) List.append(Obj2Py(Value));
  return List;
}

/// Takes the pending Python error, if there is one, out of the interpreter. Needs the interpreter lock.
///
///     } catch (const CPyError&) {
///       const CFetchedError Error;
///       if (Error.Is<CAvailableBarError>()) ...
///
/// To treat what C++ threw the same way, catch everything and call `RaiseCurrentException` first.
struct CFetchedError {
  CFetchedError();

  /// Whether it is one of the library's errors of type `E`.
  template <std::derived_from<CError> E>
  bool Is() const {
    return Type && Type == reinterpret_cast<PyObject*>(CTypeWrapper<E>::pPyType);
  }

  /// Makes `Value` an instance of `Type`. Until then it may be the bare arguments, or empty.
  void Normalize();

  py_object Type, Value, Traceback;
};

/// A Python value as a message shows it, cut short after 60 characters: a `str` in double quotes, a number,
/// None or a `unicode` by its `repr`, anything else by its type. Needs the interpreter lock.
std::string ValueText(PyObject* O);

/// Counts a level of native recursion against the interpreter's limit, beyond which it throws Python's
/// "maximum recursion depth exceeded". Needs the interpreter lock.
class CRecursionGuard {
public:
  CRecursionGuard() {
    if (Py_EnterRecursiveCall("")) ThrowPyError();
  }
  ~CRecursionGuard() { Py_LeaveRecursiveCall(); }
  CRecursionGuard(const CRecursionGuard&) = delete;
  CRecursionGuard& operator=(const CRecursionGuard&) = delete;
};
