"""When a strategy script is called, what it finds, and what becomes of its errors."""
import gc
import random
import sys
import weakref

from backtests import FIRST_DAY, fills_of
from host import lib, scripts
from price_files import Bar, weekdays
from strategies import DAY, HOUR, MONTH, WEEK, StrategyCase

DATE = scripts.STANDARD_NAMES['Date']


class Calls(StrategyCase):
    def test_each_instrument_gets_its_own_names_and_init_is_one_once(self):
        self.run_script('''
            if Init:
                Save.calls = 0
            Save.calls += 1
            log((Init, Save.calls, TickerId, Close[0], Day.Close[0]))
            if Save.calls == 4:
                log(map(str, (Day, Week, Month, Year)))
            ''', [10, 11], [20, 21])
        self.assertEqual([entry[:2] for entry in self.log[:4]], [(1, 1), (0, 2), (0, 3), (0, 4)])
        self.assertItemsEqual([entry[2:] for entry in self.log[:4]],
                              [(0, 10, 10), (1, 20, 20), (0, 11, 11), (1, 21, 21)])
        self.assertEqual(self.log[4], ['TFDay', 'TFWeek', 'TFMonth', 'TFYear'])

    def test_an_indicator_written_inside_the_script_is_made_once_for_each_instrument(self):
        self.addCleanup(scripts.install_factories)
        root = scripts.Root({'SMA': 'return average(Price[0:Periods])'})
        names, made = {'SMA': root.indicator('SMA')}, []

        def factory(*args):
            made.append(args[1])
            return scripts.Root.raw_indicator(*args)

        lib.SetGetRawIndic(factory)
        closes = [[10.0 + day * (ticker + 3) % 17 for day in range(4000)] for ticker in range(4)]
        self.prepare('log((TickerId, SMA(5, Day.Close)[0], SMA(5, Tickers[TickerId].Close)[0]))', *closes,
                     names=names, needed_period=5, last_day=20251231)
        gc.collect()
        before = len(gc.get_objects())
        self.launch(self.simulation)
        gc.collect()
        # A few dozen objects for each instrument, however many bars; a new function at each bar left 111,890.
        self.assertLess(len(gc.get_objects()) - before, 200)
        self.assertEqual(made, ['SMA'] * 8)
        for ticker, prices in enumerate(closes):
            self.assertEqual([values for seen, values in ((entry[0], entry[1:]) for entry in self.log)
                              if seen == ticker],
                             [(sum(prices[day - 4:day + 1]) / 5,) * 2 for day in range(5, 4000)])

    def test_the_script_runs_at_the_first_record_of_each_bar(self):
        days = weekdays(FIRST_DAY, 21)
        bars = [Bar(day, second, 1, 10, 10, 10, 10) for day in days for second in (36000, 39595, 39600)]
        for time_frame, calls in (HOUR, 42), (DAY, 21), (WEEK, 5), (MONTH, 2), (DAY + 1, 63):
            self.assertEqual(len(self.run_script('log(1)', bars, time_frame=time_frame)), calls)

    def test_the_script_waits_for_its_needed_period_and_for_at_least_five_past_bars(self):
        for needed, first_close in (None, 1), (3, 6), (8, 9):
            self.run_script('log(Close[0])', range(1, 11), needed_period=needed)
            self.assertEqual(self.log, range(first_close, 11))

    def test_days_without_records_before_the_first_day_put_off_the_first_call(self):
        # With 5 needed, the run reads from 6 session days before the first day, which leaves one to spare.
        days = weekdays(FIRST_DAY, 15)
        for missing, first_call in [([], days[10]), (days[7:8], days[10]), (days[6:9:2], days[11]),
                                    (days[4:9], days[14])]:
            bars = [Bar(day, 0, 1, 10, 10, 10, 10) for day in days if day not in missing]
            self.run_script('log(Date[0])', bars, needed_period=5, first_day=days[10], names={'Date': DATE})
            self.assertEqual(self.log[0], first_call, missing)

    def test_refusals_at_creation(self):
        for error, text, options in [(RuntimeError, 'TimeFrame', dict(time_frame=0)),
                                     (RuntimeError, 'TimeFrame', dict(time_frame=HOUR - 1)),
                                     (TypeError, 'isint()', dict(needed_period=5.0)),
                                     (TypeError, 'OnCodeError.callable()', dict(on_error=7))]:
            self.assertRefused(error, text, self.prepare, 'pass', [10], **options)

    def test_a_namespace_without_enter_long_ends_the_run_even_while_it_warms_up(self):
        self.prepare('log(1)', [10], needed_period=5)
        del self.names['enterLong']
        self.launch(self.simulation, error='!!BuyFun && BuyFun.callable()\n')

    def test_a_cleared_backtest_lets_go_of_its_script(self):
        class Witness(object):
            pass

        self.prepare('Save.kept = Position, Account, Tickers, Day.Close\nenterLong()', [10, 11, 12])
        self.launch(self.simulation, {'NAV': lib.CreateNAV(self.simulation)})
        self.names['witness'] = Witness()
        witness = weakref.ref(self.names['witness'])
        self.simulation.Clear()
        self.names = None
        gc.collect()
        self.assertIsNone(witness())


