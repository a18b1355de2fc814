/*
 * Packs times and prices into the fixed-width integers of the bar records, refusing values that do
 * not fit, and derives the paths of files beside a tick file.
 */
#include "Simulation/PriceFormats.h"

#include <algorithm>

#include "Simulation/Check.h"

C4BTime::C4BTime(unsigned Day, unsigned Seconds) {
  const unsigned Y = Types::DateYear(Day), M = Types::DateMonth(Day), D = Types::DateDay(Day);
  // Seven bits of year end earlier than the text says.
  CHECK_INPUT(D < 32 && M < 13 && Y > 1900 && Y <= 2027, "D<32 && M<13 && Y>1900 && Y<2150");
  CHECK_INPUT(IsValidSecond(Seconds));
  // Day, month and year fill the low 16 bits, five-second steps the high 16: second 34207 is
  // stored as 6841 and read back as 34205.
  Data = D | M << 5 | (Y - 1900) << 9 | Seconds / 5 << 16;
}

C24BBar::C24BBar(unsigned Day, unsigned Seconds, float Volume, double Open, double High, double Low,
                 double Close)
    : Time(Day, Seconds),
      Volume(Volume),
      Open(PackPrice(Open)),
      High(PackPrice(High)),
      Low(PackPrice(Low)),
      Close(PackPrice(Close)) {}

std::uint32_t C24BBar::PackPrice(double Price) {
  // The upper limit is the largest 32-bit value divided by 10000.
  CHECK_INPUT(Price >= 0 && Price <= 429496.7295);
  // 0.57 x 10000 is 5699.999999999999 in binary: lift it over the rounding error before cutting.
  constexpr double Lift = 1 + 1e-14;
  return static_cast<std::uint32_t>(Price * 10000.0 * Lift);
}

std::string SiblingPath(const std::string& TickPath, const char* Extension) {
  // The minimum keeps the subtraction from wrapping around: a path shorter than four characters
  // leaves just the extension.
  return TickPath.substr(0, TickPath.size() - std::min<std::size_t>(TickPath.size(), 4)) + Extension;
}
