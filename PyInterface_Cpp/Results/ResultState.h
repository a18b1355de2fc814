/// The saved state of a measure: one 32-bit int for each value. A day or a count is the same number, a flag 1
/// or 0, and a real value the bits of the nearest single-precision float.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <limits>
#include <vector>

#include "Simulation/Check.h"

template <class T>
void SaveVal(std::vector<int>& Vals, int Id, T Value) {
  CHECK_INVARIANT(Id >= 0 && Id < std::ssize(Vals), "Id>=0 && Id<Vals.size()");
  if constexpr (std::same_as<T, double>) {
    constexpr double Largest = std::numeric_limits<float>::max();
    if (std::isfinite(Value)) Value = std::clamp(Value, -Largest, Largest);
    Vals[Id] = std::bit_cast<int>(static_cast<float>(Value));
  } else {
    Vals[Id] = static_cast<int>(Value);
  }
}

template <class T>
void RestoreVal(const std::vector<int>& Vals, int Id, T& Value) {
  CHECK_INVARIANT(Id >= 0 && Id < std::ssize(Vals), "Id>=0 && Id<Vals.size()");
  if constexpr (std::same_as<T, double>)
    Value = std::bit_cast<float>(Vals[Id]);
  else
    Value = static_cast<T>(Vals[Id]);
}

/// These two take consecutive places from `Offset` on.
void SaveVals(std::vector<int>& Vals, int Offset, auto... Values) { (SaveVal(Vals, Offset++, Values), ...); }
void RestoreVals(const std::vector<int>& Vals, int Offset, auto&... Values) {
  (RestoreVal(Vals, Offset++, Values), ...);
}
