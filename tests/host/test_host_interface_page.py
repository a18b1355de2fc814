"""Runs the examples of docs/host-interface.md."""
import time

import backtests
from host import lib, scripts
from support import captured_output, examples_of


class HostInterfacePageTest(backtests.TestCase):
    def setUp(self):
        self.loading, self.chart, self.simulation = examples_of('docs/host-interface.md')
        self.rising = self.instrument('ACME', [10.0 + day for day in range(120)])

    @staticmethod
    def run_example(code, **names):
        names['lib'] = lib
        exec(code, names)
        return names

    def test_loading(self):
        with captured_output() as output:
            self.run_example(self.loading)
        self.assertEqual(output.text, self.loading.partition('# ')[2])

    def test_indicator_on_a_chart(self):
        names = self.run_example(
            self.chart, path=self.rising[0], one_day=backtests.ONE_DAY, sessions=backtests.SESSIONS,
            begin=backtests.at(backtests.DAYS[0]), end=backtests.at(backtests.DAYS[119]),
            indicator=scripts.Root({'Double': 'return 2 * Close[0]'}).indicator('Double'))
        self.assertEqual(names['newest_first'], range(258, 58, -2))

    def test_backtest(self):
        with captured_output():
            simulation = self.run_example(
                self.simulation, FirstDay=backtests.FIRST_DAY, LastDay=backtests.DAYS[2], InitialCash=500,
                MaxLeverage=1, Tickers=[self.rising], CurrencyRates=[1], Fun=None, OnCodeError=None,
                TimeFrame=0, PositionSize='', StopLoss='', TrailingStop='', TakeProfit='', MaxPositions=0,
                MarginCall=0, FixedCommission=0, CommissionRate=0, tag=7)['simulation']
            while not simulation.IsDone():
                time.sleep(0.001)
            simulation.Stop()
        self.assertEqual(backtests.curve_of(simulation, 'NAV'), [(day, 500) for day in backtests.DAYS[:3]])
