#pragma once

#include <Python.h>

#include <concepts>
#include <string>

#include "PyInterface_Cpp/Bridge/Thunks.h"
#include "PyInterface_Cpp/Bridge/TypeTable.h"

/// The attribute table of the Python type that holds a `T`, filled by a chain of calls (see ObjWrapper.h).
///
/// `Fun` is a field, a member function or a free function. A free function takes the object first, as
/// - `const T&`, the held value, or `T&` to change it in place;
/// - a reference to the pointee, if `T` is a pointer ("t" is raised if it is empty);
/// - or `PyObject*`, unchecked.
///
/// Each further parameter is anything that `GetT` converts. The result is anything that `Obj2Py` converts, or
/// void for None. Failures are thrown.
template <class T>
class TypeAttributes : public CTypeTable {
public:
  explicit TypeAttributes(const char* TypeName) : CTypeTable(TypeName) {}

  /// An attribute.
  template <auto Fun>
  TypeAttributes& add_property(const char* Name) {
    return Fill<Fun>(Getters[Name]);
  }

  /// An attribute that is a field.
  template <auto Field>
  requires std::is_member_object_pointer_v<decltype(Field)> TypeAttributes& def_readonly(const char* Name) {
    return add_property<Field>(Name);
  }

  /// The attributes that have no getter: (const char* Name) -> `py_object`, empty for an unknown name.
  template <auto Fun>
  TypeAttributes& fallback_getter() {
    return Fill<Fun>(FallbackGetter);
  }

  /// A method that takes one positional argument for each parameter, and ignores further ones.
  template <auto Fun>
  TypeAttributes& def(const char* Name) {
    Methods[Name] = Thunks::CThunk<T, Fun>::Method;
    return *this;
  }

  /// A method that reads its own arguments: (Args), as `PyObject*` or `py_tuple`.
  template <auto Fun>
  TypeAttributes& def_args(const char* Name) {
    Methods[Name] = Thunks::CThunk<T, Fun>::template RawMethod<PyObject*>;
    return *this;
  }

  /// A method with keywords: (), (Args) or (Args, Kw). Without keywords `Kw` is null, or an empty `py_dict`.
  template <auto Fun>
  TypeAttributes& def_kw(const char* Name) {
    const PyCFunctionWithKeywords Method = Thunks::CThunk<T, Fun>::template RawMethod<PyObject*, PyObject*>;
    KwMethods[Name] = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Method));
    return *this;
  }

#define DEFINE_SLOT(Block, Slot)  \
  template <auto Fun>             \
  TypeAttributes& Slot() {        \
    return Fill<Fun>(Block.Slot); \
  }
  DEFINE_SLOT(Type, tp_repr)         ///< ()
  DEFINE_SLOT(Type, tp_compare)      ///< (Other) -> int
  DEFINE_SLOT(Type, tp_richcompare)  ///< (Other, int Op)
  DEFINE_SLOT(Type, tp_hash)         ///< () -> long, never -1
  DEFINE_SLOT(Type, tp_call)         ///< (Args, Kw)
  DEFINE_SLOT(Type, tp_iter)         ///< ()
  DEFINE_SLOT(Type, tp_iternext)     ///< (); an empty handle ends the iteration
  DEFINE_SLOT(Number, nb_nonzero)    ///< () -> bool
  DEFINE_SLOT(Number, nb_negative)   ///< ()

  // The object may be either operand, so these take (PyObject* Left, PyObject* Right).
  DEFINE_SLOT(Number, nb_add)
  DEFINE_SLOT(Number, nb_subtract)
  DEFINE_SLOT(Number, nb_multiply)
  DEFINE_SLOT(Number, nb_divide)
  DEFINE_SLOT(Number, nb_remainder)
  DEFINE_SLOT(Number, nb_power)

  // () -> integer, (long Id) and (long Begin, long End).
  DEFINE_SLOT(Sequence, sq_length)
  DEFINE_SLOT(Sequence, sq_item)
  DEFINE_SLOT(Sequence, sq_slice)

  // () -> integer and (Key).
  DEFINE_SLOT(Mapping, mp_length)
  DEFINE_SLOT(Mapping, mp_subscript)
#undef DEFINE_SLOT

  /// The table of a `CTypedError`, which needs no `GetType`.
  static TypeAttributes Standard() requires std::derived_from<T, CError> {
    return TypeAttributes(T::TypeName).template tp_repr<GetWhat>().template add_property<GetWhat>("message");
  }

  /// The table of a function-like type, which needs no `GetType`.
  static TypeAttributes Standard() requires requires { T::Function; }
  { return TypeAttributes(T::TypeName).template tp_call<T::Function>(); }

private:
  static std::string GetWhat(const T& Error) { return Error.what(); }

  template <auto Fun, class R, class... TArgs>
  TypeAttributes& Fill(R (*&Slot)(PyObject*, TArgs...)) {
    Slot = Thunks::CThunk<T, Fun>::template Slot<R, TArgs...>;
    return *this;
  }
};
