/*
 * Combines two measures or numbers into one measure through an arithmetic function, and makes a
 * measure of a position functor by applying it to the position registered last. Neither stores a
 * result: each call of `Result` evaluates the operands or the functor again. Only the combined
 * measure has state to save, and all of it belongs to its operands.
 */
#include "PyInterface_Cpp/Results/OutputAlgebra.h"

namespace {

class COperationOutput final : public ISimulOutput {
public:
  COperationOutput(TArithmetic Op, const COutputOperand& Operand1, const COutputOperand& Operand2,
                   bool bDivide)
      : ISimulOutput(Operand1.StateNum() + Operand2.StateNum(), false, Operand1.pOutput, Operand2.pOutput),
        bDivide(bDivide),
        Operand1(Operand1),
        Operand2(Operand2),
        Op(Op) {}

  void RestoreState(const std::vector<int>& Vals, int Offset, int Num) override {
    const int StateNum1 = Operand1.StateNum(), StateNum2 = Operand2.StateNum();
    CHECK_INVARIANT(StateNum1 + StateNum2 == Num,
                    "StateNum1 == -1 || StateNum2 == -1 || StateNum1+StateNum2 == Num");
    // With 2 and 3 integers of state, `Num` must be 5: the first operand reads from `Offset`, the
    // second from `Offset` + 2. `SaveState` has to keep the same layout.
    if (Operand1.pOutput) Operand1.pOutput->RestoreState(Vals, Offset, StateNum1);
    if (Operand2.pOutput) Operand2.pOutput->RestoreState(Vals, Offset + StateNum1, StateNum2);
  }
  void SaveState(std::vector<int>& Vals, int Offset) override {
    if (Operand1.pOutput) Operand1.pOutput->SaveState(Vals, Offset);
    if (Operand2.pOutput) Operand2.pOutput->SaveState(Vals, Offset + Operand1.StateNum());
  }

  bool IsUpdated() const override {
    // The divisor is read only once both operands are updated. A constant divisor of 0 keeps the
    // measure from ever counting as updated.
    return Operand1.IsUpdated() && Operand2.IsUpdated() && (!bDivide || Operand2.Result() != 0);
  }
  double Result() const override {
    // The local variable fixes the order, since C++ may evaluate function arguments in either
    // order.
    const double Left = Operand1.Result();
    return Op(Left, Operand2.Result());
  }

private:
  const bool bDivide;
  const COutputOperand Operand1, Operand2;
  const TArithmetic Op;
};

}  // namespace

TOutputPtr MakeOperationOutput(TArithmetic Op, const COutputOperand& Operand1, const COutputOperand& Operand2,
                               bool bDivide) {
  return std::make_shared<COperationOutput>(Op, Operand1, Operand2, bDivide);
}

void CPositionFunctorOutput::RegisterPosition(const TPositionPtr& pPosition) {
  // The copy is made before locking. After the swap `pCopy` holds the former position, which is
  // released only after the lock, because locals are destroyed in reverse order.
  TPositionPtr pCopy = Snapshot(*pPosition);
  const auto Lock = LockFields();
  pLastPosition.swap(pCopy);
  bUpdated = true;
}

// The returned pointer keeps the position alive while the functor runs without the lock, even if
// another one is registered meanwhile.
double CPositionFunctorOutput::Result() const { return (*pFunctor)(GetLastPosition()); }

TPositionPtr CPositionFunctorOutput::GetLastPosition() const {
  const auto Lock = LockFields();
  CHECK_INPUT(bUpdated);
  return pLastPosition;
}

TOutputPtr Functor2Output(const TPriceFunctorPtr& pFunctor) {
  return std::make_shared<CPositionFunctorOutput>(pFunctor);
}
