"""Entering positions from a strategy script, and the objects through which it sees its run."""
import math

from backtests import DAYS, FIRST_DAY
from host import lib
from price_files import Tick
from strategies import StrategyCase

NO_SIZE = 'no position size was given: sizes are given as PositionSize=, and the default is empty'
SIZE = ('; it takes a number of shares, or a text of money or percent of up to 31 digits, such as "1000", "1000$" or '
        '"2%"')
DISTANCE = '; it takes a price distance as a number, or a text of up to 31 digits, such as "0.5", "200$" or "2%"'
KEYWORDS = ': an entry takes PositionSize, StopLoss, TrailingStop and TakeProfit'


class Entries(StrategyCase):
    def enter(self, call, data=(50,), **options):
        """Makes the call at the only bar, with 100,000 in cash; logs what it raises."""
        return self.run_script('try:\n  %s\nexcept Exception as error:\n  log(error)' % call, data, **options)

    def orders(self):
        simulation = self.simulation
        return [(order.Type, order.Direction * order.NumShares, order.Price1,
                 simulation.GetOpenOrderSL(order), simulation.GetOpenOrderTS(order),
                 simulation.GetOpenOrderTP(order))
                for order in simulation.GetOpenOrders()]

    def test_keywords_and_defaults_make_the_order(self):
        defaults = dict(position_size='2%', stop_loss='1', trailing_stop='0%', take_profit='10%')
        for call, order in [
                ('enterLong()', (0, 40, 0, 1, 0, 5)),
                ('enterShort(3, PositionSize=1000.9, StopLoss=0)', (0, -1000, 0, 0, 0, 5)),
                ('enterLong(PositionSize="1049", StopLoss=u"0.29", TakeProfit="")', (0, 20, 0, 0.29, 0, 0)),
                ('enterLong(PositionSize=200L, TrailingStop="500$", TakeProfit=1.2345)',
                 (0, 200, 0, 1, 2.5, 1.2345)),
                ('limitLong(25, PositionSize="1000$")', (1, 20, 25, 1, 0, 5)),
                ('limitShort(60.5)', (1, -40, 60.5, 1, 0, 5)),
                ('limitLong(0)', (0, 40, 0, 1, 0, 5))]:
            self.enter(call, **defaults)
            self.assertEqual((self.log, self.orders()), ([], [order]), call)

    def test_size_is_taken_at_the_entry_side_and_distance_at_the_exit_side(self):
        ticks = [Tick(20091231, 0, 4000, 5000), Tick(FIRST_DAY, 0, 4000, 5000)]
        self.enter('enterLong(), enterShort()', ticks, position_size='1000', stop_loss='10%')
        self.assertEqual(self.orders(), [(0, 20, 0, 4, 0, 0), (0, -25, 0, 5, 0, 0)])

    def test_a_percentage_follows_the_net_asset_value(self):
        self.run_script('''
            if TickerId == 0 or Close[0] == 25:
                enterLong(PositionSize=1000 if TickerId == 0 else "10%")
            ''', [50, 50, 100, 100], [20, 20, 20, 25])
        self.assertEqual(self.orders(), [(0, 150000 / 10 / 25, 0, 0, 0, 0)])

    def test_bad_values_raise_and_send_nothing(self):
        order, null = lib.GetCOrderError(), lib.GetCNullOrderError()
        self.assertEqual((order.__bases__, null.__bases__), ((Exception,), (Exception,)))
        for call, kind, text, printed in [
                ('enterLong(PositionSize=-1e300)', order, 'negative PositionSize', 'Order error\n'),
                ('enterLong(StopLoss=-1)', order, 'negative StopLoss', 'Order error\n'),
                ('enterLong(TrailingStop=-1)', order, 'negative TrailingStop', 'Order error\n'),
                ('enterLong(TakeProfit=-1)', order, 'negative TakeProfit', 'Order error\n'),
                # A value that is no size or distance is named with its keyword and what that takes.
                ('enterLong(TakeProfit=None)', order, 'bad value for TakeProfit: None' + DISTANCE, 'Order error\n'),
                ('enterLong(TakeProfit=[1])', order, 'bad value for TakeProfit: a value of type list' + DISTANCE, 'Order error\n'),
                ('enterLong(StopLoss=float("inf"))', order, 'bad value for StopLoss: inf' + DISTANCE,
                 'Order error\n'),
                ('enterLong(TakeProfit=10 ** 400)', order, 'bad value for TakeProfit: 1%s...%s' % ('0' * 56, DISTANCE),
                 'Order error\n'),
                ('enterLong(PositionSize=float("nan"))', order, 'bad value for PositionSize: nan' + SIZE,
                 'Order error\n'),
                ('enterLong(PositionSize=float("inf"))', order, 'bad value for PositionSize: inf' + SIZE,
                 'Order error\n'),
                ('enterLong(PositionSize=-float("inf"))', order, 'bad value for PositionSize: -inf' + SIZE,
                 'Order error\n'),
                ('enterLong(PositionSize=10 ** 400)', order, 'bad value for PositionSize: 1%s...%s' % ('0' * 56, SIZE),
                 'Order error\n'),
                ('enterLong(StopLoss="0.004")', null, 'null StopLoss', 'Null order error: null StopLoss\n'),
                ('limitLong(None)', order, 'bad value for limit: None; it takes a price as a number', ''),
                ('limitLong(float("nan"))', order, 'bad value for limit: nan; it takes a price as a number', ''),
                ('limitLong("99")', order, 'bad value for limit: "99"; it takes a price as a number', ''),
                ('limitLong(u"99")', TypeError, "bad value for limit: u'99'; it takes a price as a number", ''),
                ('limitLong(1, 2)', TypeError, 'a limit entry takes exactly 1 positional argument', ''),
                ('enterLong(StopLoss=u"\\xa5")', TypeError, "bad value for StopLoss: u'\\xa5'" + DISTANCE, ''),
                # A text is a number and its unit, nothing more. One that is no number is named.
                ('enterLong(PositionSize="abc")', order, 'bad value for PositionSize: "abc"' + SIZE, 'Order error\n'),
                ('enterLong(PositionSize="10 shares")', order, 'bad value for PositionSize: "10 shares"' + SIZE,
                 'Order error\n'),
                ('enterLong(PositionSize="%")', order, 'bad value for PositionSize: "%"' + SIZE, 'Order error\n'),
                ('enterLong(PositionSize="%s")' % ('1' * 32), order, 'bad value for PositionSize: "%s"%s'
                 % ('1' * 32, SIZE), 'Order error\n'),
                ('enterLong(StopLoss="%s%%")' % ('1' * 32), order, 'bad value for StopLoss: "%s%%"%s'
                 % ('1' * 32, DISTANCE), 'Order error\n'),
                ('enterLong(StopLoss="1e3")', order, 'bad value for StopLoss: "1e3"' + DISTANCE, 'Order error\n'),
                ('enterLong(TakeProfit="-5")', order, 'bad value for TakeProfit: "-5"' + DISTANCE, 'Order error\n'),
                ('enterLong(TrailingStop="1.2.3%")', order, 'bad value for TrailingStop: "1.2.3%"' + DISTANCE,
                 'Order error\n'),
                # The default size, 1000, is not blank.
                ('enterLong(PositionSize=" ")', RuntimeError, 'no position size was given: PositionSize is blank',
                 '')]:
            self.enter(call)
            self.assertEqual([(type(error), error.message) for error in self.log], [(kind, text)], call)
            self.assertEqual((self.printed.errors, self.orders()), (printed, []), call)
        self.enter('enterLong()', position_size='')
        self.assertEqual([(type(error), error.message) for error in self.log], [(RuntimeError, NO_SIZE)])
        # Blank texts ask for no exit, and a unit may stand apart from its number.
        self.enter('enterLong(PositionSize=" 1000 $ ", StopLoss=" ", TakeProfit="10 % ")')
        self.assertEqual((self.log, self.orders()), ([], [(0, 20, 0, 0, 0, 5)]))

    def test_a_keyword_that_no_entry_takes_is_refused_by_name(self):
        order = lib.GetCOrderError()
        for call, name in [('enterLong(PositionSize=100, Stoploss="5%")', 'Stoploss'),
                           ('enterShort(stop_loss=0.05)', 'stop_loss'),
                           ('limitLong(40, PositionSize=10, takeprofit=1)', 'takeprofit'),
                           ('limitShort(60, **{"Trailing Stop": 1, "TrailingStop": 2})', 'Trailing Stop'),
                           ('enterLong(**{u"Size": 10})', 'Size')]:
            self.enter(call)
            self.assertEqual([(type(error), error.message) for error in self.log],
                             [(order, 'unknown keyword ' + name + KEYWORDS)], call)
            self.assertEqual((self.printed.errors, self.orders()), ('Order error\n', []), call)
        # Even where no order could be sent; a known keyword may come as unicode.
        self.run_script('''
            try:
                enterLong(**{u"PositionSize": 10, "StopLoss": 5})
                enterLong(PositionSize=10, Stoploss=5)
            except Exception as error:
                log(error.message)
            ''', [50, 50])
        self.assertEqual(self.log, ['unknown keyword Stoploss' + KEYWORDS] * 2)
        self.assertEqual(([position.NumShares for position in self.simulation.GetPositions()],
                          [order.Price1 for order in self.simulation.GetOpenOrders()]), ([10], [45]))

    def test_a_key_that_is_no_name_runs_no_code_of_its_own(self):
        # Its comparison would run while the keywords are looked through, and may change them.
        self.enter('''class Key(object):
    def __hash__(self):
      return 1
    def __eq__(self, other):
      keywords.clear()
      return False
  keywords = {Key(): 1, "PositionSize": 10}
  enterLong(**keywords)''')
        self.assertEqual([(type(error), error.message) for error in self.log],
                         [(lib.GetCOrderError(), 'unknown keyword a value of type Key' + KEYWORDS)])
        self.assertEqual(self.orders(), [])

    def test_positional_arguments_are_not_read(self):
        self.enter('enterLong(100, "5%")', position_size='1000')
        self.assertEqual((self.log, self.orders()), ([], [(0, 20, 0, 0, 0, 0)]))
        # Without a default size, a size given so is missed, and the message says how to give one.
        self.enter('enterLong(100)', position_size='')
        self.assertEqual([(type(error), error.message) for error in self.log], [(RuntimeError, NO_SIZE)])
        self.assertEqual(self.orders(), [])

    def test_sizes_that_cannot_be_bought_are_only_reported(self):
        for arguments, line in [('PositionSize=2001', 'Not enough cash: 100050 < 100000\n'),
                                ('PositionSize="49", StopLoss="100$"', 'Null NumShares\n'),
                                ('PositionSize=2147483647', 'PositionSize overflow\n'),
                                ('PositionSize=10 ** 30', 'PositionSize overflow\n')]:
            self.enter('enterLong(%s)' % arguments)
            self.assertEqual((self.log, self.orders()), ([], []))
            self.assertIn(line, self.printed.text)
        self.enter('enterLong(PositionSize=2000)')
        self.assertEqual(len(self.orders()), 1)

    def test_money_is_the_accounts_and_a_price_goes_through_the_rate(self):
        # A share at 50 costs 100 of the account's money at a rate of 2, and 25 at a rate of 0.5.
        for rate, call, order in [
                (2.0, 'enterLong(PositionSize="2%")', (0, 20, 0, 0, 0, 0)),
                (0.5, 'enterLong(PositionSize="2%")', (0, 80, 0, 0, 0, 0)),
                (2.0, 'enterShort(PositionSize="1000", StopLoss="400$")', (0, -10, 0, 20, 0, 0)),
                (0.5, 'limitLong(40, PositionSize="1000$", TakeProfit="400$")', (1, 40, 40, 0, 0, 20)),
                (2.0, 'enterLong(PositionSize=1000)', (0, 1000, 0, 0, 0, 0))]:
            self.enter(call, rates=[rate])
            self.assertEqual((self.log, self.orders()), ([], [order]), (rate, call))
        for rate, shares, line in [(2.0, 1001, 'Not enough cash: 100100 < 100000\n'),
                                   (0.5, 4001, 'Not enough cash: 100025 < 100000\n')]:
            self.enter('enterLong(PositionSize=%d)' % shares, rates=[rate])
            self.assertEqual(self.orders(), [])
            self.assertIn(line, self.printed.text)

    def test_one_position_per_instrument_and_no_more_than_the_maximum(self):
        script = 'if TickerId == 0 or Close[0] == 22: enterLong(PositionSize=10)'
        for maximum, shares in (0, []), (1, [10]), (2, [10, 10]):
            self.run_script(script, [10] * 4, [20, 20, 22, 22], max_positions=maximum)
            self.assertEqual([position.NumShares for position in self.simulation.GetPositions()], shares)

    def test_orders_waiting_to_open_take_places_too(self):
        for case, script, data, maximum, held in [
                ('two in one bar', 'enterLong(PositionSize=10)', ([10] * 3, [20] * 3), 1, [(0, 10)]),
                ('the same one twice', 'enterLong(PositionSize=10)\nenterLong(PositionSize=5)',
                 ([10] * 3, [20] * 3), 1, [(0, 15)]),
                ('a waiting limit', 'limitLong(5) if TickerId == 0 else enterLong(PositionSize=10)',
                 ([10] * 3, [20] * 3), 1, []),
                ('one of two places', 'enterLong(PositionSize=10)', ([10] * 3, [20] * 3, [30] * 3), 2,
                 [(0, 10), (1, 10)]),
                ('an entry refused at its fill', 'enterLong(PositionSize=1000)', ([50, 200, 200, 200], [10] * 4), 1,
                 [(1, 1000)])]:
            self.run_script(script, *data, max_positions=maximum)
            self.assertEqual([(position.Ticker, position.NumShares) for position in self.simulation.GetPositions()],
                             held, case)

    def test_a_crossover_never_holds_more_than_the_maximum(self):
        prices = [[round(50 + 10 * math.sin(day / (3.0 + ticker)), 2) for day in range(300)] for ticker in range(3)]
        self.run_script('''
            if average(Close[0:3]) > average(Close[0:8]):
                enterLong(PositionSize=100)
            elif Position.IsLong:
                Position.exit()
            ''', *prices, max_positions=2, needed_period=8)
        positions = self.simulation.GetPositions()
        self.assertGreater(len(positions), 20)
        for position in positions:
            opened = position.Trades[0].FillTime
            held = [other for other in positions
                    if other.Trades[0].FillTime <= opened and (other.NumShares or other.Trades[-1].FillTime > opened)]
            self.assertLessEqual(len(held), 2, opened)

    def test_no_entry_outside_a_step(self):
        self.assertRefused(RuntimeError, 'pGetter', self.prepare('pass', [10]).EnterLong)

    def test_the_host_can_see_how_a_text_is_read(self):
        self.assertEqual(repr(lib.PyStr2PriceLevel('2%')), '(3, 2.0)')
        self.assertRefused(RuntimeError, 'Str', lib.PyStr2PriceLevel, None)


