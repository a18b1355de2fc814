// The records that the host makes itself.
#include "PyInterface_Cpp/Bridge/Exports.h"

#include <cmath>

#include "PyInterface_Cpp/Bridge/ObjConverter.h"

namespace {

// Must run inside `PyEntry`, since `Py2Time` and the constructor may throw. The braces only change
// the type of `Type` and `Direction`: a number that matches no enumerator passes through them
// unchanged. Prices are not tested for being finite here, so that is left to both callers.
std::shared_ptr<const COrder> MakeOrder(PyObject* Time, int Ticker, int Type, int Direction, int NumShares,
                                        double Price1, double Price2) {
  return std::make_shared<COrder>(Py2Time(Time), Ticker, COrder::EType{Type}, COrder::EDirection{Direction},
                                  NumShares, Price1, Price2);
}

}  // namespace

// Prices come in pairs, ask before bid, for first, high, low and last. They are all plain doubles,
// so a swapped pair would compile without a word; keep the order equal to that of the `CBar`
// constructor.
PyObject* NewBar(PyObject* Time, float Volume, double FirstAsk, double FirstBid, double HighAsk,
                 double HighBid, double LowAsk, double LowBid, double LastAsk, double LastBid) {
  return PyEntry([&] {
    return Obj2Py(
        CBar(Py2Time(Time), Volume, FirstAsk, FirstBid, HighAsk, HighBid, LowAsk, LowBid, LastAsk, LastBid));
  });
}

// An infinity or a NaN would spread to every sum that the record enters, so each maker refuses them, after
// the record's own checks.

PyObject* NewTransaction(PyObject* Time, int Type, double Amount, double CurrencyRate) {
  return PyEntry([&] {
    // The sign of `Amount` picks the direction and the record gets the magnitude: -250.0 becomes a
    // `DEBIT` of 250.0. Zero is a `DEBIT` as well. A NaN also lands there, as it compares false,
    // and is refused below.
    const auto Direction = Amount > 0 ? CTransaction::CREDIT : CTransaction::DEBIT;
    auto pTransaction = std::make_shared<const CTransaction>(Py2Time(Time), CTransaction::EType{Type},
                                                             Direction, std::abs(Amount), CurrencyRate);
    // A failed check leaves by exception, and the shared pointer then frees the record before
    // Python has seen it.
    CHECK_INPUT(std::isfinite(Amount));
    CHECK_INPUT(std::isfinite(CurrencyRate));
    return Obj2Py(std::move(pTransaction));
  });
}

// Unlike in `NewTransaction`, the direction comes from the caller and `PerShare` is passed on with
// its sign.
PyObject* NewDividend(PyObject* Time, int Ticker, int Direction, int NumShares, double PerShare,
                      double Commission, double CurrencyRate) {
  return PyEntry([&] {
    auto pDividend = std::make_shared<const CDividend>(Py2Time(Time), Ticker, COrder::EDirection{Direction},
                                                       NumShares, PerShare, Commission, CurrencyRate);
    CHECK_INPUT(std::isfinite(PerShare));
    CHECK_INPUT(std::isfinite(Commission));
    CHECK_INPUT(std::isfinite(CurrencyRate));
    return Obj2Py(std::move(pDividend));
  });
}

PyObject* NewOrder(PyObject* CreationTime, int Ticker, int Type, int Direction, int NumShares, double Price1,
                   double Price2) {
  return PyEntry([&] {
    auto pOrder = MakeOrder(CreationTime, Ticker, Type, Direction, NumShares, Price1, Price2);
    // Both prices are tested whatever the `Type`, so a caller without a second price still has to
    // pass a finite number, such as the 0.0 that `NewTrade` uses.
    CHECK_INPUT(std::isfinite(Price1));
    CHECK_INPUT(std::isfinite(Price2));
    return Obj2Py(std::move(pOrder));
  });
}

PyObject* NewTrade(PyObject* OrderTime, int Ticker, int Type, int Direction, int NumShares,
                   PyObject* FillTime, double Price1, double FillPrice, double Spread, double Commission,
                   double CurrencyRate, double AccountBalance) {
  return PyEntry([&] {
    // The trade's arguments carry one order price, so the order's second one is set to 0.0. The
    // order is complete before the fill is looked at: a bad `OrderTime` is reported ahead of a bad
    // `FillTime`.
    const auto pOrder = MakeOrder(OrderTime, Ticker, Type, Direction, NumShares, Price1, 0.0);
    auto pTrade = std::make_shared<const CTrade>(pOrder, Py2Time(FillTime), FillPrice, Spread, Commission,
                                                 CurrencyRate, AccountBalance);
    CHECK_INPUT(std::isfinite(Price1));
    CHECK_INPUT(std::isfinite(FillPrice));
    CHECK_INPUT(std::isfinite(Spread));
    CHECK_INPUT(std::isfinite(Commission));
    CHECK_INPUT(std::isfinite(CurrencyRate));
    CHECK_INPUT(std::isfinite(AccountBalance));
    return Obj2Py(std::move(pTrade));
  });
}
