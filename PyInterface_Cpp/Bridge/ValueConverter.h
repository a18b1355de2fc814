/// Single values from Python (`GetT`, `GetArg`) and to Python (`Obj2Py`). A value of the wrong kind is
/// refused with a `TypeError`, never guessed at.
#pragma once

#include <Python.h>

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "PyInterface_Cpp/Bridge/TypeWrapper.h"

/// The value inside an object of a wrapped type, valid while the object lives. Like every `GetT`, it needs
/// the interpreter lock.
template <class T>
requires bWrapped<T> T& GetT(PyObject* O) {
  CHECK_ARG(IsType<T>(O), "IsType(O)");
  return CTypeWrapper<T>::Held(O);
}

/// A plain value or a handle. Integers keep their low 32 bits, except that a `long long` saturates at its
/// bounds; texts end at their first NUL, and a `PyObject*`, `const char*` or `std::string_view` is borrowed.
template <class T>
requires(!bWrapped<T>) T GetT(PyObject* O) {
  if constexpr (std::same_as<T, PyObject*>) {
    return O;
  } else if constexpr (std::derived_from<T, py_object>) {
    return T(O);
  } else if constexpr (std::same_as<T, bool>) {
    CHECK_ARG(O && PyInt_Check(O), "PyInt_Check(O)");
    return PyInt_AS_LONG(O) != 0;
  } else if constexpr (std::same_as<T, int>) {
    CHECK_ARG(O && (PyInt_Check(O) || PyLong_Check(O)), "PyInt_Check(O)");
    return static_cast<int>(IntegerValue(O));
  } else if constexpr (std::same_as<T, long long>) {
    CHECK_ARG(O && (PyInt_Check(O) || PyLong_Check(O)), "PyInt_Check(O)");
    return SaturatedValue(O);
  } else if constexpr (std::same_as<T, unsigned>) {
    CHECK_ARG(O && (PyInt_Check(O) || PyLong_Check(O)), "PyLong_Check(O) || PyInt_Check(O)");
    return static_cast<unsigned>(PyInt_AsUnsignedLongMask(O));
  } else if constexpr (std::floating_point<T>) {
    return static_cast<T>(py_object::tonum(O));
  } else {
    static_assert(std::convertible_to<T, std::string_view>, "No conversion: is a DECLARE_PY_TYPE missing?");
    CHECK_ARG(O && PyString_Check(O), "PyString_Check(O)");
    return PyString_AS_STRING(O);
  }
}

/// Item `Id` of a call's argument tuple, converted by `GetT`.
template <class T>
decltype(auto) GetArg(PyObject* Args, int Id) {
  CHECK_ARG(Id < PyTuple_GET_SIZE(Args), "Id < int(PyTuple_Size(Args))");
  return GetT<T>(PyTuple_GET_ITEM(Args, Id));
}

/// What a held pointer points at. An empty one raises `RuntimeError`.
template <class TPointer>
auto& Dereference(const TPointer& t) {
  CHECK_INPUT(t);
  return *t;
}

// Every `Obj2Py` takes the interpreter lock itself.

inline py_object Obj2Py(long Value) {
  const py_gil_lock Lock;
  return Checked(PyInt_FromLong(Value));
}

inline py_object Obj2Py(int Value) { return Obj2Py(long{Value}); }

/// An `int` up to 2147483646, a `long` above. Throws a Python error that is already pending.
py_object Obj2Py(unsigned Value);

/// A bool becomes the `int` 0 or 1, an enumerator its number.
template <class T>
requires std::same_as<T, bool> || std::is_enum_v<T> py_object Obj2Py(T Value) {
  return Obj2Py(static_cast<long>(Value));
}

inline py_object Obj2Py(double Value) {
  const py_gil_lock Lock;
  return py_float(Value);
}

/// A `str` of the characters up to the first NUL.
py_object Obj2Py(const std::string& Text);

inline py_object Obj2Py(py_object Object) { return Object; }

/// A new object of the value's wrapped type.
template <class T>
requires bWrapped<std::remove_cvref_t<T>> py_object Obj2Py(T&& Value) {
  return CTypeWrapper<std::remove_cvref_t<T>>::_Obj2Py(std::forward<T>(Value));
}

/// A new array of all the text's bytes and a closing NUL. The caller keeps it.
char* Str2Char(const std::string& S);