class Positions(StrategyCase):
    def test_properties_with_and_without_a_position(self):
        # Short 100 at 50, 100 more at 46, 50 covered at 44; each fill costs 2.
        expected = dict(
            NumShares=150, Direction=-1, TickerId=0, IsFlat=0, IsShort=1, IsLong=0, TimeLength=2 * 86400,
            EntryPrice=50.0, AverageEntryPrice=48.0, AverageEntryValue=7200.0, LastPrice=45.0,
            MarketValue=6750.0, PriceGain=3.0, UnrealizedPL=450.0, RawRealizedPL=200.0, RawTotalPL=650.0,
            Commission=6.0, NetTotalPL=644.0, PctChange=-10.0, PriceMFE=7.0, PriceMAE=-1.0, PctMFE=14.0,
            PctMAE=-2.0, ValueMFE=1200.0, ValueMAE=-100.0, StopLoss=55.0, TakeProfit=30.0)
        self.run_script('''
            log(Position)
            enterShort(PositionSize=100, StopLoss=5, TakeProfit=20)
            if Position.Trades:
                Position.setNumShares(200 if len(Position.Trades) == 1 else 150)
            ''', [50, (50, 51, 50, 50), 46, (44, 45, 43, 45)], fixed_commission=2)
        flat, held = self.log[:2]
        without = dict({name: type(value)() for name, value in expected.items()}, TickerId=-1, IsFlat=1)
        for position, values in (held, expected), (flat, without):
            for name, value in values.items():
                self.assertEqual((name, repr(getattr(position, name))), (name, repr(value)))
        self.assertEqual(([trade.FillPrice for trade in held.Trades], flat.Trades), ([50, 46, 44], []))

    def test_levels_can_be_set_and_moved(self):
        self.run_script('''
            if Init:
                enterLong(PositionSize=10)
            elif Position.IsLong:
                Position.setStopLoss(Close[0] - 2)
                Position.setTakeProfit(70)
                log((Position.StopLoss, Position.TakeProfit))
            ''', [50, 50, 55, 52, 40])
        self.assertEqual(self.log, [(48, 70), (53, 70)])
        self.assertEqual([position.LastPrice for position in self.simulation.GetPositions()], [52])

    def test_an_exit_that_a_stop_forestalls_opens_nothing(self):
        for call in 'exit()', 'setNumShares(0)':
            for last in 50, 40:
                self.run_script('enterLong(StopLoss=5) if Init else Position.IsFlat or Position.' + call,
                                      [50, 50, last, last])
                self.assertEqual([position.NumShares for position in self.simulation.GetPositions()], [0])

    def test_refusals_change_nothing(self):
        self.run_script('log(Position)\nif Init: enterLong(PositionSize=10, StopLoss=5)', [50, 50])
        position = self.log[1]
        order = lib.GetCOrderError()
        level = ' takes a price of 0 or more as a number, not '
        shares = 'setNumShares takes a whole number of shares, not '
        for error, text, method, value in [
                (TypeError, 'setStopLoss' + level + '"5%"', 'setStopLoss', '5%'),
                (TypeError, 'setTakeProfit' + level + '"5"', 'setTakeProfit', '5'),
                (TypeError, 'setStopLoss' + level + 'None', 'setStopLoss', None),
                (TypeError, 'setTakeProfit' + level + 'a value of type list', 'setTakeProfit', [45]),
                # What is no finite number is refused as an entry's distance is.
                (order, 'setStopLoss' + level + 'nan', 'setStopLoss', float('nan')),
                (order, 'setStopLoss' + level + '-inf', 'setStopLoss', -float('inf')),
                (order, 'setStopLoss' + level + '-1' + '0' * 55 + '...', 'setStopLoss', -10 ** 400),
                (order, 'setStopLoss' + level + '1' + '0' * 56 + '...', 'setStopLoss', 10 ** 400),
                (order, 'setTakeProfit' + level + '1' + '0' * 56 + '...', 'setTakeProfit', 10 ** 400),
                (order, 'setTakeProfit' + level + 'inf', 'setTakeProfit', float('inf')),
                (RuntimeError, 'StopLoss < 0', 'setStopLoss', -1),
                (RuntimeError, 'TakeProfit < 0', 'setTakeProfit', -1),
                (RuntimeError, 'PositionSize < 0', 'setNumShares', -1),
                (RuntimeError, 'PositionSize overflow', 'setNumShares', 2 ** 31 - 1),
                (RuntimeError, 'PositionSize overflow', 'setNumShares', 2 ** 32 + 5),
                (RuntimeError, 'PositionSize overflow', 'setNumShares', 2 ** 64 + 5),
                (RuntimeError, 'PositionSize < 0', 'setNumShares', -2 ** 64),
                (TypeError, shares + '5.0', 'setNumShares', 5.0),
                (TypeError, shares + '"5"', 'setNumShares', '5'),
                (TypeError, shares + 'None', 'setNumShares', None)]:
            self.assertRefused(error, text, getattr(position, method), value)
        # The methods take no keywords, and say so.
        self.assertRefused(TypeError, 'setStopLoss() takes no keyword arguments', position.setStopLoss, StopLoss=5)
        position.setNumShares(10)
        position.setTakeProfit(0)
        self.assertEqual([order.Price1 for order in self.simulation.GetOpenOrders()], [45])
        position.exit()
        self.assertRefused(RuntimeError, 'position already exited', position.exit)

    def test_a_flat_or_closed_position_takes_no_orders(self):
        self.run_script('log(Position)\nif Init: enterLong(StopLoss=5)', [50, 50, 40])
        for position in self.log:
            for method in position.exit, position.setNumShares, position.setStopLoss, position.setTakeProfit:
                self.assertRefused(RuntimeError, 'no position', method, 5)

    def test_kept_objects_outlive_their_run(self):
        self.run_script('log((Position, Tickers))\nenterLong(PositionSize=10)', [50, 51])
        position, tickers = self.log[-1]
        self.simulation.Clear()
        self.names.clear()
        self.assertEqual((position.NumShares, position.LastPrice, len(tickers)), (10, 51, 1))
        self.assertRefused(RuntimeError, 'R', position.exit)
        self.assertEqual(tickers[0].Close[0], 51)


