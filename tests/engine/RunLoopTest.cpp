/*
 * Runs whole backtests over small price files in a temporary folder and checks what the run loop
 * did with them. A typical test builds a `CRun` from options, puts its orders or notes into the
 * strategy's `Step`, calls `Launch(false)` and then reads fills, positions, curves or the log.
 * `Step` has to be set first, because the run is over when `Launch(false)` returns. An order sent
 * in a step waits for a later record, so the expected fills depend on when a record begins and
 * when it is in. Further tests cover refused options, a second launch and failures inside and
 * before the loop.
 */
#include <algorithm>
#include <random>

#include "tests/engine/Runs.h"
#include "tests/engine/Sessions.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// All four prices are 1, so records differ in nothing but their time.
C24BBar BarAt(unsigned Day, unsigned Seconds) { return {Day, Seconds, 0, 1, 1, 1, 1}; }

/// A flat record every half hour of a session from 09:30 to 16:00, on each of the days.
std::vector<C24BBar> HalfHours(std::initializer_list<unsigned> Days) {
  // 16:00 itself is left out, which gives 13 records a day, the last at 15:30. The tests below
  // rely on 15:30 as the day's last step.
  std::vector<C24BBar> Halves;
  for (const unsigned Day : Days)
    for (unsigned Seconds = Clock(9, 30); Seconds < Clock(16); Seconds += 1800)
      Halves.push_back(BarAt(Day, Seconds));
  return Halves;
}

TEST(RunLoop, MergesByTimeWithTiesAndDayEnds) {
  const CTempFolder Folder;
  // Instrument 0 has two records of the same time, instrument 1 has none at all, and 3 ends a day
  // before the others.
  CRun Run(
      OptionsWithFiles(Folder, {{BarAt(MONDAY, 0), BarAt(MONDAY, 0), BarAt(MONDAY, 5), BarAt(MONDAY + 3, 0)},
                                {},
                                {BarAt(MONDAY, 0), BarAt(MONDAY, 5), BarAt(MONDAY + 3, 0)},
                                {BarAt(MONDAY, 0), BarAt(MONDAY, 5)}}));
  std::string Diary;
  Run.Strategy().Step = [&](int Ticker) { Diary += Concat(Ticker, '@', Run.Now(Ticker).Seconds, ' '); };
  const auto NoteDayEnd = [&] {
    Diary += "| ";
    return 0.0;
  };
  // Replaces the output that `CRun` set up. The name "NAV" is kept because `NAVCurve` looks the
  // curve up by it.
  Run.SetOutput({}, {{"NAV", {std::make_shared<CProbe>(NoteDayEnd), 0}}}, {});
  Run.Launch(false);
  // Instrument 3 goes straight from 0 to 5, as its next record is no later than the first one
  // waiting, 0@5. Instrument 2 likewise runs on into the new day ahead of 0, but the day end is
  // noted in between.
  EXPECT_EQ(Diary, "0@0 0@0 2@0 3@0 3@5 0@5 2@5 | 2@0 0@0 | ");
  // A point is drawn for each day that has records, not for the two days between them, and its
  // value is the probe's 0.
  EXPECT_EQ(Run.NAVCurve(), (TEvolution{{{MONDAY, 0}, 0}, {{MONDAY + 3, 0}, 0}}));
}

