"""One thread at a time evaluates scripts, and no other sees what it has made current."""
import threading

import backtests
import script_charts
from host import lib
from script_charts import Close, High, Price, mean, random_bars, window


def on_thread(function):
    """Starts `function` on a new thread. Returns a function that waits for its result or error text."""
    results = []

    def run():
        try:
            results.append(function())
        except RuntimeError as error:
            results.append(str(error))

    thread = threading.Thread(target=run)
    thread.start()
    return lambda: (thread.join(), results[0])[1]


class SeriesThreadTest(script_charts.TestCase, backtests.TestCase):
    def test_another_thread_sees_no_getter_no_price_and_no_dry_run(self):
        chart, average = self.chart(random_bars(9)), self.root().indicator('Average', period=2)
        seen = []
        reads = [lambda: Price[0], lambda: average[0:2], lambda: lib.PyPushGetter(1, 1), lambda: len(Close),
                 lib.GetCurrentBarGetter, chart.__exit__]
        self.calls.append(lambda: seen.append([on_thread(read)() for read in reads]))
        with chart:
            self.root(Spawns='calls[0](); return 1').indicator('Spawns', High, 3, measure=True)[0]
        self.assertEqual(seen, [['pCurGetter'] * 3 + [0, None, '__exit__ without a matching __enter__']] * 3)

    def test_charts_and_dry_runs_take_turns(self):
        def evaluate(bars, chart):
            root = self.root()
            for period in range(1, 40):
                indicator = root.indicator('Average', period=period, measure=True)
                self.assertEqual(lib.GetNeededPeriod(indicator), period)
                with chart:
                    self.assertEqual(indicator[0:50][-1], mean([bar.close for bar in bars[51 - period:51]]))
            return True

        charts = [(bars, self.chart(bars)) for bars in [random_bars(100, seed) for seed in range(3)]]
        waits = [on_thread(lambda args=args: evaluate(*args)) for args in charts]
        self.assertEqual([wait() for wait in waits], [True] * 3)

    def test_a_run_launched_inside_an_indicator_starts_clean(self):
        own, other = random_bars(9), random_bars(3, seed=2)
        seen = []
        simulation = self.backtest([backtests.ticker(self.price_file(other))],
                                   'seen.append((Price[0], len(Price)))', {'seen': seen})
        self.calls.append(lambda: self.launch(simulation))
        with self.chart(own), window(2):
            value = self.root(Launches='calls[0](); return Price[0]').indicator('Launches', High, 4)[0]
        self.assertEqual((value, seen), (own[6].high, [(bar.close, 0) for bar in other]))

    def test_a_run_launched_inside_a_dry_run_reads_its_own_bars(self):
        bars, seen = random_bars(3), []
        tickers = [backtests.ticker(self.price_file(bars))]
        self.calls.append(lambda: self.launch(self.backtest(tickers, 'log(Close[0])', {'log': seen.append})))
        indicator = self.root(Launches='calls[0](); return Close[6]').indicator('Launches', measure=True)
        self.assertEqual((lib.GetNeededPeriod(indicator), seen), (7, [bar.close for bar in bars] * 2))

    def test_the_host_reads_a_running_backtest_through_a_kept_meta_attribute(self):
        bars, started = random_bars(2500), threading.Event()
        simulation = self.backtest([backtests.ticker(self.price_file(bars))], 'Close[0:2]; started.set()',
                                   {'started': started})
        simulation.SetOutput({}, {}, {})
        simulation.Launch(1)
        started.wait()
        dates, days = self.names['Day'].Date, [bar.day for bar in bars]
        while not simulation.IsDone():
            newer, older = dates[0:2]
            self.assertEqual(days.index(newer), days.index(older) + 1)
        self.assertEqual(dates[0], days[-1])
