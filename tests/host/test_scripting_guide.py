"""The examples of docs/scripting.md, and what else it promises, in backtests held against plain Python."""
import random

from backtests import DAYS, FIRST_DAY, ONE_DAY, at, fills_of
from host import lib, scripts
from support import examples_of
from price_files import to_date
from strategies import StrategyCase

EXAMPLES = {code.split('\n')[0].split()[-1]: code for code in examples_of('docs/scripting.md')}


def walk(seed):
    steps = random.Random(seed)
    closes = [100.0]
    while len(closes) < 300:
        closes.append(closes[-1] + steps.randint(-4, 4) / 4.0)
    return closes


def mean(values):
    return sum(values) / len(values)


def exponential_mean(values, periods):
    return reduce(lambda average, value: average + 2.0 / (periods + 1) * (value - average), values)


CLOSES, OTHER_CLOSES = walk(1), walk(2)


class Guide(StrategyCase):
    def setUp(self):
        self.root = scripts.Root(EXAMPLES)
        self.indicators = {name: self.root.indicator(name, period=10) for name in ('SMA', 'EMA')}

    def test_every_example_is_run_here(self):
        self.assertItemsEqual(EXAMPLES, ['SMA', 'EMA', 'Crossover', 'BreakEven', 'Cheap'])

    def test_values_in_a_backtest(self):
        def week_closes(n):
            return {to_date(day).isocalendar()[:2]: close for day, close in zip(DAYS, CLOSES[:n])}

        # A model gets the number of bars so far.
        for expression, model in [
                ('SMA[0]', lambda n: mean(CLOSES[n - 10:n])),
                ('SMA(4, Close * 2)[3]', lambda n: 2 * mean(CLOSES[n - 7:n - 3])),
                ('SMA(3, SMA(20))[0]', lambda n: mean([mean(CLOSES[m - 20:m]) for m in (n, n - 1, n - 2)])),
                ('Week.Close[0]', lambda n: CLOSES[n - 1]),
                ('Week.Close[2]', lambda n: sorted(week_closes(n).items())[-3][1]),
                ('Week.High[0]', lambda n: max(CLOSES[(n - 1) // 5 * 5:n])),
                ('Tickers[-1].T1.Close[0] - Tickers[1].Close[0]', lambda n: 0)]:
            log = self.run_script('if TickerId == 0: log((Date[0], %s))' % expression, CLOSES, OTHER_CLOSES,
                                  names=self.indicators)
            self.assertGreater(len(log), 200, expression)
            # A week whose beginning the run did not keep is refused, not given short.
            for day, value in log:
                self.assertAlmostEqual(value, model(DAYS.index(day) + 1), 9, (expression, day))

    def test_a_persistent_indicator_warms_up_once_in_a_backtest(self):
        log = self.run_script('if TickerId == 0: log((Date[0], EMA(12)[0]))', CLOSES, OTHER_CLOSES,
                              names=self.indicators)
        self.assertGreater(len(log), 250)
        # Its first value comes of the eleven bars before it, and the others go on from there.
        start = DAYS.index(log[0][0]) - 11
        for day, value in log:
            self.assertAlmostEqual(value, exponential_mean(CLOSES[start:DAYS.index(day) + 1], 12), 9, day)

    def test_another_instrument_is_seen_up_to_its_latest_record(self):
        log = self.run_script('if TickerId == 0: log((Tickers[1].Date[0], Tickers[1].Close[0], Date[0]))',
                              CLOSES, OTHER_CLOSES)
        self.assertGreater(len(log), 290)
        for day, close, today in log:
            self.assertEqual(close, OTHER_CLOSES[DAYS.index(day)])
            self.assertIn(DAYS.index(today) - DAYS.index(day), (0, 1))

    def test_crossover(self):
        self.run_script(EXAMPLES['Crossover'], CLOSES, names=self.indicators, needed_period=7)
        cash, held, fills = 100000, 0, []
        for n in range(8, len(CLOSES)):
            rising = mean(CLOSES[n - 3:n]) > mean(CLOSES[n - 8:n])
            if rising != bool(held):
                shares = int(cash / 2 / CLOSES[n - 1]) if rising else -held
                fills.append((DAYS[n], 0, shares, CLOSES[n], 0))
                cash, held = cash - shares * CLOSES[n], held + shares
        self.assertGreater(len(fills), 20)
        self.assertEqual(fills_of(self.simulation), fills)

    def test_break_even(self):
        self.run_script(EXAMPLES['BreakEven'], [50, 50, 51, 52, 51, 54, 51.5])
        self.assertEqual([fill[2:4] for fill in fills_of(self.simulation)], [(100, 52), (-100, 51.5)])

    def test_screener(self):
        screen = self.root.indicator('Cheap')
        chart = lib.NewBarGetter(ONE_DAY, [lib.NewBar(at(FIRST_DAY), *[1] * 9)])
        properties = {'MarketCap': lambda company: company[0], 'Earnings': lambda company: company[1]}
        tags = {key: key for key in properties}
        for company, cheap in ((2e9, 2e8), 1), ((2e9, 1e8), 0), ((1e6,), 0):
            lib.ClearIndicResults()
            with chart, lib.ScreenerKeywords(screen, properties, tags, company, {}):
                self.assertEqual(screen[0], cheap)
