"""Whole simulations, held against books kept in plain Python or by hand."""
import collections
import random
import time

import backtests
import price_files
import support
from backtests import CASH, DAYS, FIRST_DAY, at, curve_of, fills_of, new_trade
from host import lib
from ledger import CashLedger, Ledger

RATES = [1.0, 1.25, 0.5]
COSTS = dict(fixed_commission=1.5, commission_rate=1 / 1024.0)

SCRIPT = '''
held = Position.Direction * Position.NumShares
wanted = wanted_shares(TickerId, Simulation.GetLastDay(), float(Day.Close[0]), held)
if wanted and not held:
    (enterLong if wanted > 0 else enterShort)(PositionSize=abs(wanted))
elif held and not wanted:
    Position.exit()
elif wanted != held:
    Position.setNumShares(abs(wanted))
'''

PLAN_SCRIPT = '''
for step in plan(TickerId, Simulation.GetLastDay(), Position.Direction * Position.NumShares):
    if step == 'exit':
        Position.exit()
    else:
        (enterLong if step[0] > 0 else enterShort)(PositionSize=step[1])
'''
# Percentages, money and share counts, some too dear at one rate or the other, and two entries at once.
ENTRIES = [[], [], [(1, '100%')], [(-1, '45%')], [(1, '190%')], [(-1, '30000')], [(1, 700)], [(-1, 1500)],
           [(1, '60%'), (1, '60%')]]


def plan(ticker, day, held):
    whim = random.Random(ticker + 10 * day)
    if held:
        return ['exit'] if whim.random() < 0.3 else []
    return whim.choice(ENTRIES)


