// The Python type "CTime".
#include "PyInterface_Cpp/Bridge/Exports.h"

#include <cstdlib>
#include <functional>
#include <limits>

#include "PyInterface_Cpp/Bridge/DateFormat.h"
#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Bridge/ObjMisc.h"

namespace {

// A time with day 0 is the null time, whatever its seconds. The result is a reference, so `O` has
// to stay alive while it is used.
const CTime& NonNullTime(PyObject* O) {
  const CTime& Time = Py2Time(O);
  CHECK_INPUT(Time.Day, "null Time");
  return Time;
}

/// The value of an `int` or a `long` that a time can be moved by.
long long ShiftSeconds(PyObject* O) {
  constexpr long long Limit = std::numeric_limits<unsigned>::max();
  int Overflow = 0;
  // For a number beyond `long long` this returns -1 and sets only the flag, with no Python error.
  // Without the flag such a number would pass for a shift by one second back.
  const long long Seconds = PyLong_AsLongLongAndOverflow(O, &Overflow);
  // Both limits are exclusive, so the distance fits in an `unsigned` and `Subtract` can negate the
  // result without overflow.
  CHECK_INPUT(!Overflow && Seconds > -Limit && Seconds < Limit, "Time overflow");
  return Seconds;
}

// The time's operators take an unsigned distance, so the sign picks the operator: -90 becomes
// `Time - 90`. The cast loses nothing for values from `ShiftSeconds`.
CTime Shifted(const CTime& Time, long long Seconds) {
  const auto Distance = static_cast<unsigned>(std::abs(Seconds));
  return Seconds >= 0 ? Time + Distance : Time - Distance;
}

/// A (Day, Seconds) tuple as a time in the table of `Like`.
CTime TupleTime(PyObject* O2, const CTime& Like) {
  // Has to come first, since `PyTuple_GET_ITEM` reads the items without checking the size.
  CHECK_ARG(PyTuple_Size(O2) == 2);
  const py_object DayObj = py_object::borrow(PyTuple_GET_ITEM(O2, 0));
  const py_object SecondObj = py_object::borrow(PyTuple_GET_ITEM(O2, 1));
  CHECK_ARG(DayObj.isint() && SecondObj.isint(), "PyInt_Check(DayObj) && PyInt_Check(SecondObj)");
  CHECK_INPUT(DayObj.toint(), "null Time");
  // With the range of `Like`, the comparison of ranges in `Subtract` holds for a tuple.
  return {static_cast<unsigned>(DayObj.toint()), static_cast<unsigned>(SecondObj.toint()), Like.GetRange()};
}

// Python calls this for `5 + Time` too, with the number as `O1`, so neither operand's type may be
// taken for granted.
CTime Add(PyObject* O1, PyObject* O2) {
  const CTime& Time = NonNullTime(O1);
  CHECK_ARG(PyInt_Check(O2) || PyLong_Check(O2), "PyInt_Check(O2) || PyLong_Check(O2)");
  return Shifted(Time, ShiftSeconds(O2));
}

// A number as `O2` gives a time, while a time or a tuple gives the distance in between as a
// number.
py_object Subtract(PyObject* O1, PyObject* O2) {
  const CTime& Time = NonNullTime(O1);
  if (PyInt_Check(O2) || PyLong_Check(O2)) return Obj2Py(Shifted(Time, -ShiftSeconds(O2)));

  const CTime Other = PyTuple_Check(O2) ? TupleTime(O2, Time) : NonNullTime(O2);
  CHECK_INPUT(Other.GetRange() == Time.GetRange(), "Time-ranges mismatch");
  // The subtraction runs from the later time to the earlier one, and the sign is put on in `long`:
  // with `Other` ahead by 60 the result is -60.
  return Other <= Time ? Obj2Py(Time - Other) : Checked(PyLong_FromLong(-long{Other - Time}));
}

// Only the time of day counts: 9:32:10 is 34330 seconds, and modulo 300 that leaves 130, the time
// since the last five-minute mark. A zero divisor is refused because the division would be
// undefined.
unsigned Remainder(PyObject* O1, PyObject* Seconds) {
  CHECK_ARG(PyInt_Check(Seconds), "PyInt_Check(Seconds)");
  const CTime& Time = Py2Time(O1);
  const unsigned S = GetT<unsigned>(Seconds);
  CHECK_INPUT(S);
  return Time.Seconds % S;
}

int Compare(const CTime& Time, const CTime& Other) { return (Time > Other) - (Time < Other); }

// Each operator tests the result of `Compare` against 0, so the six of them cannot disagree with
// `cmp` or with one another.
template <class TTest>
bool Holds(const CTime& Time, const CTime& Other) {
  return TTest()(Compare(Time, Other), 0);
}

/// Python calls it with the time first, whichever side it is on. A number is no time: `Time[0] < 930` is
/// always a mistake, which Python would otherwise answer by the names of the types.
py_object RichCompare(PyObject* Self, PyObject* Other, int Op) {
  if (!IsType<CTime>(Other)) {
    // `NotImplemented` lets Python finish the comparison itself, so `Time == None` is simply false
    // and raises nothing.
    if (Op == Py_EQ || Op == Py_NE) return py_object::borrow(Py_NotImplemented);
    throw CPyTypeError("a time is compared with another time, not with " + ValueText(Other));
  }
  // In the order of Python's codes, from Py_LT to Py_GE.
  static constexpr bool (*Tests[])(const CTime&, const CTime&) = {
      Holds<std::less<>>,         Holds<std::less_equal<>>, Holds<std::equal_to<>>,
      Holds<std::not_equal_to<>>, Holds<std::greater<>>,    Holds<std::greater_equal<>>};
  CHECK_INVARIANT(Op >= Py_LT && Op <= Py_GE, "0");
  return py_object::borrow(Tests[Op](Py2Time(Self), Py2Time(Other)) ? Py_True : Py_False);
}

// Midnight of a real day is true, though its seconds are 0.
bool IsNotNull(const CTime& Time) { return Time.Day != 0; }

std::string Repr(const CTime& Time) { return DateText(Time.Day) + " - " + TimeText(Time.Seconds); }

}  // namespace

template <>
TypeAttributes<CTime> CTypeWrapper<CTime>::GetType() {
  // There is no hash slot. As the type defines comparisons, Python then refuses to hash a time, so
  // it cannot be a dictionary key.
  return TypeAttributes<CTime>("CTime")
      .add_property<&CTime::GetDay>("Day")
      .add_property<&CTime::GetHours>("Hour")
      .add_property<&CTime::GetMinutes>("Minute")
      .add_property<&CTime::GetSeconds>("Second")
      .add_property<&CTime::IsInWeek>("IsInWeek")
      .add_property<&CTime::GetRange>("Range")
      .def<&CTime::SetRange>("SetRange")
      .tp_repr<Repr>()
      .tp_compare<Compare>()
      .tp_richcompare<RichCompare>()
      .nb_nonzero<IsNotNull>()
      .nb_add<Add>()
      .nb_subtract<Subtract>()
      .nb_remainder<Remainder>();
}

PyObject* NewTime(unsigned Day, unsigned Seconds, PyObject* Range) {
  return PyEntry([&] {
    // Day 0 asks for the null time: `Seconds` and `Range` are then neither checked nor converted.
    if (!Day) return Obj2Py(CTime());
    const CSimpleTime Time{Day, Seconds};
    Time.CheckConsistency();
    return Obj2Py(CTime(Time, Py2RelaxedTimeRange(Range)));
  });
}
