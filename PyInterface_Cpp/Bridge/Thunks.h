/// The functions that Python calls in place of the C++ members and functions of a wrapped type. Each converts
/// the arguments in order, then checks the object, then calls, all behind `PyEntry`.
#pragma once

#include <Python.h>

#include <concepts>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "PyInterface_Cpp/Bridge/ValueConverter.h"

namespace Thunks {

/// How a function takes the object it works on, and its other parameters.
template <class TSelfParam, class... TOtherParams>
struct CSignature {
  using TSelf = TSelfParam;
  static constexpr std::size_t NumParams = sizeof...(TOtherParams);
  template <std::size_t Id>
  using TParam = std::remove_cvref_t<std::tuple_element_t<Id, std::tuple<TOtherParams...>>>;
};

template <class R, class TSelf, class... TParams>
CSignature<TSelf, TParams...> SignatureOf(R (*)(TSelf, TParams...));
template <class R, class U, class... TParams>
CSignature<U&, TParams...> SignatureOf(R (U::*)(TParams...));
template <class R, class U, class... TParams>
CSignature<const U&, TParams...> SignatureOf(R (U::*)(TParams...) const);
template <class TField, class U>
requires std::is_object_v<TField> CSignature<const U&> SignatureOf(TField U::*);

template <class T>
concept HeldPointer = requires {
  typename T::element_type;
};

/// The thunks of `Fun` on the type that holds a `T`.
template <class T, auto Fun>
class CThunk {
public:
  /// A slot or getter. `Fun` may leave out the last of the slot's arguments. A number slot fails with -1.
  template <class R, class... TArgs>
  static R Slot(PyObject* Self, TArgs... Args) {
    if constexpr (std::is_pointer_v<R>) {
      return PyEntry<ELock::HELD>([&] { return ToObject([&] { return CallWith<false>(Self, Args...); }); });
    } else {
      R Result = -1;
      PyEntry<ELock::HELD>([&] { Result = static_cast<R>(CallWith<false>(Self, Args...)); });
      return Result;
    }
  }

  /// A method that takes the argument tuple, and the keywords if any, as they are.
  template <class... TArgs>
  static PyObject* RawMethod(PyObject* Self, TArgs... Args) {
    return PyEntry<ELock::HELD>([&] { return ToObject([&] { return CallWith<true>(Self, Args...); }); });
  }

  /// A method whose parameters are the items of the argument tuple. Further items are ignored.
  static PyObject* Method(PyObject* Self, PyObject* Args) {
    return PyEntry<ELock::HELD>([&] { return ToObject([&] { return CallUnpacked(Self, Args, TIds()); }); });
  }

private:
  using TSignature = decltype(SignatureOf(Fun));
  using TSelf = typename TSignature::TSelf;
  using TIds = std::make_index_sequence<TSignature::NumParams>;
  template <std::size_t Id>
  using TParam = typename TSignature::template TParam<Id>;

  static py_object ToObject(const auto& Call) {
    if constexpr (std::is_void_v<decltype(Call())>) {
      Call();
      return py_object::none();
    } else {
      return Obj2Py(Call());
    }
  }

  template <class TTo>
  static decltype(auto) Convert(auto Arg) {
    if constexpr (std::is_pointer_v<decltype(Arg)>)
      return GetT<TTo>(Arg);
    else
      return TTo{Arg};
  }

  template <bool bPin>
  static auto CallWith(PyObject* Self, auto... Args) {
    return CallConverted<bPin>(Self, std::tuple(Args...), TIds());
  }

  // The braces below make the conversions run from left to right.

  template <bool bPin, std::size_t... Ids>
  static auto CallConverted(PyObject* Self, [[maybe_unused]] const auto& Args, std::index_sequence<Ids...>) {
    std::tuple<decltype(Convert<TParam<Ids>>(std::get<Ids>(Args)))...> Values{
        Convert<TParam<Ids>>(std::get<Ids>(Args))...};
    return Call<bPin>(Self, std::get<Ids>(Values)...);
  }

  template <std::size_t... Ids>
  static auto CallUnpacked(PyObject* Self, [[maybe_unused]] PyObject* Args, std::index_sequence<Ids...>) {
    std::tuple<decltype(GetArg<TParam<Ids>>(Args, Ids))...> Values{GetArg<TParam<Ids>>(Args, Ids)...};
    return Call<true>(Self, std::get<Ids>(Values)...);
  }

  /// With `bPin` the call works on its own copy of a held pointer: Python code that runs meanwhile may reset
  /// the one in the object.
  template <bool bPin>
  static auto Call(PyObject* Self, auto&... Values) {
    if constexpr (std::same_as<TSelf, PyObject*>) {
      return Fun(Self, Values...);
    } else if constexpr (!HeldPointer<T> || std::same_as<TSelf, T&>) {
      return std::invoke(Fun, GetT<T>(Self), Values...);
    } else {
      const std::conditional_t<bPin, T, const T&> pHeld = GetT<T>(Self);
      if constexpr (std::same_as<std::remove_cvref_t<TSelf>, T>)
        return Fun(pHeld, Values...);
      else
        return std::invoke(Fun, Dereference(pHeld), Values...);
    }
  }
};

}  // namespace Thunks
