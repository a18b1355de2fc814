#pragma once

#include <Python.h>

#include "PyInterface_Cpp/Script/PriceStack.h"

/// All it takes to compute an indicator at a bar.
struct CIndicScript {
  py_object Fun;
  py_dict CodeDict;
  CIndicPrice Price;
  bool bIterPers;    ///< It is evaluated bar after bar, in time order.
  bool bPersistent;  ///< It keeps variables between calls, and needs a warm-up.
};

namespace NFuns {

/// Another indicator that a dry run has seen a script read, and that is computed ahead of it.
struct CIndicSlice {
  CIndicScript Script;
  int Len;  ///< The length of its window.
  int End;  ///< The oldest bar at which it was read, counted back from the reader's own bar.
  /// It was read on the prices of the reader's caller, as the reader's price is, rather than on the
  /// reader's own.
  bool bOnCallerPrice;
};

}  // namespace NFuns
