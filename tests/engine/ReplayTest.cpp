/// Portfolio simulations and restores: the two ways of replaying recorded items.
#include <cmath>

#include "Simulation/SimulPortfolio.h"
#include "tests/engine/Runs.h"

using testing::IsEmpty;

namespace {

auto Deposit(unsigned Day, double Amount) {
  return std::make_shared<const CTransaction>(DefaultTime(Day), CTransaction::CASH, CTransaction::CREDIT,
                                              Amount, 1);
}

auto Dividend(unsigned Day, int Ticker, double Amount) {
  return std::make_shared<const CDividend>(DefaultTime(Day), Ticker, COrder::LONG, 1, Amount, 0, 1);
}

CPortfolioSimulOptions WithoutItems(const CSimulOptions& Options) { return {Options, {}, {}, {}}; }

// The balances show the turns: the first trade sees the deposit of 1000, the second also the
// dividend of 7 but not yet the one of 20. The curve then follows the 100 shares that are left
// from 10 to 11 to 12. Saturday's deposit waits for Monday's day end, which gives 1000 + 27 + 200
// + 5000 = 6227. The dividend of MONDAY + 8 lies after the last bar and is not booked.
TEST(PortfolioSimulation, ReplaysItemsInTurnsAtTheDayEnds) {
  const CTempFolder Folder;
  auto Options = WithoutItems(OptionsWithFiles(Folder, {DailyBars({10, 11, 12}, MONDAY + 3)}));
  const unsigned Thursday = MONDAY + 3, Saturday = MONDAY + 5;
  Options.Trades = {RecordedTrade(DefaultTime(Thursday), 0, 50000, 10),
                    RecordedTrade(DefaultTime(Thursday), 0, -49900, 10)};
  Options.Dividends = {Dividend(Thursday, 0, 7), Dividend(Thursday, 0, 20), Dividend(MONDAY + 8, 0, 1)};
  Options.Transactions = {Deposit(MONDAY - 1, 1000), Deposit(Saturday, 5000)};
  // Between the two trades the first round holds 500000 in shares on about 100000 of cash. Both
  // trades are booked at the same day end, so this passing state must not set off a margin call.
  Options.MarginCall = 1000;

  // The second round shows that a trade may serve again.
  for (const int Cash : {100000, 200000}) {
    Options.InitialCash = Cash;
    CRun Run(PortfolioFactory(Options));
    Run.Launch(false);
    EXPECT_EQ(Options.Trades[0]->AccountBalance, Cash + 1000);
    EXPECT_EQ(Options.Trades[1]->AccountBalance, Cash + 1007);
    EXPECT_EQ(Run.NAVCurve(), (TEvolution{{{Thursday, 0}, Cash + 1027.0},
                                          {{Thursday + 1, 0}, Cash + 1127.0},
                                          {{MONDAY + 7, 0}, Cash + 6227.0}}));
    EXPECT_THAT(Run.GetOrder()->GetAllOpenOrders(), IsEmpty()) << "no margin call";

    // The run writes the balance into the recorded trade, which it shares with the options. The
    // position must keep a figure of its own that this overwrite does not reach. The next round
    // then starts from a trade with a stale balance and has to replace it.
    Options.Trades[0]->AccountBalance = 1;
    EXPECT_EQ(Run.GetPortfolio()->GetTickerPosition(0)->GetEntryBalance(), Cash + 1000);
  }
}

TEST(PortfolioSimulation, ValuesALongAtTheBidOfItsTicks) {
  const CTempFolder Folder;
  auto Options = WithoutItems(PlainOptions());
  Options.Tickers[0].Path =
      WriteTicks(Folder.InstrumentPath("T", ".tic"),
                 {{20091231, {{9, 900, 910}}}, {MONDAY, {{1, 950, 1000}}}, {MONDAY + 1, {{1, 1200, 1250}}}});
  Options.Trades = {RecordedTrade(DefaultTime(MONDAY, 1), 0, 100, 10)};
  CRun Run(PortfolioFactory(Options));
  Run.Launch(false);
  // The last quote is 12 to 12.5. At the bid, 100 shares bought at 10 gain 200; at the ask they
  // would gain 250.
  EXPECT_EQ(Run.GetAccount()->GetNAV(), 100200);
}

// Reading starts 14 days before the first trade, 20100206 for 20100220, and later trades do not
// matter. For instrument 0 that would fall before MONDAY, so it starts there. Instrument 2 has no
// trade and is put off to the last day. Instrument 3 has no recorded trade either, but the account
// already holds it, so it is needed from the start.
TEST(PortfolioSimulation, ReadsAnInstrumentFromShortlyBeforeItIsHeld) {
  auto Options = WithoutItems(PlainOptions({1, 1, 1, 1}));
  Options.Trades = {RecordedTrade(DefaultTime(MONDAY + 5), 0, 1, 1),
                    RecordedTrade(DefaultTime(20100220), 1, 1, 1),
                    RecordedTrade(DefaultTime(20100320), 1, 1, 1)};
  const auto pState = PortfolioFactory(Options);
  pState->pAccount->ProcessTrade(RecordedTrade(DefaultTime(20091201), 3, 1, 1));
  EXPECT_EQ(pState->GetTickerBegin(0), MONDAY);
  EXPECT_EQ(pState->GetTickerBegin(1), 20100206U);
  EXPECT_EQ(pState->GetTickerBegin(2), pState->LastDay);
  EXPECT_EQ(pState->GetTickerBegin(3), MONDAY);
}

TEST(PortfolioSimulation, EndsOnItemsOutOfOrderOrOfNoInstrument) {
  const CTempFolder Folder;
  // A refusal during a run does not leave Launch as an exception: it ends the run, and its text is
  // found in the log. The options are built anew for each call, so one spoiled list cannot carry
  // over to the next.
  const auto LogOf = [&](auto Spoil) {
    auto Options = WithoutItems(OptionsWithFiles(Folder, {DailyBars({1, 1})}));
    Options.LastDay = MONDAY + 1;
    Spoil(Options);
    CRun Run(PortfolioFactory(Options));
    Run.Launch(false);
    return Run.PopLog();
  };
  EXPECT_EQ(LogOf([](auto& Options) {
              Options.Transactions = {Deposit(MONDAY + 1, 1), Deposit(MONDAY, 1)};
            }),
            "NewDate >= NextDate\n");
  // Without a trade of its own, the instrument is read on the last day only.
  EXPECT_EQ(LogOf([](auto& Options) { Options.Trades = {RecordedTrade(DefaultTime(MONDAY), -1, 1, 1)}; }),
            "Booked at the first day end, 20100105, after its day: trade 0 (day 20100104, second 0, "
            "instrument -1)\nTicker < int(Managers.size())\n");
  // An index one past the end meets the same check as -1. This item is dated on the day end
  // itself, so no line about a late booking comes first.
  EXPECT_EQ(LogOf([](auto& Options) { Options.Dividends = {Dividend(MONDAY + 1, 1, 1)}; }),
            "Ticker < int(Managers.size())\n");
}

// Gathers from a run what RestoreState needs to go on from its last day. The saved values of a
// position are filed under its first trade, which must therefore be among Trades too. Both braced
// lists depend on the order of the fields: they hold plain numbers, so a swapped pair would still
// compile.
CSimulStateData Save(const CRun& Run) {
  CSimulStateData Data;
  const CSimulPortfolio& Portfolio = *Run.GetPortfolio();
  for (const auto& pPosition : Portfolio.GetPositions()) {
    Data.Trades.insert(Data.Trades.end(), pPosition->Trades.begin(), pPosition->Trades.end());
    Data.TradePositions[pPosition->GetFirstTrade()] = {
        pPosition->LastPrice, pPosition->MaxAdvPriceExcursion, pPosition->MaxFavPriceExcursion,
        pPosition->MaxAdvValExcursion, pPosition->MaxFavValExcursion};
  }
  for (const auto& pOrder : Run.GetOrder()->GetAllOpenOrders())
    Data.Orders.push_back({pOrder, Portfolio.GetOpenOrderStopLoss(pOrder),
                           Portfolio.GetOpenOrderTrailingStop(pOrder),
                           Portfolio.GetOpenOrderTakeProfit(pOrder)});
  Data.Evolutions["NAV"] = Run.NAVCurve();
  Data.LastDay = Run.GetBarData()->GetLastDay();
  return Data;
}

// The first instrument is bought at 100 and peaks at 110, so its trailing stop stands at 105 and
// sells at 104. The limit at 50 stays open while the price is just 50, fills at 49 and takes its
// profit at 53. Each earns 40. The break after Thursday falls between the peak and the exit, and
// before the limit fills, so the trailing level and the waiting order with its target must both
// survive the restore.
TEST(Restore, AResumedRunEndsLikeAnUnbrokenOne) {
  const CTempFolder Folder;
  CSimulOptions Options = OptionsWithFiles(
      Folder, {DailyBars({100, 97, 110, 108, 107, 104, 90}), DailyBars({50, 50, 50, 50, 49, 53, 60})});
  const auto Trade = [](CRun& Run) {
    Run.GetPortfolio()->SetOrderPositionStrategy(Run.Buy(10), 50, 5, 0, nullptr);
    Run.GetPortfolio()->SetOrderPositionStrategy(
        Run.GetOrder()->SendOrder(1, COrder::LMT, COrder::LONG, 10, {}, 50, 0), 0, 0, 2, nullptr);
    Run.Launch(false);
  };
  CRun Unbroken(Options);
  Trade(Unbroken);
  EXPECT_EQ(Unbroken.GetAccount()->GetCash(), 100080);

  CSimulOptions Halved = Options;
  Halved.LastDay = MONDAY + 3;
  CRun First(Halved);
  Trade(First);
  const CSimulStateData Data = Save(First);

  Options.FirstDay = MONDAY + 4;
  CRun Resumed(Options);
  Resumed.RestoreState(Data);
  // Ten shares bought at 100 stand at 108 on Thursday. That this equals the final cash is a matter
  // of the chosen prices: here the gain is still open.
  EXPECT_EQ(Resumed.GetAccount()->GetNAV(), 100080);
  EXPECT_EQ(Resumed.GetBarData()->GetLastDay(), MONDAY + 3);
  EXPECT_EQ(Resumed.GetPortfolio()->GetOpenOrderTakeProfit(Data.Orders.back().pOrder), 2);
  EXPECT_REFUSED(Resumed.RestoreState(Data),
                 "pPortfolio->NumOpenPositions()==0 && pAccount->GetRealizedPL()==0");

  Resumed.Launch(false);
  EXPECT_EQ(Resumed.NAVCurve(), Unbroken.NAVCurve());
  // The price of 97 came on Tuesday, before the break, so the -30 can only stem from the saved
  // excursions.
  EXPECT_EQ(Resumed.GetPortfolio()->GetPositions()[0]->GetValueMAE(), -30);
  EXPECT_EQ(Resumed.GetPortfolio()->GetPositions()[1]->GetFirstTrade()->GetOrder(), Data.Orders.back().pOrder)
      << "the orders of an ended run are taken over";
}

/// A saved long of 10 at 100, bought on Monday, and the orders that stood beside it.
CSimulStateData SavedLong(std::vector<CSimulStateData::CPosOrder> Orders) {
  // TradePositions stays empty, so the restored long starts from the price of its trade.
  CSimulStateData Data;
  Data.Trades = {RecordedTrade(DefaultTime(MONDAY), 0, 10, 100)};
  Data.Orders = std::move(Orders);
  Data.LastDay = MONDAY;
  return Data;
}

// Sells exactly the 10 shares of SavedLong and bears the time of its entry. A restore ties an
// order to the position only if side, size, instrument and time all fit.
std::shared_ptr<COrder> Exit(COrder::EType Type, double Price1, double Price2 = 0) {
  return std::make_shared<COrder>(DefaultTime(MONDAY), 0, Type, COrder::SHORT, 10, Price1, Price2);
}

TEST(Restore, ARestoredExitEndsWithItsPosition) {
  const CTempFolder Folder;
  CSimulOptions Options = OptionsWithFiles(Folder, {{FlatRecord(MONDAY, 100),
                                                     {MONDAY + 1, 0, 0, 100, 100, 94, 100},
                                                     {MONDAY + 2, 0, 0, 100, 106, 100, 100}}});
  Options.FirstDay = MONDAY + 1;
  const auto pTarget = Exit(COrder::LMT, 105), pMarketExit = Exit(COrder::MKT, 0);
  CRun Run(Options);
  // Tuesday's low of 94 sets off the stop, which fills there and brings back 940. The other two
  // exits must end on the same day: left open, they would sell 10 shares that are no longer held,
  // the target on Wednesday's high of 106.
  Run.RestoreState(SavedLong({{Exit(COrder::STP, 95)}, {pTarget}, {pMarketExit}}));
  Run.Launch(false);
  EXPECT_EQ(Run.GetPortfolio()->GetPositions().size(), 1U) << "no short of 10 at 100 or at 106";
  EXPECT_EQ(pTarget->CloseTime.Day, MONDAY + 1);
  EXPECT_EQ(pMarketExit->CloseTime.Day, MONDAY + 1);
  EXPECT_EQ(Run.GetAccount()->GetNAV(), 100000 - 1000 + 940);
}

TEST(Restore, ResizesAndMovesARestoredExitWithItsPosition) {
  CRun Run(PlainOptions());
  const auto pStop = Exit(COrder::STP, 95);
  Run.RestoreState(SavedLong({{pStop}}));
  const auto& pPosition = Run.GetPortfolio()->GetTickerPosition(0);
  Run.GetAccount()->ProcessTrade(RecordedTrade(DefaultTime(MONDAY, 1), 0, -4, 100));
  EXPECT_EQ(pStop->NumShares, 6);
  // The level is a price, not a distance. The restored order itself must move to 97; a second stop
  // beside it would sell the shares twice.
  Run.GetPortfolio()->SetStopLoss(pPosition, 97, {MONDAY, 2});
  EXPECT_EQ(Run.GetOrder()->GetAllOpenOrders(), std::vector<std::shared_ptr<const COrder>>{pStop});
  EXPECT_EQ(pStop->Price1, 97);
}

TEST(Restore, TiesBackOnlyAnOrderThatCanBeNothingButTheExitOfAPosition) {
  enum ESlot { NONE, STOP, TRAIL, TARGET };
  using TSpoil = void (*)(COrder&, CSimulStateData&);
  // The first four rows are exits that must be recognized, each in the slot of its type. Each
  // later row spoils one thing that makes the order doubtful, and then no slot may be filled. With
  // two equal stops neither is picked, as nothing tells which one belongs to the position.
  const struct {
    const char* What;
    TSpoil Spoil;
    ESlot Slot;
  } Cases[] = {
      {"a stop", [](auto&, auto&) {}, STOP},
      {"a trailing stop", [](auto& Order, auto&) { Order.Type = COrder::TRS, Order.Price2 = 5; }, TRAIL},
      {"a limit", [](auto& Order, auto&) { Order.Type = COrder::LMT, Order.Price1 = 105; }, TARGET},
      {"made after the entry", [](auto& Order, auto&) { Order.CreationTime = DefaultTime(MONDAY, 9); }, STOP},
      {"the position's side", [](auto& Order, auto&) { Order.Direction = COrder::LONG; }, NONE},
      {"fewer shares", [](auto& Order, auto&) { Order.NumShares = 9; }, NONE},
      {"made before the entry", [](auto& Order, auto&) { Order.CreationTime = DefaultTime(MONDAY - 3); },
       NONE},
      {"another instrument", [](auto& Order, auto&) { Order.Ticker = 1; }, NONE},
      {"an entry with exits", [](auto&, auto& Data) { Data.Orders[0].TakeProfit = 1; }, NONE},
      {"one of two stops",
       [](auto& Order, auto& Data) { Data.Orders.push_back({std::make_shared<COrder>(Order)}); }, NONE},
  };
  for (const auto& [What, Spoil, Slot] : Cases) {
    CRun Run(PlainOptions({1, 1}));
    const auto pOrder = Exit(COrder::STP, 95);
    CSimulStateData Data = SavedLong({{pOrder}});
    // Data holds the same order object, so a change made through pOrder is a change to the saved
    // state. It has to come before the restore.
    Spoil(*pOrder, Data);
    Run.RestoreState(Data);
    const CPosition& Position = *Run.GetPortfolio()->GetTickerPosition(0);
    // Indexed by a bool: the slot of the row must hold the order, and the others must be null.
    const std::shared_ptr<const COrder> Expected[] = {nullptr, pOrder};
    EXPECT_EQ(Position.pStopLoss, Expected[Slot == STOP]) << What;
    EXPECT_EQ(Position.pTrailingStop, Expected[Slot == TRAIL]) << What;
    EXPECT_EQ(Position.pTakeProfit, Expected[Slot == TARGET]) << What;
  }
}

// Both orders stand at 95 and the price drops to 90, so either could fill. The stop must win
// although the trailing stop comes first in the saved list.
TEST(Restore, AStopThatTheTrailingStopCaughtUpWithFillsFirst) {
  const CTempFolder Folder;
  CSimulOptions Options = OptionsWithFiles(Folder, {DailyBars({100, 90})});
  Options.FirstDay = MONDAY + 1;
  const auto pStop = Exit(COrder::STP, 95);
  CRun Run(Options);
  Run.RestoreState(SavedLong({{Exit(COrder::TRS, 95, 5)}, {pStop}}));
  Run.Launch(false);
  EXPECT_EQ(Run.GetPortfolio()->GetPositions().at(0)->GetLastTrade()->GetOrder(), pStop);
}

// The first run to restore takes over the order object itself, so the caller can watch it close. A
// second run that restores while the first still has it open works on its own order, yet finds the
// stop distance under the caller's pointer. Rival is launched before Owner because the check that
// pOrder is still open means something only in that order.
TEST(Restore, SharesAnOrderWithTheHostButNotWithALiveBook) {
  const CTempFolder Folder;
  const CSimulOptions Options = OptionsWithFiles(Folder, {DailyBars({100, 90})});
  const auto pOrder = std::make_shared<COrder>(DefaultTime(MONDAY), 0, COrder::LMT, COrder::LONG, 1, 95, 0);
  CSimulStateData Data;
  Data.Orders = {{pOrder, 7}};
  CRun Owner(Options), Rival(Options), Later(Options);
  Owner.RestoreState(Data);
  Rival.RestoreState(Data);
  EXPECT_EQ(Rival.GetPortfolio()->GetOpenOrderStopLoss(pOrder), 7);
  Rival.Launch(false);
  EXPECT_EQ(pOrder->CloseTime.Day, 0U);
  Owner.Launch(false);
  EXPECT_EQ(pOrder->CloseTime.Day, MONDAY + 1);

  Later.RestoreState(Data);
  // By now pOrder has been closed by Owner. The same saved state must still give an open order.
  EXPECT_EQ(Later.GetOrder()->GetAllOpenOrders().at(0)->CloseTime.Day, 0U);
  Later.Launch(false);
  // The limit at 95 fills at 90, and the stop lies 7 below the fill, not below the limit.
  for (const CRun* pRun : {&Owner, &Rival, &Later})
    EXPECT_EQ(pRun->GetPortfolio()->GetPositions().at(0)->pStopLoss->Price1, 83);
}

TEST(Restore, AnOrderThatItsEarlierRunRepricesStillFillsOnce) {
  const CTempFolder Folder;
  const CSimulOptions Options = OptionsWithFiles(Folder, {DailyBars({100})});
  CRun First(Options), Resumed(Options);
  First.Launch(false);
  CSimulStateData Data;
  for (const double Level : {101, 102})
    Data.Orders.push_back({First.GetOrder()->SendOrder(0, COrder::LMT, COrder::LONG, 1, {}, Level, 0)});
  Resumed.RestoreState(Data);
  // The earlier run changes a price after the orders were handed on. Both limits lie above the
  // price of 100, so each must fill once, for 2 shares in all: none lost and none filled again.
  First.GetOrder()->ChangePrice(First.GetOrder()->GetTickerOpenOrders(0).front(), 200);
  Resumed.Launch(false);
  EXPECT_EQ(Resumed.GetPortfolio()->GetPositions().at(0)->NumShares, 2);
}

TEST(Restore, ReportsAPositionWithoutSavedValues) {
  CRun Run(PlainOptions({1, 1}));
  CSimulStateData Data;
  Data.Trades = {RecordedTrade(DefaultTime(MONDAY), 1, 5, 10)};
  EXPECT_EQ(Printed([&] { Run.RestoreState(Data); }), "Position 20100104 on 1 not found.\n");
  // Without a saved last price the position is valued at its trade: 5 shares at 10.
  EXPECT_EQ(Run.GetPortfolio()->GetTotalValue(), 50);
}

// A restore is not undone when it fails. The valid trade stays booked in each case, while the
// valid order is still missing after a bad trade, dividend or curve, which shows that orders come
// last. After a refusal the run is therefore half filled.
TEST(Restore, ARefusedItemLeavesTheEarlierOnesApplied) {
  // Static, so that the lambdas in the table can use it without a capture; with one they would not
  // convert to function pointers.
  static constexpr auto Order = [](int Ticker, int Type) {
    return std::make_shared<COrder>(CTime(), Ticker, static_cast<COrder::EType>(Type), COrder::LONG, 1, 0, 0);
  };
  const std::pair<void (*)(CSimulStateData&), const char*> Cases[] = {
      {[](auto& Data) { Data.Trades.push_back(RecordedTrade(DefaultTime(MONDAY), 1, 1, 1)); },
       "Ticker < int(Managers.size())"},
      {[](auto& Data) {
         // Selling 2 closes the long of 1 and opens a short of 1. The next trade would close that
         // short a day before the long was closed, and positions must close in order of time.
         Data.Trades.push_back(RecordedTrade(DefaultTime(MONDAY + 2), 0, -2, 1));
         Data.Trades.push_back(RecordedTrade(DefaultTime(MONDAY + 1), 0, 1, 1));
       },
       "!LastClosedPosition || pPosition->LastTime>=LastClosedPosition->LastTime"},
      {[](auto& Data) { Data.Dividends = {Dividend(MONDAY, -1, 1)}; }, "Ticker < int(Managers.size())"},
      {[](auto& Data) { Data.Evolutions["x"]; }, "iter != Evolutions.end()"},
      {[](auto& Data) { Data.Orders = {{Order(-1, 0)}}; }, "pOrder && pOrder->Ticker < int(Managers.size())"},
      {[](auto& Data) { Data.Orders = {{Order(0, 4)}}; }, "0"},
      {[](auto& Data) {
         // NAN stands in the stop's place and fails StopLoss>=0, as it would fail any such
         // comparison.
         Data.Orders = {{Order(0, 0), NAN}};
       },
       "TakeProfit>=0 && StopLoss>=0"},
  };
  for (const auto& [Spoil, Text] : Cases) {
    CRun Run(PlainOptions());
    CSimulStateData Data;
    Data.Trades = {RecordedTrade(DefaultTime(MONDAY), 0, 1, 1)};
    Data.Orders = {{Order(0, 0)}};
    Spoil(Data);
    EXPECT_REFUSED(Run.RestoreState(Data), Text);
    EXPECT_EQ(Run.GetPortfolio()->NumOpenPositions(), 1) << Text;
    EXPECT_THAT(Run.GetOrder()->GetAllOpenOrders(), IsEmpty()) << Text;
  }
  EXPECT_REFUSED(CDesk().pState->Restore({}), "pOutput && pAccount && pOrder && pBarData && pPortfolio");
}

}  // namespace
