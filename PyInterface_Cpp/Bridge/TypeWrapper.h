/// The Python objects that hold C++ values. See ObjWrapper.h for how to add a type.
#pragma once

#include <Python.h>

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "PyInterface_Cpp/Bridge/TypeTable.h"

template <class T>
class TypeAttributes;

/// Whether values of `T` have a Python type.
template <class T>
inline constexpr bool bWrapped = std::derived_from<T, CError>;

/// Says, at global scope, that values of this C++ type have a Python type, whose `GetType` is written
/// elsewhere.
#define DECLARE_PY_TYPE(...)                          \
  template <>                                         \
  inline constexpr bool bWrapped<__VA_ARGS__> = true; \
  template <>                                         \
  TypeAttributes<__VA_ARGS__> CTypeWrapper<__VA_ARGS__>::GetType()

/// The Python object that holds a `T`. One that holds an error is a whole Python exception too.
template <class T>
struct WrappedObject {
  std::conditional_t<std::derived_from<T, CError>, PyBaseExceptionObject, PyObject> Head;
  T Value;
};

/// Memory for an object of `Type`, with one reference. What follows the head is not initialised.
PyObject* AllocateObject(PyTypeObject* Type);
PyObject* AllocateException(PyTypeObject* Type, const char* Message);
void FreeException(void* pObject);

/// The Python type whose objects hold a `T`: a value, or a pointer that shares an engine object. The type is
/// built at its first use and never freed. Python can neither call nor subclass it, nor change an attribute.
template <class T>
class CTypeWrapper {
public:
  /// Written once for each type, by whoever exposes it.
  static TypeAttributes<T> GetType();

  /// A new object that holds `Value`. Takes the interpreter lock.
  template <class TValue = T>
  static py_object _Obj2Py(TValue&& Value) {
    const py_gil_lock Lock;
    std::unique_ptr<void, void (*)(void*)> pMemory(Allocate(Value), Free);
    std::construct_at(&Held(pMemory.get()), std::forward<TValue>(Value));
    return {static_cast<PyObject*>(pMemory.release()), false};
  }

  /// The type object, built if need be. Needs the interpreter lock.
  static PyTypeObject* BuiltType() {
    if (!pPyType) [[unlikely]]
      MakeType();
    return pPyType;
  }

  /// The value inside an object that is known to be of this type.
  static T& Held(void* pObject) { return static_cast<WrappedObject<T>*>(pObject)->Value; }

  /// Both are null until the type is built.
  static inline PyTypeObject* pPyType = nullptr;
  static inline const CTypeTable* pAttributes = nullptr;

private:
  static constexpr bool bError = std::derived_from<T, CError>;
  static constexpr void (*Free)(void*) = bError ? FreeException : PyObject_Free;

  static PyObject* Allocate(const auto& Value) {
    if constexpr (bError)
      return AllocateException(BuiltType(), Value.what());
    else
      return AllocateObject(BuiltType());
  }

  [[gnu::cold]] static void MakeType() {
    CTypeTable* pTable = nullptr;
    if constexpr (requires { TypeAttributes<T>::Standard(); })
      pTable = new CTypeTable(TypeAttributes<T>::Standard());
    else
      pTable = new CTypeTable(GetType());
    PyObject* BaseType = bError ? PyExc_Exception : reinterpret_cast<PyObject*>(&PyBaseObject_Type);
    PyTypeObject* pType = pTable->MakeType(sizeof(WrappedObject<T>), DeallocObj, GetAttrO, BaseType);
    // Readying can start a garbage collection, whose Python code may have built the type meanwhile.
    if (pPyType) return;
    pAttributes = pTable;
    pPyType = pType;
  }

  static PyObject* GetAttrO(PyObject* Self, PyObject* Name) { return pAttributes->GetAttr(Self, Name); }

  static void DeallocObj(PyObject* Self) {
    const py_gil_lock Lock{py_gil_lock::held()};
    std::destroy_at(&Held(Self));
    Free(Self);
  }
};

/// Whether `O` is an object of exactly the Python type of `T`.
template <class T>
requires bWrapped<T>
bool IsType(PyObject* O) { return O && Py_TYPE(O) == CTypeWrapper<T>::pPyType; }