class TradingRules(StrategyCase):
    def exits(self):
        return [(trade.FillTime.Day, trade.FillPrice) for position in self.simulation.GetPositions()
                for trade in position.Trades[1:]]

    def test_a_market_entry_is_first_tested_on_the_next_record_and_a_limit_entry_on_its_own(self):
        bars = [50, (50, 52, 40, 51), (51, 52, 44, 50)]
        # Ticks at 50, then two with a spread of 4, below or above.
        start = [Tick(20091231, 0, 5000, 5000), Tick(DAYS[0], 0, 5000, 5000)]
        falling = start + [Tick(DAYS[1], second, 4000, 4400) for second in (0, 10)]
        rising = start + [Tick(DAYS[1], second, 5600, 6000) for second in (0, 10)]
        for entry, data, exit in [
                ('enterLong(PositionSize=10, StopLoss=5)', bars, (DAYS[2], 0, 44)),
                ('enterLong(PositionSize=10, StopLoss=2)', falling, (DAYS[1], 10, 40)),
                # A buy limit fills at the low, before the sell limits are tested at the high.
                ('limitLong(45, PositionSize=10, TakeProfit=5)', bars, (DAYS[1], 0, 52)),
                ('limitShort(51, PositionSize=10, TakeProfit=5)', bars, (DAYS[2], 0, 44)),
                # A stop nearer than the spread: the fill is at one side, the stop tested at the other.
                ('limitLong(45, PositionSize=10, StopLoss=2)', falling, (DAYS[1], 0, 40)),
                ('limitShort(55, PositionSize=10, StopLoss=2)', rising, (DAYS[1], 0, 60))]:
            self.run_script('if Init: ' + entry, data)
            self.assertEqual([(trade.FillTime.Day, trade.FillTime.Second, trade.FillPrice)
                              for position in self.simulation.GetPositions() for trade in position.Trades[1:]],
                             [exit], entry)

    def test_on_bars_a_triggered_stop_fills_before_a_waiting_market_exit(self):
        self.run_script('''
            if Init:
                enterLong(PositionSize=10, StopLoss=5)
            elif Position.IsLong:
                Position.exit()
            ''', [50, 50, (48, 49, 40, 45), 45])
        self.assertEqual((self.exits(), self.simulation.GetOpenOrders()), ([(DAYS[2], 40)], []))

    def test_each_instrument_counts_its_own_bars_after_a_missing_one(self):
        late = self.instrument('LATE', [20] * 8, first_day=DAYS[7])
        early = self.instrument('EARLY', [10] * 15)
        self.log = []
        self.launch(self.backtest([late, early], 'log((TickerId, Date[0]))\nClose[6]', dict(log=self.log.append)))
        # Bar 6 is missing at the first call, so each instrument waits until it has six bars before its current one.
        self.assertItemsEqual(self.log, [(1, DAYS[0])] + [(1, day) for day in DAYS[6:15]] +
                              [(0, DAYS[13]), (0, DAYS[14])])

    def test_a_short_position_is_marked_at_the_ask_but_adds_its_gain_to_the_net_asset_value(self):
        ticks = [Tick(day, 0, 5000, 5050) for day in (20091231, DAYS[0], DAYS[1])] + [Tick(DAYS[2], 0, 4450, 4500)]
        self.run_script('enterShort(PositionSize=100)\nlog((Position.MarketValue, Simulation.GetNAV()))', ticks)
        # Short 100 at the bid of 50, marked at the ask: 50.50, then 45.
        self.assertEqual(self.log, [(0, 100000), (5050, 95000 + 100 * (2 * 50 - 50.5)),
                                    (4500, 95000 + 100 * (2 * 50 - 45))])


