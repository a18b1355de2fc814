#include "PyInterface_Cpp/Script/Amount.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "Simulation/Check.h"

namespace {

constexpr std::size_t MaxNumberLength = 31;
constexpr char Yen = '\xA5';

const char* SkipSpaces(const char* pText) { return pText + std::strspn(pText, " "); }

std::optional<double> Round(double Distance, double PipsPerUnit) {
  // 0.29 x 100 is 28.999999999999996, and must not lose a pip for it.
  constexpr double RelativeError = 1e-14;
  const double Pips = Distance * PipsPerUnit;
  const double Nearest = std::round(Pips);
  const double Whole =
      std::abs(Pips - Nearest) <= RelativeError * std::abs(Pips) ? Nearest : std::trunc(Pips);
  if (Whole == 0) return std::nullopt;
  return Whole / PipsPerUnit;
}

/// The amount, and whether the text holds nothing else; nothing for a number too long to read.
std::optional<std::pair<CAmount, bool>> Read(const char* Str, EAmountType PercentType) {
  CHECK_INPUT(Str);
  const char* const pNumber = SkipSpaces(Str);
  if (!*pNumber) return std::pair{CAmount(), true};

  const std::size_t Length = std::strspn(pNumber, "0123456789.");
  if (Length > MaxNumberLength) return std::nullopt;
  double Value = 0;
  // Unlike `atof`, this reads a decimal point whatever locale the host has set.
  const std::from_chars_result Number = std::from_chars(pNumber, pNumber + Length, Value);
  const bool bNumber = Number.ec == std::errc() && Number.ptr == pNumber + Length;

  const char* const pUnit = SkipSpaces(pNumber + Length);
  const char Unit = *pUnit;
  const bool bUnit = Unit == '%' || Unit == '$' || Unit == Yen;
  const bool bWhole = bNumber && !*SkipSpaces(bUnit ? pUnit + 1 : pUnit);
  if (Unit == '%') return std::pair{CAmount{PercentType, Value}, bWhole};
  return std::pair{CAmount{bUnit ? AM_VAR_EQUITY_VAL : AM_VAR_PRICE_VAL, Value}, bWhole};
}

}  // namespace

CAmount Str2PriceLevel(const char* Str, EAmountType PercentType) {
  const auto Amount = Read(Str, PercentType);
  CHECK_INPUT(Amount, "amount of more than 31 digits");
  return Amount->first;
}

std::optional<CAmount> ReadWholeAmount(const char* Str, EAmountType PercentType) {
  const auto Amount = Read(Str, PercentType);
  if (!Amount || !Amount->second) return std::nullopt;
  return Amount->first;
}

double GetNumShares(const CAmount& Size, double NetAssetValue, double SharePrice) {
  CHECK_INPUT(Size.Type != AM_0,
              "no position size was given: sizes are given as PositionSize=, and the default is empty");
  if (Size.Type == AM_VAR_EQUITY_PCT) return NetAssetValue * Size.Value / 100 / SharePrice;
  CHECK_INVARIANT(Size.Type == AM_VAR_PRICE_VAL || Size.Type == AM_VAR_EQUITY_VAL, "0");
  return Size.Value / SharePrice;
}

std::optional<double> GetDistance(const CAmount& Distance, const CExitBasis& Basis) {
  const double PipsPerUnit = Basis.PipsPerUnit;
  switch (Distance.Type) {
    case AM_0: return 0;
    case AM_VAR_PRICE_VAL: return Round(Distance.Value, PipsPerUnit);
    case AM_VAR_PRICE_PIPS: return Round(Distance.Value / PipsPerUnit, PipsPerUnit);
    case AM_VAR_PRICE_PCT: return Round(Distance.Value * Basis.Price / 100, PipsPerUnit);
    default:
      CHECK_INVARIANT(Distance.Type == AM_VAR_EQUITY_VAL, "0");
      // Without shares there is nothing to spread the money over, and the entry is refused for its size.
      if (!Basis.NumShares) return 0;
      return Round(Distance.Value / (Basis.NumShares * Basis.CurrencyRate), PipsPerUnit);
  }
}
