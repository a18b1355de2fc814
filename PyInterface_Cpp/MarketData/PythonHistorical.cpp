// Downloaded histories: from vendor text to a bar dictionary, and from there to a bar file.
#include "PyInterface_Cpp/MarketData/Exports.h"

#include <span>
#include <utility>
#include <vector>

#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/MarketData/ReplaceFile.h"
#include "PyInterface_Cpp/MarketData/SplitDetector.h"
#include "PyInterface_Cpp/MarketData/VendorText.h"
#include "Simulation/PriceFormats.h"

namespace {

// Bars are keyed by day and second, so of two bars with the same time the later one in `Bars`
// stays.
py_dict ToDictionary(const std::vector<CVendorBar>& Bars) {
  py_dict Dictionary;
  for (const CVendorBar& Bar : Bars) {
    Dictionary.setitem(make_tuple(Obj2Py(long{Bar.Time.Day}), Obj2Py(long{Bar.Time.Seconds})),
                       make_tuple(py_float(double{Bar.Volume}), py_float(Bar.Open), py_float(Bar.High),
                                  py_float(Bar.Low), py_float(Bar.Close), py_float(Bar.AdjClose)));
  }
  return Dictionary;
}

/// A day or a second of a key. One that does not fit must not wrap around into a valid one.
unsigned ToTimePart(const py_object& Item) {
  const long Value = PyInt_AsLong(Item.get());
  // -1 is both a possible value and the error result of the call above, and only the pending
  // Python error tells them apart.
  AssertNoPyError();
  // A negative value, or 4294967297, which a plain cast would turn into 1, becomes the largest
  // unsigned number, for the check in `ToRecord`.
  return std::in_range<unsigned>(Value) ? static_cast<unsigned>(Value) : ~0U;
}

double ToPrice(const py_object& Item) {
  const double Value = PyFloat_AsDouble(Item.get());
  AssertNoPyError();
  return Value;
}

// The sixth item is read only with `bAdjClose`, so entries without an adjusted close will do
// otherwise. The volume must be a Python float, whereas prices may be whatever `PyFloat_AsDouble`
// accepts.
CVendorBar ReadEntry(const py_dict& Dictionary, const py_object& Key, bool bAdjClose) {
  const py_tuple ObjDate(Key.get()), ObjData(Dictionary[Key].get());
  CHECK_ARG(ObjDate.size() == 2, "ObjDate.size()==2");
  const CSimpleTime Time{ToTimePart(ObjDate[0]), ToTimePart(ObjDate[1])};
  CHECK_ARG(ObjData[0].isfloat(), "PyFloat_Check(ObjData[0].get())");
  return {.Time = Time,
          .Volume = static_cast<float>(ObjData[0].tonum()),
          .Open = ToPrice(ObjData[1]),
          .High = ToPrice(ObjData[2]),
          .Low = ToPrice(ObjData[3]),
          .Close = ToPrice(ObjData[4]),
          .AdjClose = bAdjClose ? ToPrice(ObjData[5]) : 0};
}

C24BBar ToRecord(const CVendorBar& Bar, double Factor) {
  Bar.Time.CheckConsistency();
  const C24BBar Record(Bar.Time.Day, Bar.Time.Seconds, Bar.Volume, Bar.Open * Factor, Bar.High * Factor,
                       Bar.Low * Factor, Bar.Close * Factor);
  // Month 0 fits a record, but the readers would refuse the file for it.
  Types::CheckDay(Bar.Time.Day);
  return Record;
}

}  // namespace

PyObject* GetYahooTranslated(const char* RawData) {
  return PyEntry([&] {
    CHECK_ARG(RawData);
    return ToDictionary(ParseYahoo(RawData));
  });
}

PyObject* GetIQFeedTranslated(PyObject* RawDataList, int bFirstVolume) {
  return PyEntry([&] {
    CHECK_ARG(RawDataList && PyList_Check(RawDataList), "PyList_Check(RawDataList)");
    const py_list Chunks(RawDataList);
    // One parser takes all the chunks, because a record may begin in one and end in the next.
    CIQFeedParser Parser(bFirstVolume != 0);
    for (int i = 0; i < Chunks.size(); ++i) {
      if (!Parser.Feed(Chunks[i].tostr())) break;
    }
    return ToDictionary(Parser.GetBars());
  });
}

PyObject* WriteAdjustedBinData(const char* Path, PyObject* Data, int bAdjust) {
  return PyEntry([&] {
    CHECK_ARG(Path);
    CHECK_ARG(Data, "!Obj || PyDict_Check(Obj)");
    // Only the lowest byte of the flag counts: 1 is true, 256 is false.
    const bool bAdjusting = (bAdjust & 0xFF) != 0;
    const py_dict Dictionary(Data);
    const py_list Keys = Dictionary.keys();
    // Ascending keys give the file its order, oldest first, and let the loop below walk backwards
    // from the newest bar, as `FindSplit` needs.
    CheckedStatus(PyList_Sort(Keys.get()));

    SplitState State{Path};
    std::vector<C24BBar> Records(Keys.size());
    for (int i = Keys.size() - 1; i >= 0; --i) {
      const CVendorBar Bar = ReadEntry(Dictionary, Keys[i], bAdjusting);
      // This comes before `ToRecord`, so that the factor already covers this bar. If the close is
      // 200 here and 100 on the next newer day, with equal adjusted closes, the jump is 2, the
      // factor becomes 0.5 and the record holds 100.
      if (bAdjusting) FindSplit(State, Bar.Time.Day, Bar.Close, Bar.AdjClose);
      Records[i] = ToRecord(Bar, State.Factor);
    }
    // All entries have been converted by now, so a bad one leaves the existing file as it was.
    ReplaceFile(Path, std::as_bytes(std::span(Records)));

    py_list Splits;
    for (const CSplit& Split : State.Splits) {
      Splits.append(make_tuple(Obj2Py(Split.Date), py_int(Split.Numerator), py_int(Split.Denominator)));
    }
    return Splits;
  });
}
