/*
 * Counts values into bins of equal width over a range that takes in 0: one pass finds the range,
 * one sets the edges and one counts.
 */
#include "PyInterface_Cpp/Results/Histogram.h"

#include <algorithm>
#include <cmath>

#include "Simulation/Check.h"

namespace {

constexpr double LastBinEnd = 1e16;

double FirstEdge(double Low, double High, double Width) {
  // A range can be so narrow that its share per bin is 0, and steps of 0 lead nowhere.
  if (Low == 0 || High == 0 || Width == 0) return Low;
  // Stepping down from 0 makes 0 an edge: Low -3, High 5 and Width 2 give -4, and four bins start
  // at -4, -2, 0 and 2.
  double Edge = 0;
  while (Edge > Low) Edge -= Width;
  return Edge;
}

}  // namespace

std::vector<CBin> MakeHistogram(const std::vector<double>& Values, int NumBins) {
  CHECK_INPUT(NumBins >= 0 && NumBins <= MaxNumBins, "!bNullCheck || pObj");

  double Low = 0, High = 0;
  for (const double Value : Values) {
    CHECK_INPUT(NumBins > 0 && Value < LastBinEnd, "PositionSum == NumValues");
    Low = std::min(Low, Value);
    High = std::max(High, Value);
  }
  if (NumBins == 0) return {};
  // Happens if there are no values or all are 0.
  if (High == Low) High = Low + 1;

  const double Width = (High - Low) / NumBins;
  std::vector<CBin> Bins(NumBins);
  double Edge = FirstEdge(Low, High, Width);
  for (CBin& Bin : Bins) {
    CHECK_INPUT(!std::isnan(Edge), "PositionSum == NumValues");
    Bin.LowerEdge = Edge;
    Edge += Width;
  }

  // FirstEdge is not above Low, so there is a bin to step back to. The last bin also takes what
  // lies beyond its width, such as 5 above.
  for (const double Value : Values)
    ++std::prev(std::ranges::upper_bound(Bins, Value, {}, &CBin::LowerEdge))->Count;
  return Bins;
}