def crossing_walks(count, seed):
    """Closes of two instruments in quarters, near each other, so that either is now and then the cheaper."""
    dice, price, walks = random.Random(seed), 100.0, []
    for _ in range(count):
        price += dice.randint(-4, 4) / 4.0
        walks.append((price, price + dice.randint(-3, 3) / 4.0))
    return zip(*walks)


class OneTime(StrategyCase):
    """The strategies of one time see the records of that time of every instrument."""

    def test_every_step_sees_the_other_instrument_of_its_own_day(self):
        closes, days = crossing_walks(200, 1), weekdays(FIRST_DAY, 200)
        self.run_script('log((TickerId, Date[0], Tickers[1 - TickerId].Date[0], Tickers[1 - TickerId].Close[0]))',
                        *closes)
        self.assertEqual(len(self.log), 400)
        self.assertItemsEqual(self.log, [(ticker, day, day, closes[1 - ticker][index])
                                         for ticker in (0, 1) for index, day in enumerate(days)])

    def test_a_spread_strategy_holds_the_cheaper_instrument(self):
        closes, days = crossing_walks(300, 2), weekdays(FIRST_DAY, 300)
        self.run_script('''
            cheaper = Close[0] / Tickers[1 - TickerId].Close[0] < 1
            log((Date[0], TickerId, cheaper))
            if Position.IsFlat:
                if cheaper:
                    enterLong(PositionSize=100)
            elif not cheaper:
                Position.exit()
            ''', *closes)

        # An order goes out at a close and fills at the next open, which is that close here.
        seen, fills, held, waiting = [], [], [0, 0], [0, 0]
        for index, day in enumerate(days):
            for ticker in (0, 1):
                if waiting[ticker]:
                    fills.append((day, ticker, waiting[ticker], closes[ticker][index], 0.0))
                    held[ticker] += waiting[ticker]
            for ticker in (0, 1):
                cheaper = closes[ticker][index] / closes[1 - ticker][index] < 1
                seen.append((day, ticker, cheaper))
                waiting[ticker] = (100 if cheaper else 0) if not held[ticker] else (0 if cheaper else -100)
        self.assertGreater(len(fills), 40)
        self.assertEqual(sorted(self.log), seen)
        self.assertEqual(fills_of(self.simulation), fills)