TEST(RunLoop, MergesManyInstrumentsLikeASortedQueueAndStepsOnceATimeIsIn) {
  // The fixed seed makes the files the same in each run of the test.
  std::mt19937 Random(3);
  std::vector<std::vector<C24BBar>> Files(37);
  // A file ends with a chance of 1 in 40 before each record, so it may be empty. A step of 0
  // seconds gives records of equal time.
  for (auto& File : Files)
    for (unsigned Seconds = Random() % 3 * 5; Random() % 40; Seconds += Random() % 4 * 5)
      File.push_back(BarAt(MONDAY, Seconds));

  // A multimap puts a newcomer behind its equals.
  std::multimap<CSimpleTime, int> Waiting;
  // Instruments enter in the order of their index, which settles ties at the start.
  for (int Ticker = 0; Ticker < std::ssize(Files); ++Ticker)
    if (!Files[Ticker].empty()) Waiting.emplace(Files[Ticker][0].Time.GetTime(), Ticker);
  std::vector<int> Expected;
  // This is the plain model of the merge: take the earliest instrument, read from it as long as it
  // may go on, then queue it again.
  for (std::vector<std::size_t> NumRead(Files.size()); !Waiting.empty();) {
    const int Ticker = Waiting.extract(Waiting.begin()).mapped();
    while (Expected.push_back(Ticker), ++NumRead[Ticker] < Files[Ticker].size()) {
      const CSimpleTime Next = Files[Ticker][NumRead[Ticker]].Time.GetTime();
      // A tie goes to the instrument whose turn it is. With others waiting at 5, a next record at
      // 5 is read at once, while one at 10 is queued behind any that already wait at 10.
      if (Waiting.empty() || Next <= Waiting.begin()->first) continue;
      Waiting.emplace(Next, Ticker);
      break;
    }
  }

  const CTempFolder Folder;
  CRun Run(OptionsWithFiles(Folder, Files));
  std::vector<int> Dispatched;
  int NumUnseen = 0;  // Steps that found another instrument without its record of their time.
  Run.Strategy().Step = [&](int Ticker) {
    Dispatched.push_back(Ticker);
    const CSimpleTime Now = Run.Now(Ticker);
    for (int Other = 0; Other < std::ssize(Files); ++Other) {
      const bool bHasNow =
          std::ranges::any_of(Files[Other], [&](const C24BBar& Bar) { return Bar.Time.GetTime() == Now; });
      const CSimpleTime Seen = Run.GetBarData()->GetLastTick(Other).Time;
      // Counts an instrument that is already past the time of the step, and one that has a record
      // of that time which is not in yet.
      NumUnseen += Now < Seen || (bHasNow && Seen != Now);
    }
  };
  Run.Launch(false);
  EXPECT_EQ(Dispatched, Expected);
  EXPECT_EQ(NumUnseen, 0);
}

TEST(RunLoop, ADayBesideFinerRecordsComesInAtItsSessionsEndAndFillsOnlyWhatWasSentBeforeItBegan) {
  // A has a record every half hour of the session, B one a day, both from 09:30 to 16:00.
  const unsigned Tuesday = MONDAY + 1, Wednesday = MONDAY + 2;
  const std::vector<C24BBar> Halves = HalfHours({MONDAY, Tuesday, Wednesday});
  // The four prices are open, high, low and close. The daily records are stamped with second 0,
  // though they come in at the end of the session.
  const std::vector<C24BBar> Days = {
      {MONDAY, 0, 0, 10, 12, 9, 11}, {Tuesday, 0, 0, 20, 22, 19, 21}, {Wednesday, 0, 0, 30, 32, 29, 31}};
  const CTempFolder Folder;
  CSimulOptions Options = OptionsWithFiles(Folder, {Halves, Days});
  // Both instruments need the session times, since a daily record by itself does not tell when its
  // day is over.
  for (CTickerInfo& Info : Options.Tickers) Info.TimeRange = WeekDaySessions(Clock(9, 30), Clock(16));
  CRun Run(Options);

  std::vector<std::tuple<int, CSimpleTime, CSimpleTime>>
      Seen;  // At each step: its instrument, A's time, B's.
  std::shared_ptr<COrder> pLimit;
  Run.Strategy().Step = [&](int Ticker) {
    Seen.emplace_back(Ticker, Run.Now(0), Run.Now(1));
    if (Ticker != 0) return;
    // One sent before Tuesday began, one after; and a limit that Tuesday's low alone would reach.
    if (Run.Now(0) == CSimpleTime{MONDAY, Clock(15, 30)}) Run.Buy(5, 1);
    // At Tuesday 10:00 B's record of Tuesday has begun but is not in. Its low of 19 would reach
    // the limit of 19.5, whereas Wednesday's low of 29 does not.
    if (Run.Now(0) != CSimpleTime{Tuesday, Clock(10)}) return;
    Run.Buy(7, 1);
    pLimit = Run.GetOrder()->SendOrder(1, COrder::LMT, COrder::LONG, 1, Run.Now(1), 19.5, 0);
  };
  Run.Launch(false);

  // A sees B's day before; B is called once A's last record of its day is in.
  int NumEarly = 0, NumStepsOfB = 0;
  for (const auto& [Ticker, A, B] : Seen) {
    // In a step of A, B must still show an earlier day. In a step of B, A must stand exactly at
    // 15:30 of B's day.
    NumEarly += Ticker == 0 ? B.Day >= A.Day : A != CSimpleTime{B.Day, Clock(15, 30)};
    NumStepsOfB += Ticker == 1;
  }
  EXPECT_EQ(NumEarly, 0);
  EXPECT_EQ(NumStepsOfB, 3);
  std::vector<std::tuple<unsigned, int, double>> Fills;
  for (const auto& pPosition : Run.GetPortfolio()->GetPositions())
    for (const auto& pTrade : pPosition->Trades)
      Fills.emplace_back(pTrade->Time.Day, pTrade->GetNumShares(), pTrade->FillPrice);
  // The order for 5 was sent after Monday's record began, so it gets Tuesday's open of 20. The one
  // for 7, sent on Tuesday at 10:00, has to wait for Wednesday's open of 30.
  EXPECT_THAT(Fills, ElementsAre(std::tuple(Tuesday, 5, 20.0), std::tuple(Wednesday, 7, 30.0)));
  EXPECT_THAT(Run.GetOrder()->GetAllOpenOrders(), ElementsAre(pLimit));
}

