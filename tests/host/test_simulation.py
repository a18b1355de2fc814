"""Making a simulation, its life from launch to `Clear`, and what it answers about itself."""
import gc
import math
import weakref

import backtests
import price_files
from backtests import CASH, DAYS, FIRST_DAY, SESSIONS, at, new_backtest, new_portfolio_simulation, ticker
from host import lib, scripts

PATH = 'data/ACME/prices/ACME.bar'
MISSING_ARGUMENT = 'Id < int(PyTuple_Size(Args))'
NOT_A_LIST = '!Obj || PyList_Check(Obj)'


def ticker_with_last_bar(day=DAYS[2], **prices):
    """An instrument whose last bar is at 12.0 but for `prices`."""
    names = ['FirstAsk', 'FirstBid', 'HighAsk', 'HighBid', 'LowAsk', 'LowBid', 'LastAsk', 'LastBid']
    return PATH, SESSIONS, 0, lib.NewBar(at(day), 100, *[prices.get(name, 12.0) for name in names])


def flags(simulation):
    return simulation.IsLaunched(), simulation.IsRunning(), simulation.IsDone(), simulation.HasError()


class CreationTest(backtests.TestCase):
    def test_both_kinds_refuse_a_malformed_market(self):
        for options, error, text in [
                (dict(rates=(1.0,), tickers=None), TypeError, NOT_A_LIST),
                (dict(rates=['1'], tickers=None), TypeError, '0'),
                (dict(tickers=[[PATH, SESSIONS, 0, None]]), TypeError, '!Obj || PyTuple_Check(Obj)'),
                (dict(tickers=[(PATH, SESSIONS, 0)]), TypeError, 'T.size()==4'),
                (dict(tickers=[(0, None, 0, None)]), TypeError, 'IsType(O)'),
                (dict(tickers=[(0, SESSIONS, 0, 1.5)]), TypeError, 'IsType(O)'),
                (dict(tickers=[ticker_with_last_bar(HighAsk=float('inf'))]), RuntimeError,
                 'std::isfinite(LastBar.HighAsk)'),
                (dict(tickers=[ticker_with_last_bar(LastBid=float('nan'))]), RuntimeError,
                 'std::isfinite(LastBar.LastBid)'),
                (dict(tickers=[ticker_with_last_bar(FirstAsk=-float('inf'))]), RuntimeError,
                 'std::isfinite(LastBar.FirstAsk)'),
                (dict(tickers=[ticker(0, 0L)]), TypeError, 'isstr()'),
                (dict(tickers=[ticker(unicode(PATH))]), TypeError, '!pObj || !PyUnicode_Check(pObj)'),
                (dict(tickers=[ticker(PATH, 0L)]), TypeError, 'isint()'),
                (dict(tickers=[ticker(PATH, 1)]), RuntimeError, 'Tickers_[i].Currency < NumCurrencies'),
                (dict(cash=0), RuntimeError, 'Options.InitialCash > 0'),
                (dict(first_day=20100105, last_day=20100104), RuntimeError, 'Options.FirstDay <= Options.LastDay'),
                (dict(leverage=1001), RuntimeError, 'MaxLeverage_>=0 && MaxLeverage_<=1000')]:
            self.assertRefused(error, text, new_backtest, **options)
            self.assertRefused(error, text, new_portfolio_simulation, **options)

    def test_each_kind_refuses_its_own_arguments(self):
        trade = backtests.new_trade(FIRST_DAY, 0, 1, 10.0)
        self.assertRefused(TypeError, NOT_A_LIST, new_portfolio_simulation, trades=(trade,))
        self.assertRefused(TypeError, 'IsType(O)', new_portfolio_simulation, dividends=[trade], rates=None)
        self.assertRefused(TypeError, 'Str', new_backtest, take_profit=None)
        function = scripts.compile_script('pass')
        self.assertRefused(RuntimeError, 'TimeFrame', lambda: new_backtest(function=function, time_frame=0))
        self.assertRefused(TypeError, 'OnCodeError.callable()', lambda: new_backtest(function=function))

    def test_a_backtest_refuses_a_currency_rate_that_it_could_not_pay_at(self):
        # 1e308 is read as the mid of a quote at that rate on both sides, which overflows.
        for rate in [0.0, -2.0, float('inf'), float('nan'), 1e308]:
            for kind in ['.bar', '.tic']:
                self.assertRefused(RuntimeError, 'CurrencyRate > 0 && std::isfinite(CurrencyRate)', new_backtest,
                                   tickers=[ticker('data/ACME/prices/ACME' + kind, 1)], rates=[1.0, rate])
            # A rate that no instrument of the backtest has is never paid at, and a portfolio simulation's
            # trades carry their own.
            self.assertEqual(new_backtest(tickers=[ticker(PATH)], rates=[1, rate]).GetLastCurrencyRate(0), 1.0)
            new_portfolio_simulation(tickers=[ticker(PATH, 1)], rates=[1.0, rate]).Clear()
        self.assertEqual(new_backtest(tickers=[ticker(PATH)], rates=[1e-300]).GetLastCurrencyRate(0), 1e-300)

    def test_a_null_last_bar_is_none_whatever_its_prices(self):
        for make in new_backtest, new_portfolio_simulation:
            make(tickers=[ticker_with_last_bar(0, LastBid=float('nan'))]).Clear()

    def test_a_last_bar_follows_the_file(self):
        path = self.instrument('ACME', [10.0, 11.0])[0]
        for day, error, last_day in [(DAYS[2], '', DAYS[2]),
                                     (DAYS[0], 'LastBar.Time >= LastRecord.Time\n', FIRST_DAY)]:
            simulation = self.backtest([(path, SESSIONS, 0, lib.NewBar(at(day), 100, *[12.0] * 8))])
            nav = lib.CreateNAV(simulation)
            self.launch(simulation, {'NAV': nav}, {'NAV': (nav, 0)}, error=error)
            # A last bar older than the file is refused before the first record is replayed.
            self.assertEqual(simulation.GetLastDay(), last_day)
            self.assertEqual(len(backtests.curve_of(simulation, 'NAV')), bool(not error) * 3)

    def test_a_time_frame_knows_the_instruments_of_its_simulation(self):
        simulation = self.backtest([ticker(PATH)])
        week = lib.NewTFMetaAttr(simulation, 0x40001, 'Weekly')
        self.assertEqual((str(week), str(week.ACME)), ('Weekly', '<ticker meta attr>'))
        self.assertFalse(hasattr(week, 'OTHER') or hasattr(lib.NewTFMetaAttr(None, 0x40001, 'Chart'), 'ACME'))
        self.assertRefused(TypeError, 'IsType(O)', lib.NewTFMetaAttr, 1, 0x40001, 'Weekly')
        self.assertRefused(RuntimeError, 'TimeFrame', lib.NewTFMetaAttr, None, 0x40000, 'Weekly')
        self.assertRefused(RuntimeError, 'Name_', lib.NewTFMetaAttr, None, 0x40001, None)
        simulation.Clear()
        self.assertRefused(RuntimeError, 't', lib.NewTFMetaAttr, simulation, 0x40001, 'Weekly')