def wanted_shares(ticker, day, close, held):
    """Enters either way, adds, reduces and exits, by a whim that depends on all that the script sees."""
    whim = random.Random(ticker + 10 * day + int(close * 4))
    if not held:
        return whim.choice([0, 100, -100])
    return whim.choice([held, held, held, held + cmp(held, 0) * 30, held // 2, 0])


def exit_whim(ticker, day, close, held):
    """What a strategy with exits does next: enter, or change its position, its stop or its target."""
    whim = random.Random(ticker + 10 * day + int(close * 4))
    if not held:
        return whim.choice(['', 'long', 'short'])
    return whim.choice(['', '', '', '', 'exit', 'halve', 'stop', 'target'])


EXITS_SCRIPT = '''
act = exit_whim(TickerId, Simulation.GetLastDay(), float(Day.Close[0]), Position.Direction * Position.NumShares)
away = Position.Direction * 2.5
if act == 'long':
    enterLong(PositionSize=100)
elif act == 'short':
    enterShort(PositionSize=100)
elif act == 'exit':
    Position.exit()
elif act == 'halve':
    Position.setNumShares(Position.NumShares // 2)
elif act == 'stop':
    Position.setStopLoss(Position.LastPrice - away)
elif act == 'target':
    Position.setTakeProfit(Position.LastPrice + away)
'''


def random_bars(seed, count):
    """Prices in quarters, which both the files and doubles hold exactly."""
    dice, close = random.Random(seed), 80.0
    for _ in xrange(count):
        first = close + dice.randint(-2, 2) / 4.0
        close = first + dice.randint(-6, 6) / 4.0
        yield first, max(first, close) + 0.5, min(first, close) - 0.5, close


def save(simulation):
    """The first six arguments of `RestoreState`."""
    orders = [(order, simulation.GetOpenOrderSL(order), simulation.GetOpenOrderTS(order),
               simulation.GetOpenOrderTP(order)) for order in simulation.GetOpenOrders()]
    positions = [(p.Ticker, p.Direction, p.Entry.FillTime.Day, p.Entry.FillTime.Second, p.Entry.FillPrice,
                  p.LastPrice, p.PriceMAE, p.PriceMFE, p.ValueMAE, p.ValueMFE)
                 for p in simulation.GetPositions()]
    return [orders, backtests.trades_of(simulation), positions, [], [], simulation.GetLastDay()]


class WholeRunTest(backtests.TestCase):
    def setUp(self):
        self.tickers = [self.instrument(name, list(random_bars(seed, 300)), currency=seed)
                        for seed, name in enumerate(['ACME', 'BOLT', 'CORE'])]

    def whimsical_backtest(self, **options):
        simulation = self.backtest(self.tickers, SCRIPT, dict(wanted_shares=wanted_shares), rates=RATES,
                                   **dict(COSTS, **options))
        nav = lib.CreateNAV(simulation)
        simulation.SetOutput({'Days': lib.CreateNumDays(simulation), 'NAV': nav}, {'NAV': (nav, 0)},
                             {'Profit': lib.CreateNetPL(), 'Worst': lib.CreateAdvExcursion()})
        return simulation

    def assertSameCurve(self, actual, expected):
        self.assertEqual([day for day, _ in actual], [day for day, _ in expected])
        for (day, value), (_, expected_value) in zip(actual, expected):
            self.assertAlmostEqual(value, expected_value, 6, day)

    def test_a_backtest_agrees_with_the_ledger(self):
        ledger = Ledger(CASH, RATES)
        curve = ledger.follow([price_files.read_bars(ticker[0]) for ticker in self.tickers], wanted_shares,
                              **COSTS)
        simulation = self.whimsical_backtest()
        simulation.Launch(0)
        self.assertGreater(len(ledger.fills), 300)
        self.assertEqual(fills_of(simulation), ledger.fills)
        self.assertSameCurve(curve_of(simulation, 'NAV'), curve)
        self.assertAlmostEqual(simulation.GetRealizedPL() + simulation.GetUnrealizedPL(),
                               ledger.nav - CASH, 6)

    def test_a_resumed_run_ends_like_an_unbroken_one(self):
        unbroken, first_half = self.whimsical_backtest(), self.whimsical_backtest(last_day=DAYS[150])
        unbroken.Launch(0)
        first_half.Launch(0)
        self.assertTrue(first_half.GetOpenOrders() and first_half.GetOpenPositions())

        resumed = self.whimsical_backtest(first_day=DAYS[151])
        curves = {'NAV': first_half.GetEvolution('NAV')[0]}
        resumed.RestoreState(*save(first_half) + [curves, None, None])
        resumed.RestoreResultState('Days', first_half.GetResultState('Days'))
        self.assertEqual(resumed.GetLastDay(), DAYS[150])
        self.assertItemsEqual(resumed.GetDistribution('Worst'), first_half.GetDistribution('Worst'))
        resumed.Launch(0)

        # Instruments whose records tie take turns at going first, so only the order within a day may differ.
        self.assertEqual(fills_of(resumed), fills_of(unbroken))
        self.assertItemsEqual(save(resumed)[2], save(unbroken)[2])
        self.assertEqual(resumed.GetResult('Days'), 300)
        self.assertSameCurve(curve_of(resumed, 'NAV'), curve_of(unbroken, 'NAV'))
        for name in 'Profit', 'Worst':
            self.assertItemsEqual(resumed.GetDistribution(name), unbroken.GetDistribution(name))

    def test_resumed_measures_go_on_like_unbroken_ones(self):
        def measured(**options):
            # With one instrument the positions close in one order, and without costs saved sums are exact.
            simulation = self.backtest(self.tickers[:1], SCRIPT, dict(wanted_shares=wanted_shares), **options)
            profit, every, nav = lib.CreateNetPL(), lib.NoCond(), lib.CreateNAV(simulation)
            outputs = dict(
                week=lib.CreateWeekROI(simulation), MonthProfit=lib.CreateMonthProfit(simulation),
                drawdown=lib.Min(nav - lib.Max(nav, every), every), gain=nav - lib.First(nav, None),
                mean=lib.Avg(lib.CreateEntryValue(), lib.PositionIsShort()),
                deviation=lib.StdDev(profit, every), held=lib.CreateTimeIn(),
                run=lib.Functout2Output(lib.Sum(profit, lib.Consecutive(lib.PositionIsLong(), None)), 0))
            curves = {name: (output, 0) for name, output in outputs.items()}
            simulation.SetOutput(outputs, dict(curves, samples=curves['MonthProfit']), {})
            return simulation, list(outputs)

        (unbroken, names), (first_half, _) = measured(), measured(last_day=DAYS[151])
        unbroken.Launch(0)
        first_half.Launch(0)
        states = {name: first_half.GetResultState(name) for name in names}
        curves = {name: first_half.GetEvolution(name)[0] for name in names}
        curves['MonthProfit'] = first_half.GetEvolution('samples')[0]

        resumed, _ = measured(first_day=DAYS[152])
        resumed.RestoreState(*save(first_half) + [curves, None, None])
        for name in names:
            resumed.RestoreResultState(name, states[name])
        resumed.Launch(0)
        for name in names:
            self.assertGreater(len(curve_of(unbroken, name)), 20, name)
            self.assertSameCurve(curve_of(resumed, name), curve_of(unbroken, name))


class CurrencyTest(backtests.TestCase):
    def test_entries_are_paid_for_at_the_currency_rate(self):
        # In quarters at rates of 2 and 0.5, with a commission of 1.5, every sum is exact.
        prices = [list(random_bars(seed, 250)) for seed in (3, 4)]
        for rates, leverage in [([2.0], 1), ([0.5], 1), ([2.0, 0.5], 2)]:
            tickers = [self.instrument(name, prices[index], currency=index)
                       for index, name in enumerate(['ACME', 'BOLT'][:len(rates)])]
            ledger = CashLedger(CASH, rates, leverage)
            curve = ledger.trade([price_files.read_bars(ticker[0]) for ticker in tickers], plan, 1.5)
            simulation = self.backtest(tickers, PLAN_SCRIPT, dict(plan=plan), rates=rates, leverage=leverage,
                                       fixed_commission=1.5)
            cash, nav = lib.CreateCash(simulation), lib.CreateNAV(simulation)
            printed = self.launch(simulation, {'Cash': cash, 'NAV': nav}, {'Cash': (cash, 0), 'NAV': (nav, 0)})

            self.assertEqual(fills_of(simulation), sorted(ledger.fills, key=lambda fill: fill[:2]), rates)
            self.assertEqual([(day, value, nav) for (day, value), (_, nav) in
                              zip(curve_of(simulation, 'Cash'), curve_of(simulation, 'NAV'))], curve, rates)
            self.assertEqual([line for line in printed.text.splitlines() if line.startswith(('Not', 'Null'))],
                             ledger.printed, rates)
            # Entries came close to what the leverage allows, and were refused beyond it, both when sent and
            # when filled.
            self.assertGreater(len(ledger.fills), 60, rates)
            self.assertTrue(all(cost <= allowed for cost, allowed in ledger.paid))
            if leverage == 1:
                self.assertGreaterEqual(min(money for _, money, _ in curve), -1.5 * rates[0], 'commission only')
            self.assertGreater(max(cost / allowed for cost, allowed in ledger.paid), 0.9, rates)
            self.assertIn('Not enough cash to fill order.', ledger.printed, rates)
            self.assertGreater(sum(line.startswith('Not enough cash: ') for line in ledger.printed), 5, rates)

    def test_files_of_days_under_sessions_of_their_own_trade_at_their_records_times(self):
        # Alone, files of days come in at midnight whatever their sessions: none waits for another's end.
        tables = [lib.MakeNewTimeRange()([session] * 5 + [(0, 0)] * 2)
                  for session in [(34200, 57600), (0, 43200), (0, 86400)]]
        tickers = [(self.instrument(name, list(random_bars(seed, 120)))[0], table, 0, None)
                   for seed, name, table in zip((5, 6, 7), ['ACME', 'BOLT', 'CRUX'], tables)]
        ledger = CashLedger(CASH, [1.0] * 3, 2)
        curve = ledger.trade([price_files.read_bars(ticker[0]) for ticker in tickers], plan, 1.5)
        simulation = self.backtest(tickers, PLAN_SCRIPT, dict(plan=plan), leverage=2, fixed_commission=1.5)
        cash, nav = lib.CreateCash(simulation), lib.CreateNAV(simulation)
        self.launch(simulation, {'Cash': cash, 'NAV': nav}, {'Cash': (cash, 0), 'NAV': (nav, 0)})
        self.assertEqual(fills_of(simulation), sorted(ledger.fills, key=lambda fill: fill[:2]))
        self.assertEqual([(day, value, nav) for (day, value), (_, nav) in
                          zip(curve_of(simulation, 'Cash'), curve_of(simulation, 'NAV'))], curve)
        self.assertGreater(len(ledger.fills), 30)


def trades_in_order(simulation):
    """Every trade as (day, second, instrument, shares, price, commission, order type): where no two instruments
    have records of one time, in the order made. A stop and a trailing stop at one level are one kind: the
    saved orders do not say which of them came to that level first, and so fills first."""
    stops = {lib._TRS: lib._STP}
    return [(t.FillTime.Day, t.FillTime.Second, t.Ticker, t.Direction * t.NumShares, t.FillPrice, t.Commission,
             stops.get(t.Order.Type, t.Order.Type)) for t in backtests.trades_of(simulation)]


class ResumedExitsTest(backtests.TestCase):
    """Stop losses, trailing stops and take profits that go on after a resume as they would have."""

    def instrument_at(self, name, second, seed):
        """500 daily bars at `second` of their day."""
        path = price_files.instrument_path(self.make_folder(), name)
        bars = [price_files.Bar(day, second, 1000.0, *[price + 100 for price in prices])
                for day, prices in zip(DAYS, random_bars(seed, 500))]
        return backtests.ticker(price_files.write_bars(path, bars))

    def exits_backtest(self, tickers, **options):
        simulation = self.backtest(tickers, EXITS_SCRIPT, dict(exit_whim=exit_whim), stop_loss='3',
                                   trailing_stop='4', take_profit='6', **dict(COSTS, **options))
        nav = lib.CreateNAV(simulation)
        simulation.SetOutput({'NAV': nav}, {'NAV': (nav, 0)}, {'Profit': lib.CreateNetPL()})
        return simulation

    def assertResumesAnywhereLikeUnbroken(self, tickers):
        unbroken = self.exits_backtest(tickers)
        unbroken.Launch(0)
        made = trades_in_order(unbroken)
        closers = collections.Counter(trade.Order.Type for trade in backtests.trades_of(unbroken))
        self.assertGreater(min(closers[kind] for kind in [lib._MKT, lib._LMT, lib._STP, lib._TRS]), 5, closers)

        for cut in xrange(10, 500, 10):
            first = self.exits_backtest(tickers, last_day=DAYS[cut - 1])
            first.Launch(0)
            resumed = self.exits_backtest(tickers, first_day=DAYS[cut])
            resumed.RestoreState(*save(first) + [{'NAV': first.GetEvolution('NAV')[0]}, None, None])
            resumed.Launch(0)
            self.assertEqual(trades_in_order(resumed), made, cut)
            self.assertEqual(resumed.GetNAV(), unbroken.GetNAV(), cut)
            self.assertEqual(curve_of(resumed, 'NAV'), curve_of(unbroken, 'NAV'), cut)
            self.assertEqual(resumed.GetDistribution('Profit'), unbroken.GetDistribution('Profit'), cut)
            first.Clear()
            resumed.Clear()

    def test_one_instrument_resumes_anywhere_like_an_unbroken_run(self):
        self.assertResumesAnywhereLikeUnbroken([self.instrument_at('ACME', 0, 1)])

    def test_two_instruments_resume_anywhere_like_an_unbroken_run(self):
        self.assertResumesAnywhereLikeUnbroken([self.instrument_at('ACME', 3600, 2),
                                                self.instrument_at('BOLT', 7200, 3)])


def pair_whim(ticker, day, close, held):
    """Now and then a market and a limit entry of one side in one step, or an exit."""
    whim = random.Random(ticker + 10 * day + int(close * 4))
    if not held:
        return whim.choice(['', 'long', 'short'])
    return whim.choice(['', '', 'exit'])


PAIR_SCRIPT = '''
close = float(Day.Close[0])
act = pair_whim(TickerId, Simulation.GetLastDay(), close, Position.Direction * Position.NumShares)
if act == 'long':
    enterLong(PositionSize=100)
    limitLong(close, PositionSize=100, TakeProfit=1)
elif act == 'short':
    enterShort(PositionSize=100)
    limitShort(close, PositionSize=100, TakeProfit=1)
elif act == 'exit':
    Position.exit()
'''


class ResumedLookAlikesTest(backtests.TestCase):
    """Positions that open at one time and price, which only the order of the saved ones tells apart."""

    def test_look_alike_positions_resume_anywhere_like_an_unbroken_run(self):
        # Bars that rise from their low or fall from their high, where a limit entry fills alongside a market
        # one and its take profit in the same bar, and bars as the others.
        dice, close, prices = random.Random(5), 80.0, []
        for _ in xrange(500):
            first, move = close + dice.randint(-2, 2) / 4.0, dice.randint(0, 6) / 4.0
            kind = dice.choice(['rise', 'fall', 'other'])
            if kind == 'rise':
                close = first + move
                prices.append((first, close + 1.5, first, close))
            elif kind == 'fall':
                close = first - move
                prices.append((first, first, close - 1.5, close))
            else:
                close = first + dice.choice([-1, 1]) * move
                prices.append((first, max(first, close) + 0.5, min(first, close) - 0.5, close))
        tickers = [self.instrument('ACME', prices)]

        def run(**options):
            simulation = self.backtest(tickers, PAIR_SCRIPT, dict(pair_whim=pair_whim), **options)
            nav = lib.CreateNAV(simulation)
            simulation.SetOutput({'NAV': nav}, {'NAV': (nav, 0)},
                                 {'Best': lib.CreateFavExcursion(), 'Profit': lib.CreateNetPL()})
            with support.captured_output():
                simulation.Launch(0)
            return simulation

        unbroken = run()
        made, values = trades_in_order(unbroken), save(unbroken)[2]
        keys = collections.Counter(position[:5] for position in values)
        self.assertGreater(sum(count > 1 for count in keys.values()), 3, 'positions opened alike')

        for cut in xrange(10, 500, 10):
            first = run(last_day=DAYS[cut - 1])
            resumed = self.backtest(tickers, PAIR_SCRIPT, dict(pair_whim=pair_whim), first_day=DAYS[cut])
            nav = lib.CreateNAV(resumed)
            resumed.SetOutput({'NAV': nav}, {'NAV': (nav, 0)},
                              {'Best': lib.CreateFavExcursion(), 'Profit': lib.CreateNetPL()})
            with support.captured_output() as printed:
                resumed.RestoreState(*save(first) + [{'NAV': first.GetEvolution('NAV')[0]}, None, None])
                self.assertEqual(resumed.GetNAV(), first.GetNAV(), cut)
                resumed.Launch(0)
            self.assertNotIn('not found', printed.text, cut)
            self.assertEqual(trades_in_order(resumed), made, cut)
            self.assertEqual(save(resumed)[2], values, cut)
            self.assertEqual(resumed.GetNAV(), unbroken.GetNAV(), cut)
            self.assertEqual(curve_of(resumed, 'NAV'), curve_of(unbroken, 'NAV'), cut)
            for name in 'Best', 'Profit':
                self.assertEqual(resumed.GetDistribution(name), unbroken.GetDistribution(name), (cut, name))
            first.Clear()
            resumed.Clear()


def fill(day, second, ticker_id, shares, price):
    return lib.NewTrade(at(day, second), ticker_id, lib._MKT, cmp(shares, 0), abs(shares), at(day, second),
                        0.0, price, 0.0, 0.0, 1.0, 0.0)


class RecordedItemsTest(backtests.TestCase):
    """What a portfolio simulation does with recorded items out of order or outside its days, and says."""

    def replay(self, tickers, **records):
        simulation = backtests.new_portfolio_simulation(tickers=tickers, **records)
        nav = lib.CreateNAV(simulation)
        printed = self.launch(simulation, {'NAV': nav}, {'NAV': (nav, 0)}, {'Profit': lib.CreateNetPL()},
                              error=None)
        return simulation, simulation.PopLog(), printed

    def test_trades_of_a_day_are_booked_in_time_order(self):
        tickers = [self.instrument(name, [10.0 + index] * 5) for index, name in enumerate(['ACME', 'BOLT'])]
        day = DAYS[2]
        # A broker's export sorted by day and symbol: ACME at 10:00 and 15:00, BOLT at 11:00 and 14:00, and a
        # short sale of BOLT at 09:00 of the next day that a buy at 08:00, listed after it, covers.
        in_time = [fill(day, 36000, 0, 100, 10.0), fill(day, 39600, 1, 100, 11.0),
                   fill(day, 50400, 1, -100, 11.5), fill(day, 54000, 0, -100, 10.5),
                   fill(DAYS[3], 28800, 1, -50, 11.0), fill(DAYS[3], 32400, 1, 50, 10.0)]
        exported = [in_time[index] for index in [0, 3, 1, 2, 5, 4]]
        expected, log, _ = self.replay(tickers, trades=in_time)
        self.assertEqual(log, '')
        simulation, log, _ = self.replay(tickers, trades=exported)
        self.assertEqual(log.splitlines(), [
            'Booked in time order, before item 1 of its list: trade 2 (day %d, second 39600, instrument 1)' % day,
            'Booked in time order, before item 1 of its list: trade 3 (day %d, second 50400, instrument 1)' % day,
            'Booked in time order, before item 4 of its list: trade 5 (day %d, second 28800, instrument 1)'
            % DAYS[3]])
        self.assertFalse(simulation.HasError())
        # Each position gained 50, as the sale at 11.0 covered at 10.0 does; the NAV counts their sum.
        self.assertEqual(simulation.GetDistribution('Profit'), [50.0, 50.0, 50.0])
        self.assertEqual(simulation.GetDistribution('Profit'), expected.GetDistribution('Profit'))
        self.assertEqual(curve_of(simulation, 'NAV'), curve_of(expected, 'NAV'))
        self.assertEqual(simulation.GetNAV(), CASH + 150)

    def test_items_outside_the_days_are_logged(self):
        acme = self.instrument('ACME', [10.0] * 60)
        # Reading begins 14 days before the first trade, on a day 30 days in: the deposit of the first day is
        # booked there. The sale comes after the last day, and the deposit without a time, listed last, first.
        first_trade, last_day = DAYS[22], DAYS[40]
        self.assertEqual((first_trade, last_day), (20100203, 20100301))
        records = dict(trades=[fill(first_trade, 0, 0, 100, 10.0), fill(DAYS[45], 0, 0, -100, 10.0)],
                       dividends=[lib.NewDividend(at(DAYS[30]), 0, lib._LONG, 100, 0.5, 0.0, 1.0)],
                       transactions=[lib.NewTransaction(at(FIRST_DAY), lib._TRA_CASH, 1000.0, 1.0),
                                     lib.NewTransaction(at(DAYS[35]), lib._TRA_FEE, -5.0, 1.0),
                                     lib.NewTransaction(at(0), lib._TRA_CASH, 300.0, 1.0)])
        simulation, log, _ = self.replay([acme], last_day=last_day, **records)
        self.assertFalse(simulation.HasError())
        self.assertEqual(log.splitlines(), [
            'Booked at the first day end, 20100120, having no time: transaction 2 (day 0)',
            'Booked at the first day end, 20100120, after its day: transaction 0 (day 20100104)',
            'Not booked, after the last day end, 20100301: trade 1 (day %d, second 0, instrument 0)' % DAYS[45]])
        self.assertEqual(curve_of(simulation, 'NAV')[0], (20100120, CASH + 1300))
        self.assertEqual((len(simulation.GetOpenPositions()), simulation.GetNAV()), (1, CASH + 1300 + 50 - 5))

        # A price file that ends before the first day: nothing is read, and nothing booked.
        old = self.instrument('OLD', [10.0] * 5, 20091201)
        simulation, log, _ = self.replay([old], first_day=FIRST_DAY, last_day=last_day, **records)
        self.assertEqual(log.splitlines(), [
            'The price file %s has no record from 20100120 to %d' % (old[0], last_day),
            'Not booked, as the run read no records: trade 0 (day 20100203, second 0, instrument 0)',
            'Not booked, as the run read no records: trade 1 (day %d, second 0, instrument 0)' % DAYS[45],
            'Not booked, as the run read no records: dividend 0 (day %d, instrument 0)' % DAYS[30],
            'Not booked, as the run read no records: transaction 2 (day 0)',
            'Not booked, as the run read no records: transaction 0 (day 20100104)',
            'Not booked, as the run read no records: transaction 1 (day %d)' % DAYS[35]])
        self.assertEqual(simulation.GetNAV(), CASH)

    def test_a_host_that_reads_the_log_during_a_run_gets_whole_lines(self):
        # Ten dividends of no shares a day, each listed after one of a later time: nine lines a day, written
        # by the worker while the host takes the log as fast as it can.
        days = price_files.weekdays(FIRST_DAY, 3000)
        dividends = [lib.NewDividend(at(day, 36000 - 60 * index), 0, lib._LONG, 0, 0.5, 0.0, 1.0)
                     for day in days for index in xrange(10)]
        simulation = backtests.new_portfolio_simulation(
            tickers=[self.instrument('ACME', [10.0] * len(days))], trades=[fill(days[0], 0, 0, 100, 10.0)],
            dividends=dividends, last_day=days[-1])
        simulation.SetOutput({}, {}, {})
        taken = []
        with support.captured_output():
            simulation.Launch(1)
            while not simulation.IsDone():
                taken.append(simulation.PopLog())
        taken.append(simulation.PopLog())
        self.assertFalse(simulation.HasError())
        self.assertEqual([text for text in taken if text and not text.endswith('\n')], [])
        self.assertEqual(''.join(taken).count('\n'), 9 * len(days))


class HandCheckedRunTest(backtests.TestCase):
    def test_a_tick_backtest_pays_the_spread(self):
        # The price never moves. Each day's first tick enters or exits, and its second fills the order.
        ticks = [(day, second, 10000, 10025) for day in [20100101] + DAYS[:4] for second in 3600, 7200]
        path = price_files.instrument_path(self.make_folder(), 'EURUSD', '.tic')
        price_files.write_ticks(path, ticks)
        plan = ['enterLong(PositionSize=40)', 'Position.exit()',
                'enterShort(PositionSize=80)', 'Position.exit()']
        simulation = self.backtest([backtests.ticker(path)], 'eval(plan.pop(0))', dict(plan=plan))
        self.launch(simulation, distributions={'Profit': lib.CreateNetPL(), 'Spread': lib.CreateSpread()})
        self.assertEqual(fills_of(simulation), [(DAYS[0], 0, 40, 100.25, 0), (DAYS[1], 0, -40, 100.0, 0),
                                                (DAYS[2], 0, -80, 100.0, 0), (DAYS[3], 0, 80, 100.25, 0)])
        self.assertEqual((simulation.HasTickData(), simulation.GetNAV()), (1, CASH - 30))
        self.assertEqual(simulation.GetDistribution('Profit'), [-10, -20])
        self.assertEqual(simulation.GetDistribution('Spread'), [0.25, 0.25])

    def test_deposits_are_no_profit(self):
        simulation = backtests.new_portfolio_simulation(
            tickers=[self.instrument('ACME', [10.0, 10.0, 12.0, 12.0, 11.0])], cash=1000,
            trades=[new_trade(DAYS[0], 0, 50, 10.0), new_trade(DAYS[4], 0, -50, 11.0, commission=2.0)],
            dividends=[lib.NewDividend(at(DAYS[3]), 0, lib._LONG, 50, 0.5, 4.0, 1.0)],
            transactions=[lib.NewTransaction(at(DAYS[1]), lib._TRA_CASH, 1000.0, 1.0),
                          lib.NewTransaction(at(DAYS[4]), lib._TRA_CASH, -300.0, 1.0),
                          lib.NewTransaction(at(DAYS[4]), lib._TRA_FEE, -8.0, 1.0)])
        outputs = {'NAV': lib.CreateNAV(simulation), 'Profit': lib.CreateDayProfit(simulation),
                   'Return': lib.CreateDayROI(simulation), 'Deposits': lib.CreateDeposits(simulation)}
        self.launch(simulation, outputs, {name: (output, 0) for name, output in outputs.items()})
        self.assertEqual(curve_of(simulation, 'NAV'), zip(DAYS, [1000, 2000, 2100, 2121, 1761]))
        self.assertEqual(curve_of(simulation, 'Deposits'), zip(DAYS, [0, 1000, 1000, 1000, 700]))
        self.assertEqual(curve_of(simulation, 'Profit'), zip(DAYS[1:], [0, 100, 21, -60]))
        self.assertEqual(curve_of(simulation, 'Return'), zip(DAYS[1:], [0, 5, 1, -6000 / 2121.0]))
        self.assertEqual(simulation.GetRealizedPL(), 61)


class RestoreTest(backtests.TestCase):
    def setUp(self):
        self.simulation = self.backtest([self.instrument('ACME', [10.0, 10.0], DAYS[1])], first_day=DAYS[1])
        self.trade = new_trade(FIRST_DAY, 0, 100, 10.0)
        self.key = (0, 1, FIRST_DAY, 0, 10.0)
        self.order = lib.NewOrder(at(FIRST_DAY), 0, lib._MKT, lib._LONG, 5, 0.0, 0.0)

    def restore(self, orders=[], trades=[], positions=[], dividends=[], transactions=[], day=FIRST_DAY,
                curves={}):
        self.simulation.RestoreState(orders, trades, positions, dividends, transactions, day, curves, 0, None)

    def set_output(self):
        self.simulation.SetOutput({}, {'NAV': (lib.CreateNAV(self.simulation), 0)}, {})

    def test_refused_arguments_change_nothing(self):
        self.assertRefused(RuntimeError, 'pOutput && pAccount && pOrder && pBarData && pPortfolio',
                           self.restore)
        self.set_output()
        self.assertRefused(TypeError, 'bFull || Args.size() == 6', self.simulation.RestoreState, *[[]] * 7)
        bad_day = 'Data.LastDay > MINDAY && Data.LastDay < MAXDAY'
        bad_price = 'LastPrice && !boost::math::isnan(LastPrice)'
        inf, nan = float('inf'), float('nan')
        for options, error, text in [
                (dict(transactions=(), day=0), TypeError, '!Obj || PyList_Check(Obj)'),
                (dict(day=long(FIRST_DAY)), TypeError, '!Obj || PyInt_Check(Obj)'),
                (dict(day=19000000), RuntimeError, bad_day),
                (dict(day=20200000), RuntimeError, bad_day),
                (dict(orders=[(self.order,)]), TypeError, 'OrderTuple.size()==4'),
                (dict(orders=[(self.trade, 0.0, 0.0, 0.0)]), TypeError, 'IsType(O)'),
                (dict(orders=[(self.order, 0, 0.0, 0.0)]), TypeError, 'isfloat()'),
                (dict(dividends=[self.trade]), TypeError, 'IsType(O)'),
                (dict(positions=[self.key]), TypeError, 'PosTuple.size()==10'),
                (dict(positions=[(0L,) * 10]), TypeError, 'isint()'),
                (dict(positions=[self.key + (1.0, 0.0, 0, 0.0, 0.0)]), TypeError, 'isfloat()'),
                (dict(positions=[self.key + (0.0,) * 5]), RuntimeError, bad_price),
                (dict(positions=[self.key + (float('nan'), 0.0, 0.0, 0.0, 0.0)]), RuntimeError, bad_price),
                (dict(positions=[self.key + (0.0, 0.0, 0, 0.0, 0.0)]), TypeError, 'isfloat()'),
                (dict(positions=[self.key + (inf, 0.0, 0.0, 0.0, 0.0)]), RuntimeError, 'std::isfinite(LastPrice)'),
                (dict(positions=[self.key + (-inf, 0.0, 0.0, 0.0, 0.0)]), RuntimeError,
                 'std::isfinite(LastPrice)'),
                (dict(positions=[self.key + (10.0, nan, 0.0, 0.0, 0.0)]), RuntimeError,
                 'std::isfinite(MaxAdvPriceExcursion)'),
                (dict(positions=[self.key + (10.0, 0.0, inf, 0.0, 0.0)]), RuntimeError,
                 'std::isfinite(MaxFavPriceExcursion)'),
                (dict(positions=[self.key + (10.0, 0.0, 0.0, -inf, 0.0)]), RuntimeError,
                 'std::isfinite(MaxAdvValExcursion)'),
                (dict(positions=[self.key + (10.0, 0.0, 0.0, 0.0, nan)]), RuntimeError,
                 'std::isfinite(MaxFavValExcursion)'),
                (dict(curves=[]), TypeError, '!Obj || PyDict_Check(Obj)'),
                (dict(curves={'NAV\0': []}), TypeError, '!!EvoObj'),
                (dict(curves={'NAV': [(at(FIRST_DAY), 1.0, 0)]}), TypeError, 'Vertex.size()==2'),
                (dict(curves={'NAV': [(FIRST_DAY, 1.0)]}), TypeError, 'IsType(O)'),
                (dict(curves={'NAV': [(at(FIRST_DAY), '1')]}), TypeError, None)]:
            self.assertRefused(error, text, self.restore, trades=[self.trade], **options)
        self.assertEqual((self.simulation.GetPositions(), self.simulation.GetLastDay()), ([], DAYS[1]))

    def test_an_unknown_curve_is_met_after_the_trades_and_before_the_orders(self):
        self.set_output()
        self.assertRefused(RuntimeError, 'iter != Evolutions.end()', self.restore, trades=[self.trade],
                           orders=[(self.order, 0.0, 0.0, 0.0)], curves={'Unknown': []})
        self.assertEqual((len(self.simulation.GetPositions()), self.simulation.GetOpenOrders()), (1, []))

    def test_saved_values_go_to_the_trade_that_they_name(self):
        self.set_output()
        strangers = [(1, 1, FIRST_DAY, 0, 10.0), (0, -1, FIRST_DAY, 0, 10.0), (0, 1, DAYS[1], 0, 10.0),
                     (0, 1, FIRST_DAY, 1, 10.0), (0, 1, FIRST_DAY, 0, 10.000001),
                     (0, 1, FIRST_DAY, 0, float('nan'))]
        self.restore(trades=[self.trade, new_trade(FIRST_DAY, 0, 100, 10.0)],
                     positions=[self.key + (1.0,) * 5, self.key + (11.0, -1.0, 2.0, -3.0, 4.0)] +
                     [key + (None,) * 5 for key in strangers],
                     dividends=[lib.NewDividend(at(FIRST_DAY), 0, lib._LONG, 200, 0.25, 0.0, 1.0)],
                     transactions=[lib.NewTransaction(at(FIRST_DAY), lib._TRA_CASH, 7.0, 1.0)],
                     curves={'NAV': [(at(FIRST_DAY, 3600), 3)]})
        self.assertEqual(save(self.simulation)[2], [self.key + (11.0, -1.0, 2.0, -3.0, 4.0)])
        self.assertEqual(self.simulation.GetNAV(), CASH + 200 + 50 + 7)
        self.assertEqual(self.simulation.GetEvolution('NAV'), ([(at(FIRST_DAY, 3600), 3.0)], 0))
        self.assertRefused(RuntimeError, 'pPortfolio->NumOpenPositions()==0 && pAccount->GetRealizedPL()==0',
                           self.restore)

    def test_saved_values_go_to_the_trade_that_opened_the_position(self):
        # A short's take profit and a long entry fill at one time and price: only the second buy opens a position.
        self.set_output()
        short = (0, -1, 20091231, 0, 104.0, 100.0, -1.0, 4.0, -50.0, 200.0)
        long_ = self.key[:4] + (100.0, 100.5, -0.5, 4.0, -25.0, 200.0)
        trades = [new_trade(20091231, 0, -50, 104.0)] + [new_trade(FIRST_DAY, 0, 50, 100.0) for _ in range(2)]
        with support.captured_output() as printed:
            self.restore(trades=trades, positions=[short, long_])
        self.assertEqual(save(self.simulation)[2], [short, long_])
        self.assertNotIn('not found', printed.text)
        # The short pays 5,200 and comes back at 50 * (2 * 104 - 100); the long pays 5,000 and is worth 50 * 100.5.
        self.assertEqual(self.simulation.GetNAV(), CASH - 5200 + 5400 - 5000 + 5025)

    def test_positions_opened_alike_come_back_with_their_own_values(self):
        # On the second bar the limit entry fills at the low, its take profit at the high, and the market entry
        # at the open: two opening buys of one time and price. The first position is closed, the second open.
        script = '''
if Simulation.GetLastDay() == first_day:
    enterLong(PositionSize=10)
    limitLong(99.5, PositionSize=10, TakeProfit=1)
'''
        bars = [100.0, (99.0, 101.0, 99.0, 101.0), (101.0, 104.0, 100.0, 103.0), (103.0, 105.0, 96.0, 97.0),
                (97.0, 98.0, 90.0, 92.0)]
        tickers = [self.instrument('ACME', bars)]

        def run(**options):
            simulation = self.backtest(tickers, script, dict(first_day=DAYS[0]), **options)
            self.launch(simulation, distributions={'Best': lib.CreateFavExcursion(), 'Worst':
                                                   lib.CreateAdvExcursion()})
            return simulation

        unbroken, first = run(), run(last_day=DAYS[2])
        saved = save(first)
        self.assertEqual([position[:10] for position in saved[2]],
                         [(0, 1, DAYS[1], 0, 99.0, 101.0, 0.0, 2.0, 0.0, 20.0),
                          (0, 1, DAYS[1], 0, 99.0, 103.0, 0.0, 5.0, 0.0, 50.0)])
        self.assertEqual(first.GetNAV(), CASH + 20 + 40)

        resumed = self.backtest(tickers, script, dict(first_day=DAYS[0]), first_day=DAYS[3])
        resumed.SetOutput({}, {}, {'Best': lib.CreateFavExcursion(), 'Worst': lib.CreateAdvExcursion()})
        with support.captured_output() as printed:
            resumed.RestoreState(*saved)
        self.assertNotIn('not found', printed.text)
        self.assertEqual((save(resumed)[2], resumed.GetNAV()), (saved[2], CASH + 60))
        self.assertEqual(resumed.GetDistribution('Best'), [20.0])
        with support.captured_output():
            resumed.Launch(0)
        self.assertEqual(resumed.GetNAV(), unbroken.GetNAV())
        self.assertEqual(save(resumed)[2], save(unbroken)[2])
        for name in 'Best', 'Worst':
            self.assertEqual(resumed.GetDistribution(name), unbroken.GetDistribution(name), name)

    def test_a_run_refuses_a_restore_into_itself(self):
        script = '''
try:
    Simulation.RestoreState([], [trade], [], [], [], Simulation.GetLastDay())
except RuntimeError as error:
    refusals.append(str(error))
'''
        for thread in 0, 1:
            refusals = []
            simulation = self.backtest([self.instrument('ACME', [10.0, 10.0, 10.0])], script,
                                       dict(trade=new_trade(DAYS[2], 0, 100, 10.0), refusals=refusals))
            simulation.SetOutput({}, {}, {})
            simulation.Launch(thread)
            while not simulation.IsDone():
                time.sleep(0.001)
            simulation.Stop()
            self.assertEqual((refusals, simulation.GetPositions()), (['!pState->IsLaunched()'] * 3, []))
        simulation.RestoreState([], [new_trade(DAYS[2], 0, 100, 10.0)], [], [], [], DAYS[2])
        self.assertEqual(len(simulation.GetOpenPositions()), 1, 'an ended run is no longer in the way')

    def test_a_restored_entry_gets_its_exits(self):
        self.set_output()
        self.simulation.RestoreState([(self.order, 1.0, 2.0, 3.0)], [], [], [], [], FIRST_DAY)
        self.simulation.Launch(0)
        self.assertEqual(sorted((order.Type, order.Price1) for order in self.simulation.GetOpenOrders()),
                         [(lib._LMT, 13.0), (lib._STP, 9.0), (lib._TRS, 8.0)])