class Errors(StrategyCase):
    def test_division_by_zero_and_null_orders_are_forgiven(self):
        for statement in '1 / 0', 'enterLong(StopLoss="0")':
            self.run_script('log(Init)\n' + statement, [10, 11])
            self.assertEqual((self.log, self.script_errors, self.simulation.HasError()), ([1, 0], [], 0))
            self.assertEqual(self.printed.text.count('Strategy error\n'), 2)
            self.assertIn('System forgiven exception (0 div or null order).\n', self.printed.errors)

    def test_a_missing_bar_lengthens_the_wait_to_the_first_bar_that_has_it(self):
        # Both read back to bar 6, which the seventh bar has.
        for read in 'Close[6]', 'Close[0:7]':
            self.run_script('log(Close[0])\n' + read, range(1, 11))
            self.assertEqual((self.log, self.script_errors), ([1, 7, 8, 9, 10], []), read)
            self.assertIn('Bar 6 not available yet\n', self.printed.errors)

    def test_a_backtest_reads_back_to_bar_9998_and_bar_9999_ends_the_run_unreported(self):
        bars = [Bar(day, 0, 1, *[10.0 + index % 90] * 4) for index, day in enumerate(weekdays(19800101, 10001))]
        # The longest slice reads back to bar 9998 too.
        for read in 'Close[9998]', 'Close[0:9999][-1]':
            self.assertEqual(self.run_script('log(%s)' % read, bars, first_day=19800101), [10, 11, 12], read)
        self.assertEqual(self.run_script('log(Close[9999])', bars, first_day=19800101,
                                         error='NumBars < MAXNUMBARS\n'), [])
        self.assertEqual(self.script_errors, [])

    def test_neither_branch_is_taken_on_a_missing_bar(self):
        self.assertEqual(self.run_script('log("up" if Day.X2.Close > 0 else "down")', [10]), [])

    def test_a_failed_indicator_leaves_no_window_price_or_time_frame_behind(self):
        broken = scripts.Root({'Broken': 'return Price[0] / 0'}).indicator('Broken', period=4)
        log = self.run_script('''
            for series in Broken(High), Broken(Broken(Day.High)), Year.Close:
                try:
                    series[0:2]
                except (ZeroDivisionError, AvailableBarError):
                    log((lib.GetPeriods(), lib.TimeEvent(DAY), Price[0], Date[0] == Day.Date[0]))
            ''', [(10, 12, 9, 11)] * 7, names=dict(Broken=broken, lib=lib, DAY=DAY), needed_period=5)
        self.assertEqual(log, [(0, 1, 11, True)] * 6)

    def test_any_other_exception_goes_to_the_callback_and_ends_the_run(self):
        for name, statement in [('ValueError', 'raise ValueError(u"\\xe9")'),
                                ('SystemExit', 'raise SystemExit(3)'),
                                ('OrderError', 'enterLong(StopLoss=-1)'),
                                ('Derived', 'class Derived(ZeroDivisionError): pass\nraise Derived()'),
                                ('Mute', 'class Mute(Exception): __repr__ = None\nraise Mute()')]:
            self.run_script('log(1)\n' + statement, [10, 11], error=None)
            (kind, value, traceback), = self.script_errors
            self.assertEqual((kind.__name__, self.log, self.simulation.HasError()), (name, [1], 1))
            self.assertIsInstance(value, kind)
            self.assertTrue(traceback.tb_lineno)
            self.assertIn('Strategy unforgiven exception: %r\n' % kind, self.printed.errors)
            self.assertIsNone(lib.GetCurrentBarGetter())

    def test_a_callback_that_fails_is_reported_even_without_an_excepthook(self):
        self.addCleanup(setattr, sys, 'excepthook', sys.excepthook)
        sys.excepthook = None
        self.run_script('raise ValueError()', [10], on_error=lambda error: {}['lost'], error='!!R\n')
        self.assertIn("KeyError: 'lost'", self.printed.errors)

    def test_a_script_may_take_the_record_of_called_scripts(self):
        self.assertEqual(self.run_script('log(last())', [10, 11], names={'last': lib.GetLastCalledScript}),
                         [None, None])

    def test_a_callback_that_exits_ends_the_run_and_not_the_process(self):
        self.run_script('raise ValueError()', [10], on_error=lambda error: sys.exit('farewell'),
                        error='!!R\n')
        self.assertIn('SystemExit: farewell', self.printed.errors)