TEST(RunLoop, ADayThatComesInLateMeetsTheExitsInForceWhenItBeganAsItWouldAtMidnight) {
  // A has a record every half hour of the session, B one a day; B's position is opened from A's steps.
  const unsigned Tuesday = MONDAY + 1, Wednesday = MONDAY + 2, Thursday = MONDAY + 3;
  const std::vector<C24BBar> Halves = HalfHours({MONDAY, Tuesday, Wednesday, Thursday});
  using TFills = std::vector<std::pair<unsigned, double>>;
  // The first three prices are distances from the fill: a stop loss of 5 on a fill at 20 stands at
  // 15. `Limit` and `MovedStop` are price levels, and a `Limit` of 0 means a market order.
  const struct {
    const char* What;
    std::vector<C24BBar> Days;
    double StopLoss, TrailingStop, TakeProfit, Limit;  ///< Of the entry sent on Monday at 15:30.
    double MovedStop;                                  ///< On Wednesday at 10:00, if not 0.
    TFills Fills;
  } Cases[] = {
      // Filled at Tuesday's low of 19, the entry's target of 20 is reached by the same record's high.
      {"take profit of a fill",
       {{MONDAY, 0, 0, 10, 12, 9, 11}, {Tuesday, 0, 0, 20, 22, 19, 21}, {Wednesday, 0, 0, 30, 32, 29, 31}},
       0,
       0,
       1,
       20.5,
       0,
       {{Tuesday, 19}, {Tuesday, 22}}},
      // Tuesday's high of 22 sets the trailing stop at 21, which Wednesday's low of 20 crosses.
      {"trailing stop of a fill",
       {{MONDAY, 0, 0, 10, 12, 9, 11}, {Tuesday, 0, 0, 20, 22, 19, 21}, {Wednesday, 0, 0, 21, 23, 20, 22}},
       0,
       1,
       0,
       0,
       0,
       {{Tuesday, 20}, {Wednesday, 20}}},
      // The stop at 15 stood when Wednesday began; its move to 14 that day counts from Thursday on.
      {"stop moved during the day",
       {{MONDAY, 0, 0, 10, 12, 9, 11},
        {Tuesday, 0, 0, 20, 22, 19, 21},
        {Wednesday, 0, 0, 14, 16, 9, 10},
        {Thursday, 0, 0, 10, 12, 8, 9}},
       5,
       0,
       0,
       0,
       14,
       {{Tuesday, 20}, {Wednesday, 9}}},
  };
  for (const auto& Case : Cases) {
    const CTempFolder Folder;
    CSimulOptions Options = OptionsWithFiles(Folder, {Halves, Case.Days});
    for (CTickerInfo& Info : Options.Tickers) Info.TimeRange = WeekDaySessions(Clock(9, 30), Clock(16));
    CRun Run(Options);
    // Stays 0 in the cases that move no stop.
    double StopSeen = 0;
    Run.Strategy().Step = [&](int Ticker) {
      if (Ticker != 0) return;
      const auto& pPortfolio = Run.GetPortfolio();
      if (Run.Now(0) == CSimpleTime{MONDAY, Clock(15, 30)}) {
        const auto pEntry =
            Case.Limit ? Run.GetOrder()->SendOrder(1, COrder::LMT, COrder::LONG, 1, Run.Now(1), Case.Limit, 0)
                       : Run.Buy(1, 1);
        // The exits are attached to the entry before it is filled, so they are in place for the
        // record that fills it.
        pPortfolio->SetOrderPositionStrategy(pEntry, Case.StopLoss, Case.TrailingStop, Case.TakeProfit,
                                             nullptr);
      }
      const auto& pPosition = pPortfolio->GetTickerPosition(1);
      // There is no position before Tuesday's record has filled the entry, nor after an exit has
      // closed it.
      if (!Case.MovedStop || !pPosition) return;
      if (Run.Now(0) == CSimpleTime{Wednesday, Clock(10)})
        pPortfolio->SetStopLoss(pPosition, Case.MovedStop, Run.Now(0));
      // Wednesday's record comes in after A's 15:30, so the position is still open here, half an
      // hour after the move.
      if (Run.Now(0) == CSimpleTime{Wednesday, Clock(10, 30)}) StopSeen = pPosition->pStopLoss->Price1;
    };
    Run.Launch(false);

    TFills Fills;
    for (const auto& pPosition : Run.GetPortfolio()->GetPositions())
      for (const auto& pTrade : pPosition->Trades) Fills.emplace_back(pTrade->Time.Day, pTrade->FillPrice);
    // The days matter as much as the prices: in the last case an exit by Thursday's record would
    // show that day's low of 8 instead of Wednesday's 9.
    EXPECT_EQ(Fills, Case.Fills) << Case.What;
    // The strategy reads the level that it set, though the book still held the one before for that day.
    if (Case.MovedStop) {
      EXPECT_EQ(StopSeen, Case.MovedStop) << Case.What;
    }
  }
}

