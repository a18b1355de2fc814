/// The values of one position: what its getters say, and arithmetic on that. Functors never change.
#pragma once

#include "PyInterface_Cpp/Results/Formula.h"

/// What the getter `Method` of `CPosition` says.
template <class T, auto Method>
class CPositionMethodFunctor final : public IPositionFunctor<T> {
public:
  T operator()(const TPositionPtr& pPosition) const override { return ((*pPosition).*Method)(); }
};

/// A functor, a measure or, where both are null, a number. A measure is read whether it has a value or not.
struct CFunctorOperand {
  double operator()(const TPositionPtr& pPosition) const {
    if (pFunctor) return (*pFunctor)(pPosition);
    return pOutput ? pOutput->Result() : Number;
  }
  std::shared_ptr<ISimulFunctor> Node() const {
    if (pFunctor) return pFunctor;
    return pOutput;
  }

  TPriceFunctorPtr pFunctor = nullptr;
  TOutputPtr pOutput = nullptr;
  double Number = 0;
};

/// `Op` of two operands, evaluated from left to right: a functor if `TBase` is one, else a condition.
template <class TBase, class TResult>
class CPositionOperation final : public TBase {
public:
  CPositionOperation(TResult (*Op)(double, double), const CFunctorOperand& Operand1,
                     const CFunctorOperand& Operand2)
      : TBase(Operand1.Node(), Operand2.Node()), Operand1(Operand1), Operand2(Operand2), Op(Op) {}

  TResult operator()(const TPositionPtr& pPosition) const override {
    const double Left = Operand1(pPosition);
    return Op(Left, Operand2(pPosition));
  }

private:
  const CFunctorOperand Operand1, Operand2;
  TResult (*const Op)(double, double);
};

using COperationFunctor = CPositionOperation<IPositionFunctor<double>, double>;

inline TPriceFunctorPtr MakeOperationFunctor(TArithmetic Op, const CFunctorOperand& Operand1,
                                             const CFunctorOperand& Operand2) {
  return std::make_shared<COperationFunctor>(Op, Operand1, Operand2);
}
