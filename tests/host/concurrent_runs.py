"""Backtests that use indicators, exits and measures, and call the test at each step."""
import collections
import random
import sys
import threading
import time

import backtests
import price_files
import script_charts
from host import lib

SOURCES = {'Gap': 'return Average(3)[0] - Ema[0] + (Week.Close[0] - Close[0]) / 4'}
SCRIPT = '''
    step()
    if Position.IsFlat:
        (enterLong if Gap[0] > 0 else enterShort)(PositionSize='10%', TrailingStop=40)
    elif (Close[0] - Slow[0]) * Position.Direction > 20 or Account.NAV % 7 < 1:
        Position.exit()
    '''
CURVES = ['NAV', 'MonthProfit']

Run = collections.namedtuple('Run', 'simulation root names errors')


def spawn(function, *args):
    thread = threading.Thread(target=function, args=args)
    thread.daemon = True
    thread.start()
    return thread


def wait_until(condition):
    while not condition():
        time.sleep(0.001)


def finish(*simulations):
    """Waits for the runs to end by themselves, and for their workers."""
    for simulation in simulations:
        wait_until(simulation.IsDone)
        simulation.Stop()


def results_of(simulation):
    return (simulation.PopLog(), backtests.fills_of(simulation), simulation.GetNAV(),
            [backtests.curve_of(simulation, name) for name in CURVES], simulation.GetDistribution('Profit'),
            simulation.GetResult('Streak'))


def uneven_bars(count, seed):
    """Prices that no double holds exactly, so that even the order of a sum would show in the results."""
    generator = random.Random(seed)
    prices = [sorted(generator.uniform(50, 150) for _ in range(4)) for _ in range(count)]
    return price_files.daily_bars(backtests.FIRST_DAY, [(a, high, low, b) for low, a, b, high in prices])


class TestCase(script_charts.TestCase, backtests.TestCase):
    NUM_DAYS = 150

    def setUp(self):
        super(TestCase, self).setUp()
        self.tickers = [backtests.ticker(self.price_file(uneven_bars(self.NUM_DAYS, seed), 'T%d' % seed))
                        for seed in range(2)]

    def switch_threads_often(self):
        sys.setcheckinterval(3)

    def prepare(self, step=int, **outputs):
        """A `Run` that is ready for its launch."""
        root = self.root(**SOURCES)
        names = dict(step=step, Gap=root.indicator('Gap', period=5, measure=True),
                     Slow=root.indicator('Average', period=12))
        simulation = self.backtest(self.tickers, SCRIPT, names, needed_period=12, commission_rate=0.001)
        root.bind(simulation)
        self.set_output(simulation, **outputs)
        return Run(simulation, root, self.names, self.script_errors)

    def set_output(self, simulation, **outputs):
        profit = lib.CreateNetPL()
        outputs.update(NAV=lib.CreateNAV(simulation), MonthProfit=lib.CreateMonthProfit(simulation),
                       Streak=lib.Max(lib.Num(lib.Consecutive(profit > 0, None)), lib.NoCond()))
        simulation.SetOutput(outputs, {name: (outputs[name], 0) for name in CURVES}, {'Profit': profit})

    def launched(self, step=int, thread=1):
        simulation = self.prepare(step).simulation
        simulation.Launch(thread)
        return simulation

    def assertAsInline(self, *simulations):
        """The runs end with exactly the results of one that ran inline and undisturbed."""
        finish(*simulations)
        inline = results_of(self.launched(thread=0))
        self.assertEqual(inline[0], '')
        self.assertGreater(len(inline[1]), 40)
        for simulation in simulations:
            self.assertEqual(results_of(simulation), inline)