TEST(RunLoop, APositionClosedByADayThatComesInLateFollowsThoseClosedEarlierThatDay) {
  const unsigned Tuesday = MONDAY + 1, Wednesday = MONDAY + 2;
  const std::vector<C24BBar> Halves = HalfHours({MONDAY, Tuesday, Wednesday});
  const CTempFolder Folder;
  CSimulOptions Options = OptionsWithFiles(Folder, {Halves, DailyBars({10, 20, 30})});
  for (CTickerInfo& Info : Options.Tickers) Info.TimeRange = WeekDaySessions(Clock(9, 30), Clock(16));
  CRun Run(Options);
  // Both open on Tuesday; A closes at Wednesday 10:00, B at Wednesday's record, which is in at 16:00.
  std::vector<unsigned> Lengths;  // Of B's position, at B's steps.
  Run.Strategy().Step = [&](int Ticker) {
    // B's step follows the fills of its record. On Monday there is no position yet and on
    // Wednesday it is closed again, which leaves Tuesday's step to add a length.
    if (const auto& pPosition = Run.GetPortfolio()->GetTickerPosition(1); Ticker == 1 && pPosition)
      Lengths.push_back(pPosition->GetTimeLength());
    if (Ticker != 0) return;
    // The orders fill at the next record of their instrument: A's at Tuesday 9:30, B's with
    // Tuesday's daily record.
    if (Run.Now(0) == CSimpleTime{MONDAY, Clock(15, 30)}) Run.Buy(1, 0), Run.Buy(1, 1);
    if (Run.Now(0) == CSimpleTime{Tuesday, Clock(10)}) Run.Buy(-1, 1);
    if (Run.Now(0) == CSimpleTime{Wednesday, Clock(9, 30)}) Run.Buy(-1, 0);
  };
  Run.Launch(false);

  EXPECT_FALSE(Run.bHasError()) << Run.PopLog();
  std::vector<std::pair<int, double>> Closed;
  // The last trade of a position is the one that closed it.
  for (const auto& pPosition : Run.GetPortfolio()->GetPositions())
    Closed.emplace_back(pPosition->GetTicker(), pPosition->Trades.back()->FillPrice);
  EXPECT_THAT(Closed, ElementsAre(std::pair(0, 1.0), std::pair(1, 30.0)));
  // B's day is in once A's last record of it is.
  const auto& Positions = Run.GetPortfolio()->GetPositions();
  // Stops the test here if the count is wrong, because the next line indexes the second position.
  ASSERT_EQ(Positions.size(), 2U);
  EXPECT_EQ(Positions[1]->Trades.back()->Time, (CSimpleTime{Wednesday, Clock(15, 30)}));
  // Opened on Tuesday at 15:30, and followed from then on.
  EXPECT_THAT(Lengths, ElementsAre(0U));
}

