// The Python type "CTimeRange", and the callable that makes its objects.
#include "PyInterface_Cpp/Bridge/Exports.h"

#include <vector>

#include "PyInterface_Cpp/Bridge/ObjConverter.h"

namespace {

constexpr int NumWeekDays = 7;

// Takes one list of seven (begin, end) pairs, in seconds since midnight: (34200, 57600) is a
// session from 9:30 to 16:00.
TTimeRangePtr NewTimeRange(PyObject* Args) {
  PyObject* RangeList = nullptr;
  ExtractArgs(Args, &RangeList);
  CHECK_INPUT(PyList_Check(RangeList), "PyList_Check(RangeList)");
  const py_list Sessions(RangeList);
  CHECK_INPUT(Sessions.size() == NumWeekDays, "Size == 7");

  std::vector<unsigned> Begins, Ends;
  for (int i = 0; i < NumWeekDays; ++i) {
    const py_tuple Session(Sessions[i].get());
    // Read as `long long`, so that the check below sees the sign and the full size. Cast to
    // `unsigned` first, -1 would turn into 4294967295.
    const long long Beg = IntegerValue(py_int(Session[0].get()).get());
    const long long End = IntegerValue(py_int(Session[1].get()).get());
    // A begin equal to its end is allowed and makes an empty session. The upper limit on `Beg`
    // follows from the other two conditions.
    CHECK_INPUT(Beg >= 0 && End >= Beg && End <= SecondsPerDay,
                "Beg>=0 && Beg<=86400 && End>=Beg && End<=86400");
    Begins.push_back(static_cast<unsigned>(Beg));
    Ends.push_back(static_cast<unsigned>(End));
  }
  return new CTimeRange(Begins, Ends);
}

// Takes the pointer, not the pointee, and so has to test for null itself. The pairs come out in
// the form and order that `NewTimeRange` reads.
py_list GetList(const TTimeRangePtr& pTimeRange) {
  CHECK_INPUT(pTimeRange);
  py_list Sessions;
  for (int i = 0; i < NumWeekDays; ++i)
    Sessions.append(make_tuple(Obj2Py(pTimeRange->WeekDayBegin[i]), Obj2Py(pTimeRange->WeekDayEnd[i])));
  return Sessions;
}

// The member is called with the later time first, and the sign is added afterwards. Widening to
// `long` has to precede the minus: negated as a 32-bit unsigned number, 60 would become
// 4294967236.
long SubTimes(const CTimeRange& Range, const CTime& T1, const CTime& T2) {
  return T1 > T2 ? long{Range.SubTimes(T1, T2)} : -long{Range.SubTimes(T2, T1)};
}

// The address serves as the identity: two ranges with equal sessions have different ids, and an id
// means nothing once its range is gone.
long GetId(const TTimeRangePtr& pRange) { return reinterpret_cast<long>(pRange.get()); }

// Zero means the very same range. Otherwise the order is that of the addresses and may differ from
// run to run.
int Compare(const TTimeRangePtr& pRange, const TTimeRangePtr& pOther) {
  return (GetId(pRange) > GetId(pOther)) - (GetId(pRange) < GetId(pOther));
}

}  // namespace

template <>
TypeAttributes<TTimeRangePtr> CTypeWrapper<TTimeRangePtr>::GetType() {
  return TypeAttributes<TTimeRangePtr>("CTimeRange")
      .add_property<GetId>("Id")
      .def<GetList>("GetList")
      .def<&CTimeRange::SubDate>("SubDate")
      .def<&CTimeRange::AddDate>("AddDate")
      .def<&CTimeRange::SubDates>("SubDates")
      .def<SubTimes>("SubTimes")
      .def<&CTimeRange::SecondFactor>("SecondFactor")
      .tp_compare<Compare>();
}

PyObject* MakeNewTimeRange() { return MakeFunction<NewTimeRange>("NewTimeRange"); }