class LifeTest(backtests.TestCase):
    def test_runs_once_and_only_after_its_outputs_are_set(self):
        seen = []
        simulation = self.backtest([self.instrument('ACME', [10.0])], 'seen.append(flags(Simulation))',
                                   dict(seen=seen, flags=flags))
        self.assertRefused(TypeError, MISSING_ARGUMENT, simulation.Launch)
        self.assertRefused(TypeError, 'PyInt_Check(O)', simulation.Launch, 1L)
        self.assertRefused(RuntimeError, 'pState && pState->pOutput', simulation.Launch, 0)
        simulation.Stop()
        self.assertEqual((flags(simulation), simulation.GetElapsed()), ((0, 0, 0, 0), 0))

        self.launch(simulation)
        self.assertRefused(RuntimeError, '!pState->IsLaunched()', simulation.Launch, 1)
        simulation.Stop()
        self.assertEqual(repr((seen, flags(simulation))), '([(1, 1, 0, 0)], (1, 0, 1, 0))')

    def test_what_ends_a_run_is_logged_and_not_raised(self):
        simulation = self.backtest([self.instrument('ACME', [10.0, 11.0])],
                                   'Simulation.SetOutput({}, {}, {})')
        self.launch(simulation, error=None)
        self.assertEqual([str(value) for _, value, _ in self.script_errors], ['!pState->IsLaunched()'])
        self.assertEqual((flags(simulation), simulation.GetLastDay()), ((1, 0, 1, 1), FIRST_DAY))
        self.assertRegexpMatches(simulation.PopLog(), r'IsLaunched.*\n\Z')
        self.assertEqual(simulation.PopLog(), '')

    def test_a_price_file_that_cannot_be_opened_is_named_in_the_log_and_the_run_goes_on(self):
        simulation = self.backtest([ticker(PATH), self.instrument('ACME', [10.0, 11.0])], 'enterLong()')
        self.launch(simulation, error=None)
        self.assertEqual((simulation.PopLog(), flags(simulation)),
                         ('Cannot open the price file %s\n' % PATH, (1, 0, 1, 0)))
        self.assertEqual([trade[:3] for trade in backtests.fills_of(simulation)], [(DAYS[1], 1, 100)])

    def test_a_price_file_that_gives_the_run_no_record_is_named_in_the_log_and_the_run_goes_on(self):
        # Days of 2010, read for a mistyped year after or before them, or stamped at the session's end.
        days = self.instrument('BOLT', [20.0] * 10)[0]
        late = price_files.write_bars(price_files.instrument_path(self.make_folder(), 'CRUX'),
                                      [bar._replace(second=57600) for bar in price_files.daily_bars(FIRST_DAY,
                                                                                                    [20.0] * 10)])
        until_four = lib.MakeNewTimeRange()([(34200, 57600)] * 5 + [(0, 0)] * 2)
        for path, table, first_day, last_day, reason in [
                (days, SESSIONS, 20110103, 20111230, 'no record from 20110103 to 20111230'),
                (days, SESSIONS, 20090105, 20091231, 'no record from 20090105 to 20091231'),
                (late, until_four, FIRST_DAY, DAYS[9], 'no record inside its sessions from %d to %d' % (FIRST_DAY,
                                                                                                      DAYS[9]))]:
            acme = self.instrument('ACME', [10.0] * 800, first_day=20090105)
            simulation = self.backtest([(path, table, 0, None), acme], 'enterLong()', first_day=first_day,
                                       last_day=last_day)
            self.launch(simulation, error=None)
            self.assertEqual((simulation.PopLog(), flags(simulation)),
                             ('The price file %s has %s\n' % (path, reason), (1, 0, 1, 0)))
            self.assertEqual([trade[:3] for trade in backtests.fills_of(simulation)],
                             [(price_files.weekdays(first_day, 2)[1], 1, 100)], reason)

    def test_the_margin_call_factor_and_a_factor_of_0(self):
        # 4,000 shares at 50 on 100,000 of cash and a leverage of 2: at a price p the positions are worth
        # 4,000 p and the account 4,000 p - 100,000. A factor f calls when f x 4,000 p / 2 exceeds that: at 40
        # for 1, and for 0 only once the account is worth less than nothing, at 20.
        for factor, calls, exit_day, exit_price in (1.0, 1, DAYS[3], 30.0), (0.0, 3, DAYS[5], 20.0):
            simulation = self.backtest([self.instrument('ACME', [50, 50, 40, 30, 20, 20, 20])],
                                       'if Init: enterLong(PositionSize=4000)', leverage=2, margin_call=factor)
            printed = self.launch(simulation)
            self.assertEqual(printed.text.count('Margin call\n'), calls, factor)
            self.assertEqual([fill[:4] for fill in backtests.fills_of(simulation)],
                             [(DAYS[1], 0, 4000, 50.0), (exit_day, 0, -4000, exit_price)], factor)

    def test_a_cleared_simulation_refuses_every_method(self):
        simulation = new_backtest()
        methods = [name for name in dir(simulation) if not name.startswith('_')]
        self.assertEqual(len(methods), 49)
        self.assertEqual([simulation.Clear(), simulation.Clear()], [None, None])
        methods.remove('Clear')
        for name in methods:
            text = 'pSimul' if name == 'SetOutput' else 'R' if name.endswith(('Long', 'Short')) else 't'
            argument = 'Name' if name.endswith(('Result', 'Type', 'Evolution', 'Distribution')) else 0
            self.assertRefused(RuntimeError, text, getattr(simulation, name), argument, argument)

    def test_only_a_backtest_enters_positions(self):
        self.assertRefused(RuntimeError, 'R', new_portfolio_simulation().EnterLong)
        self.assertRefused(RuntimeError, 'pGetter', new_backtest().EnterLong)

    def test_a_script_may_clear_its_own_inline_run(self):
        days = []
        simulation = self.backtest([self.instrument('ACME', [10.0] * 3)],
                                   'Simulation.Clear(); days.append(Account.NAV)', dict(days=days))
        simulation.SetOutput({'NAV': lib.CreateNAV(simulation)}, {}, {})
        simulation.Launch(0)
        self.assertEqual(days, [CASH] * 3)

    def test_clear_lets_go_of_a_script_that_holds_its_simulation(self):
        held = set()
        simulation = self.backtest([self.instrument('ACME', [10.0] * 3)], 'enterLong(StopLoss=1)',
                                   dict(held=held))
        nav = lib.CreateNAV(simulation)
        self.launch(simulation, {'NAV': nav})
        position, held = simulation.GetTickerPosition(0), weakref.ref(held)
        del self.names
        simulation.Clear()
        gc.collect()
        self.assertIsNone(held())
        self.assertRefused(RuntimeError, 'pSimul', lambda: nav[0])
        self.assertEqual(position.NumShares, 100)


