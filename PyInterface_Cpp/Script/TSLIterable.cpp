#include "PyInterface_Cpp/Script/TSLIterable.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/Script/Division.h"
#include "Simulation/Print.h"

namespace {

using TOperation = double (*)(double, double);

/// `x = x + x` doubles the work of a read, so a few dozen of them would never end.
constexpr int MaxNodes = 20000;

/// Bounds the stack that nested reads of expressions take. Python's own limit would refuse the sum of a
/// thousand instruments.
class CDepthGuard {
public:
  CDepthGuard() {
    CHECK_INPUT(Depth < MaxNodes / 2, "series expression too large");
    ++Depth;
  }
  ~CDepthGuard() { --Depth; }
  CDepthGuard(const CDepthGuard&) = delete;
  CDepthGuard& operator=(const CDepthGuard&) = delete;

private:
  static inline thread_local int Depth = 0;
};

class CNumberIterable final : public IIterable {
public:
  explicit CNumberIterable(double Value) : Value(Value) {}

  int __len__() const override { return Unbounded; }
  py_object __str__() const override { return Checked(PyObject_Repr(Value.get())); }
  py_object __getitem__(long) const override { return Value; }
  py_list __getslice__(long i, long j) const override {
    CheckSlice(i, j);
    py_list Values(static_cast<int>(j - i), true);
    for (int k = 0; k < Values.size(); ++k) Values.setitem(k, Value);
    return Values;
  }
  bool ReadsOuterPrice() const override { return false; }

private:
  const py_float Value;
};

/// Two series combined element by element, at each read.
class CIterableOperator final : public IIterable {
public:
  CIterableOperator(TOperation Op, py_object Left, py_object Right)
      : Op(Op),
        Owners{std::move(Left), std::move(Right)},
        M1(SeriesOf(Owners[0].get())),
        M2(SeriesOf(Owners[1].get())),
        Size(1 + M1.NumNodes() + M2.NumNodes()),
        bReadsOuterPrice(M1.ReadsOuterPrice() || M2.ReadsOuterPrice()) {
    CHECK_INPUT(Size <= MaxNodes, "series expression too large");
  }

  int __len__() const override {
    const CDepthGuard Guard;
    const int L1 = M1.__len__(), L2 = M2.__len__();
    return L1 == Unbounded || L2 == Unbounded ? std::max(L1, L2) : std::min(L1, L2);
  }

  py_object __str__() const override { return py_string("IterableOperator"); }

  py_object __getitem__(long Id) const override {
    const CDepthGuard Guard;
    const py_object R1 = M1.__getitem__(Id), R2 = M2.__getitem__(Id);
    CHECK_INPUT(R1.isnum() && R2.isnum());
    return py_float(Op(R1.tonum(), R2.tonum()));
  }

  py_list __getslice__(long i, long j) const override {
    const CDepthGuard Guard;
    const py_list L1 = M1.__getslice__(i, j), L2 = M2.__getslice__(i, j);
    // In a dry run the slice of an indicator has a single item.
    py_list Values(std::min(L1.size(), L2.size()), true);
    for (int k = 0; k < Values.size(); ++k) {
      const py_object O1 = L1[k], O2 = L2[k];
      CHECK_INPUT(O1.isnum() && O2.isnum());
      Values.setitem(k, py_float(Op(O1.tonum(), O2.tonum())));
    }
    return Values;
  }

  bool ReadsOuterPrice() const override { return bReadsOuterPrice; }
  int NumNodes() const override { return Size; }

private:
  const TOperation Op;
  /// The operands are kept through their Python objects, which are freed without deep recursion.
  const py_object Owners[2];
  const IIterable &M1, &M2;
  const int Size;
  const bool bReadsOuterPrice;
};

class CIterableIter final : public IPyIter {
public:
  explicit CIterableIter(std::shared_ptr<IIterable> pAttr) : pAttr(std::move(pAttr)) {}

