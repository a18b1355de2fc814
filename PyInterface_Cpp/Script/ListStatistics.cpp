/*
 * Computes all three statistics through one averaging helper, which is given the term to sum for
 * each value.
 */
#include "PyInterface_Cpp/Script/ListStatistics.h"

#include <cmath>

namespace {

template <class TTerm>
double MeanOf(std::span<const double> Values, TTerm Term) {
  // Dividing by a count of zero would give NaN instead of an error.
  if (Values.empty()) throw CEmptyException();
  double Total = 0;
  for (const double Value : Values) Total += Term(Value);
  return Total / static_cast<double>(Values.size());
}

}  // namespace

double average(std::span<const double> Values) {
  return MeanOf(Values, [](double Value) { return Value; });
}

// Goes through the values twice: 1 and 3 have mean 2, squared distances 1 and 1, and so the result
// 1.
double stdDev(std::span<const double> Values) {
  const double Mean = average(Values);
  return std::sqrt(MeanOf(Values, [Mean](double Value) { return (Value - Mean) * (Value - Mean); }));
}

double averageDev(std::span<const double> Values) {
  const double Mean = average(Values);
  return MeanOf(Values, [Mean](double Value) { return std::abs(Value - Mean); });
}
