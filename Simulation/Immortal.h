#pragma once

#include <utility>

/// A process-wide object that is never destroyed, for whatever a worker may still use while the process
/// exits.
template <class T>
class CImmortal {
public:
  template <class... TArgs>
  constexpr explicit CImmortal(TArgs&&... Args) : Value(std::forward<TArgs>(Args)...) {}
  ~CImmortal() {}

  T& operator*() { return Value; }
  T* operator->() { return &Value; }

private:
  union {
    T Value;
  };
};
