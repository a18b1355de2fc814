#include "PyInterface_Cpp/Script/TSLOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/Script/Exports.h"
#include "PyInterface_Cpp/Script/TSLBar.h"
#include "Simulation/Print.h"

namespace {

const py_key PositionSizeKey("PositionSize");
const py_key StopLossKey("StopLoss");
const py_key TrailingStopKey("TrailingStop");
const py_key TakeProfitKey("TakeProfit");
const py_key* const EntryKeys[] = {&PositionSizeKey, &StopLossKey, &TrailingStopKey, &TakeProfitKey};

const char* NameOf(const py_key& Key) { return PyString_AS_STRING(Key.get()); }

constexpr const char* SizeTaken =
    "a number of shares, or a text of money or percent of up to 31 digits, such as \"1000\", \"1000$\" or "
    "\"2%\"";
constexpr const char* DistanceTaken =
    "a price distance as a number, or a text of up to 31 digits, such as \"0.5\", \"200$\" or \"2%\"";

/// Names the keyword, what it was given and what it takes.
std::string ValueRefusal(const py_key& Key, PyObject* Value) {
  return Concat("bad value for ", NameOf(Key), ": ", ValueText(Value), "; it takes ",
                &Key == &PositionSizeKey ? SizeTaken : DistanceTaken);
}

/// The text of a `str` or of a `unicode` of ASCII; nothing for any other key.
std::optional<std::string> KeywordName(PyObject* Key) {
  if (PyString_Check(Key)) return std::string(PyString_AS_STRING(Key), PyString_GET_SIZE(Key));
  if (!PyUnicode_Check(Key)) return std::nullopt;
  if (const py_object Name(PyUnicode_AsASCIIString(Key), false); Name)
    return std::string(PyString_AS_STRING(Name.get()), PyString_GET_SIZE(Name.get()));
  PyErr_Clear();
  return std::nullopt;
}

/// A misspelt keyword would otherwise leave a stop or a size unset without a word. Keys are told by their
/// text alone: the comparison of a key of another kind is its own code, which may change the dictionary
/// under this loop.
void CheckKeywords(const py_dict& Params) {
  const Py_ssize_t NumGiven = Params ? PyDict_Size(Params.get()) : 0;
  Py_ssize_t NumKnown = 0;
  for (const py_key* pKey : EntryKeys) NumKnown += NumGiven && PyDict_GetItem(Params.get(), pKey->get());
  if (NumKnown == NumGiven) return;

  PyObject *Key = nullptr, *Value = nullptr;
  for (Py_ssize_t Pos = 0; PyDict_Next(Params.get(), &Pos, &Key, &Value);) {
    const std::optional<std::string> Name = KeywordName(Key);
    if (Name && std::ranges::any_of(EntryKeys, [&](const py_key* pKey) { return *Name == NameOf(*pKey); }))
      continue;
    throw COrderError(Concat("unknown keyword ", Name ? *Name : ValueText(Key),
                             ": an entry takes PositionSize, StopLoss, TrailingStop and TakeProfit"));
  }
}

/// A default of zero, in whatever unit, asks for no exit.
CAmount ReadDefaultExit(const char* Text) {
  const CAmount Amount = Str2PriceLevel(Text, AM_VAR_PRICE_PCT);
  return Amount.Value == 0 ? CAmount() : Amount;
}

/// The keyword's value, with `unicode` turned into `str`; empty if it was not given.
py_object GetKeyword(const py_dict& Params, const py_key& Key) {
  py_object Value = py_object::borrow(Params ? PyDict_GetItem(Params.get(), Key.get()) : nullptr);
  if (!Value || !PyUnicode_Check(Value.get())) return Value;
  py_object Ascii(PyUnicode_AsASCIIString(Value.get()), false);
  if (Ascii) return Ascii;
  PyErr_Clear();
  throw CPyTypeError(ValueRefusal(Key, Value.get()));
}

/// The amount of a keyword's text. One that is no amount is refused with its text, which would otherwise
/// be read as some number.
CAmount ReadKeywordText(const py_object& Text, const py_key& Key, EAmountType PercentType) {
  if (const std::optional<CAmount> Amount = ReadWholeAmount(PyString_AS_STRING(Text.get()), PercentType))
    return *Amount;
  throw COrderError(ValueRefusal(Key, Text.get()));
}

}  // namespace

