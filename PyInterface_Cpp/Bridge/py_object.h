/// Owning handles of Python objects. A handle may be destroyed on any thread; everything else needs the
/// interpreter lock. Failures are thrown: `CPyTypeError` for a value of the wrong kind, `CPyError` where
/// Python itself failed.
///
///     const py_dict Globals(Borrowed);                     // adds a reference, checks the kind
///     const py_object Sum = Checked(PyNumber_Add(A, B));   // takes over a new reference, throws on null
///     Globals.setitem("Total", Fun.invoke(Sum, py_int(2)));
#pragma once

#include <Python.h>

#include <concepts>
#include <functional>
#include <string>
#include <utility>

#include "PyInterface_Cpp/Bridge/PyErrors.h"
#include "PyInterface_Cpp/Bridge/PyLock.h"
#include "Simulation/Immortal.h"

class py_tuple;

/// One reference to a Python object, or none.
class py_object {
public:
  constexpr py_object() = default;

  /// Adds a reference to a borrowed object. Texts are byte strings here, so a `unicode` object is refused.
  explicit py_object(PyObject* pObj) : pObj(pObj) {
    CHECK_ARG(!pObj || !PyUnicode_Check(pObj), "!pObj || !PyUnicode_Check(pObj)");
    Py_XINCREF(pObj);
  }

  /// Takes over a new reference. With `bNullCheck`, null throws the error that its maker has set.
  py_object(PyObject* pObj, bool bNullCheck) : pObj(pObj) {
    if (bNullCheck && !pObj) ThrowPyError();
  }

  py_object(const py_object& Other) : pObj(Other.pObj) { Py_XINCREF(pObj); }
  py_object(py_object&& Other) noexcept : pObj(Other.release()) {}
  py_object& operator=(py_object Other) noexcept {
    std::swap(pObj, Other.pObj);
    return *this;
  }
  ~py_object() {
    if (!pObj) return;
    if (py_gil_lock::IsKnownHeld() && Py_REFCNT(pObj) > 1)
      --Py_REFCNT(pObj);
    else
      Drop(pObj);
  }

  /// Adds a reference to a borrowed object of any kind, `unicode` included.
  static py_object borrow(PyObject* pObj) {
    Py_XINCREF(pObj);
    return {pObj, false};
  }
  static py_object none() { return borrow(Py_None); }

  void reset(PyObject* pNewObj = nullptr) { *this = borrow(pNewObj); }

  /// Hands the reference to the caller and leaves the handle empty.
  [[nodiscard]] PyObject* release() { return std::exchange(pObj, nullptr); }

  PyObject* get() const { return pObj; }
  explicit operator bool() const { return pObj; }

  /// Handles compare by the identity of their objects.
  bool operator==(const PyObject* pOther) const { return pObj == pOther; }
  bool operator==(const py_object& Other) const { return pObj == Other.pObj; }
  bool operator<(const py_object& Other) const { return std::less<>()(pObj, Other.pObj); }

  bool isnone() const { return pObj == Py_None; }
  bool isint() const { return pObj && PyInt_Check(pObj); }
  bool isfloat() const { return pObj && PyFloat_Check(pObj); }
  bool isnum() const { return isfloat() || isint() || (pObj && PyLong_Check(pObj)); }
  bool isstr() const { return pObj && PyString_Check(pObj); }
  bool callable() const { return PyCallable_Check(pObj); }

  /// The value of an `int`; `OverflowError` if it needs more than 32 bits.
  int toint() const;
  double tofloat() const;
  /// The value of a `float`, `int` or `long`.
  double tonum() const { return tonum(pObj); }
  static double tonum(PyObject* O) { return O && PyFloat_CheckExact(O) ? PyFloat_AS_DOUBLE(O) : OtherNum(O); }
  /// The characters of a `str`, up to the first NUL.
  std::string tostr() const;

  /// The object's result, or an empty handle with the error that it raised pending.
  py_object call() const;
  py_object call(const py_tuple& Args) const;

  /// The object's result for these arguments. What it raises is thrown as `CPyError`.
  template <std::convertible_to<const py_object&>... TArgs>
  py_object invoke(const TArgs&... Args) const;

  /// The attribute, or an empty handle if the object has none of that name.
  py_object getattr(const char* Name) const;

protected:
  /// The object that a creating constructor has just made.
  static py_object Created(PyObject* pNewObj) {
    CHECK_INVARIANT(py_gil_lock::bLocked);
    return {pNewObj, true};
  }

  PyObject* pObj = nullptr;

private:
  static void Drop(PyObject* pObj) noexcept;
  static double OtherNum(PyObject* O);
};

/// Takes over what a Python function returned, and throws its error if that is null.
inline py_object Checked(PyObject* pResult) { return {pResult, true}; }

/// Passes on what `call` returned, and throws its error if that is empty.
inline py_object Checked(py_object Result) { return {Result.release(), true}; }

/// The value of an `int` or a `long`, which `O` must be; `OverflowError` beyond 64 bits.
long long IntegerValue(PyObject* O);

/// The same, but a value beyond 64 bits gives the nearest that fits, so that a range check refuses it.
long long SaturatedValue(PyObject* O);

class py_int : public py_object {
public:
  explicit py_int(int Value) : py_object(Created(PyInt_FromLong(Value))) {}
  explicit py_int(PyObject* Obj) : py_object(Obj) {
    CHECK_ARG(!Obj || PyInt_Check(Obj), "!Obj || PyInt_Check(Obj)");
  }
};

