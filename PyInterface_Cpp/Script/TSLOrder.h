/// How a strategy script enters a position.
#pragma once

#include <Python.h>

#include <memory>
#include <optional>

#include "PyInterface_Cpp/Bridge/ObjWrapper.h"
#include "PyInterface_Cpp/Script/Amount.h"
#include "Simulation/Account.h"

/// A size, distance or limit that makes no sense. Uncaught, it ends the run.
struct COrderError : CTypedError<COrderError> {
  static constexpr const char* TypeName = "OrderError";
  using CTypedError::CTypedError;
};

/// An exit distance of less than a pip. The run forgives it. In Python it is no kind of "OrderError".
struct CNullOrderError : CTypedError<CNullOrderError, COrderError> {
  static constexpr const char* TypeName = "NullOrderError";
  using CTypedError::CTypedError;
};

/// A float, an int or a long as a double, a long beyond the range of a double as an infinity of its sign. Not
/// a number for anything else.
double Py2Double(const py_object& O);

/// Turns an entry call into a share count, three exit distances and one order, for the instrument of the
/// strategy step in progress. One per backtest; it never changes. Called with the interpreter lock held.
class CPositionMaker {
public:
  /// The four amount texts stand in for the keywords that a call leaves out.
  CPositionMaker(std::shared_ptr<CSimulBarData> pBarData, std::shared_ptr<CSimulOrderManager> pOrder,
                 std::shared_ptr<CSimulPortfolio> pPortfolio, std::shared_ptr<CSimulAccount> pAccount,
                 std::shared_ptr<ITickStrategy> pEntryStrategy, const char* PositionSize,
                 const char* StopLoss, const char* TrailingStop, const char* TakeProfit, int MaxPositions);

  /// Sends a limit order, or for a `Limit` of 0 a market order; either is sized at the current price. Sends
  /// nothing if the instrument has a position, or if room, cash or a price is lacking. `Params` may hold
  /// "PositionSize", "StopLoss", "TrailingStop" and "TakeProfit", each a number or an amount text.
  void EnterPosition(COrder::EDirection Direction, const py_dict& Params, double Limit) const;

  /// The same, with the limit as the only item of `Args`.
  void EnterLimit(const py_tuple& Args, const py_dict& Params, COrder::EDirection Direction) const;

private:
  /// The market and the account as an entry finds them.
  struct CQuote {
    int Ticker;
    CSimpleTime Time;
    double EntryPrice;
    double ExitPrice;
    double NetAssetValue;
    double CurrencyRate;  ///< What a unit of the instrument's currency is worth in the account's.
  };

  struct CEntry {
    int NumShares;
    double StopLoss;
    double TrailingStop;
    double TakeProfit;
  };

  /// Nothing if no position may be entered now.
  std::optional<CQuote> GetQuote(int Ticker, COrder::EDirection Direction) const;
  /// The open positions, and the other instruments that wait for an entry to fill.
  int NumPlacesTaken(int Ticker) const;
  /// Nothing if the shares are too many to count.
  std::optional<CEntry> ReadEntry(const py_dict& Params, const CQuote& Quote) const;
  double Py2PositionSize(const py_dict& Params, const CQuote& Quote) const;
  void Send(const CEntry& Entry, const CQuote& Quote, COrder::EDirection Direction, double Limit) const;

  const std::shared_ptr<CSimulOrderManager> pOrder;
  const std::shared_ptr<ITickStrategy> pEntryStrategy;
  const std::shared_ptr<CSimulAccount> pAccount;
  const std::shared_ptr<CSimulPortfolio> pPortfolio;
  const std::shared_ptr<CSimulBarData> pBarData;
  const int MaxPositions;
  const CAmount DefaultStopLoss;
  const CAmount DefaultTrailingStop;
  const CAmount DefaultTakeProfit;
  const CAmount DefaultPositionSize;
};
