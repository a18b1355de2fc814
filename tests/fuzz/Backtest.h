/*
 * Runs a whole inline backtest over a fuzzed price file and checks what must hold for whatever
 * prices it contains. `FuzzBacktest` sets up the account and a strategy that first checks the time
 * and the bars it can see, then lets `Trade` act on a running step number. The step number alone
 * picks the action, so an input replays identically.
 */
#pragma once

#include <cmath>

#include "tests/engine/Runs.h"
#include "tests/fuzz/Request.h"

/// Sends orders of every type on both sides, with and without exits, whatever the prices are.
inline void Trade(const CRun& Run, unsigned Step) {
  const CTick& Quote = Run.GetBarData()->GetLastTick(0);
  if (Step % 11 == 10) return Run.GetPortfolio()->ExitAll(Quote.Time);
  if (Step % 13 == 12) return Run.GetOrder()->CancelAllOrders(Quote.Time);
  if (Quote.Ask == 0) return;

  // The cycles of 3, 4, 5 and 7 steps share no factor, so types, sides, distances and sizes mix.
  // Step 17 at an ask of 200 sends a long `STP` order for 250 shares with distances of 4, 8 and
  // 12.
  constexpr COrder::EType Types[] = {COrder::MKT, COrder::LMT, COrder::STP};
  const auto Direction = Step % 4 < 2 ? COrder::LONG : COrder::SHORT;
  const int NumShares = static_cast<int>(100 + Step % 7 * 50);
  const auto pOrder =
      Run.GetOrder()->SendOrder(0, Types[Step % 3], Direction, NumShares, Quote.Time, Quote.Ask, 0);
  const double Distance = Step % 5 * Quote.Ask / 100;
  Run.GetPortfolio()->SetOrderPositionStrategy(pOrder, Distance, Distance * 2, Distance * 3, nullptr);
}

/// Trades through a bar or tick file. Time never goes back a day, and the positions explain the account.
inline void FuzzBacktest(const std::string& Path, const CRequest& Request) {
  CSimulOptions Options = PlainOptions();
  Options.FirstDay = static_cast<int>(Request.Begin.Day);
  Options.LastDay = 20191231;
  Options.Tickers[0].Path = Path;
  Options.Tickers[0].TimeRange = Request.pSessions;
  Options.MaxLeverage = 2;
  Options.MarginCall = 0.5;
  Options.FixedCommission = 1;

  CRun Run(Options);
  // Starting from the requested day makes a first step before that day fail too.
  unsigned Step = 0, LastDay = Request.Begin.Day;
  Run.Strategy().NumNeeded = Request.NumBars % 4;
  Run.Strategy().Step = [&](int) {
    REQUIRE(Run.Now().IsConsistent() && Run.Now().Day >= LastDay);
    LastDay = Run.Now().Day;
    const int NumBars = 1 + static_cast<int>(Step / 4 % 4);
    const CBarRange Bars = Run.GetBarData()->GetRange(0, Request.TimeFrame, NumBars, 1);
    // A range is either complete or empty; a shorter one counts as an error.
    REQUIRE(Bars.empty() || std::ssize(Bars) == NumBars);
    for (const CBar& Bar : Bars) REQUIRE(Bar.Time.IsConsistent() && Bar.GetDay() <= LastDay);
    Trade(Run, Step++);
  };
  Run.Launch(false);
  REQUIRE(!Run.bIsRunning());
  if (Run.bHasError()) return;

  double Profit = 0;
  for (const auto& pPosition : Run.GetPortfolio()->GetPositions()) Profit += pPosition->GetNetTotalPL();
  REQUIRE(std::abs(Run.GetAccount()->GetNAV() - Options.InitialCash - Profit) < 0.01);
  for (const auto& Point : Run.NAVCurve()) REQUIRE(std::isfinite(Point.second));
}
