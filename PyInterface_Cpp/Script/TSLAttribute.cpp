/*
 * Turns a member or function of `CBar`, fixed at compile time, into a Python series that counts
 * back from the start of the current window. Reads go through the hooks of `IBarGetter`, and a
 * missing bar is thrown as `CAvailableBarError`. "Price" instead forwards each read to the series
 * at `Evaluation.pPrices`, which `CPriceScope` sets, or to the closing price if there is none. The
 * exported functions hand Python objects to the host, while `GetAttrGetter` looks up separate C++
 * instances by name.
 */
#include "PyInterface_Cpp/Script/TSLAttribute.h"

#include <functional>
#include <map>

#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Script/Exports.h"
#include "PyInterface_Cpp/Script/PriceStack.h"
#include "PyInterface_Cpp/Script/TSLBar.h"

namespace {

/// The series of `Field`: a member of `CBar`, or a function of one.
template <auto Field>
class CAttr final : public IIterable {
public:
  explicit CAttr(const char* Name) : Name(Name) {}

  int __len__() const override { return IBarGetter::SafePeriods(); }
  py_object __str__() const override { return py_string(Name); }

  py_object __getitem__(long Id) const override {
    CHECK_INPUT(Id >= 0 && Id <= MaxSeriesId, "invalid id");
    const int Offset = static_cast<int>(Id);
    const CBar& Bar = IBarGetter::GetCurrentBar(Offset);
    // The error counts from the newest bar, not from the window: item 3 of a window that starts at
    // 5 is bar 8.
    if (IsMissing(Bar)) throw CAvailableBarError(GetTopStart() + Offset);
    return GetValue(Bar);
  }

  py_list __getslice__(long i, long j) const override {
    CheckSlice(i, j);
    const int From = static_cast<int>(i), To = static_cast<int>(j), NumBars = To - From;
    // The list comes first: making it can start a garbage collection, and no bar range outlasts Python code.
    py_list Values(NumBars, true);
    const CBarRange Bars = IBarGetter::GetCurrentBars(From, To);
    // The oldest bar that it reads is missing: a strategy waits until it has that many before its current
    // one.
    if (Bars.empty()) throw CAvailableBarError(GetTopStart() + To - 1);
    // The range runs from the oldest bar to the newest, the list the other way: for `[2:5]`,
    // `Bars[0]` is the bar at offset 4 and becomes item 2.
    for (int k = 0; k < NumBars; ++k) Values.setitem(NumBars - 1 - k, GetValue(Bars[k]));
    return Values;
  }

  bool ReadsOuterPrice() const override { return false; }

private:
  static constexpr bool bReal =
      std::same_as<std::remove_cvref_t<decltype(std::invoke(Field, CBar()))>, double>;

  // A bar without a day is missing, unless the field is a `double` and not 0: such a value is
  // still delivered, while the date of the same bar is refused.
  static bool IsMissing(const CBar& Bar) {
    if constexpr (bReal) return Bar.GetDay() == 0 && std::invoke(Field, Bar) == 0;
    return Bar.GetDay() == 0;
  }

  static py_object GetValue(const CBar& Bar) {
    // Through `std::invoke`, a member function would not be inlined.
    if constexpr (std::is_member_function_pointer_v<decltype(Field)>)
      return py_float((Bar.*Field)());
    else
      return Obj2Py(std::invoke(Field, Bar));
  }

  // Not copied, so the text must outlive the series, as a literal does.
  const char* const Name;
};

long Date(const CBar& Bar) { return Bar.GetDay(); }

/// 0 for an empty bar.
template <unsigned (*Part)(unsigned)>
long DatePart(const CBar& Bar) {
  // Single reads stop at `IsMissing`, but `__getslice__` does not test each bar, so a day of 0 can
  // get here.
  return Bar.GetDay() ? Part(Bar.GetDay()) : 0;
}

using CTimeAttr = CAttr<&CBar::Time>;
using CDateAttr = CAttr<Date>;
using CDateYearAttr = CAttr<DatePart<Types::DateYear>>;
using CDateMonthAttr = CAttr<DatePart<Types::DateMonth>>;
using CDateDayAttr = CAttr<DatePart<Types::DateDay>>;
using CWeekDayAttr = CAttr<DatePart<Types::WeekDay>>;

/// The one object of an attribute, made at the first call.
template <auto Field>
const py_object& SharedAttr(const char* Name) {
  // One per instantiation, so `Name` counts only at the first call for a `Field`.
  static CImmortal<py_object> Attr;
  if (!*Attr) *Attr = NewSeries<CAttr<Field>>(Name);
  return *Attr;
}

// `NewLastMidAttr` exports this same object, by which `PushPriceStack` recognises the closing
// price.
const py_object& Close() { return SharedAttr<&CBar::LastMid>("Close"); }

/// What "Price" stands for. Until the current scope ends, it stands for the next outer price.
const IIterable& GetPrice() {
  const CPriceLevel& Level = *Evaluation.pPrices;
  // Done before the series is read: a price that itself reads "Price" would otherwise find itself
  // and never end. With no outer level, it gets the closing price.
  Evaluation.pPrices = Level.pOuter;
  return SeriesOf(Level.pPrice->Series.get());
}

class CPrice final : public IIterable {
public:
  int __len__() const override { return IBarGetter::SafePeriods(); }
  py_object __str__() const override { return py_string("Price"); }
  py_object __getitem__(long Id) const override { return Read(&IIterable::__getitem__, Id); }
  py_list __getslice__(long i, long j) const override { return Read(&IIterable::__getslice__, i, j); }

private:
  template <class TResult, class... TIds>
  static TResult Read(TResult (IIterable::*Method)(TIds...) const, TIds... Ids) {
    // The lock is tested first, since `Evaluation` belongs to the thread that holds it.
    if (!GetterMutex->IsHeld() || !Evaluation.pPrices) return (SeriesOf(Close().get()).*Method)(Ids...);
    // Must be open before `GetPrice` moves `pPrices`, so that the caller's price is back after the
    // read, also if it throws.
    const CEvaluationScope Scope;
    return (GetPrice().*Method)(Ids...);
  }
};

template <auto Field>
PyObject* ExportShared(const char* Name) {
  return PyEntry([&] { return SharedAttr<Field>(Name); });
}

template <class TAttr>
PyObject* ExportNew(const char* Name) {
  return PyEntry([&] { return NewSeries<TAttr>(Name); });
}

}  // namespace

