/// The tests on one position. Conditions never change.
#pragma once

#include "PyInterface_Cpp/Results/PositionFunctors.h"

using CComparisonCondition = CPositionOperation<ICondition, bool>;

/// Evaluates both conditions, whatever the first says.
template <class TOp>
class CLogicalOperatorCondition final : public ICondition {
public:
  CLogicalOperatorCondition(const TConditionPtr& pCond1, const TConditionPtr& pCond2)
      : ICondition(pCond1, pCond2), pCond1(pCond1), pCond2(pCond2) {}

  bool operator()(const TPositionPtr& pPosition) const override {
    const bool bLeft = Passes(pCond1, pPosition);
    return TOp()(bLeft, Passes(pCond2, pPosition));
  }

private:
  const TConditionPtr pCond1, pCond2;
};

/// Has no operands, and so does not count as position based.
template <COrder::EDirection Direction>
class CHasDirection final : public ICondition {
public:
  bool operator()(const TPositionPtr& pPosition) const override {
    return pPosition->GetDirection() == Direction;
  }
};

using CIsLong = CHasDirection<COrder::LONG>;
using CIsShort = CHasDirection<COrder::SHORT>;
