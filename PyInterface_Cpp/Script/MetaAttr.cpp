/*
 * Lets a script reach series of other time frames and instruments through attribute names.
 * `CMetaAttr::GetAttr` turns a name into a `CAttrWrapper` around a plain series, or into another
 * `CMetaAttr` with a changed time frame or instrument, so names can be chained. The wrapper stores
 * no prices: each read first sets up its run, instrument and time frame with a `CCurrentSetter`
 * and then asks the plain series. Its length is derived from the caller's window, without such a
 * switch.
 */
#include "PyInterface_Cpp/Script/MetaAttr.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "PyInterface_Cpp/Script/CurrentSetter.h"
#include "PyInterface_Cpp/Script/TSLAttribute.h"
#include "Simulation/BarData.h"

namespace {

const py_key TimeFrameName("<timeframe meta attr>");
const py_key TickerName("<ticker meta attr>");

/// A series read in another time frame or instrument.
class CAttrWrapper final : public IIterable {
public:
  CAttrWrapper(const IIterable& Attr, TRunLink Run, int Ticker, unsigned TimeFrame)
      : Attr(Attr), Run(std::move(Run)), Ticker(Ticker), TimeFrame(TimeFrame) {}

  /// The current window, in bars of its own time frame.
  int __len__() const override {
    // With current bars of 3600 seconds, a window of 100 and a series of 86400 seconds, this gives
    // 360000 / 86400 = 4, rounded down. The product is formed in 64 bits and capped before it
    // becomes an `int`.
    const std::uint64_t BarSeconds = Types::SecondFactor0(GetCurrentTimeFrame());
    const std::uint64_t Length = BarSeconds * IBarGetter::SafePeriods() / Types::SecondFactor0(TimeFrame);
    return static_cast<int>(std::min<std::uint64_t>(Length, std::numeric_limits<int>::max()));
  }

  py_object __str__() const override { return Attr.__str__(); }

  py_object __getitem__(long Id) const override {
    // Has to be a named local: it must stay in force until the read below is done.
    const CCurrentSetter Setter(Run, Ticker, TimeFrame, Id == 0);
    return Attr.__getitem__(Id);
  }

  py_list __getslice__(long i, long j) const override {
    const CCurrentSetter Setter(Run, Ticker, TimeFrame, i == 0);
    return Attr.__getslice__(i, j);
  }

  bool ReadsOuterPrice() const override { return Attr.ReadsOuterPrice(); }

private:
  // Not owned, so the plain series must outlive every wrapper around it.
  const IIterable& Attr;
  const TRunLink Run;
  const int Ticker;
  const unsigned TimeFrame;
};

class CMetaAttr {
public:
  CMetaAttr(TRunLink Run, int Ticker, unsigned TimeFrame, py_object Name)
      : Run(std::move(Run)), Ticker(Ticker), TimeFrame(TimeFrame), Name(std::move(Name)) {}

  py_object __str__() const { return Name; }

  /// The same object whenever a name is asked for again; an empty handle for an unknown name.
  py_object GetAttr(const char* AttrName) const {
    const std::string_view Key = AttrName;
    if (!pCache) pCache = std::make_unique<TCache>();
    if (const auto Found = pCache->find(Key); Found != pCache->end()) return Found->second;
    const py_object Attr = MakeAttr(Key);
    // An unknown name is not cached, so it is looked up afresh the next time.
    return Attr ? pCache->emplace(Key, Attr).first->second : Attr;
  }

private:
  using TCache = std::map<std::string, py_object, std::less<>>;

  // The order decides clashes: a series name wins over a time frame, and both win over an
  // instrument.
  py_object MakeAttr(std::string_view Key) const {
    if (const IIterable* pAttr = GetAttrGetter(Key))
      return NewSeries<CAttrWrapper>(*pAttr, Run, Ticker, TimeFrame);
    if (const unsigned TF = GetAttrTimeFrame(Key)) return MakeBarMetaAttr(Run, Ticker, TF, TimeFrameName);

    // Instruments are found only while none is chosen, so one cannot be looked up through another,
    // and only while the run's bar data still exists.
    const auto pBarData = Run && Ticker == -1 ? Run->wpBarData.lock() : nullptr;
    const int Named = pBarData ? pBarData->Str2Ticker(std::string(Key)) : -1;
    return Named == -1 ? py_object() : MakeBarMetaAttr(Run, Named, TimeFrame, TickerName);
  }

  /// A unit's name, or "X" and a multiple of its own time frame; 0 for any other name.
  unsigned GetAttrTimeFrame(std::string_view Key) const {
    using namespace Types;
    if (Key == "Day") return OneDay;
    if (Key == "Week") return OneWeek;
    if (Key == "Month") return OneMonth;
    if (Key == "Year") return OneYear;

    // At most two characters may follow the "X", which keeps the multiple below 100.
    if (!Key.starts_with('X') || Key.size() > 3) return 0;
    unsigned Multiple = 0;
    const char* const End = Key.data() + Key.size();
    // All the characters must be digits: "X5m" stops short of the end and is refused.
    if (std::from_chars(Key.data() + 1, End, Multiple).ptr != End) return 0;
    const unsigned Count = TimeFrameCount(Multiple * TimeFrame);
    // Only the count is taken from the product; the rest comes from the own time frame. With an
    // own count of 2 and a product count of 6, the result is `TimeFrame` + 4.
    return Count ? TimeFrame - TimeFrameCount(TimeFrame) + Count : 0;
  }

  TRunLink Run;
  int Ticker;
  unsigned TimeFrame;
  py_object Name;
  /// Made on demand: a strategy gets four of these objects for each instrument, and most are never read.
  mutable std::unique_ptr<TCache> pCache;
};

}  // namespace

DECLARE_PY_TYPE(CMetaAttr) {
  return TypeAttributes<CMetaAttr>("MetaAttr")
      .tp_repr<&CMetaAttr::__str__>()
      .fallback_getter<&CMetaAttr::GetAttr>();
}

py_object MakeBarMetaAttr(const TRunLink& Run, int Ticker, unsigned TimeFrame, const py_object& Name) {
  CHECK_INPUT(Types::TimeFrameCount(TimeFrame), "TimeFrame");
  return Obj2Py(CMetaAttr(Run, Ticker, TimeFrame, Name));
}
