#include "PyInterface_Cpp/Results/TSLOutputBase.h"

#include <cmath>
#include <functional>

#include "PyInterface_Cpp/Results/Conditions.h"
#include "PyInterface_Cpp/Results/OutputAlgebra.h"
#include "PyInterface_Cpp/Script/Division.h"
#include "Simulation/StateLock.h"

namespace {

using TDivide = divides_or_infinity<double>;

template <class T>
struct power {
  T operator()(T Base, T Exponent) const { return std::pow(Base, Exponent); }
};

template <class TOp>
auto Apply(double Left, double Right) {
  return TOp()(Left, Right);
}

bool IsPrice(PyObject* O) { return PyFloat_Check(O) || PyInt_Check(O) || PyLong_Check(O); }

/// The value of a number operand. Anything else is refused with `Text`.
double NumberOperand(PyObject* O, const char* Text) {
  CHECK_ARG(IsPrice(O), Text);
  return py_object::tonum(O);
}

template <class TOp>
TOutputPtr OutputOp(PyObject* Left, PyObject* Right) {
  return WithOperands(Left, Right, [](PyObject* O1, PyObject* O2) {
    COutputOperand Operand1, Operand2;
    if (IsSPOutput(O1))
      Operand1.pOutput = Py2SPOutput(O1);
    else
      Operand1.Number = NumberOperand(O1, "IsPrice(O1)");
    if (IsSPOutput(O2) || !Operand1.pOutput)
      Operand2.pOutput = Py2SPOutput(O2);
    else
      Operand2.Number = NumberOperand(O2, "IsPrice(O2)");
    return MakeOperationOutput(Apply<TOp>, Operand1, Operand2, std::same_as<TOp, TDivide>);
  });
}

TOutputPtr OutputNeg(const TOutputPtr& pOutput) {
  return MakeOperationOutput(Apply<std::multiplies<>>, {.Number = -1}, {.pOutput = pOutput}, false);
}

double CurrentResult(const ISimulOutput& Output) {
  // Python code is asking, not the run whose worker it may be on.
  const CRunGuard NoRun(nullptr);
  CHECK_INPUT(Output.IsUpdated(), "this value has not yet been set");
  CHECK_INPUT(!dynamic_cast<const CPositionFunctorOutput*>(&Output), "0");
  return Output.Result();
}

int OutputResultType(const ISimulOutput& Output) { return Output.ResultType; }

/// Item access answers to every index, so Python's own iteration would never end.
void RefuseIteration(PyObject*) { throw CPyTypeError("'ISimulOutput' object is not iterable"); }

CFunctorOperand FunctorOrNumber(PyObject* O, const char* Text) {
  if (IsSPPriceFunctor(O)) return {.pFunctor = Py2SPPriceFunctor(O)};
  return {.Number = NumberOperand(O, Text)};
}

template <class TOp>
TPriceFunctorPtr PriceFunctorOp(PyObject* Left, PyObject* Right) {
  return WithOperands(Left, Right, [](PyObject* O1, PyObject* O2) {
    const CFunctorOperand Operand1 = FunctorOrNumber(O1, "IsPrice(O1)");
    const CFunctorOperand Operand2 =
        IsSPOutput(O2) ? CFunctorOperand{.pOutput = Py2SPOutput(O2)} : FunctorOrNumber(O2, "IsPrice(O2)");
    return MakeOperationFunctor(Apply<TOp>, Operand1, Operand2);
  });
}

TPriceFunctorPtr PriceFunctorNeg(const TPriceFunctorPtr& pFunctor) {
  return MakeOperationFunctor(Apply<std::multiplies<>>, {.Number = -1}, {.pFunctor = pFunctor});
}

TConditionPtr PriceFunctorRichCmp(const TPriceFunctorPtr& pFunctor, PyObject* Arg2, int Code) {
  constexpr bool (*Comparisons[])(double, double) = {Apply<std::less<>>,     Apply<std::less_equal<>>,
                                                     Apply<std::equal_to<>>, Apply<std::not_equal_to<>>,
                                                     Apply<std::greater<>>,  Apply<std::greater_equal<>>};
  CHECK_INVARIANT(Code >= Py_LT && Code <= Py_GE, "0");
  return std::make_shared<CComparisonCondition>(Comparisons[Code], CFunctorOperand{.pFunctor = pFunctor},
                                                FunctorOrNumber(Call(Arg2).get(), "IsPrice(Arg2)"));
}

constexpr auto TransparentCall = ReturnSelf;

}  // namespace

py_object Call(PyObject* O) {
  const py_object Operand = py_object::borrow(O);
  return Operand.callable() ? Operand.invoke() : Operand;
}

template <>
TypeAttributes<TOutputPtr> CTypeWrapper<TOutputPtr>::GetType() {
  return TypeAttributes<TOutputPtr>("ISimulOutput")
      .add_property<OutputResultType>("ResultType")
      .tp_call<TransparentCall>()
      .tp_iter<RefuseIteration>()
      .sq_item<CurrentResult>()
      .nb_negative<OutputNeg>()
      .nb_add<OutputOp<std::plus<>>>()
      .nb_subtract<OutputOp<std::minus<>>>()
      .nb_multiply<OutputOp<std::multiplies<>>>()
      .nb_divide<OutputOp<TDivide>>()
      .nb_power<OutputOp<power<double>>>();
}

template <>
TypeAttributes<TPriceFunctorPtr> CTypeWrapper<TPriceFunctorPtr>::GetType() {
  return TypeAttributes<TPriceFunctorPtr>("IPriceFunctor")
      .tp_call<TransparentCall>()
      .tp_richcompare<PriceFunctorRichCmp>()
      .nb_negative<PriceFunctorNeg>()
      .nb_add<PriceFunctorOp<std::plus<>>>()
      .nb_subtract<PriceFunctorOp<std::minus<>>>()
      .nb_multiply<PriceFunctorOp<std::multiplies<>>>()
      .nb_divide<PriceFunctorOp<TDivide>>();
}

template <>
TypeAttributes<TTimeFunctorPtr> CTypeWrapper<TTimeFunctorPtr>::GetType() {
  return TypeAttributes<TTimeFunctorPtr>("ITimeFunctor").tp_call<TransparentCall>();
}

template <>
TypeAttributes<TListFunctorPtr> CTypeWrapper<TListFunctorPtr>::GetType() {
  return TypeAttributes<TListFunctorPtr>("IListFunctor").tp_call<TransparentCall>();
}

template <>
TypeAttributes<TConditionPtr> CTypeWrapper<TConditionPtr>::GetType() {
  return TypeAttributes<TConditionPtr>("ICondition");
}
