/*
 * Checks how the text of an amount becomes a unit type and a value, and how that pair becomes a
 * price distance or a number of shares. Str2PriceLevel reads what it can from the front of the
 * text, while ReadWholeAmount gives nothing when something else is left over. Both take the
 * meaning of a percent sign as their second argument: a part of the price for distances, a part of
 * the account for sizes.
 */
#include "PyInterface_Cpp/Script/Amount.h"

#include <cmath>

#include "Checks.h"

namespace {

// The braces hold a price of 50, the shares and 100 pips to one unit of price: 501$ over 200
// shares is 2.505, cut to 2.5.
std::optional<double> Distance(const char* Text, int NumShares = 200) {
  return GetDistance(Str2PriceLevel(Text, AM_VAR_PRICE_PCT), {50, NumShares, 100});
}

// Spaces before the unit are skipped but a tab is not, so it hides the percent sign. A yen sign
// counts as the single byte A5; in UTF-8 the byte C2 comes first, and the amount stays a plain
// number.
TEST(Amount, ReadsANumberAndItsUnit) {
  const struct {
    const char* Text;
    int Type;
    double Value;
  } Cases[] = {
      {"", 0, 0},     {"   ", 0, 0},      {"100", 1, 100},     {" .5", 1, 0.5},         {"2.5 %", 3, 2.5},
      {"%", 3, 0},    {"abc", 1, 0},      {"1000$x", 6, 1000}, {"1e3", 1, 1},           {"-5", 1, 0},
      {"5\t%", 1, 5}, {"1.2.3%", 3, 1.2}, {".", 1, 0},         {"100\xC2\xA5", 1, 100}, {"100\xA5", 6, 100},
      {"5.", 1, 5},
  };
  for (const auto& Case : Cases) {
    const CAmount Amount = Str2PriceLevel(Case.Text, AM_VAR_PRICE_PCT);
    EXPECT_EQ(Amount.Type, Case.Type) << Case.Text;
    EXPECT_EQ(Amount.Value, Case.Value) << Case.Text;
  }
}

TEST(Amount, RefusesNoTextAndOverlongNumbers) {
  EXPECT_REFUSED(Str2PriceLevel(nullptr, AM_VAR_PRICE_PCT), "Str");
  // 31 digits still fit; one more is refused, not cut short.
  EXPECT_EQ(Str2PriceLevel(("1" + std::string(30, '0')).c_str(), AM_VAR_PRICE_PCT).Value, 1e30);
  EXPECT_REFUSED(Str2PriceLevel(std::string(32, '1').c_str(), AM_VAR_PRICE_PCT),
                 "amount of more than 31 digits");
  // A keyword's text is refused by the caller, which names the keyword.
  EXPECT_FALSE(ReadWholeAmount(std::string(32, '1').c_str(), AM_VAR_PRICE_PCT));
  EXPECT_TRUE(ReadWholeAmount(std::string(31, '1').c_str(), AM_VAR_PRICE_PCT));
}

TEST(Amount, SizesAreMoneyOrAShareOfTheAccount) {
  // 2% of 10000 is 200, or 25 shares at 8. 100 gives 12.5, so nothing is rounded to whole shares
  // here.
  const auto Shares = [](const char* Text) {
    return GetNumShares(Str2PriceLevel(Text, AM_VAR_EQUITY_PCT), 10000, 8);
  };
  EXPECT_EQ(Shares("2%"), 25);
  EXPECT_EQ(Shares("100"), 12.5);
  EXPECT_EQ(Shares("100$"), 12.5);
  EXPECT_REFUSED(Shares(" "),
                 "no position size was given: sizes are given as PositionSize=, and the default is empty");
}

// Blank text passes as a whole amount, but a unit without a digit does not, although the lenient
// reading takes "%" as zero percent.
TEST(Amount, AWholeAmountIsANumberAndAUnitAndNoMore) {
  const struct {
    const char* Text;
    bool bWhole;
  } Cases[] = {
      {"", true},       {"   ", true},     {"100", true},          {" .5 ", true}, {"2.5 %", true},
      {"1000$ ", true}, {"100\xA5", true}, {"5.", true},           {"abc", false}, {"10 shares", false},
      {"1e3", false},   {"-5", false},     {"%", false},           {".", false},   {"1.2.3%", false},
      {"5\t%", false},  {"1000$x", false}, {"100\xC2\xA5", false},
  };
  for (const auto& Case : Cases) {
    const std::optional<CAmount> Amount = ReadWholeAmount(Case.Text, AM_VAR_PRICE_PCT);
    EXPECT_EQ(Amount.has_value(), Case.bWhole) << Case.Text;
    // What it reads is what the lenient reading gives.
    if (Amount) {
      EXPECT_EQ(Amount->Value, Str2PriceLevel(Case.Text, AM_VAR_PRICE_PCT).Value) << Case.Text;
    }
  }
}

TEST(Amount, AnExitInMoneyIsInTheAccountsCurrency) {
  // 100 of the account's money over 200 shares is 0.5 a share: 1 in a currency worth half as much.
  EXPECT_EQ(GetDistance({AM_VAR_EQUITY_VAL, 100}, {50, 200, 100, 0.5}), 1);
  // 100 / 200 / 4 is 0.125, cut to 12 pips.
  EXPECT_EQ(GetDistance({AM_VAR_EQUITY_VAL, 100}, {50, 200, 100, 4}), 0.12);
  EXPECT_EQ(GetDistance({AM_VAR_PRICE_PCT, 1}, {50, 200, 100, 4}), 0.5) << "no money";
}

TEST(Amount, DistancesAreCutDownToWholePips) {
  EXPECT_EQ(Distance(""), 0);
  EXPECT_EQ(Distance("1.2345"), 1.23);
  // 123.99999 pips stay 123, so the allowance for rounding errors must be smaller than that gap.
  EXPECT_EQ(Distance("1.2399999"), 1.23);
  EXPECT_EQ(Distance("2.5%"), 1.25);
  EXPECT_EQ(Distance("501$"), 2.5);
  // Money cannot be spread over no shares; the result is 0, not a division by zero.
  EXPECT_EQ(Distance("500$", 0), 0);
  EXPECT_EQ(GetDistance({AM_VAR_PRICE_PIPS, 29.5}, {50, 1, 100}), 0.29);
  // 5% of 11.40 is 0.57 x 100 = 56.99999999999999 pips, which plain truncation would make 0.56.
  EXPECT_EQ(std::trunc(5 * 11.40 / 100 * 100), 56);
  EXPECT_EQ(GetDistance({AM_VAR_PRICE_PCT, 5}, {11.40, 1, 100}), 0.57);
  // These are 1e22 pips, more than a 64-bit integer holds.
  EXPECT_EQ(Distance("100000000000000000000"), 1e20);
  // All of these are less than one pip and give no value, which a caller can tell from the 0 of a
  // blank text.
  for (const char* Text : {"0", "0.004", "0.01%", "1$"}) EXPECT_EQ(Distance(Text), std::nullopt) << Text;
}

TEST(Amount, NoWholeNumberOfPipsLosesOne) {
  for (int Pips = 1; Pips <= 100000; ++Pips) {
    ASSERT_EQ(GetDistance({AM_VAR_PRICE_VAL, Pips / 100.0}, {50, 1, 100}), Pips / 100.0);
    ASSERT_EQ(GetDistance({AM_VAR_PRICE_PCT, Pips / 50.0}, {50, 1, 100}), Pips / 100.0);
  }
}

}  // namespace
