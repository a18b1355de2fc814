"""Every attribute of a position, against figures worked out by hand."""
import backtests
from backtests import DAYS, new_trade


class PositionTypeTest(backtests.TestCase):
    def test_a_position_that_was_extended_and_reduced_outlives_its_simulation(self):
        trades = [new_trade(DAYS[0], 0, 100, 50.0, 5.0), new_trade(DAYS[2], 0, 100, 54.0, 5.0),
                  new_trade(DAYS[3], 0, -50, 56.0, 5.0)]
        simulation = backtests.new_portfolio_simulation(
            tickers=[self.instrument('ACME', [50.0, 48.0, 54.0, 56.0, 55.0])], trades=trades)
        self.launch(simulation)
        position, = simulation.GetPositions()
        simulation.Clear()

        # 200 shares at 52 on average; 50 of them sold with a gain of 4, and 150 held with a gain of 3.
        expected = dict(
            Ticker=0, Direction=1, NumShares=150, IsClosed=0, Commission=15.0,
            AverageEntryPrice=52.0, AverageEntryValue=7800.0,
            LastPrice=55.0, LastTime=backtests.at(DAYS[4]), TimeLength=4 * 86400, MarketValue=8250.0,
            PriceGain=3.0, PctChange=10.0,
            RawRealizedPL=200.0, UnrealizedPL=450.0, RawTotalPL=650.0, NetTotalPL=635.0,
            RawPctTotalPL=65000.0 / 7800, NetPctTotalPL=63500.0 / 7800,
            RawAccountPctTotalPL=0.65, NetAccountPctTotalPL=0.635,
            PriceMFE=6.0, PriceMAE=-2.0, PctMFE=12.0, PctMAE=-4.0, ValueMFE=1200.0, ValueMAE=-200.0)
        for name, value in expected.items():
            self.assertSame(getattr(position, name), value, name)

        del position.Trades[:]
        self.assertEqual([trade.Id for trade in position.Trades], [trade.Id for trade in trades])
        self.assertEqual((position.Entry.Id, position.Exit.Id), (trades[0].Id, trades[2].Id))

    def test_percentages_of_the_account_are_in_the_account_currency(self):
        # 1,000 shares from 10 to 12, with a commission of 5 a fill: a gain of 2,000 less 5 or 10 in the
        # instrument's currency, which is worth `rate` of the account's. The balance at entry is 100,000.
        for rate in 2.0, 0.5, 1.0:
            for trades, commission in [([(1000, 10.0), (-1000, 12.0)], 10), ([(1000, 10.0)], 5)]:
                simulation = backtests.new_portfolio_simulation(
                    tickers=[self.instrument('ACME', [10.0, 11.0, 12.0, 12.0])], rates=[rate],
                    trades=[new_trade(DAYS[2 * i], 0, shares, price, 5.0, rate)
                            for i, (shares, price) in enumerate(trades)])
                self.launch(simulation)
                position, = simulation.GetPositions()
                self.assertAlmostEqual(position.RawAccountPctTotalPL, 2000 * rate / 1000, 12, (rate, trades))
                self.assertAlmostEqual(position.NetAccountPctTotalPL, (2000 - commission) * rate / 1000, 12,
                                       (rate, trades))
                simulation.Clear()