TEST(RunLoop, WarmsUpWithoutTrading) {
  const CTempFolder Folder;
  CSimulOptions Options = OptionsWithFiles(Folder, {DailyBars({1, 2, 3, 4, 5, 6, 7, 8, 9})});
  // The prices 1 to 5 fall on the first week, so the run begins at price 6 and ends at 7.
  Options.FirstDay = MONDAY + 7;
  Options.LastDay = MONDAY + 8;
  CRun Run(Options);
  Run.Strategy().NumNeeded = 2;
  std::vector<double> Oldest;
  Run.Strategy().Step = [&](int) {
    Oldest.push_back(Run.GetBarData()->GetBar(0, Types::OneDay, 2)->LastAsk);
  };
  // Sent before the launch, yet not filled by a warm-up record: the entry price checked below is
  // 6, that of the first day of the run.
  Run.Buy(1);
  Run.Launch(false);
  // The records from price 3 on are loaded, three days ahead of the first day.
  EXPECT_EQ(Run.GetBarData()->GetFirstTick(0).Ask, 3);
  // `Step` is called on the two days of the run alone. Two bars back from 6 is 4, and from 7 it is
  // 5.
  EXPECT_THAT(Oldest, ElementsAre(4, 5));
  EXPECT_EQ(Run.GetPortfolio()->GetTickerPosition(0)->GetAverageEntryPrice(), 6);
}

TEST(RunLoop, ATickRunPaysTheSpread) {
  const CTempFolder Folder;
  CSimulOptions Options = PlainOptions();
  Options.Tickers[0].Path = WriteTicks(
      Folder.InstrumentPath("T", ".tic"),
      {{20091231, {{9, 900, 910}}}, {MONDAY, {{1, 1000, 1050}, {2, 1000, 1050}, {3, 1000, 1050}}}});
  CRun Run(Options);
  // Buys at second 1 and sells at seconds 2 and 3. The last sell finds no later record and stays
  // unfilled.
  Run.Strategy().Step = [&](int) { Run.Buy(Run.Now().Seconds == 1 ? 100 : -100); };
  Run.Launch(false);
  // 100 shares bought at 10.50 and sold at 10.00 lose 50 of the initial 100,000.
  EXPECT_EQ(Run.GetAccount()->GetCash(), 99950);
}

TEST(RunLoop, AMarginCallClosesEverythingOnce) {
  const CTempFolder Folder;
  CSimulOptions Options =
      OptionsWithFiles(Folder, {DailyBars({100, 100, 74, 70, 200}), DailyBars({1, 1, 1, 1, 1})});
  // 3,000 shares at 100 cost 300,000, which is just the leverage of 3 on 100,000 and leaves cash
  // of -200,000.
  Options.MaxLeverage = 3;
  Options.MarginCall = 0.5;
  CRun Run(Options);
  // The target of 50 above the entry stands at 150. The final price of 200 would reach it if this
  // exit outlived the position.
  Run.GetPortfolio()->SetOrderPositionStrategy(Run.Buy(3000), 0, 0, 50, nullptr);
  // At 74 the net asset value is 22,000 and the requirement 37,000.
  EXPECT_THAT(Printed([&] { Run.Launch(false); }), HasSubstr("Margin call\nMargin call\n"));
  EXPECT_FALSE(Run.bHasError());
  // Closing twice would have sold 3,000 shares too many and opened a second position.
  EXPECT_EQ(Run.GetPortfolio()->GetPositions().size(), 1U);
  // The shares go at 70, the record after the call: 210,000 - 200,000.
  EXPECT_EQ(Run.GetAccount()->GetCash(), 10000);
  EXPECT_THAT(Run.GetOrder()->GetAllOpenOrders(), IsEmpty());
}