class QueryTest(backtests.TestCase):
    def assertAnswers(self, simulation, answers):
        for query, expected in answers:
            self.assertSame(eval('simulation.' + query), expected, query)

    def test_before_the_launch(self):
        simulation = new_backtest(tickers=[ticker(PATH, 1)], rates=[1, 1.35], leverage=4, margin_call=1.1)
        self.assertAnswers(simulation, [
            ('NumTickers()', 1), ('GetTickerPath(0L)', PATH), ('GetPipsPerUnit(0)', 100),
            ('GetLastCurrencyRate(0)', 1.35), ('HasData()', 1), ('HasTickData()', 0), ('HasTickerData(0)', 0),
            ('HasTickerData(1)', 1), ('HasTickerData(-5)', 0), ('GetFirstTime(0).Day', 0),
            ('GetFirstTime(2**32 - 1).Day', FIRST_DAY), ('GetLastDay()', FIRST_DAY), ('GetMaxLeverage()', 4),
            ('GetMarginCall()', round(1.1 * 2**23) / 2**23), ('GetNAV("ignored")', float(CASH)),
            ('GetMarginRequirements()', 0.0), ('GetTickerPosition(-1)', None), ('GetPositions()', [])])

        empty = new_portfolio_simulation(rates=[], leverage=0)
        self.assertAnswers(empty, [('HasData()', 0), ('GetLastDay()', 0), ('GetLastTime(-1).Day', 0)])
        self.assertTrue(math.isnan(empty.GetMarginRequirements()))
        self.assertRefused(RuntimeError, 'MaxLeverage!=0', empty.GetMaxLeverage)

    def test_refusals(self):
        simulation = new_backtest(tickers=[ticker(PATH)])
        for method, args, error, text in [
                ('GetTickerPath', [], TypeError, MISSING_ARGUMENT),
                ('GetTickerPath', ['0'], TypeError, 'PyInt_Check(O)'),
                ('GetTickerPath', [2**64], OverflowError, None),
                ('GetTickerPath', [-1], RuntimeError, 'TTicker(TickerPaths.size()) > T'),
                ('GetPipsPerUnit', [1], RuntimeError, 'TTicker(TickerUnitPips.size())>T'),
                ('GetLastCurrencyRate', [1], RuntimeError, 'TTicker(TickerCurrencies.size())>T'),
                ('GetFirstTime', [-2], RuntimeError, 'Ticker < int(FirstTicks.size())'),
                ('GetLastTime', [2], RuntimeError, 'Ticker < int(LastTicks.size())'),
                ('GetLastTime', [1], RuntimeError, 'TTicker(TickerTimeRanges.size()) > T'),
                ('GetOpenOrderSL', [None], TypeError, 'IsType(O)'),
                ('GetPositions1', [at(0)], RuntimeError, 'Begin.GetDay()'),
                ('GetPositions2', [None], TypeError, MISSING_ARGUMENT),
                ('GetPositions2', [at(FIRST_DAY), FIRST_DAY], TypeError, 'IsType(O)')]:
            self.assertRefused(error, text, getattr(simulation, method), *args)

    def test_after_a_run(self):
        tickers = [self.instrument('LONG', [10.0, 10.0, 11.0, 12.0, 12.0, 13.0]),
                   self.instrument('SHORT', [20.0, 20.0, 18.0], DAYS[2], currency=1),
                   self.instrument('IDLE', [5.0, 5.0])]
        script = 'eval(plan.get((TickerId, Simulation.GetLastDay()), "None"))'
        simulation = self.backtest(tickers, script, dict(plan={
            (0, DAYS[0]): 'enterLong(3, PositionSize=100)',
            (0, DAYS[2]): 'Position.exit()',
            (1, DAYS[2]): 'enterShort(PositionSize=10)',
            (2, DAYS[0]): 'limitLong(1, PositionSize=7, StopLoss=0.25, TrailingStop=0.5, TakeProfit=0.75)',
            (2, DAYS[1]): 'limitShort(9, PositionSize=8)'}), rates=[1.0, 2.0], leverage=2, margin_call=0.5)
        self.launch(simulation)
        self.assertAnswers(simulation, [
            ('GetRealizedPL()', 200.0), ('GetUnrealizedPL()', 40.0), ('GetNAV()', CASH + 240.0),
            ('GetInitialValue()', 400.0), ('GetTotalValue()', 440.0), ('GetMarginRequirements()', 110.0),
            ('GetFirstTime(1).Day', DAYS[2]), ('GetLastTime(1).Day', DAYS[4]),
            ('GetLastTime(-1).Day', DAYS[5]), ('GetTickerPosition(0)', None),
            ('GetTickerPosition(1).NumShares', 10)])

        self.assertEqual([(order.Direction, order.Price1, simulation.GetOpenOrderSL(order),
                           simulation.GetOpenOrderTS(order), simulation.GetOpenOrderTP(order))
                          for order in simulation.GetOpenOrders()],
                         [(1, 1, 0.25, 0.5, 0.75), (-1, 9, 0, 0, 0)])

        # The first is held from day 1 to day 3, the second from day 3 to its last price on day 4.
        for positions, expected in [(simulation.GetPositions(), [0, 1]),
                                    (simulation.GetOpenPositions(), [1]),
                                    (simulation.GetPositions1(at(DAYS[3])), [1]),
                                    (simulation.GetPositions2(at(DAYS[1]), at(0)), [0, 1]),
                                    (simulation.GetPositions2(at(DAYS[2]), at(DAYS[3])), [0]),
                                    (simulation.GetPositions2(at(DAYS[3]), at(DAYS[5])), [1])]:
            self.assertEqual([position.Ticker for position in positions], expected)
