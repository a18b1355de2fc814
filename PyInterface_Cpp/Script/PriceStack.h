/// The price stack: what "Price" stands for in the script of an indicator.
#pragma once

#include <Python.h>

#include "PyInterface_Cpp/Script/Evaluation.h"
#include "PyInterface_Cpp/Script/TSLIterable.h"

/// The series that an indicator is computed on. By default there is none, and it uses that of its caller.
struct CIndicPrice {
  py_object Series;              ///< An "Iterable" object.
  py_object Key;                 ///< One object for all prices that are known to have the same values.
  bool bReadsOuterPrice = true;  ///< The indicator's values depend on the price of its caller.
};

/// One level of the stack. Below the last one, "Price" is the closing price.
struct CPriceLevel {
  const CIndicPrice* pPrice;
  const CPriceLevel* pOuter;  ///< What "Price" stands for while `pPrice` itself is being read.
};

/// Makes "Price" stand for an indicator's price, if it has one, for a scope.
class CPriceScope {
public:
  explicit CPriceScope(const CIndicPrice& Price);

private:
  void PushPriceStack();

  const CEvaluationScope Scope;  ///< Its end pops the level.
  const CPriceLevel Level;
};
