#pragma once

#include <vector>

/// Counts the values from `LowerEdge` up to, but not including, the next bin's edge.
struct CBin {
  double LowerEdge = 0;
  int Count = 0;

  bool operator==(const CBin&) const = default;
};

/// A histogram of more bins would take gigabytes as a Python list.
constexpr int MaxNumBins = 10'000'000;

/// Sorts the values into bins of one width, over a range that always contains 0. Where the values have both
/// signs, 0 is an edge, so that no bin mixes gains and losses; the last bin takes whatever lies beyond it.
/// Refuses values that fit into no bin: not a number, 1e16 or more, or infinitely far apart.
std::vector<CBin> MakeHistogram(const std::vector<double>& Values, int NumBins);
