/// Arithmetic on measures, and the measure that follows a position functor.
#pragma once

#include "PyInterface_Cpp/Results/StatefulOutput.h"

/// A measure or, where that is null, a number.
struct COutputOperand {
  double Result() const { return pOutput ? pOutput->Result() : Number; }
  bool IsUpdated() const { return !pOutput || pOutput->IsUpdated(); }
  int StateNum() const { return pOutput ? pOutput->StateNum : 0; }

  TOutputPtr pOutput = nullptr;
  double Number = 0;
};

/// Evaluates its operands at every reading, and saves their states in turn. With `bDivide`, it does not count
/// as updated while the second is 0.
TOutputPtr MakeOperationOutput(TArithmetic Op, const COutputOperand& Operand1, const COutputOperand& Operand2,
                               bool bDivide);

/// A functor's value for the position that closed last.
class CPositionFunctorOutput final : public CStatefulOutput {
public:
  explicit CPositionFunctorOutput(const TPriceFunctorPtr& pFunctor)
      : CStatefulOutput(0, false, pFunctor), pFunctor(pFunctor) {}

  bool HasResult() const override { return bUpdated; }
  void RegisterPosition(const TPositionPtr& pPosition) override;
  double Result() const override;

private:
  TPositionPtr GetLastPosition() const;

  const TPriceFunctorPtr pFunctor;
  TPositionPtr pLastPosition;
};

TOutputPtr Functor2Output(const TPriceFunctorPtr& pFunctor);
