// Input: an amount text.
#include <cmath>

#include "PyInterface_Cpp/Script/Amount.h"
#include "tests/fuzz/Fuzz.h"

void Fuzz(std::string_view Input) {
  const std::string Text(Input);
  CAmount Size;
  if (!Accepts([&] { Size = Str2PriceLevel(Text.c_str(), AM_VAR_EQUITY_PCT); })) return;
  const CAmount Distance = Str2PriceLevel(Text.c_str(), AM_VAR_PRICE_PCT);
  // A text that holds nothing but an amount means what the lenient reading makes of it.
  if (const std::optional<CAmount> Whole = ReadWholeAmount(Text.c_str(), AM_VAR_PRICE_PCT))
    REQUIRE(Whole->Type == Distance.Type && Whole->Value == Distance.Value);

  const std::string Number = Text.substr(0, Text.find_first_not_of("0123456789. "));
  REQUIRE(Size.Value == std::strtod(Number.c_str(), nullptr) && Distance.Value == Size.Value);
  if (Size.Type != AM_0) REQUIRE(std::isfinite(GetNumShares(Size, 100000, 0.0001)));

  // At this price and size every unit means the same distance, which loses less than one pip.
  const double Cut = GetDistance(Distance, {.Price = 100, .NumShares = 1, .PipsPerUnit = 100}).value_or(0);
  const double Error = Distance.Value * 1e-13;
  REQUIRE(Cut <= Distance.Value + Error && Cut > Distance.Value - 0.01 - Error);
}
