#pragma once

#include <atomic>

/// A number that is used like a plain one, but may be overwritten while another thread reads it.
template <class T>
class CRelaxed {
public:
  CRelaxed(T Value) : Value(Value) {}
  CRelaxed(const CRelaxed& Other) : Value(T(Other)) {}
  CRelaxed& operator=(const CRelaxed& Other) {
    Value.store(Other, std::memory_order_relaxed);
    return *this;
  }

  operator T() const { return Value.load(std::memory_order_relaxed); }

private:
  std::atomic<T> Value;
};
