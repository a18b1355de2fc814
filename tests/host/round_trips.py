"""Simulations whose closed positions have given profits."""
import backtests
from backtests import DAYS, new_trade


class TestCase(backtests.TestCase):
    def replay(self, profits, shorts=(), per_day=1):
        """A portfolio simulation that opens and closes a position for each profit. `shorts` holds indices."""
        trades = []
        for index, profit in enumerate(profits):
            day, shares = DAYS[index // per_day], -1 if index in shorts else 1
            trades += [new_trade(day, 0, shares, 100.0), new_trade(day, 0, -shares, 100.0 + shares * profit)]
        ticker = self.instrument('ACME', [100.0] * (len(profits) // per_day + 1))
        return backtests.new_portfolio_simulation(tickers=[ticker], trades=trades)

    def results(self, profits, *measures, **options):
        simulation = self.replay(profits, **options)
        self.launch(simulation, {str(index): measure for index, measure in enumerate(measures)})
        return [simulation.GetResult(str(index)) for index in xrange(len(measures))]
