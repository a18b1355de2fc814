"""Simulations in a line or two.

    class MyTest(backtests.TestCase):
        def test_buys_at_the_next_open(self):
            simulation = self.backtest([self.instrument('ACME', [10.0, 11.0, 12.0])], 'enterLong()')
            self.launch(simulation, {'NAV': lib.CreateNAV(simulation)})
"""
import collections

import price_files
import support
from host import lib, scripts

FIRST_DAY = 20100104  # A Monday.
DAYS = price_files.weekdays(FIRST_DAY, 1000)
CASH = 100000
ONE_DAY = 0x30001
SESSIONS = lib.NewTime(FIRST_DAY, 0, None).Range

_MARKET = [('first_day', FIRST_DAY), ('last_day', 20191231), ('cash', CASH), ('leverage', 1), ('tickers', []),
           ('rates', [1.0])]
_COSTS = [('margin_call', 0.0), ('fixed_commission', 0.0), ('commission_rate', 0.0)]
_STRATEGY = [('function', None), ('on_error', None), ('time_frame', ONE_DAY), ('position_size', '1000'),
             ('stop_loss', ''), ('trailing_stop', ''), ('take_profit', ''), ('max_positions', 1000)]
_RECORDS = [('trades', []), ('dividends', []), ('transactions', [])]


def _arguments(defaults, options):
    return collections.OrderedDict(defaults, **options).values()


def new_backtest(**options):
    """`NewBacktest` by keywords, each with a default."""
    return lib.NewBacktest(*_arguments(_MARKET + _STRATEGY + _COSTS, options))


def new_portfolio_simulation(**options):
    """`NewPortfolioSimulation` by keywords, each with a default."""
    return lib.NewPortfolioSimulation(*_arguments(_MARKET + _RECORDS + _COSTS, options))


def ticker(path, currency=0):
    return path, SESSIONS, currency, None


def at(day, second=0):
    return lib.NewTime(day, second, None)


def new_trade(day, ticker_id, shares, price, commission=0.0, rate=1.0):
    """A recorded fill; `shares` is negative for a sale."""
    return lib.NewTrade(at(day), ticker_id, lib._MKT, cmp(shares, 0), abs(shares), at(day),
                        0.0, price, 0.0, commission, rate, 0.0)


def trades_of(simulation):
    """Every trade once, in order of time and instrument. Those of one instrument and time keep their order."""
    trades = collections.OrderedDict(
        (trade.Id, trade) for position in simulation.GetPositions() for trade in position.Trades)
    return sorted(trades.values(), key=lambda trade: (trade.FillTime, trade.Ticker))


def fills_of(simulation):
    """The trades as (day, instrument, shares, price, commission); the shares are negative for a sale."""
    return [(trade.FillTime.Day, trade.Ticker, trade.Direction * trade.NumShares, trade.FillPrice,
             trade.Commission) for trade in trades_of(simulation)]


def curve_of(simulation, name):
    """An evolution curve as [(day, value)]."""
    return [(time.Day, value) for time, value in simulation.GetEvolution(name)[0]]


class TestCase(support.TestCase):
    """`names` is the namespace of the latest script, and `script_errors` what the error callbacks got."""

    def instrument(self, name, prices, first_day=FIRST_DAY, currency=0):
        """An instrument with one bar per weekday. A price is (open, high, low, close), or one number."""
        path = price_files.instrument_path(self.make_folder(), name)
        return ticker(price_files.write_bars(path, price_files.daily_bars(first_day, prices)), currency)

    def backtest(self, tickers, script=None, names=(), needed_period=None, **options):
        """A backtest of a script's text. The script sees `names`, its `Simulation` and the four entries."""
        if script is None:
            return new_backtest(tickers=tickers, **options)
        function = scripts.compile_script(script, dict(names))
        self.names, self.script_errors = function.CodeDict, []
        if needed_period is not None:
            function.NeededPeriod = needed_period
        options.setdefault('on_error', self.script_errors.append)
        simulation = new_backtest(tickers=tickers, function=function, **options)
        self.names.update(Simulation=simulation, enterLong=simulation.EnterLong,
                          enterShort=simulation.EnterShort, limitLong=simulation.LimitLong,
                          limitShort=simulation.LimitShort)
        self.addCleanup(simulation.Clear)
        return simulation

    def launch(self, simulation, outputs=(), evolutions=(), distributions=(), error=''):
        """Runs inline, expects `error` in the log, and returns what the run printed."""
        simulation.SetOutput(dict(outputs), dict(evolutions), dict(distributions))
        with support.captured_output() as output:
            simulation.Launch(0)
        if error is not None:
            self.assertEqual((simulation.PopLog(), simulation.HasError()), (error, bool(error)), vars(output))
        return output
