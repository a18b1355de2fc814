"""The worked examples of docs/trading-rules.md that no other test holds."""
import os

import backtests
import price_files
import support
from backtests import DAYS, fills_of, lib


class TradingRulesPageTest(backtests.TestCase):
    def trade(self, prices, script):
        simulation = self.backtest([self.instrument('ACME', prices)], script)
        self.launch(simulation)
        return simulation

    def test_a_bar_that_reaches_both_exits_fills_the_first_of_step_2(self):
        both = (100.0, 110.0, 90.0, 100.0)
        for entry, exit_order, fill in [('enterLong', lib._STP, (-10, 90.0)), ('enterShort', lib._LMT, (10, 90.0))]:
            simulation = self.trade([100.0, 100.0, both, 100.0],
                                    'if Init: %s(PositionSize=10, StopLoss=5, TakeProfit=5)' % entry)
            closing = simulation.GetPositions()[0].Exit
            self.assertEqual((closing.Order.Type, fills_of(simulation)[-1][2:4]), (exit_order, fill), entry)

    def test_excursions_on_bars_take_each_held_bar_and_of_the_last_only_the_exit(self):
        for prices, script, best, worst in [
                ([100.0, (100.0, 130.0, 70.0, 101.0), (101.0, 107.0, 95.0, 102.0), (104.0, 140.0, 60.0, 104.0)],
                 'if Init: enterLong(PositionSize=10)\nif Date[0] == %d: Position.exit()' % DAYS[2], 30, -30),
                ([100.0, (100.0, 110.0, 90.0, 100.0), (100.0, 101.0, 99.0, 100.0), (100.0, 140.0, 60.0, 100.0)],
                 'if Init: limitLong(95, PositionSize=10)\nif Date[0] == %d: Position.exit()' % DAYS[2], 20, 0)]:
            position = self.trade(prices, script).GetPositions()[0]
            self.assertTrue(position.IsClosed)
            self.assertEqual((position.PriceMFE, position.PriceMAE, position.ValueMFE), (best, worst, 10 * best))

    def test_of_two_splits_on_consecutive_days_the_later_is_taken(self):
        days = price_files.weekdays(20120102, 3)
        history = {(day, 0): (1000.0, close, close, close, close, 25.0) for day, close in zip(days, [100, 50, 25])}
        path = os.path.join(self.make_folder(), 'prices.bar')
        with support.captured_output() as output:
            self.assertEqual(lib.WriteAdjustedBinData(path, history, 1), [(days[2], 2, 1)])
        self.assertIn('SMALL SPLIT', output.text)
        self.assertEqual([bar.close for bar in price_files.read_bars(path)], [50.0, 25.0, 25.0])