CPriceScope::CPriceScope(const CIndicPrice& Price)
    : Level{&Price, Price.bReadsOuterPrice ? Evaluation.pPrices : nullptr} {
  // A price without a series leaves the one in force as it is. Otherwise `pPrices` may point into
  // this object, which must then stay in place while scripts read it.
  if (Price.Series) PushPriceStack();
}

void CPriceScope::PushPriceStack() {
  // The closing price is the same as none at all, and so shares its cached values.
  Evaluation.pPrices = Level.pPrice->Series == Close() ? nullptr : &Level;
}

const IIterable* GetAttrGetter(std::string_view Name) {
  static const auto& Getters = *new std::map<std::string_view, const IIterable*>{
      {"Price", new CPrice},
      {"Close", new CAttr<&CBar::LastMid>("Close")},
      {"High", new CAttr<&CBar::HighMid>("High")},
      {"Low", new CAttr<&CBar::LowMid>("Low")},
      {"Open", new CAttr<&CBar::FirstMid>("Open")},
      {"Volume", new CAttr<&CBar::Volume>("Volume")},
      {"Date", new CDateAttr("Date")},
      {"Time", new CTimeAttr("Time")},
  };
  const auto Found = Getters.find(Name);
  // Names outside the map, such as "HighAsk", give null, though they have an exported function.
  return Found == Getters.end() ? nullptr : Found->second;
}

PyObject* NewFirstAskAttr() { return ExportShared<&CBar::FirstAsk>("FirstAsk"); }
PyObject* NewFirstBidAttr() { return ExportShared<&CBar::FirstBid>("FirstBid"); }
PyObject* NewFirstMidAttr() { return ExportShared<&CBar::FirstMid>("Open"); }
PyObject* NewHighAskAttr() { return ExportShared<&CBar::HighAsk>("HighAsk"); }
PyObject* NewHighBidAttr() { return ExportShared<&CBar::HighBid>("HighBid"); }
PyObject* NewHighMidAttr() { return ExportShared<&CBar::HighMid>("High"); }
PyObject* NewLowAskAttr() { return ExportShared<&CBar::LowAsk>("LowAsk"); }
PyObject* NewLowBidAttr() { return ExportShared<&CBar::LowBid>("LowBid"); }
PyObject* NewLowMidAttr() { return ExportShared<&CBar::LowMid>("Low"); }
PyObject* NewLastAskAttr() { return ExportShared<&CBar::LastAsk>("LastAsk"); }
PyObject* NewLastBidAttr() { return ExportShared<&CBar::LastBid>("LastBid"); }
PyObject* NewLastMidAttr() {
  return PyEntry([] { return Close(); });
}
PyObject* NewVolumeAttr() { return ExportShared<&CBar::Volume>("Volume"); }

PyObject* NewTimeAttr() { return ExportNew<CTimeAttr>("Time"); }
PyObject* NewDateAttr() { return ExportNew<CDateAttr>("Date"); }
PyObject* NewDateYearAttr() { return ExportNew<CDateYearAttr>("DateYear"); }
PyObject* NewDateMonthAttr() { return ExportNew<CDateMonthAttr>("DateMonth"); }
PyObject* NewDateDayAttr() { return ExportNew<CDateDayAttr>("DateDay"); }
PyObject* NewWeekDayAttr() { return ExportNew<CWeekDayAttr>("WeekDay"); }

PyObject* MakePrice() { return PyEntry(NewSeries<CPrice>); }
