/// Giving a C++ class a Python type. In its header (or at the top of its source, outside any namespace):
///
///     DECLARE_PY_TYPE(std::shared_ptr<IIterable>);
///
/// In its source; TypeAttributes.h says what may be registered:
///
///     template <>
///     TypeAttributes<std::shared_ptr<IIterable>> CTypeWrapper<std::shared_ptr<IIterable>>::GetType() {
///       return TypeAttributes<std::shared_ptr<IIterable>>("Iterable")
///           .add_property<&IIterable::GetName>("Name")
///           .def<&IIterable::Shift>("Shift")
///           .sq_item<&IIterable::__getitem__>()
///           .nb_add<AddSeries>();
///     }
///
/// `Obj2Py(Value)` then makes an object, `GetT<T>(O)` reads one and `IsType<T>(O)` recognises one.
#pragma once

#include <Python.h>

#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "PyInterface_Cpp/Bridge/TypeAttributes.h"
#include "PyInterface_Cpp/Bridge/TypeWrapper.h"
#include "PyInterface_Cpp/Bridge/ValueConverter.h"

/// A slot that returns the object itself, such as an iterator's `tp_iter`.
inline py_object ReturnSelf(PyObject* Self) { return py_object::borrow(Self); }

/// What an object of a function-like type holds: nothing but which function it stands for.
template <auto Fun>
struct CFunctionBuilder {
  static inline const char* TypeName = nullptr;

  static auto Function(PyObject*, PyObject* Args, PyObject* Kw) {
    if constexpr (std::invocable<decltype(Fun), PyObject*>)
      return Fun(Args);
    else
      return Fun(Args, Kw);
  }
};
template <auto Fun>
inline constexpr bool bWrapped<CFunctionBuilder<Fun>> = true;

/// The whole body of an export that hands out a callable of the Python type `TypeName`. `Fun` takes
/// (PyObject* Args) or (PyObject* Args, PyObject* Kw):
///
///     PyObject* Makeaverage() { return MakeFunction<Average>("average"); }
template <auto Fun>
PyObject* MakeFunction(const char* TypeName) {
  return PyEntry([&] {
    CFunctionBuilder<Fun>::TypeName = TypeName;
    return Obj2Py(CFunctionBuilder<Fun>());
  });
}

/// Makes `Error` the pending Python exception. Takes the interpreter lock.
template <std::derived_from<CError> E>
void SetPyException(const E& Error) {
  const py_gil_lock Lock;
  const py_object Object = Obj2Py(Error);
  PyErr_SetObject(PyExceptionInstance_Class(Object.get()), Object.get());
}

/// The Python type of `T`, such as an exception type. Takes the interpreter lock.
template <class T>
py_object GetTypeObject() {
  const py_gil_lock Lock;
  return py_object(reinterpret_cast<PyObject*>(CTypeWrapper<T>::BuiltType()));
}

/// The base of an error `E` that is thrown in C++ and raised in Python as a type of its own. Whatever `TBase`
/// is, that type derives directly from `Exception`. This is all it takes:
///
///     struct COrderError : CTypedError<COrderError> {
///       static constexpr const char* TypeName = "OrderError";
///       using CTypedError::CTypedError;
///     };
///     throw COrderError("No cash");
template <class E, class TBase = CError>
struct CTypedError : TBase {
  explicit CTypedError(const std::string& Message) : TBase(Message) {}

  void Raise() const override { SetPyException(static_cast<const E&>(*this)); }
};
