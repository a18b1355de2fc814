#pragma once

#include <vector>

#include "Simulation/BarRange.h"

/// A bar of one price and a volume of 1.
inline CBar Flat(const CTime& Time, double P) { return {Time, 1, P, P, P, P, P, P, P, P}; }

inline std::vector<double> Closes(const CBarRange& Range) {
  std::vector<double> Result;
  for (const CBar& Bar : Range) Result.push_back(Bar.LastBid);
  return Result;
}
