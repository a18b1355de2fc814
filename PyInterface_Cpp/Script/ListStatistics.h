/// Statistics of a list of values, summed in the list's order. Each throws `CEmptyException` without values.
#pragma once

#include <span>

/// A statistic was asked of no values.
class CEmptyException {};

double average(std::span<const double> Values);

/// The population form: the divisor is the number of values.
double stdDev(std::span<const double> Values);

/// The mean absolute deviation from the mean.
double averageDev(std::span<const double> Values);