double Py2Double(const py_object& O) {
  if (O.isfloat() || O.isint()) return O.tonum();
  if (!PyLong_Check(O.get())) return std::numeric_limits<double>::quiet_NaN();
  const double Value = PyLong_AsDouble(O.get());
  // Beyond the range of a double, a number is of no more use than an infinite one.
  if (Value == -1.0 && PyErr_ExceptionMatches(PyExc_OverflowError)) {
    PyErr_Clear();
    return std::copysign(std::numeric_limits<double>::infinity(), _PyLong_Sign(O.get()));
  }
  AssertNoPyError();
  return Value;
}

namespace {

double Py2PriceLevel(const py_dict& Params, const py_key& Key, CAmount Amount, const CExitBasis& Basis) {
  if (const py_object Value = GetKeyword(Params, Key); Value.isstr()) {
    Amount = ReadKeywordText(Value, Key, AM_VAR_PRICE_PCT);
  } else if (Value) {
    const double Distance = Py2Double(Value);
    if (!std::isfinite(Distance)) throw COrderError(ValueRefusal(Key, Value.get()));
    return Distance;
  }
  const std::optional<double> Distance = GetDistance(Amount, Basis);
  if (!Distance) throw CNullOrderError(Concat("null ", PyString_AS_STRING(Key.get())));
  return *Distance;
}

}  // namespace

CPositionMaker::CPositionMaker(std::shared_ptr<CSimulBarData> pBarData,
                               std::shared_ptr<CSimulOrderManager> pOrder,
                               std::shared_ptr<CSimulPortfolio> pPortfolio,
                               std::shared_ptr<CSimulAccount> pAccount,
                               std::shared_ptr<ITickStrategy> pEntryStrategy, const char* PositionSize,
                               const char* StopLoss, const char* TrailingStop, const char* TakeProfit,
                               int MaxPositions)
    : pOrder(std::move(pOrder)),
      pEntryStrategy(std::move(pEntryStrategy)),
      pAccount(std::move(pAccount)),
      pPortfolio(std::move(pPortfolio)),
      pBarData(std::move(pBarData)),
      MaxPositions(MaxPositions),
      DefaultStopLoss(ReadDefaultExit(StopLoss)),
      DefaultTrailingStop(ReadDefaultExit(TrailingStop)),
      DefaultTakeProfit(ReadDefaultExit(TakeProfit)),
      DefaultPositionSize(Str2PriceLevel(PositionSize, AM_VAR_EQUITY_PCT)) {}

void CPositionMaker::EnterPosition(COrder::EDirection Direction, const py_dict& Params, double Limit) const {
  const int Ticker = GetCurrentTicker();
  CHECK_INPUT(pEntryStrategy);
  try {
    // Whether or not an order may be sent now.
    CheckKeywords(Params);
    const std::optional<CQuote> Quote = GetQuote(Ticker, Direction);
    if (!Quote) return;
    if (const std::optional<CEntry> Entry = ReadEntry(Params, *Quote))
      Send(*Entry, *Quote, Direction, Limit);
    else
      PrintLine("PositionSize overflow");
  } catch (const CNullOrderError& Error) {
    PrintErrorLine("Null order error: ", Error.what());
    throw;
  } catch (const COrderError&) {
    PrintErrorLine("Order error");
    throw;
  }
}

void CPositionMaker::EnterLimit(const py_tuple& Args, const py_dict& Params,
                                COrder::EDirection Direction) const {
  CHECK_ARG(Args.size() == 1, "a limit entry takes exactly 1 positional argument");
  // Taken as it is, `unicode` included, so that any price that is no number is named.
  const py_object Price = py_object::borrow(PyTuple_GET_ITEM(Args.get(), 0));
  const double Limit = Py2Double(Price);
  if (!std::isfinite(Limit)) {
    const std::string Refusal =
        Concat("bad value for limit: ", ValueText(Price.get()), "; it takes a price as a number");
    // A text of the wrong kind is a malformed argument, as for the keywords.
    if (PyUnicode_Check(Price.get())) throw CPyTypeError(Refusal);
    throw COrderError(Refusal);
  }
  EnterPosition(Direction, Params, Limit);
}

std::optional<CPositionMaker::CQuote> CPositionMaker::GetQuote(int Ticker,
                                                               COrder::EDirection Direction) const {
  // The caller may be the script of another run.
  const auto Guard = LockRun(*pPortfolio);
  if (NumPlacesTaken(Ticker) >= MaxPositions || pPortfolio->GetTickerPosition(Ticker)) return std::nullopt;
  const double NetAssetValue = pAccount->GetNAV();
  const CTick& Tick = pBarData->GetLastTick(Ticker);
  if (!(NetAssetValue > 0) || Tick.Ask == 0 || Tick.Bid == 0) return std::nullopt;
  const double Rate = pBarData->GetLastCurrencyRate(Ticker);
  if (Direction == COrder::LONG) return CQuote{Ticker, Tick.Time, Tick.Ask, Tick.Bid, NetAssetValue, Rate};
  return CQuote{Ticker, Tick.Time, Tick.Bid, Tick.Ask, NetAssetValue, Rate};
}

