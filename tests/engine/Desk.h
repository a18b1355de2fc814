#pragma once

#include <memory>
#include <vector>

#include "Simulation/SimulBacktest.h"
#include "tests/engine/Checks.h"
#include "tests/engine/Sessions.h"

constexpr unsigned MONDAY = 20100104;

inline COrder::EDirection DirectionOf(int Shares) { return Shares > 0 ? COrder::LONG : COrder::SHORT; }

/// One instrument per rate, without files, 100,000 in cash, no leverage, no commission and no margin.
inline CSimulOptions PlainOptions(const std::vector<double>& Rates = {1}) {
  CSimulOptions Options;
  Options.FirstDay = MONDAY;
  Options.LastDay = 20151231;
  for (int i = 0; i < static_cast<int>(Rates.size()); ++i)
    Options.Tickers.emplace_back(Concat("/none/T", i, "/day/x.bar"), Types::GetDefaultTimeRange(), i, CBar());
  Options.CurrencyRates = Rates;
  Options.InitialCash = 100000;
  Options.MaxLeverage = 1;
  return Options;
}

/// A trade as the host records it. Negative shares sell.
inline std::shared_ptr<const CTrade> RecordedTrade(const CTime& Time, int Ticker, int Shares, double Price) {
  const auto pOrder =
      std::make_shared<COrder>(Time, Ticker, COrder::MKT, DirectionOf(Shares), std::abs(Shares), 0, 0);
  return std::make_shared<CTrade>(pOrder, Time, Price, 0, 0, 1, 0);
}

/// A backtest that is fed by hand, one second per record. Negative shares sell, or are held short.
class CDesk {
public:
  explicit CDesk(const CSimulOptions& Options = PlainOptions()) : pState(BacktestFactory(Options, nullptr)) {}

  std::shared_ptr<COrder> Send(COrder::EType Type, int Shares, double Price1 = 0, double Price2 = 0,
                               int Ticker = 0) {
    return Books.SendOrder(Ticker, Type, DirectionOf(Shares), std::abs(Shares), Now, Price1, Price2);
  }

  void Quote(double Bid, double Ask, int Ticker = 0) {
    ++Now.Seconds;
    pState->MakeTickDispatcher(Ticker)->Tick({Now, Bid, Ask});
  }
  void Quote(double Price) { Quote(Price, Price); }

  void Bar(double Open, double High, double Low, double Close) {
    ++Now.Seconds;
    pState->MakeBarDispatcher(0)->Tick(
        CBar(DefaultTime(Now.Day, Now.Seconds), 0, Open, Open, High, High, Low, Low, Close, Close));
  }

  /// Fills a market order at `Price`, and returns the position that is open then.
  std::shared_ptr<CPosition> Trade(int Shares, double Price, double StopLoss = 0, double TrailingStop = 0,
                                   double TakeProfit = 0) {
    Portfolio.SetOrderPositionStrategy(Send(COrder::MKT, Shares), StopLoss, TrailingStop, TakeProfit,
                                       nullptr);
    Quote(Price);
    return Portfolio.GetTickerPosition(0);
  }

  int Held(int Ticker = 0) const {
    const auto& pPosition = Portfolio.GetTickerPosition(Ticker);
    return pPosition ? pPosition->GetDirection() * pPosition->NumShares : 0;
  }

  const CTrade& LastFill() const { return *Portfolio.GetPositions().back()->GetLastTrade(); }

  const std::shared_ptr<ISimulState> pState;
  CSimulAccount& Account = *pState->pAccount;
  CSimulPortfolio& Portfolio = *pState->pPortfolio;
  CSimulOrderManager& Books = *pState->pOrder;
  CSimpleTime Now{MONDAY, 0};
};
