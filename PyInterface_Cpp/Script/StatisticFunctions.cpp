// The list statistics as scripts call them.
#include <Python.h>

#include <algorithm>
#include <array>
#include <memory_resource>
#include <vector>

#include "PyInterface_Cpp/Bridge/ObjWrapper.h"
#include "PyInterface_Cpp/Script/Exports.h"
#include "PyInterface_Cpp/Script/ListStatistics.h"
#include "Simulation/Print.h"

namespace {

struct CEmptyError : CTypedError<CEmptyError> {
  static constexpr const char* TypeName = "EmptyError";
  explicit CEmptyError(const char* Name) : CTypedError(Concat(Name, " argument is an empty sequence")) {}
};

void CheckNumeric(PyObject* Item, const char* Name) {
  // A bool passes, being a subclass of int in Python.
  if (!PyInt_Check(Item) && !PyLong_Check(Item) && !PyFloat_Check(Item))
    ThrowPyError(PyExc_ValueError, Concat(Name, " arg is not a numeric sequence"));
}

// Exact floats, the usual case, skip the check. What passes it is converted to a double, so an int
// 3 counts as 3.0.
inline double Item2Double(PyObject* Item, const char* Name) {
  if (!PyFloat_CheckExact(Item)) [[unlikely]]
    CheckNumeric(Item, Name);
  return py_object::tonum(Item);
}

// Appends nothing to a list's result beyond its own length: it is sized once and filled in place.
// Any other iterable, even a subclass of list, goes through the iterator protocol, since its
// iteration may run Python code.
void Seq2Doubles(PyObject* O, const char* Name, std::pmr::vector<double>& Values) {
  if (PyList_CheckExact(O)) {
    // A series' slice, as a rule. No Python code runs meanwhile, so the list stays as it is.
    const std::span Items(PySequence_Fast_ITEMS(O), PyList_GET_SIZE(O));
    Values.resize(Items.size());
    std::ranges::transform(Items, Values.begin(), [&](PyObject* Item) { return Item2Double(Item, Name); });
    return;
  }
  const py_object Iterator = Checked(PyObject_GetIter(O));
  while (const py_object Item{PyIter_Next(Iterator.get()), false})
    Values.push_back(Item2Double(Item.get(), Name));
  // `PyIter_Next` returns null both at the end and on an error. Without this check, a failing
  // iterator would pass for a shorter sequence.
  AssertNoPyError();
}

// The function and its name are template arguments, so that each statistic becomes a function of
// its own that `MakeFunction` can take as a template argument in turn.
template <double (&Statistic)(std::span<const double>), const char* Name>
double CallStatistic(PyObject* Args) {
  if (PyTuple_GET_SIZE(Args) != 1) throw CPyTypeError(Concat(Name, " expected exactly 1 argument"));
  const py_object Sequence(PyTuple_GET_ITEM(Args, 0));

  // Indicators call this at every bar: their windows fit on the stack.
  std::array<double, 256> Room;
  // The room holds 256 doubles, and more go to the heap. Memory given back is not reused, so
  // values gathered one by one from an iterator outgrow the room sooner than those of a list.
  std::pmr::monotonic_buffer_resource Memory(Room.data(), sizeof Room);
  std::pmr::vector<double> Values(&Memory);
  Seq2Doubles(Sequence.get(), Name, Values);
  // The statistics are never called with an empty span.
  if (Values.empty()) throw CEmptyError(Name);
  return Statistic(Values);
}

template <double (&Statistic)(std::span<const double>), const char* Name>
PyObject* MakeStatistic() {
  return MakeFunction<CallStatistic<Statistic, Name>>(Name);
}

// Arrays with static storage, because a string literal cannot be a template argument.
constexpr char AverageName[] = "average";
constexpr char StdDevName[] = "stdDev";
constexpr char AverageDevName[] = "averageDev";

}  // namespace

PyObject* Makeaverage() { return MakeStatistic<average, AverageName>(); }

PyObject* MakestdDev() { return MakeStatistic<stdDev, StdDevName>(); }

PyObject* MakeaverageDev() { return MakeStatistic<averageDev, AverageDevName>(); }

PyObject* GetCEmptyError() { return PyEntry(GetTypeObject<CEmptyError>); }