int CPositionMaker::NumPlacesTaken(int Ticker) const {
  // An instrument whose entry waits to fill holds its place already, so it may send another one.
  const int NumWaiting = pOrder->NumWaitingTickers() - int{pOrder->IsWaiting(Ticker)};
  return pPortfolio->NumOpenPositions() + NumWaiting;
}

std::optional<CPositionMaker::CEntry> CPositionMaker::ReadEntry(const py_dict& Params,
                                                                const CQuote& Quote) const {
  constexpr double MaxShares = std::numeric_limits<int>::max();
  const double Shares = Py2PositionSize(Params, Quote);
  // Money for a share of no price.
  if (std::isnan(Shares)) throw COrderError("bad value for PositionSize: it comes to no number of shares");
  if (Shares >= MaxShares) return std::nullopt;

  const CExitBasis Basis{Quote.ExitPrice, static_cast<int>(std::max(Shares, -MaxShares)),
                         pBarData->GetPipsPerUnit(Quote.Ticker), Quote.CurrencyRate};
  const CEntry Entry{Basis.NumShares, Py2PriceLevel(Params, StopLossKey, DefaultStopLoss, Basis),
                     Py2PriceLevel(Params, TrailingStopKey, DefaultTrailingStop, Basis),
                     Py2PriceLevel(Params, TakeProfitKey, DefaultTakeProfit, Basis)};
  if (Entry.NumShares < 0) throw COrderError("negative PositionSize");
  if (Entry.StopLoss < 0) throw COrderError("negative StopLoss");
  if (Entry.TrailingStop < 0) throw COrderError("negative TrailingStop");
  if (Entry.TakeProfit < 0) throw COrderError("negative TakeProfit");
  return Entry;
}

double CPositionMaker::Py2PositionSize(const py_dict& Params, const CQuote& Quote) const {
  const py_object Value = GetKeyword(Params, PositionSizeKey);
  if (Value && !Value.isstr()) {
    const double Shares = Py2Double(Value);
    // A size that is merely too large is only reported, as one that costs too much is.
    if (!std::isfinite(Shares)) throw COrderError(ValueRefusal(PositionSizeKey, Value.get()));
    return Shares;
  }
  const CAmount Size =
      Value ? ReadKeywordText(Value, PositionSizeKey, AM_VAR_EQUITY_PCT) : DefaultPositionSize;
  // A blank keyword does not fall back on the default, which may be none too.
  CHECK_INPUT(!Value || Size.Type != AM_0, "no position size was given: PositionSize is blank");
  return GetNumShares(Size, Quote.NetAssetValue, Quote.EntryPrice * Quote.CurrencyRate);
}

void CPositionMaker::Send(const CEntry& Entry, const CQuote& Quote, COrder::EDirection Direction,
                          double Limit) const {
  const auto Guard = LockRun(*pPortfolio);
  const double Available = pAccount->GetAvailableCash(Quote.Ticker, Direction, Quote.EntryPrice, -1);
  // Both in the account's currency.
  const double Cost = Quote.EntryPrice * Entry.NumShares * Quote.CurrencyRate;
  if (Cost > Available) return PrintLine("Not enough cash: ", Cost, " < ", Available);
  if (Entry.NumShares == 0) return PrintLine("Null NumShares");

  const auto pEntry = pOrder->SendOrder(Quote.Ticker, Limit != 0 ? COrder::LMT : COrder::MKT, Direction,
                                        Entry.NumShares, Quote.Time, Limit, 0);
  pPortfolio->SetOrderPositionStrategy(pEntry, Entry.StopLoss, Entry.TrailingStop, Entry.TakeProfit, nullptr);
}

PyObject* PyStr2PriceLevel(const char* Text) {
  return PyEntry([&] {
    const CAmount Amount = Str2PriceLevel(Text, AM_VAR_PRICE_PCT);
    return make_tuple(Obj2Py(Amount.Type), Obj2Py(Amount.Value));
  });
}

PyObject* GetCOrderError() { return PyEntry(GetTypeObject<COrderError>); }

PyObject* GetCNullOrderError() { return PyEntry(GetTypeObject<CNullOrderError>); }
