/// Prices and times as chart coordinates, which span -1 to 1 on both axes.
#pragma once

#include "Simulation/Bar.h"
#include "Simulation/Types.h"

/// Maps `Min` to `Y0` and `Max` to `Y1`, and extrapolates beyond them.
struct CPriceAxis {
  bool bLog;
  double Min, Max, Y0, Y1;
  double Offset;  ///< Taken off every price before its logarithm; the linear scale ignores it.

  /// A price without a logarithm lies just below the chart. If `Min` equals `Max`, every price lies half way
  /// up.
  double Y(double Price) const;
};

/// Maps `End` to 0.9, and the time `NumUnits` open seconds before it to -1. Closed hours take no room.
struct CTimeAxis {
  CTime End;
  int NumUnits;

  double X(const CTime& Time) const;

  /// The centre of a bar that lasts `BarSeconds` open seconds.
  double X(const CBar& Bar, int BarSeconds) const;
};
