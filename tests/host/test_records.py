"""The trading records that the host makes and reads."""
import collections
import ctypes

from support import TestCase, lib

TIME, LATER, NULL = lib.NewTime(20010105, 3600, None), lib.NewTime(20010108, 0, None), lib.NewTime(0, 0, None)
BAD_DIRECTION = 'Direction==COrder::SHORT || Direction==COrder::LONG'
BAD_FILL = 'FillPrice > 0 && CurrencyRate > 0 && Commission >= 0 && Spread >= 0'
BAD_DIVIDEND = 'NumShares >= 0 && Commission >= 0 && CurrencyRate > 0'


def new_bar(volume=100):
    return lib.NewBar(TIME, volume, 11, 10, 16, 14, 9, 6, 13, 12.5)


def new_trade(order_time=TIME, direction=-1, shares=20, fill_time=LATER, price=50.5, commission=3):
    return lib.NewTrade(order_time, 4, lib._STP, direction, shares, fill_time, 51, price, 0.25, commission,
                        1.5, 9000)


class RecordTest(TestCase):
    def assertAttributes(self, record, type_name, **expected):
        self.assertEqual(type(record).__name__, type_name)
        for name, value in expected.items():
            self.assertSame(getattr(record, name), value, name)

    def test_tick(self):
        class Tick(ctypes.Structure):
            _fields_ = [('Time', ctypes.c_uint * 2), ('Bid', ctypes.c_double), ('Ask', ctypes.c_double)]

        # Only native code makes ticks, through Obj2Py(const CTick&), which returns its handle in memory.
        tick = ctypes.py_object()
        lib.dll._Z6Obj2PyRK5CTick(ctypes.byref(tick), ctypes.byref(Tick(Bid=1.25, Ask=1.5)))
        self.assertAttributes(tick.value, 'CTick', Bid=1.25, Ask=1.5)

    def test_bar(self):
        self.assertAttributes(
            new_bar(2 ** 24 + 1), 'CBar', Time=TIME, Day=20010105, Seconds=3600, Volume=2.0 ** 24,
            FirstAsk=11.0, FirstBid=10.0, FirstMid=10.5, HighAsk=16.0, HighBid=14.0, HighMid=15.0,
            LowAsk=9.0, LowBid=6.0, LowMid=7.5, LastAsk=13.0, LastBid=12.5, LastMid=12.75,
            Range=10.0, LastSpread=0.5)

    def test_only_a_whole_quote_changes_a_bar(self):
        bar = new_bar()
        bar.Time.SetRange(NULL.Range)
        self.assertRefused(TypeError, 'Id < int(PyTuple_Size(Args))', bar.Tick, 99, 99)
        self.assertRefused(TypeError, '0', bar.Tick, 99, 99, '1')
        self.assertIsNone(bar.Tick(17, 5.5, 10L, 'ignored'))
        self.assertAttributes(bar, 'CBar', FirstAsk=11.0, HighAsk=17.0, HighBid=14.0, LowAsk=9.0, LowBid=5.5,
                              LastAsk=17.0, LastBid=5.5, Volume=110.0)
        self.assertEqual(bar.Time.Range, TIME.Range)

    def test_a_transaction_takes_its_direction_from_the_amount(self):
        for amount, direction in (250.0, 1), (-250.0, -1), (0.0, -1):
            self.assertAttributes(lib.NewTransaction(TIME, 9, amount, 1.5), 'CTransaction',
                                  Time=TIME, Type=9, Amount=amount, Direction=direction, CurrencyRate=1.5)

    def test_dividend_and_order(self):
        self.assertAttributes(lib.NewDividend(TIME, 3, -1, 40, 0.5, 2, 1.25), 'CDividend', Time=TIME,
                              Ticker=3, Direction=-1, NumShares=40, PerShare=0.5, Commission=2.0,
                              CurrencyRate=1.25)
        self.assertAttributes(lib.NewOrder(TIME, 2, 3, 1, 40, 99, 1.5), 'COrder', CreationTime=TIME, Ticker=2,
                              Type=3, Direction=1, NumShares=40, Price1=99.0, Price2=1.5)

    def test_trade(self):
        trade = new_trade()
        self.assertAttributes(trade, 'CTrade', Ticker=4, Direction=-1, NumShares=20, FillTime=LATER,
                              FillPrice=50.5, FillValue=1010.0, Spread=0.25, Commission=3.0, CurrencyRate=1.5,
                              AccountBalance=9000.0)
        self.assertAttributes(trade.Order, 'COrder', CreationTime=TIME, Type=2, Price1=51.0, Price2=0.0)
        self.assertNotEqual(trade.Id, new_trade().Id)

    def test_a_new_ticker_shows_in_the_shared_order(self):
        trade = new_trade()
        order = trade.Order
        self.assertSame(trade.SetTickerId(2), 0)
        self.assertEqual(trade.Ticker, 2)
        del trade
        self.assertEqual(order.Ticker, 2)

    def test_refusals_come_in_the_order_of_the_checks(self):
        for error, text, call in [
                (TypeError, 'IsType(O)', lambda: lib.NewBar(5, *[1] * 9)),
                (TypeError, 'IsType(O)', lambda: lib.NewTransaction(new_bar(), 0, 1, 1)),
                (RuntimeError, BAD_DIRECTION, lambda: lib.NewDividend(TIME, 0, 2, 1, 1, 1, 1)),
                (RuntimeError, BAD_DIRECTION, lambda: lib.NewOrder(TIME, 0, 0, 0, -5, 1, 1)),
                (RuntimeError, 'NumShares > 0', lambda: lib.NewOrder(TIME, 0, 0, 1, -5, 1, 1)),
                (TypeError, 'IsType(O)', lambda: new_trade(order_time=None, direction=0)),
                (RuntimeError, 'NumShares > 0', lambda: new_trade(shares=0, fill_time=None)),
                (TypeError, 'IsType(O)', lambda: new_trade(fill_time=None, price=0)),
                (RuntimeError, 'Time.IsConsistent()', lambda: new_trade(fill_time=NULL, price=0)),
                (RuntimeError, BAD_FILL, lambda: new_trade(price=float('nan'))),
                (RuntimeError, BAD_FILL, lambda: new_trade(commission=-1)),
                (RuntimeError, 'CurrencyRate > 0', lambda: lib.NewTransaction(TIME, 0, 100, 0)),
                (RuntimeError, 'CurrencyRate > 0', lambda: lib.NewTransaction(TIME, 0, 100, -1)),
                (RuntimeError, BAD_DIVIDEND, lambda: lib.NewDividend(TIME, 0, 1, 10, 0.5, 0, 0)),
                (RuntimeError, BAD_DIVIDEND, lambda: lib.NewDividend(TIME, 0, 1, 10, 0.5, 0, -1.5)),
                (RuntimeError, BAD_DIVIDEND, lambda: lib.NewDividend(TIME, 0, 1, -10, 0.5, 0, 1)),
                (RuntimeError, BAD_DIVIDEND, lambda: lib.NewDividend(TIME, 0, 1, 10, 0.5, -2, 1))]:
            self.assertRefused(error, text, call)

    def test_no_record_takes_an_infinity_or_a_nan(self):
        def trade_with(**values):
            numbers = collections.OrderedDict([('Price1', 51), ('FillPrice', 50.5), ('Spread', 0.25),
                                               ('Commission', 3), ('CurrencyRate', 1.5), ('AccountBalance', 0)])
            numbers.update(values)
            return lib.NewTrade(TIME, 4, lib._STP, -1, 20, LATER, *numbers.values())

        inf, nan = float('inf'), float('nan')
        for text, call in [
                ('std::isfinite(Amount)', lambda: lib.NewTransaction(TIME, 0, -inf, 1)),
                ('std::isfinite(Amount)', lambda: lib.NewTransaction(TIME, 0, nan, 1)),
                ('std::isfinite(CurrencyRate)', lambda: lib.NewTransaction(TIME, 0, 1, inf)),
                ('std::isfinite(PerShare)', lambda: lib.NewDividend(TIME, 0, 1, 1, nan, 0, 1)),
                ('std::isfinite(Commission)', lambda: lib.NewDividend(TIME, 0, 1, 1, 1, inf, 1)),
                (BAD_DIVIDEND, lambda: lib.NewDividend(TIME, 0, 1, 1, 1, 0, nan)),
                ('std::isfinite(CurrencyRate)', lambda: lib.NewDividend(TIME, 0, 1, 1, 1, 0, inf)),
                ('CurrencyRate > 0', lambda: lib.NewTransaction(TIME, 0, 1, nan)),
                ('std::isfinite(Price1)', lambda: lib.NewOrder(TIME, 0, lib._LMT, 1, 1, -inf, 0)),
                ('std::isfinite(Price2)', lambda: lib.NewOrder(TIME, 0, lib._TRS, 1, 1, 0, nan)),
                ('std::isfinite(Price1)', lambda: trade_with(Price1=nan)),
                ('std::isfinite(FillPrice)', lambda: trade_with(FillPrice=inf)),
                ('std::isfinite(Spread)', lambda: trade_with(Spread=inf)),
                ('std::isfinite(Commission)', lambda: trade_with(Commission=inf)),
                ('std::isfinite(CurrencyRate)', lambda: trade_with(CurrencyRate=inf)),
                ('std::isfinite(AccountBalance)', lambda: trade_with(AccountBalance=-inf)),
                ('std::isfinite(AccountBalance)', lambda: trade_with(AccountBalance=nan)),
                (BAD_FILL, lambda: trade_with(Spread=nan))]:
            self.assertRefused(RuntimeError, text, call)
        self.assertEqual(trade_with(AccountBalance=-1e308).AccountBalance, -1e308)
