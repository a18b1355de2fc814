#pragma once

#include <limits>

/// The division of series and of result measures. By zero it gives the largest finite number with the sign of
/// the dividend, or 0 for a dividend of 0.
template <class T>
struct divides_or_infinity {
  constexpr T operator()(T Dividend, T Divisor) const {
    if (Divisor != 0) return Dividend / Divisor;
    if (Dividend == 0) return 0;
    return Dividend > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
  }
};
