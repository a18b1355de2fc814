/// Amount texts ("2%", "500$", "0.5"), and what they come to as a position size or an exit distance.
#pragma once

#include <optional>

/// What the value of an amount counts. The host knows the same numbers as the constants `_AM_0` and so on.
enum EAmountType {
  AM_0,               ///< No amount.
  AM_VAR_PRICE_VAL,   ///< A distance in price units; as a size, money.
  AM_VAR_PRICE_PIPS,  ///< A distance in pips.
  AM_VAR_PRICE_PCT,   ///< A distance in percent of the price.
  AM_VAR_PRICE_STDDEV,
  AM_VAR_PRICE_AVGDEV,
  AM_VAR_EQUITY_VAL,  ///< Money, for the whole position.
  AM_VAR_EQUITY_PCT,  ///< A size in percent of the net asset value.
  AM_VAR_SHARE_NUM,
};

struct CAmount {
  EAmountType Type = AM_0;
  double Value = 0;
};

/// Reads an unsigned decimal number of at most 31 characters (0 if there is none) and its unit: "%" gives
/// `PercentType`, "$" and the Latin-1 yen sign money, anything else a plain value. Blank text is no amount.
CAmount Str2PriceLevel(const char* Str, EAmountType PercentType);

/// The same, for a text that holds an amount and nothing else: a number with a digit, then perhaps a unit,
/// and spaces around them. Blank text is no amount. Nothing for any other text, such as "abc", "10 shares",
/// "1e3", which the grammar above would read as some number of money, or a number of more than 31 characters.
std::optional<CAmount> ReadWholeAmount(const char* Str, EAmountType PercentType);

/// The shares that a position size buys, fraction included. Money, like the net asset value, is in the
/// account's currency, and so is `SharePrice`: the entry price times the instrument's currency rate.
double GetNumShares(const CAmount& Size, double NetAssetValue, double SharePrice);

/// The position that an exit distance is measured for.
struct CExitBasis {
  double Price;  ///< What it would be closed at now.
  int NumShares;
  int PipsPerUnit;
  double CurrencyRate = 1;  ///< What a unit of the instrument's currency is worth in the account's.
};

/// An exit distance in price units, cut down to whole pips: 0 for no amount, nothing for less than a pip.
/// Money is in the account's currency.
std::optional<double> GetDistance(const CAmount& Distance, const CExitBasis& Basis);
