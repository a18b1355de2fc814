"""The built-in measures and functors of a scripted backtest, held against books kept in plain Python."""
import collections
import random

import backtests
import price_files
from backtests import CASH, DAYS, FIRST_DAY, curve_of
from host import lib
from ledger import Ledger
from price_files import to_date

NUM_DAYS = 300
FEE = 1.5

SCRIPT = '''
wanted = wanted_shares(TickerId, Simulation.GetLastDay(), None, Position.Direction * Position.NumShares)
if not wanted and Position.NumShares:
    Position.exit()
elif wanted and not Position.NumShares:
    (enterLong if wanted > 0 else enterShort)(PositionSize=abs(wanted))
'''

Trip = collections.namedtuple('Trip', 'entry exit')


def wanted_shares(ticker, day, _, held):
    return random.Random(ticker + 10 * day).choice([held, held, 0] if held else [0] * 6 + [100, -60])


def profit_of(trip):
    return trip.entry.shares * (trip.exit.price - trip.entry.price)


class MeasureTest(backtests.TestCase):
    def setUp(self):
        dice = random.Random(7)
        tickers = []
        for name in 'ACME', 'BOLT', 'CORE':
            levels = [50 + dice.randint(0, 40) / 4.0 for _ in xrange(NUM_DAYS)]
            tickers.append(self.instrument(name, [(x, x + 2, x - 1, x + 0.5) for x in levels]))
        self.bars = [price_files.read_bars(ticker[0]) for ticker in tickers]
        self.simulation = self.backtest(tickers, SCRIPT, dict(wanted_shares=wanted_shares),
                                        fixed_commission=FEE)

        ledger = Ledger(CASH, [1.0] * 3)
        self.navs = ledger.follow(self.bars, wanted_shares, FEE, 0.0)
        # The instrument that ends one day begins the next.
        self.fills = sorted(ledger.fills, key=lambda f: (f.day, (f.ticker + DAYS.index(f.day)) % 3))
        self.trips, held = [], {}
        for fill in self.fills:
            if fill.ticker in held:
                self.trips.append(Trip(held.pop(fill.ticker), fill))
            else:
                held[fill.ticker] = fill
        self.assertGreater(len(self.trips), 80)

    def assertClose(self, actual, expected, name):
        self.assertEqual(len(actual), len(expected), name)
        for value, expected_value in zip(actual, expected):
            self.assertAlmostEqual(value, expected_value, 7, name)

    def assertCurves(self, cases):
        """`cases` is {name: (measure, [(day, value)])}."""
        self.launch(self.simulation, {name: case[0] for name, case in cases.items()},
                    {name: (case[0], 0) for name, case in cases.items()})
        for name, (_, expected) in cases.items():
            self.assertClose(sum(curve_of(self.simulation, name), ()), sum(expected, ()), name)
            self.assertAlmostEqual(self.simulation.GetResult(name), expected[-1][1], 7, name)

    def balance_after(self, fills):
        return CASH - FEE * len(fills) + sum(profit_of(trip) for trip in self.trips if trip.exit in fills)

    def test_the_values_of_positions(self):
        def moves(trip):
            held = self.bars[trip.entry.ticker][DAYS.index(trip.entry.day):DAYS.index(trip.exit.day)]
            prices = [trip.exit.price] + [price for bar in held for price in (bar.high, bar.low)]
            return [cmp(trip.entry.shares, 0) * (price - trip.entry.price) for price in prices]

        expected = {
            'EntryBalance': lambda t: self.balance_after(set(self.fills[:self.fills.index(t.entry)])),
            'RawPL': profit_of,
            'NetPL': lambda t: profit_of(t) - 2 * FEE,
            'Commission': lambda t: 2 * FEE,
            'EntryValue': lambda t: abs(t.entry.shares) * t.entry.price,
            'FavExcursion': lambda t: max(moves(t)) * abs(t.entry.shares),
            'AdvExcursion': lambda t: min(moves(t)) * abs(t.entry.shares),
            'PctFavExcursion': lambda t: max(moves(t)) * 100 / t.entry.price,
            'PctAdvExcursion': lambda t: min(moves(t)) * 100 / t.entry.price,
            'Spread': lambda t: 0,
            'TimeLength': lambda t: 86400 * (DAYS.index(t.exit.day) - DAYS.index(t.entry.day)),
        }
        self.launch(self.simulation,
                    distributions={name: getattr(lib, 'Create' + name)() for name in expected})
        for name, value_of in expected.items():
            self.assertClose(self.simulation.GetDistribution(name), map(value_of, self.trips), name)

    def test_the_measures_of_the_whole_run_day_by_day(self):
        curves = collections.defaultdict(list)
        for number, (day, nav) in enumerate(self.navs):
            fills = {fill for fill in self.fills if fill.day <= day}
            closed = [trip for trip in self.trips if trip.exit in fills]
            held = fills.difference(*closed)
            balance = self.balance_after(fills)
            cash = balance - sum(abs(fill.shares) * fill.price for fill in held)
            span = float((to_date(day) - to_date(FIRST_DAY)).days)
            days_in = {d for t in closed for d in xrange(DAYS.index(t.entry.day), DAYS.index(t.exit.day))}
            for name, value in dict(
                    NAV=nav, RealizedNAV=balance, Cash=cash, Invested=nav - cash, Deposits=0,
                    NumSimult=len(held), NumDays=number + 1, NumWeeks=span / 7, NumMonths=span / 30,
                    NumYears=span / 365, TotalTime=86400 * number, TimeIn=86400 * len(days_in),
                    NumActiveDays=len({fill.day for trip in closed for fill in trip})).items():
                curves[name].append((day, value))

        def create(name):
            arguments = [] if name in ('TimeIn', 'NumActiveDays') else [self.simulation]
            return getattr(lib, 'Create' + name)(*arguments)
        self.assertCurves({name: (create(name), curve) for name, curve in curves.items()})

    def test_profit_and_return_per_period(self):
        periods = {'Day': lambda day: day, 'Week': lambda day: to_date(day).isocalendar()[:2],
                   'Month': lambda day: day // 100, 'Year': lambda day: day // 10000}
        cases = {}
        for name, period_of in periods.items():
            profits, returns, starts = [], [], [self.navs[0]]
            for day, nav in self.navs:
                if period_of(day) != period_of(starts[-1][0]):
                    starts.append((day, nav))
                if len(starts) > 1:
                    profits.append((day, starts[-1][1] - starts[-2][1]))
                    returns.append((day, profits[-1][1] * 100 / starts[-2][1]))
            cases[name + ' profit'] = getattr(lib, 'Create%sProfit' % name)(self.simulation), profits
            cases[name + ' return'] = getattr(lib, 'Create%sROI' % name)(self.simulation), returns
        self.assertCurves(cases)

    def test_statistics(self):
        profit, every, nav = lib.CreateRawPL(), lib.NoCond(), lib.CreateNAV(self.simulation)
        profits = map(profit_of, self.trips)
        shorts = [profit_of(trip) for trip in self.trips if trip.entry.shares < 0]
        mean = sum(shorts) / len(shorts)
        navs = dict(self.navs)
        cases = {
            'count': (lib.Num(every), len(profits)),
            'sum': (lib.Sum(profit, lib.PositionIsLong()), sum(profits) - sum(shorts)),
            'mean': (lib.Avg(profit, lib.PositionIsShort), mean),
            'deviation': (lib.StdDev(profit + 1e6, lib.PositionIsShort()),
                          (sum((x - mean) ** 2 for x in shorts) / len(shorts)) ** 0.5),
            'worst': (lib.Min(profit, lib.PositionIsShort()), min(shorts)),
            'least loss': (lib.Max(profit, profit < 0), max(x for x in profits if x < 0)),
            'start': (lib.First(nav, None), CASH),
            'peak': (lib.Max(nav, lib.AND(lib.PositionIsLong(), lib.PositionIsShort())), max(navs.values())),
            'drawdown': (lib.Min(nav - lib.Max(nav, every), every),
                         min(x - max(navs[d] for d in navs if d <= day) for day, x in self.navs)),
            'low at a win': (lib.Min(nav, profit > 0),
                             min(navs[trip.exit.day] for trip in self.trips if profit_of(trip) > 0)),
        }
        self.launch(self.simulation, {name: case[0] for name, case in cases.items()})
        for name, (_, expected) in cases.items():
            self.assertAlmostEqual(self.simulation.GetResult(name), expected, 7, name)


class CalendarMeasureTest(backtests.TestCase):
    def curve(self, create, bars_from, **options):
        simulation = self.backtest([self.instrument('ACME', [10.0] * 3, bars_from)], **options)
        measure = create(simulation)
        self.launch(simulation, {'it': measure}, {'it': (measure, 0)})
        return [value for _, value in curve_of(simulation, 'it')]

    def test_records_that_begin_late_count_the_whole_weeks_from_the_weekday_after_the_first_day(self):
        # The run begins on Monday 4 January, and the weeks are counted from Tuesday the 5th.
        for bars_from, days in (20100111, [1, 2, 3]), (20100118, [6, 7, 8]), (20100120, [11, 12, 13]):
            self.assertEqual(self.curve(lib.CreateNumDays, bars_from), days, bars_from)

    def test_a_warm_up_day(self):
        for create, expected in [(lib.CreateNumDays, [1, 2, 3]), (lib.CreateTotalTime, [0, 0, 86400]),
                                 (lib.CreateNumWeeks, [-1 / 7.0, 0, 1 / 7.0])]:
            self.assertEqual(self.curve(create, FIRST_DAY, first_day=DAYS[1]), expected)

    def test_a_simulation_that_is_gone(self):
        simulation = backtests.new_backtest()
        nav, weeks = lib.CreateNAV(simulation), lib.CreateNumWeeks(simulation)
        self.assertEqual(nav[0], CASH)
        simulation.Clear()
        for measure, text in (nav, 'pSimul'), (lib.CreateCash(simulation), 'pSimul'), (weeks, 'pBarData'):
            self.assertRefused(RuntimeError, text, lambda: measure[0])
        for create, text in [(lib.CreateNumSimult, 'pSimul_'), (lib.CreateDayROI, 'pSimul_'),
                             (lib.CreateNumDays, 'pSimul && !wpBarData.expired()')]:
            self.assertRefused(RuntimeError, text, create, simulation)

    def test_a_day_end_that_reads_a_simulation_that_is_gone_names_the_measure(self):
        # Each reads the other run at its day ends: a measure itself, beneath a named one, or as a curve.
        for outputs, curves, text in [
                (lambda other: {'Days': lib.CreateNumDays(other)}, {}, 'pBarData: the measure "Days"'),
                (lambda other: {'Mixed': lib.CreateDayROI(other) + lib.CreateNAV(self.reader)}, {},
                 'pSimul: the measure "Mixed"'),
                (lambda other: {}, {'Other': lib.CreateNAV}, 'pSimul: the curve "Other"')]:
            other = backtests.new_backtest()
            self.reader = self.backtest([self.instrument('ACME', [10.0] * 3)])
            named = outputs(other)
            sampled = {name: (create(other), 0) for name, create in curves.items()}
            other.Clear()
            self.launch(self.reader, named, sampled, error=text + ' reads a simulation that is gone\n')

    def test_a_closed_position_that_reads_a_simulation_that_is_gone_names_the_measure(self):
        # A position closed on the second day is shown to a chain whose filter reads the other run, or to a
        # distribution that does.
        trades = [backtests.new_trade(DAYS[0], 0, 100, 10.0), backtests.new_trade(DAYS[1], 0, -100, 10.0)]
        for outputs, distributions, text in [
                (lambda below: {'Streak': lib.Max(lib.Num(lib.Consecutive(lib.PositionIsLong(), below < 0)),
                                                  lib.NoCond())}, lambda below: {},
                 'pSimul: the measure "Streak"'),
                (lambda below: {}, lambda below: {'Gap': below}, 'pSimul: the distribution "Gap"')]:
            other = backtests.new_backtest()
            below = lib.CreateNetPL() - lib.CreateNAV(other)
            other.Clear()
            simulation = backtests.new_portfolio_simulation(
                tickers=[self.instrument('ACME', [10.0] * 3)], trades=trades)
            self.launch(simulation, outputs(below), {}, distributions(below),
                        error=text + ' reads a simulation that is gone\n')
