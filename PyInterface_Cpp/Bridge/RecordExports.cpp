// The records that the host makes itself.
#include "PyInterface_Cpp/Bridge/Exports.h"

#include <cmath>

#include "PyInterface_Cpp/Bridge/ObjConverter.h"

namespace {

std::shared_ptr<const COrder> MakeOrder(PyObject* Time, int Ticker, int Type, int Direction, int NumShares,
                                        double Price1, double Price2) {
  return std::make_shared<COrder>(Py2Time(Time), Ticker, COrder::EType{Type}, COrder::EDirection{Direction},
                                  NumShares, Price1, Price2);
}

}  // namespace

PyObject* NewBar(PyObject* Time, float Volume, double FirstAsk, double FirstBid, double HighAsk,
                 double HighBid, double LowAsk, double LowBid, double LastAsk, double LastBid) {
  return PyEntry([&] {
    return Obj2Py(
        CBar(Py2Time(Time), Volume, FirstAsk, FirstBid, HighAsk, HighBid, LowAsk, LowBid, LastAsk, LastBid));
  });
}

PyObject* NewTransaction(PyObject* Time, int Type, double Amount, double CurrencyRate) {
  return PyEntry([&] {
    const auto Direction = Amount > 0 ? CTransaction::CREDIT : CTransaction::DEBIT;
    return Obj2Py(std::make_shared<const CTransaction>(Py2Time(Time), CTransaction::EType{Type}, Direction,
                                                       std::abs(Amount), CurrencyRate));
  });
}

PyObject* NewDividend(PyObject* Time, int Ticker, int Direction, int NumShares, double PerShare,
                      double Commission, double CurrencyRate) {
  return PyEntry([&] {
    return Obj2Py(std::make_shared<const CDividend>(Py2Time(Time), Ticker, COrder::EDirection{Direction},
                                                    NumShares, PerShare, Commission, CurrencyRate));
  });
}

PyObject* NewOrder(PyObject* CreationTime, int Ticker, int Type, int Direction, int NumShares, double Price1,
                   double Price2) {
  return PyEntry(
      [&] { return Obj2Py(MakeOrder(CreationTime, Ticker, Type, Direction, NumShares, Price1, Price2)); });
}

PyObject* NewTrade(PyObject* OrderTime, int Ticker, int Type, int Direction, int NumShares,
                   PyObject* FillTime, double Price1, double FillPrice, double Spread, double Commission,
                   double CurrencyRate, double AccountBalance) {
  return PyEntry([&] {
    const auto pOrder = MakeOrder(OrderTime, Ticker, Type, Direction, NumShares, Price1, 0.0);
    return Obj2Py(std::make_shared<const CTrade>(pOrder, Py2Time(FillTime), FillPrice, Spread, Commission,
                                                 CurrencyRate, AccountBalance));
  });
}
