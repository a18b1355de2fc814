/*
 * Gives scripts a live view of a position and lets them change its size and exits. Reads go
 * through `Get`, which copies a single value under the run's lock, so two reads in a row may show
 * different states of the run. Changes take the same lock, check that the position is still open,
 * and go to the portfolio or the order manager, stamped with the time of the instrument's last
 * tick. The position may be null: reads then give neutral values, and changes are refused.
 */
#include "PyInterface_Cpp/Script/StrategyPosition.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/Script/TSLOrder.h"
#include "Simulation/Print.h"

namespace {

// A level of 0 stands for an exit that is not set.
double LevelOf(const std::shared_ptr<const COrder>& pExit) { return pExit ? pExit->Price1 : 0; }
double StopLossOf(const CPosition& Position) { return LevelOf(Position.pStopLoss); }
double TakeProfitOf(const CPosition& Position) { return LevelOf(Position.pTakeProfit); }
double EntryPriceOf(const CPosition& Position) { return Position.GetFirstTrade()->FillPrice; }

// Shares ownership of the position, so a script may go on reading it after it is closed.
class CStrategyPosition {
public:
  CStrategyPosition(std::shared_ptr<CPosition> pPosition, int Ticker,
                    std::shared_ptr<const CStrategyMarket> pMarket)
      : Ticker(Ticker), pPosition(std::move(pPosition)), pMarket(std::move(pMarket)) {}

  /// A copy of one of the position's values; zero or empty without a position.
  template <auto Member>
  auto Get() const {
    using TValue = std::remove_cvref_t<std::invoke_result_t<decltype(Member), const CPosition&>>;
    // `Member` may be a data member, a method or a free function that takes the position;
    // `std::invoke` treats them alike. Without a position, a number reads as 0 and the list of
    // trades as empty.
    if (!pPosition) return TValue();
    const auto Guard = Lock();
    // The copy is made before `Guard` ends, so no caller holds a reference to data that the run
    // may change.
    return TValue(std::invoke(Member, *pPosition));
  }

  // The trades are copied under the lock, and turned into Python objects after it is released.
  py_list GetTrades() const { return Vector2List(Get<&CPosition::Trades>()); }
  // 0 is a valid instrument, so -1 stands for no position.
  int GetTickerId() const { return pPosition ? Get<&CPosition::GetTicker>() : -1; }
  int GetDirection() const { return pPosition ? pPosition->GetDirection() : 0; }
  bool IsFlat() const { return Get<&CPosition::NumShares>() == 0; }
  // The direction alone is not enough: a position with no shares is neither long nor short.
  bool IsLong() const { return GetDirection() == COrder::LONG && !IsFlat(); }
  bool IsShort() const { return GetDirection() == COrder::SHORT && !IsFlat(); }

  // Passes the level in force and the portfolio's method to change it. `SetExitLevel` does the
  // rest for both kinds of exit.
  void SetStopLoss(PyObject* Level) const {
    SetExitLevel<StopLossOf, &CSimulPortfolio::SetStopLoss>(Level, "setStopLoss", "StopLoss < 0");
  }

  void SetTakeProfit(PyObject* Level) const {
    SetExitLevel<TakeProfitOf, &CSimulPortfolio::SetTakeProfit>(Level, "setTakeProfit", "TakeProfit < 0");
  }

  // `Count` is the size wanted, without a sign, and not the change; the direction remains that of
  // the position. With 100 shares held long, 40 sends a market order for 60 the other way, 150 one
  // for 50 more, and 100 nothing.
  void SetNumShares(PyObject* Count) const {
    if (!PyInt_Check(Count) && !PyLong_Check(Count))
      throw CPyTypeError(Concat("setNumShares takes a whole number of shares, not ", ValueText(Count)));
    const long long NewNumShares = SaturatedValue(Count);
    const auto Guard = Lock();
    CheckOpen();
    CHECK_INPUT(NewNumShares >= 0, "PositionSize < 0");
    // Checked while the value is still a long long, so that the cast below cannot cut it off. The
    // largest size accepted is one less than the largest int.
    CHECK_INPUT(NewNumShares < std::numeric_limits<int>::max(), "PositionSize overflow");
    const int NumShares = static_cast<int>(NewNumShares);
    const int Change = NumShares - pPosition->NumShares;
    if (Change == 0) return;
    // Should a stop fill first, an exit order ends with the position, where a plain one would open another.
    if (const auto pPortfolio = pMarket->wpPortfolio.lock(); pPortfolio && NumShares == 0)
      return pPortfolio->ExitPosition(pPosition, Now());
    // A growing position is added to in its own direction and a shrinking one is traded against,
    // so the order's count is always positive.
    const COrder::EDirection Held = pPosition->GetDirection();
    pMarket->pOrder->SendOrder(Ticker, COrder::MKT, Change > 0 ? Held : Opposite(Held), std::abs(Change),
                               Now(), 0, 0);
  }

