// The Python types of the trading records.
#include "PyInterface_Cpp/Bridge/ObjConverter.h"

#include <functional>

#include "Simulation/StateLock.h"

namespace {

using TTransactionPtr = std::shared_ptr<const CTransaction>;
using TDividendPtr = std::shared_ptr<const CDividend>;
using TOrderPtr = std::shared_ptr<const COrder>;
using TTradePtr = std::shared_ptr<const CTrade>;
using TPositionPtr = std::shared_ptr<const CPosition>;

/// A copy of what `Get` reads, taken while the worker of the record's run is kept out.
template <auto Get>
auto Locked(typename decltype(Thunks::SignatureOf(Get))::TSelf Record) {
  // Held until the result exists. The plain `auto` return type strips any reference, so the caller
  // gets a copy made before the guard goes; a reference would be read, and turned into a Python
  // object, with the worker running again. `std::invoke` lets `Get` be a data member as well as a
  // member function.
  const CRunGuard Guard = LockRun(Record);
  return std::invoke(Get, Record);
}

// The address serves as the number, so it tells trades apart only while they live: a later trade
// may reuse the memory of one that is gone. No field is read, hence no guard.
long GetId(const CTrade& Trade) { return reinterpret_cast<long>(&Trade); }

// The trade is constant but the order it points to is not, so the new ticker lands in the order
// itself and shows through every other holder of that order.
int SetTickerId(const CTrade& Trade, int Ticker) {
  Trade.pOrder->Ticker = Ticker;
  return 0;
}

// Copies the container under the guard and builds the list after the guard is gone, so no Python
// object is made while the worker waits. The list is a snapshot: changing it in Python leaves the
// position alone.
py_list GetTrades(const CPosition& Position) { return Vector2List(Locked<&CPosition::Trades>(Position)); }

// Expresses one figure of a position as a percentage of another: a part of 50 and a whole of 200
// give 50 * 100 / 200 = 25. `Part` is a double, so the division is never an integer one, and a
// whole of 0 yields an infinity or NaN instead of an exception.
template <auto GetPart, auto GetWhole>
double Percentage(const CPosition& Position) {
  // One guard spans both reads, so that part and whole belong to the same state of the run. Two
  // calls of `Locked` would let the worker move on in between.
  const CRunGuard Guard = LockRun(Position);
  const double Part = (Position.*GetPart)();
  return Part * 100 / (Position.*GetWhole)();
}

}  // namespace

py_object Obj2Py(const CTick& Tick) { return CTypeWrapper<CTick>::_Obj2Py(Tick); }
const CTick& Py2Tick(PyObject* O) { return GetT<CTick>(O); }
const TTradePtr& Py2Trade(PyObject* O) { return GetT<TTradePtr>(O); }

template <>
TypeAttributes<CTick> CTypeWrapper<CTick>::GetType() {
  // Read without a run guard, because the Python object holds a tick of its own that no worker can
  // reach.
  return TypeAttributes<CTick>("CTick").def_readonly<&CTick::Bid>("Bid").def_readonly<&CTick::Ask>("Ask");
}

// As with ticks, the object holds its own copy, so neither the fields nor the computed values need
// a run guard.
template <>
TypeAttributes<CBar> CTypeWrapper<CBar>::GetType() {
  return TypeAttributes<CBar>("CBar")
      .def_readonly<&CBar::Time>("Time")
      .def_readonly<&CBar::Volume>("Volume")
      .def_readonly<&CBar::FirstAsk>("FirstAsk")
      .def_readonly<&CBar::LowAsk>("LowAsk")
      .def_readonly<&CBar::HighAsk>("HighAsk")
      .def_readonly<&CBar::LastAsk>("LastAsk")
      .def_readonly<&CBar::FirstBid>("FirstBid")
      .def_readonly<&CBar::LowBid>("LowBid")
      .def_readonly<&CBar::HighBid>("HighBid")
      .def_readonly<&CBar::LastBid>("LastBid")
      .add_property<&CBar::FirstMid>("FirstMid")
      .add_property<&CBar::LowMid>("LowMid")
      .add_property<&CBar::HighMid>("HighMid")
      .add_property<&CBar::LastMid>("LastMid")
      .add_property<&CBar::Range>("Range")
      .add_property<&CBar::LastSpread>("LastSpread")
      .add_property<&CBar::GetDay>("Day")
      .add_property<&CBar::GetSeconds>("Seconds")
      .def<&CBar::Tick>("Tick");
}

// The record is shared, yet read without a guard, which relies on nobody changing a transaction
// once Python can reach it. "Amount" goes through `GetDirAmount`, not through a plain field.
template <>
TypeAttributes<TTransactionPtr> CTypeWrapper<TTransactionPtr>::GetType() {
  return TypeAttributes<TTransactionPtr>("CTransaction")
      .def_readonly<&CTransaction::Type>("Type")
      .def_readonly<&CTransaction::Time>("Time")
      .def_readonly<&CTransaction::CurrencyRate>("CurrencyRate")
      .def_readonly<&CTransaction::Direction>("Direction")
      .add_property<&CTransaction::GetDirAmount>("Amount");
}

// Unguarded like transactions, so a dividend too must stay as it is once it has been handed out.
template <>
TypeAttributes<TDividendPtr> CTypeWrapper<TDividendPtr>::GetType() {
  return TypeAttributes<TDividendPtr>("CDividend")
      .def_readonly<&CDividend::Time>("Time")
      .def_readonly<&CDividend::Ticker>("Ticker")
      .def_readonly<&CDividend::Direction>("Direction")
      .def_readonly<&CDividend::NumShares>("NumShares")
      .def_readonly<&CDividend::PerShare>("PerShare")
      .def_readonly<&CDividend::Commission>("Commission")
      .def_readonly<&CDividend::CurrencyRate>("CurrencyRate");
}

