/*
 * Pins down how MakeHistogram lays bins of equal width over a list of values, with 0 inside their
 * span, and which inputs it refuses.
 */
#include <cmath>
#include <limits>

#include "PyInterface_Cpp/Results/Histogram.h"
#include "tests/engine/Checks.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Tiny = std::numeric_limits<double>::denorm_min();

TEST(Histogram, SpansZeroAndCountsAnEdgeIntoTheBinAboveIt) {
  // The number of expected bins is also the number asked for. With -0.5 and 3 in four bins the
  // width is 3.5 / 4 = 0.875. The first bin starts at -0.875 so that 0 is an edge, and 3, though
  // past 2.625, still counts in the last bin.
  const struct {
    std::vector<double> Values;
    std::vector<CBin> Bins;
  } Cases[] = {
      {{}, {}},
      {{}, {{0, 0}, {0.25, 0}, {0.5, 0}, {0.75, 0}}},
      {{0, 0}, {{0, 2}, {0.5, 0}}},
      {{5, 1, 2.5}, {{0, 1}, {2.5, 2}}},
      {{-1, 3}, {{-1, 1}, {0, 0}, {1, 0}, {2, 1}}},
      {{-0.5, 3}, {{-0.875, 1}, {0, 0}, {0.875, 0}, {1.75, 1}}},
      {{-4, -2}, {{-4, 1}, {-2, 1}}},
      {{-Tiny, Tiny}, {{-Tiny, 0}, {-Tiny, 0}, {-Tiny, 0}, {-Tiny, 0}, {-Tiny, 2}}},  // A width of 0.
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(MakeHistogram(Case.Values, static_cast<int>(Case.Bins.size())), Case.Bins)
        << testing::PrintToString(Case.Values);
}

TEST(Histogram, RefusesWhatFitsIntoNoBin) {
  for (const double Value : {1e16, Infinity, -Infinity, std::nan("")})
    EXPECT_REFUSED(MakeHistogram({-1, 1, Value}, 3), "PositionSum == NumValues") << Value;
  EXPECT_REFUSED(MakeHistogram({1}, 0), "PositionSum == NumValues");
  for (const int NumBins : {-1, std::numeric_limits<int>::max()})
    EXPECT_REFUSED(MakeHistogram({1}, NumBins), "!bNullCheck || pObj");
}

}  // namespace