class AccountAndTickers(StrategyCase):
    def test_the_account_shows_the_named_measures(self):
        simulation = self.prepare('enterLong(PositionSize=100)', [50, 50, 53])
        self.launch(simulation, {'NAV': lib.CreateNAV(simulation)})
        self.assertEqual(self.names['Account'].NAV, 100300)
        self.assertFalse(hasattr(self.names['Account'], 'Unnamed'))

    def test_tickers_are_the_instruments_in_order(self):
        self.run_script('if Close[0] == 12: log([ticker.Close[0] > 15 for ticker in Tickers])',
                              [10, 11, 12], [20, 21, 22])
        self.assertEqual(self.log, [[False, True]])
        tickers = self.names['Tickers']
        self.assertEqual((len(tickers), str(tickers[True]), tickers['any']), (2, 'Ticker', 'any'))
        self.assertEqual(str(tickers[-1].T1), '<ticker meta attr>')
        taken = ": Tickers takes an instrument's index from 0 to 1, -1 for instruments by name, or a name"
        for error, key, fault in [(IndexError, 2, '2 out of range'), (IndexError, -2, '-2 out of range'),
                                  (IndexError, 2 ** 32, '4294967296 out of range'),
                                  (TypeError, long(0), '0L is no int or str'), (TypeError, 1.5, '1.5 is no int or str')]:
            self.assertRefused(error, 'instrument index ' + fault + taken, lambda: tickers[key])