// Orders can change after Python has them, for instance through `SetTickerId`, so each field is
// read through `Locked`. That makes a function of it, which is why even data members are
// registered with `add_property`. Each property takes the guard by itself: reading "Price1" and
// then "Price2" during a run may show two different states.
template <>
TypeAttributes<TOrderPtr> CTypeWrapper<TOrderPtr>::GetType() {
  return TypeAttributes<TOrderPtr>("COrder")
      .add_property<Locked<&COrder::Direction>>("Direction")
      .add_property<Locked<&COrder::Type>>("Type")
      .add_property<Locked<&COrder::Price1>>("Price1")
      .add_property<Locked<&COrder::Price2>>("Price2")
      .add_property<Locked<&COrder::NumShares>>("NumShares")
      .add_property<Locked<&COrder::CreationTime>>("CreationTime")
      .add_property<Locked<&COrder::Ticker>>("Ticker");
}

// "FillTime" is the trade's own `Time`, as opposed to the "CreationTime" of its order. A property
// added here that reads the record needs `Locked` as well; "Id" does without because it only takes
// the address.
template <>
TypeAttributes<TTradePtr> CTypeWrapper<TTradePtr>::GetType() {
  return TypeAttributes<TTradePtr>("CTrade")
      .add_property<GetId>("Id")
      .add_property<Locked<&CTrade::GetOrder>>("Order")
      .add_property<Locked<&CTrade::GetDirection>>("Direction")
      .add_property<Locked<&CTrade::GetTicker>>("Ticker")
      .add_property<Locked<&CTrade::GetNumShares>>("NumShares")
      .add_property<Locked<&CTrade::GetFillValue>>("FillValue")
      .add_property<Locked<&CTrade::Time>>("FillTime")
      .add_property<Locked<&CTrade::FillPrice>>("FillPrice")
      .add_property<Locked<&CTrade::Spread>>("Spread")
      .add_property<Locked<&CTrade::CurrencyRate>>("CurrencyRate")
      .add_property<Locked<&CTrade::Commission>>("Commission")
      .add_property<Locked<&CTrade::AccountBalance>>("AccountBalance")
      .def<SetTickerId>("SetTickerId");
}

// The percentages differ in their base: the account ones divide by the entry balance, the others
// by the average entry value. A profit of 50 is 0.5 percent of a balance of 10000, but 5 percent
// of an entry value of 1000. "Exit" is whatever `GetLastTrade` returns, with no check here that
// the position is closed, so consult "IsClosed" before taking it for the final trade.
template <>
TypeAttributes<TPositionPtr> CTypeWrapper<TPositionPtr>::GetType() {
  return TypeAttributes<TPositionPtr>("CPosition")
      .add_property<GetTrades>("Trades")
      .add_property<Percentage<&CPosition::GetRawAccountTotalPL, &CPosition::GetEntryBalance>>(
          "RawAccountPctTotalPL")
      .add_property<Percentage<&CPosition::GetNetAccountTotalPL, &CPosition::GetEntryBalance>>(
          "NetAccountPctTotalPL")
      .add_property<Percentage<&CPosition::GetRawTotalPL, &CPosition::GetAverageEntryValue>>("RawPctTotalPL")
      .add_property<Percentage<&CPosition::GetNetTotalPL, &CPosition::GetAverageEntryValue>>("NetPctTotalPL")
      .add_property<Locked<&CPosition::GetUnrealizedPL>>("UnrealizedPL")
      .add_property<Locked<&CPosition::GetRawRealizedPL>>("RawRealizedPL")
      .add_property<Locked<&CPosition::GetRawTotalPL>>("RawTotalPL")
      .add_property<Locked<&CPosition::GetNetTotalPL>>("NetTotalPL")
      .add_property<Locked<&CPosition::IsClosed>>("IsClosed")
      .add_property<Locked<&CPosition::GetLastPrice>>("LastPrice")
      .add_property<Locked<&CPosition::GetLastTime>>("LastTime")
      .add_property<Locked<&CPosition::GetPriceGain>>("PriceGain")
      .add_property<Locked<&CPosition::MaxFavPriceExcursion>>("PriceMFE")
      .add_property<Locked<&CPosition::MaxAdvPriceExcursion>>("PriceMAE")
      .add_property<Locked<&CPosition::MaxFavValExcursion>>("ValueMFE")
      .add_property<Locked<&CPosition::MaxAdvValExcursion>>("ValueMAE")
      .add_property<Locked<&CPosition::GetPctPriceMAE>>("PctMAE")
      .add_property<Locked<&CPosition::GetPctPriceMFE>>("PctMFE")
      .add_property<Locked<&CPosition::GetPctPriceChange>>("PctChange")
      .add_property<Locked<&CPosition::GetTimeLength>>("TimeLength")
      .add_property<Locked<&CPosition::GetFirstTrade>>("Entry")
      .add_property<Locked<&CPosition::GetLastTrade>>("Exit")
      .add_property<Locked<&CPosition::GetDirection>>("Direction")
      .add_property<Locked<&CPosition::GetMarketValue>>("MarketValue")
      .add_property<Locked<&CPosition::GetAverageEntryValue>>("AverageEntryValue")
      .add_property<Locked<&CPosition::GetAverageEntryPrice>>("AverageEntryPrice")
      .add_property<Locked<&CPosition::GetTotalCommission>>("Commission")
      .add_property<Locked<&CPosition::GetTicker>>("Ticker")
      .add_property<Locked<&CPosition::NumShares>>("NumShares");
}
