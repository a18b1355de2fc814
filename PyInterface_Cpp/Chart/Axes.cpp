/*
 * Scales prices to heights, optionally through a logarithm, and times to horizontal positions.
 */
#include "PyInterface_Cpp/Chart/Axes.h"

#include <cmath>

#include "Simulation/Check.h"

double CPriceAxis::Y(double Price) const {
  constexpr double BelowChart = -1.01;
  const auto Scale = [this](double V, double Low, double High) {
    return (V - Low) * (Y1 - Y0) / (High - Low) + Y0;
  };

  if (Max - Min == 0) return (Y0 + Y1) / 2;
  if (!bLog) return Scale(Price, Min, Max);
  // Negated so that NaN is caught too.
  if (!(Price - Offset > 0)) return BelowChart;
  return Scale(std::log(Price - Offset), std::log(Min - Offset), std::log(Max - Offset));
}

double CTimeAxis::X(const CTime& Time) const {
  const double SecondsBeforeEnd = End > Time ? double(End - Time) : -double(Time - End);
  // With `NumUnits` 100, a time 50 seconds before `End` gives 50 * -1.9 / 100 + 0.9 = -0.05.
  return SecondsBeforeEnd * -1.9 / NumUnits + 0.9;
}

double CTimeAxis::X(const CBar& Bar, int BarSeconds) const {
  CHECK_INPUT(Bar.Time.GetDay());
  CHECK_INPUT(BarSeconds >= 0);
  return X(Bar.Time + unsigned(BarSeconds / 2));
}