  // Can succeed only once for each object. The flag is tested before the position, so a repeated
  // call is told that it has already exited, even if the position has closed meanwhile.
  void Exit() {
    const auto Guard = Lock();
    CHECK_INPUT(!bExited, "position already exited");
    CheckOpen();
    GetPortfolio()->ExitPosition(pPosition, Now());
    // Set last: if the exit throws, the script may try again.
    bExited = true;
  }

private:
  /// `Level` is a price, a number of any kind. One that is not finite, or too large for a double, is refused
  /// as the entries refuse such a distance.
  template <auto Current, auto Change>
  void SetExitLevel(PyObject* Level, const char* Method, const char* Negative) const {
    // A function, so that the message is composed only when a level is refused.
    const auto Refusal = [&] {
      return Concat(Method, " takes a price of 0 or more as a number, not ", ValueText(Level));
    };
    // What is no number at all is a malformed argument.
    if (!py_object::borrow(Level).isnum()) throw CPyTypeError(Refusal());
    const double Price = Py2Double(py_object::borrow(Level));
    const auto Guard = Lock();
    CheckOpen();
    // Comes before the sign check, which infinity would pass, and which would refuse a NaN as a
    // negative price.
    if (!std::isfinite(Price)) throw COrderError(Refusal());
    CHECK_INPUT(Price >= 0, Negative);
    // Setting the level that is already in force does nothing. That includes 0 where no such exit
    // is set.
    if (Price != Current(*pPosition)) (*GetPortfolio().*Change)(pPosition, Price, Now());
  }

  CRunGuard Lock() const { return LockRun(*pMarket->pOrder); }
  // This and the two methods below take no lock themselves; the methods that change the position
  // call them with `Guard` held.
  void CheckOpen() const { CHECK_INPUT(pPosition && !pPosition->IsClosed(), "no position"); }
  CSimpleTime Now() const { return pMarket->pBarData->GetLastTick(Ticker).Time; }

  // The market refers to the portfolio weakly, so a position object that a script has kept does
  // not keep the portfolio alive. The pointer returned does so for the length of the call.
  std::shared_ptr<CSimulPortfolio> GetPortfolio() const {
    auto pPortfolio = pMarket->wpPortfolio.lock();
    CHECK_INPUT(pPortfolio, "R");
    return pPortfolio;
  }

  bool bExited = false;
  int Ticker;  ///< Where orders go. The position's own can be rewritten through its first trade.
  std::shared_ptr<CPosition> pPosition;
  std::shared_ptr<const CStrategyMarket> pMarket;
};

// Wraps `Get` as a free function, so that one line in the table below can expose a value of
// `CPosition` that needs no method here.
template <auto Member>
auto Read(const CStrategyPosition& Position) {
  return Position.Get<Member>();
}

}  // namespace

DECLARE_PY_TYPE(CStrategyPosition) {
  return TypeAttributes<CStrategyPosition>("CStrategyPosition")
      .add_property<&CStrategyPosition::GetTrades>("Trades")
      .add_property<Read<&CPosition::GetRawTotalPL>>("RawTotalPL")
      .add_property<Read<&CPosition::GetNetTotalPL>>("NetTotalPL")
      .add_property<Read<&CPosition::GetUnrealizedPL>>("UnrealizedPL")
      .add_property<Read<&CPosition::GetRawRealizedPL>>("RawRealizedPL")
      .add_property<Read<&CPosition::LastPrice>>("LastPrice")
      .add_property<Read<&CPosition::GetPriceGain>>("PriceGain")
      .add_property<Read<&CPosition::MaxFavPriceExcursion>>("PriceMFE")
      .add_property<Read<&CPosition::MaxAdvPriceExcursion>>("PriceMAE")
      .add_property<Read<&CPosition::GetValueMFE>>("ValueMFE")
      .add_property<Read<&CPosition::GetValueMAE>>("ValueMAE")
      .add_property<Read<&CPosition::GetPctPriceMAE>>("PctMAE")
      .add_property<Read<&CPosition::GetPctPriceMFE>>("PctMFE")
      .add_property<Read<&CPosition::GetPctPriceChange>>("PctChange")
      .add_property<Read<&CPosition::GetTimeLength>>("TimeLength")
      .add_property<&CStrategyPosition::GetDirection>("Direction")
      .add_property<Read<&CPosition::GetMarketValue>>("MarketValue")
      .add_property<Read<&CPosition::GetAverageEntryValue>>("AverageEntryValue")
      .add_property<Read<&CPosition::GetAverageEntryPrice>>("AverageEntryPrice")
      .add_property<Read<EntryPriceOf>>("EntryPrice")
      .add_property<Read<&CPosition::GetTotalCommission>>("Commission")
      .add_property<Read<StopLossOf>>("StopLoss")
      .add_property<Read<TakeProfitOf>>("TakeProfit")
      .add_property<&CStrategyPosition::GetTickerId>("TickerId")
      .add_property<Read<&CPosition::NumShares>>("NumShares")
      .add_property<&CStrategyPosition::IsFlat>("IsFlat")
      .add_property<&CStrategyPosition::IsShort>("IsShort")
      .add_property<&CStrategyPosition::IsLong>("IsLong")
      .def<&CStrategyPosition::Exit>("exit")
      .def<&CStrategyPosition::SetNumShares>("setNumShares")
      .def<&CStrategyPosition::SetTakeProfit>("setTakeProfit")
      .def<&CStrategyPosition::SetStopLoss>("setStopLoss");
}

// Each object starts with its own `bExited` unset, even for a position that another object has
// exited.
py_object GetStrategyPosition(std::shared_ptr<CPosition> pPosition, int Ticker,
                              std::shared_ptr<const CStrategyMarket> pMarket) {
  return Obj2Py(CStrategyPosition(std::move(pPosition), Ticker, std::move(pMarket)));
}