TEST(RunLoop, RefusesOptionsThatMakeNoRun) {
  // Lambdas without captures convert to plain function pointers. Each one spoils a single option,
  // and the text is the condition that must refuse it.
  const std::pair<void (*)(CSimulOptions&), const char*> Cases[] = {
      {[](CSimulOptions& Options) { Options.Tickers[0].Path = ".bar"; }, "I.size() > 4"},
      {[](CSimulOptions& Options) { Options.Tickers[0].Path += "x"; }, "Ext == \".bar\" || Ext == \".tic\""},
      {[](CSimulOptions& Options) { Options.InitialCash = 0; }, "Options.InitialCash > 0"},
      {[](CSimulOptions& Options) { Options.FirstDay = Options.LastDay + 1; },
       "Options.FirstDay <= Options.LastDay"},
      {[](CSimulOptions& Options) { Options.MaxLeverage = 1001; }, "MaxLeverage_>=0 && MaxLeverage_<=1000"},
  };
  for (const auto& [Spoil, Text] : Cases) {
    // Options are made afresh for each case, so an earlier fault cannot trigger the refusal.
    CSimulOptions Options = PlainOptions();
    Spoil(Options);
    EXPECT_REFUSED(BacktestFactory(Options, nullptr), Text);
  }
}

TEST(RunLoop, IsLaunchedOnceAndFreesItsParts) {
  // A plain `CSimulation` is used because `CRun` sets an output in its constructor, and the
  // refusals below need a run without one.
  auto pRun = std::make_unique<CSimulation>(BacktestFactory(PlainOptions({}), nullptr));
  EXPECT_REFUSED(pRun->Launch(false), "pState && pState->pOutput");
  EXPECT_REFUSED(pRun->GetOutput(), "pState && pState->pOutput");
  pRun->SetOutput({}, {}, {});
  // Stopping before the launch neither counts as one nor keeps the later launch from running.
  pRun->Stop();
  EXPECT_FALSE(pRun->bIsLaunched());
  EXPECT_EQ(pRun->GetElapsed(), 0U);

  EXPECT_EQ(Printed([&] { pRun->Launch(false); }), "0 files.\nEnd simulation\n");
  EXPECT_TRUE(pRun->bIsLaunched() && pRun->bIsDone() && !pRun->bIsRunning() && !pRun->bHasError());
  EXPECT_REFUSED(pRun->Launch(true), "!pState->IsLaunched()");

  // The parts print a line when they are destroyed. Each line must occur, but their order is left
  // open.
  const std::string Farewells = Printed([&] { pRun.reset(); });
  for (const char* Part :
       {"ISimulState", "CSimulOutput", "CSimulOrderManager", "CSimulPortfolio", "CSimulBarData"})
    EXPECT_THAT(Farewells, HasSubstr(Concat("- ~", Part, "()\n")));
}

TEST(RunLoopDeathTest, ANonStandardExceptionEndsTheProcess) {
  const CTempFolder Folder;
  CRun Run(OptionsWithFiles(Folder, {DailyBars({1})}));
  // An `int` is not a `std::exception`, so a handler for those does not catch it.
  Run.Strategy().Step = [](int) { throw 7; };
  // The statement runs in a child process, and the pattern is matched against that child's
  // standard error. Standard output is redirected there, so the message is found on either stream.
  EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), Run.Launch(false)), testing::ExitedWithCode(1),
              "Non-standard simulation exception");
}

TEST(RunLoop, LogsAFailureOfTheLoopAndPrintsOneOfTheSetup) {
  const CTempFolder Folder;
  CRun Failing(OptionsWithFiles(Folder, {DailyBars({1, 2})}));
  // Setting the output is refused once the run is launched, which makes the step throw from inside
  // the loop.
  Failing.Strategy().Step = [&](int) { Failing.SetOutput({}, {}, {}); };
  EXPECT_THAT(Printed([&] { Failing.Launch(false); }), EndsWith("End simulation\n"));
  EXPECT_TRUE(Failing.bIsDone() && Failing.bHasError());
  EXPECT_EQ(Failing.PopLog(), "!pState->IsLaunched()\n");
  // The first `PopLog` has emptied the log.
  EXPECT_EQ(Failing.PopLog(), "");

  CSimulOptions Options = PlainOptions();
  // No file is written at this path. The run can still be built, and the failure comes with the
  // launch.
  Options.Tickers[0].Path = Folder.InstrumentPath("Missing", ".tic");
  CRun Unprepared(Options);
  // A failure of the setup is printed at once, without "End simulation", and leaves the log empty.
  EXPECT_EQ(Printed([&] { Unprepared.Launch(true); }), "1 files.\n!!File\n");
  EXPECT_TRUE(Unprepared.bIsDone() && Unprepared.bHasError());
  EXPECT_EQ(Unprepared.PopLog(), "");
}

}  // namespace
