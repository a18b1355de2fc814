// The exports that build conditions and statistics from other parts of a formula.
#include "PyInterface_Cpp/Results/Exports.h"

#include <functional>

#include "PyInterface_Cpp/Results/Conditions.h"
#include "PyInterface_Cpp/Results/OutputAlgebra.h"
#include "PyInterface_Cpp/Results/PositionChains.h"
#include "PyInterface_Cpp/Results/Significance.h"
#include "PyInterface_Cpp/Results/Statistics.h"
#include "PyInterface_Cpp/Results/TSLOutputBase.h"

namespace {

// Operands is empty for a leaf such as CIsLong; otherwise each one is converted to a condition
// pointer. The TConditionPtr hands Obj2Py the base type, the same for every TCondition.
template <class TCondition>
PyObject* NewCondition(auto... Operands) {
  return PyEntry(
      [&] { return Obj2Py(TConditionPtr(std::make_shared<TCondition>(Py2SPCondition(Operands)...))); });
}

PyObject* NewOfTwo(PyObject* O1, PyObject* O2, py_object (*Build)(PyObject*, PyObject*)) {
  return PyEntry([&] { return WithOperands(O1, O2, Build); });
}

// Make is a template argument because the plain function pointer that NewOfTwo takes can carry no
// state.
template <auto Make>
py_object OfFunctor(PyObject* Value, PyObject* Cond) {
  return SPOutput2Py(Make(Py2SPPriceFunctor(Value), Py2SPCondition(Cond)));
}

// A measure is used as it is. Any other Value is taken as a price functor and wrapped, so that
// Make sees one type.
template <auto Make>
py_object OfOutput(PyObject* Value, PyObject* Cond) {
  const TOutputPtr pValue = IsSPOutput(Value) ? Py2SPOutput(Value) : Functor2Output(Py2SPPriceFunctor(Value));
  return SPOutput2Py(Make(pValue, Py2SPCondition(Cond)));
}

py_object BuildSum(PyObject* Value, PyObject* X) {
  // The condition is tested for first, and whatever is not one goes to the list functor
  // conversion.
  if (IsSPCondition(X)) return OfFunctor<MakeSumOutput>(Value, X);
  return Obj2Py(MakeSumFunctor(Py2SPPriceFunctor(Value), Py2SPListFunctor(X)));
}

py_object BuildFirst(PyObject* X, PyObject* Cond) {
  // For a measure, Cond is not even converted. What is neither a measure nor a price functor is
  // left to the time functor conversion below.
  if (IsSPOutput(X)) return SPOutput2Py(MakeFirstOutput(Py2SPOutput(X)));
  if (IsSPPriceFunctor(X)) return Obj2Py(MakeFirstFunctor(Py2SPPriceFunctor(X), Py2SPCondition(Cond)));
  return Obj2Py(MakeFirstFunctor(Py2SPTimeFunctor(X), Py2SPCondition(Cond)));
}

}  // namespace

PyObject* NoCond() {
  // Passes() answers true for a null pointer without a call. So AND(NoCond(), PositionIsLong())
  // passes just the long positions, and OR of the same two passes every position.
  return PyEntry([] { return Obj2Py(TConditionPtr()); });
}

bool IsCond(PyObject* O) {
  return PyEntry([&] { return IsSPCondition(O); });
}

PyObject* PositionIsLong() { return NewCondition<CIsLong>(); }
PyObject* PositionIsShort() { return NewCondition<CIsShort>(); }
PyObject* AND(PyObject* C1, PyObject* C2) {
  return NewCondition<CLogicalOperatorCondition<std::logical_and<>>>(C1, C2);
}
PyObject* OR(PyObject* C1, PyObject* C2) {
  return NewCondition<CLogicalOperatorCondition<std::logical_or<>>>(C1, C2);
}

PyObject* Sum(PyObject* Value, PyObject* X) { return NewOfTwo(Value, X, BuildSum); }
PyObject* Avg(PyObject* Value, PyObject* Cond) { return NewOfTwo(Value, Cond, OfFunctor<MakeAvgOutput>); }
PyObject* StdDev(PyObject* Value, PyObject* Cond) {
  return NewOfTwo(Value, Cond, OfFunctor<MakeStdDevOutput>);
}
PyObject* Min(PyObject* Value, PyObject* Cond) { return NewOfTwo(Value, Cond, OfOutput<MakeMinOutput>); }
PyObject* Max(PyObject* Value, PyObject* Cond) { return NewOfTwo(Value, Cond, OfOutput<MakeMaxOutput>); }
PyObject* First(PyObject* X, PyObject* Cond) { return NewOfTwo(X, Cond, BuildFirst); }

PyObject* Num(PyObject* X) {
  return PyEntry([&] {
    // Operand keeps the result of Call alive while its raw pointer is tested and converted.
    const py_object Operand = Call(X);
    if (IsSPCondition(Operand.get())) return SPOutput2Py(MakeNumOutput(Py2SPCondition(Operand.get())));
    return Obj2Py(MakeNumFunctor(Py2SPListFunctor(Operand.get())));
  });
}

PyObject* Sqrt(PyObject* Out) {
  // The temporary from Call lives to the end of the full expression, so its raw pointer stays
  // valid through the conversion.
  return PyEntry([&] { return SPOutput2Py(MakeSqrtOutput(Py2SPOutput(Call(Out).get()))); });
}

PyObject* Significance(PyObject* Out) {
  return PyEntry([&] { return SPOutput2Py(MakeSignificanceOutput(Py2SPOutput(Call(Out).get()))); });
}

PyObject* Consecutive(PyObject* Cond, PyObject* Filter) {
  return PyEntry([&] {
    // Anything but a condition becomes a null filter here and does not reach Py2SPCondition.
    const TConditionPtr pFilter = IsSPCondition(Filter) ? Py2SPCondition(Filter) : nullptr;
    return Obj2Py(MakeConsecutiveFunctor(Py2SPCondition(Call(Cond).get()), pFilter));
  });
}

PyObject* Functout2Output(PyObject* Functout, int ResultType) {
  return PyEntry([&] {
    CHECK_ARG(IsSPPriceFunctor(Functout) || IsSPOutput(Functout), "IsSPOutput(Functout)");
    // A measure passed in is returned itself, so setting ResultType below changes it for all who
    // hold that measure. A functor gets a new measure.
    py_object Output = IsSPOutput(Functout) ? py_object::borrow(Functout)
                                            : SPOutput2Py(Functor2Output(Py2SPPriceFunctor(Functout)));
    Py2SPOutput(Output.get())->ResultType = ResultType;
    return Output;
  });
}
