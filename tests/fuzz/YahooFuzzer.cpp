// Input: a Yahoo daily history.
#include "tests/fuzz/Histories.h"

void Fuzz(std::string_view Input) {
  const std::vector<CVendorBar> Bars = ParseYahoo(Input);
  // A header and two bars without a final line break still contain two.
  REQUIRE(std::ssize(Bars) <= std::ranges::count(Input, '\n'));
  for (const CVendorBar& Bar : Bars) REQUIRE(Bar.Open > 0 && Bar.High > 0 && Bar.Low > 0 && Bar.Close > 0);

  std::string WithReturns;
  for (const char c : Input) {
    // Line ends that already have their `\r` are left alone, so mixed input becomes uniform.
    if (c == '\n' && !WithReturns.ends_with('\r')) WithReturns += '\r';
    WithReturns += c;
  }
  REQUIRE(AreEqual(ParseYahoo(WithReturns), Bars));
  FuzzAdjustment(Bars);
}
