/*
 * Answers the host's requests for price data and converts times to and from their packed form. A
 * data request goes from the Python arguments through `OpenPriceFile` to a vector of bars and then
 * a Python list, and its data set is left in the slot of `SetLastPrefetch`.
 */
#include "PyInterface_Cpp/MarketData/Exports.h"

#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/MarketData/BarPrefetchData.h"
#include "PyInterface_Cpp/MarketData/TickPrefetchData.h"

namespace {

std::shared_ptr<IPrefetchData> OpenPriceFile(const TTimeRangePtr& pTimeRange, const std::string& Path) {
  CHECK_INPUT(pTimeRange);
  // Something must precede a four-character extension: "a.bar" passes, ".bar" alone does not.
  CHECK_INPUT(Path.size() > 4);
  // The match is case-sensitive, so a path ending in ".BAR" is opened as tick data.
  if (Path.ends_with(".bar")) return std::make_shared<CBarPrefetchData>(pTimeRange, Path);
  return std::make_shared<CTickPrefetchData>(pTimeRange, Path);
}

py_list GetPrefetchedData(PyObject* Args) {
  py_object Path, TimeRange, BeginOrCount;
  unsigned TimeFrame = 0;
  CTime End;
  bool bSession = false;
  ExtractArgs(Args, &Path, &TimeFrame, &TimeRange, &BeginOrCount, &End, &bSession);
  // Every argument is read before the file is opened, and the data set replaces the last one only once it
  // has answered: a refused request leaves the next chart the file of the last good one.
  const TTimeRangePtr pTimeRange = GetT<TTimeRangePtr>(TimeRange.get());
  const std::string PathText = Path.tostr();
  // An integer is a number of bars and anything else must convert to a time. The variable that
  // does not apply stays at its default and is not used.
  const bool bCount = BeginOrCount.isint();
  const int NumBars = bCount ? BeginOrCount.toint() : 0;
  const CTime Begin = bCount ? CTime() : Py2Time(BeginOrCount.get());

  const auto pData = OpenPriceFile(pTimeRange, PathText);
  std::vector<CBar> Bars;
  if (bCount) {
    pData->Get(Bars, TimeFrame, NumBars, End, bSession);
  } else {
    pData->Get(Bars, TimeFrame, Begin, End, bSession);
  }
  py_list Result = Vector2List(Bars);
  SetLastPrefetch(pData);
  return Result;
}

CTime Get4BTime(PyObject* Args) {
  unsigned IntData = 0;
  PyObject* TimeRange = nullptr;
  ExtractArgs(Args, &IntData, &TimeRange);
  C4BTime Packed;
  Packed.SetIntData(IntData);
  // Any 32-bit number can arrive here, so the unpacked day and second are checked before they
  // become a `CTime`.
  CHECK_INPUT(Packed.GetTime().IsConsistent(), "Types::IsValidDay(Day) && Types::IsValidSecond(Second)");
  return {Packed.GetTime(), Py2RelaxedTimeRange(TimeRange)};
}

}  // namespace

PyObject* MakeGetPrefetchedData() { return MakeFunction<GetPrefetchedData>("GetPrefetchedData"); }

PyObject* MakeGet4BTime() { return MakeFunction<Get4BTime>("Get4BTime"); }

unsigned Get4BTimeData(PyObject* Time) {
  return PyEntry([&] {
    const CTime& Value = Py2Time(Time);
    return C4BTime(Value.Day, Value.Seconds).GetIntData();
  });
}