class py_float : public py_object {
public:
  explicit py_float(double Value) : py_object(Created(PyFloat_FromDouble(Value))) {}
  explicit py_float(PyObject* Obj) : py_object(Obj) {
    CHECK_ARG(!Obj || PyFloat_Check(Obj), "!Obj || PyFloat_Check(Obj)");
  }
};

class py_string : public py_object {
public:
  py_string() = default;
  explicit py_string(const char* Text);
  explicit py_string(const std::string& Text) : py_string(Text.c_str()) {}
  explicit py_string(PyObject* Obj) : py_object(Obj) {
    CHECK_ARG(!Obj || PyString_Check(Obj), "!Obj || PyString_Check(Obj)");
  }
};

/// A name that is looked up often. It is interned at its first use and never released, so it suits a global:
///
///     const py_key InitKey("Init");
///     Globals.setitem(InitKey, py_int(1));
class py_key {
public:
  constexpr explicit py_key(const char* Text) : Text(Text) {}

  operator const py_object&() const {
    if (!*Name) [[unlikely]]
      *Name = Checked(PyString_InternFromString(Text));
    return *Name;
  }
  PyObject* get() const { return static_cast<const py_object&>(*this).get(); }

private:
  const char* Text;
  mutable CImmortal<py_object> Name;
};

/// What lists and tuples share. An empty handle has no items.
class py_sequence : public py_object {
public:
  int size() const { return pObj ? static_cast<int>(Py_SIZE(pObj)) : 0; }

  py_object operator[](int Id) const {
    CHECK_ARG(Id >= 0 && Id < size(), "pObj && Id>=0 && Id<size()");
    return py_object(PySequence_Fast_GET_ITEM(pObj, Id));
  }

protected:
  explicit py_sequence(py_object Sequence) : py_object(std::move(Sequence)) {}
};

class py_list : public py_sequence {
public:
  py_list() : py_list(0, true) {}
  /// A list of empty slots, each to be filled by `setitem` before Python sees it.
  py_list(int Size, bool) : py_sequence(Created(PyList_New(Size))) {}
  explicit py_list(PyObject* Obj) : py_sequence(py_object(Obj)) {
    CHECK_ARG(!Obj || PyList_Check(Obj), "!Obj || PyList_Check(Obj)");
  }

  void setitem(int Id, py_object Val) const {
    CHECK_INPUT(Val && Id >= 0 && Id < size(), "pObj && !!Val && Id>=0 && Id<size()");
    const py_object Replaced(std::exchange(PyList_GET_ITEM(pObj, Id), Val.release()), false);
  }
  void append(const py_object& Val) const;
};

class py_tuple : public py_sequence {
public:
  explicit py_tuple(PyObject* Obj) : py_sequence(py_object(Obj)) {
    CHECK_ARG(!Obj || PyTuple_Check(Obj), "!Obj || PyTuple_Check(Obj)");
  }
  /// Takes over a new reference to a tuple.
  py_tuple(PyObject* Obj, bool) : py_sequence(Created(Obj)) {
    CHECK_INVARIANT(PyTuple_Check(Obj), "Obj && PyTuple_Check(Obj)");
  }
};

/// An empty handle, such as the keywords of a call that has none, reads as an empty dictionary.
class py_dict : public py_object {
public:
  py_dict() : py_object(Created(PyDict_New())) {}
  explicit py_dict(PyObject* Obj) : py_object(Obj) {
    CHECK_ARG(!Obj || PyDict_Check(Obj), "!Obj || PyDict_Check(Obj)");
  }

  int size() const { return pObj ? static_cast<int>(PyDict_Size(pObj)) : 0; }

  /// The value, or an empty handle if the key is missing.
  py_object operator[](const py_object& Key) const;
  py_object operator[](const char* Key) const { return (*this)[py_string(Key)]; }
  bool contains(const py_object& Key) const;
  bool contains(const char* Key) const { return contains(py_string(Key)); }

  void setitem(const py_object& Key, const py_object& Val) const;
  void setitem(const char* Key, const py_object& Val) const;
  void delitem(const py_object& Key) const;
  void update(const py_object& O) const;

  py_list keys() const { return Listed(PyDict_Keys); }
  py_list values() const { return Listed(PyDict_Values); }
  py_list items() const { return Listed(PyDict_Items); }
  py_dict copy() const;

private:
  py_list Listed(PyObject* (*List)(PyObject*)) const;
};

class py_frozen_set : public py_object {
public:
  /// The set of an iterable's items. One that cannot be hashed throws Python's `TypeError`.
  explicit py_frozen_set(const py_object& Items) : py_object(Created(PyFrozenSet_New(Items.get()))) {}
};

/// A new tuple of these objects. An empty handle stands for None.
template <std::convertible_to<const py_object&>... TItems>
py_tuple make_tuple(const TItems&... Items) {
  py_tuple Tuple(PyTuple_New(sizeof...(Items)), true);
  Py_ssize_t Id = 0;
  [[maybe_unused]] const auto Add = [&](const py_object& Item) {
    PyTuple_SET_ITEM(Tuple.get(), Id++, py_object::borrow(Item ? Item.get() : Py_None).release());
  };
  (Add(Items), ...);
  return Tuple;
}

template <std::convertible_to<const py_object&>... TArgs>
py_object py_object::invoke(const TArgs&... Args) const {
  return Checked(call(::make_tuple(Args...)));
}