  int IterLen() const override { return pAttr->__len__(); }
  py_object IterItem(int Id) const override { return pAttr->__getitem__(Id); }

private:
  const std::shared_ptr<IIterable> pAttr;
};

/// An "Iterable" object for a series or a number; an empty handle for anything else.
py_object Py2Iterable(PyObject* O) {
  py_object Operand = py_object::borrow(O);
  if (IsIterable(O)) return Operand;
  return Operand.isnum() ? NewSeries<CNumberIterable>(Operand.tonum()) : py_object();
}

py_object Combine(TOperation Op, PyObject* Left, PyObject* Right, const char* Refusal) {
  py_object M1 = Py2Iterable(Left), M2 = Py2Iterable(Right);
  CHECK_INPUT(M1 && M2, Refusal);
  return NewSeries<CIterableOperator>(Op, std::move(M1), std::move(M2));
}

template <class TArithmetic>
py_object Arithmetic(PyObject* Left, PyObject* Right) {
  return Combine([](double A, double B) { return TArithmetic()(A, B); }, Left, Right,
                 "operation of an iterable with a non-iterable");
}

py_object Negative(PyObject* Self) { return Arithmetic<std::multiplies<>>(Self, py_float(-1.0).get()); }

template <class TComparison>
double BoolToPrice(double A, double B) {
  return TComparison()(A, B) ? 1.0 : 0.0;
}

py_object IterableRichCmp(PyObject* Self, PyObject* Other, int Op) {
  // In the order of Python's codes, from Py_LT to Py_GE.
  static constexpr TOperation Comparisons[] = {
      BoolToPrice<std::less<>>,         BoolToPrice<std::less_equal<>>, BoolToPrice<std::equal_to<>>,
      BoolToPrice<std::not_equal_to<>>, BoolToPrice<std::greater<>>,    BoolToPrice<std::greater_equal<>>};
  CHECK_INVARIANT(Op >= Py_LT && Op <= Py_GE, "0");
  return Combine(Comparisons[Op], Self, Other, "comparison between an iterable and a non-iterable");
}

constexpr const char* BarsTaken = "a series takes bars counted back from 0, the current bar, to 9999";

/// As Python would for a sequence, adds the length to a negative index or bound before the series sees it.
Py_ssize_t FromNewest(const IIterable& Series, Py_ssize_t Id) {
  if (Id >= 0) return Id;
  const int Length = Series.__len__();
  return Length >= 0 ? Id + Length : Id;
}

constexpr const char* SliceTaken =
    "a slice [i:j] takes the bars i to j - 1, counted back from 0, the current bar, for 0 <= i < j <= 9999";

/// Python has made the bounds numbers: an omitted end the largest index, and a negative bound one with the
/// length added.
py_list Slice(const IIterable& Series, long i, long j) {
  if (0 <= i && i < j && j <= MaxSeriesId) return Series.__getslice__(i, j);
  throw std::runtime_error(
      Concat("invalid slice [", i, ':', j == PY_SSIZE_T_MAX ? "" : std::to_string(j), "]: ", SliceTaken));
}

/// A bound as Python reads it for a sequence; nothing for one that is no number.
std::optional<Py_ssize_t> SliceBound(const IIterable& Series, PyObject* Bound, Py_ssize_t Omitted) {
  if (Bound == Py_None) return Omitted;
  if (!PyIndex_Check(Bound)) return std::nullopt;
  const Py_ssize_t Value = PyNumber_AsSsize_t(Bound, nullptr);
  if (Value == -1) AssertNoPyError();
  return FromNewest(Series, Value);
}

/// A slice object, such as one with a step, which Python does not make into two numbers.
py_list GetSlice(const IIterable& Series, const PySliceObject& Object) {
  const std::optional<Py_ssize_t> i = SliceBound(Series, Object.start, 0);
  const std::optional<Py_ssize_t> j = SliceBound(Series, Object.stop, PY_SSIZE_T_MAX);
  if (i && j && Object.step == Py_None) return Slice(Series, *i, *j);
  const auto Bound = [](PyObject* O) { return O == Py_None ? std::string() : ValueText(O); };
  std::string Text = "invalid slice [" + Bound(Object.start) + ':' + Bound(Object.stop);
  if (Object.step != Py_None) Text += ':' + Bound(Object.step);
  throw CPyTypeError(Text + "]: " + SliceTaken + ", of whole numbers and without a step");
}

/// An index is refused here as it was written, before any series sees it. Slices of two numbers go to
/// `Slice`.
py_object Subscript(const IIterable& Series, PyObject* Key) {
  if (PySlice_Check(Key)) return GetSlice(Series, *reinterpret_cast<PySliceObject*>(Key));
  const auto Refusal = [&] { return Concat("invalid id ", ValueText(Key), ": ", BarsTaken); };
  if (!PyIndex_Check(Key)) throw CPyTypeError(Refusal());
  const Py_ssize_t Written = PyNumber_AsSsize_t(Key, nullptr);
  if (Written == -1) AssertNoPyError();
  const Py_ssize_t Id = FromNewest(Series, Written);
  if (!(0 <= Id && Id <= MaxSeriesId)) throw std::runtime_error(Refusal());
  return Series.__getitem__(Id);
}

long Identity(const IIterable& Series) { return reinterpret_cast<long>(&Series); }

std::shared_ptr<IPyIter> IIterable__iter__(const std::shared_ptr<IIterable>& pSeries) {
  CHECK_INPUT(pSeries->__len__() != 0, "Unspecified indicator period.");
  return std::make_shared<CIterableIter>(pSeries);
}

}  // namespace

bool IIterable::__nonzero__() const {
  // The value of a keyword may be a series, even this one.
  const CRecursionGuard Guard;
  return CheckedStatus(PyObject_IsTrue(__getitem__(0).get()));
}

py_list IIterable::__getslice__(long, long) const { throw CPyTypeError("this series cannot be sliced"); }

py_object IIterable::__call__(const py_tuple&, const py_dict&) const {
  throw CPyTypeError("this series cannot be called");
}

template <>
TypeAttributes<std::shared_ptr<IIterable>> CTypeWrapper<std::shared_ptr<IIterable>>::GetType() {
  return TypeAttributes<std::shared_ptr<IIterable>>("Iterable")
      .tp_repr<&IIterable::__str__>()
      .tp_richcompare<IterableRichCmp>()
      .tp_hash<Identity>()
      .tp_iter<IIterable__iter__>()
      .tp_call<&IIterable::__call__>()
      .sq_length<&IIterable::__len__>()
      .sq_item<&IIterable::__getitem__>()
      .sq_slice<Slice>()
      .mp_subscript<Subscript>()
      .nb_nonzero<&IIterable::__nonzero__>()
      .nb_negative<Negative>()
      .nb_add<Arithmetic<std::plus<>>>()
      .nb_subtract<Arithmetic<std::minus<>>>()
      .nb_multiply<Arithmetic<std::multiplies<>>>()
      .nb_divide<Arithmetic<divides_or_infinity<double>>>();
}

template <>
TypeAttributes<std::shared_ptr<IPyIter>> CTypeWrapper<std::shared_ptr<IPyIter>>::GetType() {
  return TypeAttributes<std::shared_ptr<IPyIter>>("IIter")
      .tp_iter<ReturnSelf>()
      .tp_iternext<&IPyIter::__next__>();
}
