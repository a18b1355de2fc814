// The Python type "CTime".
#include "PyInterface_Cpp/Bridge/Exports.h"

#include <cstdlib>
#include <limits>

#include "PyInterface_Cpp/Bridge/DateFormat.h"
#include "PyInterface_Cpp/Bridge/ObjConverter.h"

namespace {

const CTime& NonNullTime(PyObject* O) {
  const CTime& Time = Py2Time(O);
  CHECK_INPUT(Time.Day, "null Time");
  return Time;
}

/// The value of an `int` or a `long` that a time can be moved by.
long long ShiftSeconds(PyObject* O) {
  constexpr long long Limit = std::numeric_limits<unsigned>::max();
  int Overflow = 0;
  const long long Seconds = PyLong_AsLongLongAndOverflow(O, &Overflow);
  CHECK_INPUT(!Overflow && Seconds > -Limit && Seconds < Limit, "Time overflow");
  return Seconds;
}

CTime Shifted(const CTime& Time, long long Seconds) {
  const auto Distance = static_cast<unsigned>(std::abs(Seconds));
  return Seconds >= 0 ? Time + Distance : Time - Distance;
}

/// A (Day, Seconds) tuple as a time in the table of `Like`.
CTime TupleTime(PyObject* O2, const CTime& Like) {
  CHECK_ARG(PyTuple_Size(O2) == 2);
  const py_object DayObj = py_object::borrow(PyTuple_GET_ITEM(O2, 0));
  const py_object SecondObj = py_object::borrow(PyTuple_GET_ITEM(O2, 1));
  CHECK_ARG(DayObj.isint() && SecondObj.isint(), "PyInt_Check(DayObj) && PyInt_Check(SecondObj)");
  CHECK_INPUT(DayObj.toint(), "null Time");
  return {static_cast<unsigned>(DayObj.toint()), static_cast<unsigned>(SecondObj.toint()), Like.GetRange()};
}

CTime Add(PyObject* O1, PyObject* O2) {
  const CTime& Time = NonNullTime(O1);
  CHECK_ARG(PyInt_Check(O2) || PyLong_Check(O2), "PyInt_Check(O2) || PyLong_Check(O2)");
  return Shifted(Time, ShiftSeconds(O2));
}

py_object Subtract(PyObject* O1, PyObject* O2) {
  const CTime& Time = NonNullTime(O1);
  if (PyInt_Check(O2) || PyLong_Check(O2)) return Obj2Py(Shifted(Time, -ShiftSeconds(O2)));

  const CTime Other = PyTuple_Check(O2) ? TupleTime(O2, Time) : NonNullTime(O2);
  CHECK_INPUT(Other.GetRange() == Time.GetRange(), "Time-ranges mismatch");
  return Other <= Time ? Obj2Py(Time - Other) : Checked(PyLong_FromLong(-long{Other - Time}));
}

unsigned Remainder(PyObject* O1, PyObject* Seconds) {
  CHECK_ARG(PyInt_Check(Seconds), "PyInt_Check(Seconds)");
  const CTime& Time = Py2Time(O1);
  const unsigned S = GetT<unsigned>(Seconds);
  CHECK_INPUT(S);
  return Time.Seconds % S;
}

int Compare(const CTime& Time, const CTime& Other) { return (Time > Other) - (Time < Other); }

bool IsNotNull(const CTime& Time) { return Time.Day != 0; }

std::string Repr(const CTime& Time) { return DateText(Time.Day) + " - " + TimeText(Time.Seconds); }

}  // namespace

template <>
TypeAttributes<CTime> CTypeWrapper<CTime>::GetType() {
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
      .nb_nonzero<IsNotNull>()
      .nb_add<Add>()
      .nb_subtract<Subtract>()
      .nb_remainder<Remainder>();
}

PyObject* NewTime(unsigned Day, unsigned Seconds, PyObject* Range) {
  return PyEntry([&] {
    if (!Day) return Obj2Py(CTime());
    const CSimpleTime Time{Day, Seconds};
    Time.CheckConsistency();
    return Obj2Py(CTime(Time, Py2RelaxedTimeRange(Range)));
  });
}
