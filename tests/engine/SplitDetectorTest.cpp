/*
 * Feeds short price histories to `FindSplit` and checks what it prints, the factor it builds up
 * for older prices and the splits it records. A split shows as a jump in the close that the
 * adjusted close does not share. The first test goes through sizes of a single jump, the second
 * through histories in which a jump must be ignored or combined with others. `Detect` drives both,
 * and the state carries over from one day to the next.
 */
#include "PyInterface_Cpp/MarketData/SplitDetector.h"

#include <cmath>

#include "tests/engine/Checks.h"

namespace {

using TSplits = std::vector<CSplit>;

// An adjusted close of 0 stands for a missing one in the histories below.
struct CCloses {
  double Close, AdjClose;
};

/// Shows the detector a history, newest first, from 2012-01-20 back one day at a time.
std::string Detect(SplitState& State, const std::vector<CCloses>& History) {
  return Printed([&] {
    // Counting the date number down stays valid for histories of up to 20 days.
    unsigned Date = 20120120;
    for (const CCloses& Day : History) FindSplit(State, Date--, Day.Close, Day.AdjClose);
  });
}

TEST(SplitDetector, NamesEachJumpAndScalesOlderPrices) {
  // The newer day closes at 100 and the adjusted close does not move, so the jump is Close / 100.
  const struct {
    // A jump near a known ratio is taken as that ratio: 185 gives 1/2, not 1/1.85. An unknown
    // split scales by the jump itself but is not recorded, and a small one changes nothing.
    double Close, Factor;
    int Numerator, Denominator;
    const char* Lines;
  } Cases[] = {
      {200, 1 / 2.0, 2, 1, "2 split on 20120119\n"},
      {185, 1 / 2.0, 2, 1, "2 split on 20120119\n"},
      {646, 1 / 6.0, 6, 1, "6 split on 20120119\n"},
      {1079, 1 / 10.0, 10, 1, "10 split on 20120119\n"},
      {143, 1 / 1.5, 3, 2, "3/2 split on 20120119\n"},
      {269, 1 / 2.5, 5, 2, "5/2 split F 20120119\t269 2.69 2.69\n"},
      {131, 1 / 1.333333333333333, 4, 3, "4/3 split F 20120119\t131 1.31 1.31\n"},
      {140, 1 / 1.4, 0, 0, "UNKNOWN SPLIT\tF 20120119\t140 1.4 1.4\n"},
      {183, 1 / 1.83, 0, 0, "UNKNOWN SPLIT\tF 20120119\t183 1.83 1.83\n"},
      {1100, 1 / 11.0, 0, 0, "UNKNOWN SPLIT\tF 20120119\t1100 11 11\n"},
      {129, 1, 0, 0, "SMALL SPLIT\tF 20120119\t129 1.29 1.29\n"},
      {109, 1, 0, 0, ""},
      {71, 1, 0, 0, ""},
      {51, 2, 1, 2, "reverse 2\tF 20120119\t51 0.51 0.51\n"},
      {18.5, 5, 1, 5, "reverse 5\tF 20120119\t18.5 0.185 0.185\n"},
      {10, 10, 1, 10, "reverse 10\tF 20120119\t10 0.1 0.1\n"},
      {13, 1, 0, 0, "20120119 13 50\n100 50\nUNKNOWN REVERSE\t F 20120119\t13 0.13 0.13\n"},
      {0, 1, 0, 0, "0 = 1.0 + 0 - 1\nNEGATIVE SPLIT 0 / 100 - 50 / 50\n"},
      {NAN, 1, 0, 0, ""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Close);
    SplitState State{"F"};
    EXPECT_EQ(Detect(State, {{100, 50}, {Case.Close, 50}}), Case.Lines);
    // Factors such as 1/1.5 are not exact in binary, so the comparison allows for rounding.
    EXPECT_DOUBLE_EQ(State.Factor, Case.Factor);
    // The split is recorded under the newer day, the 20th, although the printed line names the
    // 19th. A numerator of 0 marks a case without a record.
    EXPECT_EQ(State.Splits,
              (Case.Numerator ? TSplits{{20120120, Case.Numerator, Case.Denominator}} : TSplits{}));
  }
}

TEST(SplitDetector, TakesOnlyJumpsThatCanBeSplits) {
  // A jump right after another is skipped, so 50, 100, 200 gives a factor of 0.5. With a quiet day
  // between, the factors multiply: 1/2 * 1/4 = 0.125. A reverse split may follow a split directly,
  // 1/2 * 4 = 2, but the jump right after it is skipped too.
  const struct {
    const char* What;
    std::vector<CCloses> History;
    double Factor;
    TSplits Splits;
  } Cases[] = {
      {"a real move shows in both closes", {{50, 50}, {100, 100}}, 1, {}},
      {"a cheap stock", {{7.5, 5}, {15, 5}}, 1, {}},
      {"no adjusted close on either side", {{50, 50}, {100, 0}, {200, 50}}, 1, {}},
      {"the day before a zero close compares with itself", {{0, 50}, {100, 50}}, 1, {}},
      {"two jumps in a row", {{50, 50}, {100, 50}, {200, 50}}, 0.5, {{20120120, 2, 1}}},
      {"a quiet day between two jumps",
       {{50, 50}, {100, 50}, {100, 50}, {400, 50}},
       0.125,
       {{20120120, 2, 1}, {20120118, 4, 1}}},
      {"a reverse split is no quiet day",
       {{50, 50}, {100, 50}, {25, 50}, {50, 50}},
       2,
       {{20120120, 2, 1}, {20120119, 1, 4}}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    SplitState State;
    Detect(State, Case.History);
    // These factors are powers of two or their products, so they can be compared exactly.
    EXPECT_EQ(State.Factor, Case.Factor);
    EXPECT_EQ(State.Splits, Case.Splits);
  }
}

}  // namespace
