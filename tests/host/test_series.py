"""Bar getters, their windows, the series of bar fields and their arithmetic."""
import operator
import sys

import script_charts
import support
from host import lib, scripts
from script_charts import ONE_DAY, ONE_HOUR, SLICED, TAKEN, Close, High, Low, Price, random_bars, window

BARS = random_bars(40)
CLOSES = [bar.close for bar in reversed(BARS)]
NO_WINDOW = 'pCurGetter && !pCurGetter->Stack.empty()'


class GetterTest(script_charts.TestCase):
    def test_windows_nest_relative_to_each_other(self):
        with self.chart(BARS):
            self.assertEqual((lib.GetPeriods(), lib.FirstPeriod(), len(Close)), (0, -1, 0))
            self.assertEqual((lib.TimeEvent(ONE_DAY), lib.TimeEvent(ONE_HOUR)), (1, 0))
            with window(10, 20):
                with window(5):
                    self.assertEqual(list(Close), CLOSES[15:35])
                with window(-5, 3):
                    self.assertEqual((Close[0], Close[-1], lib.FirstPeriod()), (CLOSES[5], CLOSES[7], 2))
                for start, periods, text in [(-20, 5, 'Start>=0 && Periods>=0'), (0, -1, 'Periods >= 0'),
                                             (2 ** 31 - 1, 2 ** 31 - 1, 'Start>=0 && Periods>=0')]:
                    self.assertRefused(RuntimeError, text, lib.PyPushGetter, start, periods)
                self.assertEqual(list(Price), CLOSES[10:30])

    def test_the_last_window_can_be_replaced(self):
        with self.chart(BARS):
            lib.PyPopGetter()
            self.assertEqual(len(Close), 0)
            self.assertRefused(RuntimeError, '!Stack.empty()', lambda: Close[0])
            self.assertRefused(RuntimeError, NO_WINDOW, lib.PyPopGetter)
            lib.PyPushGetter(3, 2)
            self.assertEqual(list(Close), CLOSES[3:5])

    def test_without_a_getter(self):
        self.assertEqual((lib.GetCurrentBarGetter(), len(Close)), (None, 0))
        for text, read in [('pCurGetter', lambda: Close[0]), ('pCurGetter', lambda: Price[0:2]),
                           ('pCurGetter', lambda: lib.PyPushGetter(0, 1)), (NO_WINDOW, lib.GetPeriods),
                           ('pCurGetter', lambda: lib.TimeEvent(ONE_DAY)), (NO_WINDOW, lib.PyPopGetter),
                           ('Unspecified indicator period.', lambda: iter(Close)),
                           ('TimeFrame_', lambda: lib.NewBarGetter(0x30000, [])),
                           (None, self.chart(BARS).__exit__)]:
            self.assertRefused(RuntimeError, text, read)
        self.assertRefused(TypeError, 'IsType(O)', lib.NewBarGetter, ONE_DAY, [1])
        self.assertRefused(TypeError, 'IsType(O)', lib.ClearBarGetter, Close)

    def test_a_block_keeps_its_getter_and_admits_no_other(self):
        chart = self.chart(BARS)
        with chart:
            self.assertRefused(RuntimeError, '!pCurGetter', chart.__enter__)
            same = lib.GetCurrentBarGetter()
            lib.ClearBarGetter(chart)
            lib.PyPushGetter(4, 0)
        with same:
            self.assertEqual(Close[0], CLOSES[4])
        with chart:
            self.assertRefused(RuntimeError, 'pCurGetter', lambda: Close[0])


class AttributeTest(script_charts.TestCase):
    def test_each_series_reads_its_field(self):
        sunday = lib.NewTime(20010107, 60, None)
        expected = dict(FirstAsk=12.0, FirstBid=11.0, Open=11.5, HighAsk=22.0, HighBid=21.0, High=21.5,
                        LowAsk=2.0, LowBid=1.0, Low=1.5, LastAsk=16.0, LastBid=15.0, Close=15.5, Price=15.5,
                        Volume=700.0, Time=sunday, Date=20010107, DateYear=2001, DateMonth=1, DateDay=7,
                        WeekDay=6)
        with lib.NewBarGetter(ONE_DAY, [lib.NewBar(sunday, 700, 12, 11, 22, 21, 2, 1, 16, 15)]):
            for name, value in expected.items():
                series = scripts.STANDARD_NAMES[name]
                self.assertEqual((str(series), series[0:1]), (name, [value]))
                self.assertSame(series[0], value, name)
                self.assertMissing(1, lambda: series[1])
        self.assertIs(lib.NewLastMidAttr(), Close)
        self.assertIsNot(lib.NewTimeAttr(), lib.NewTimeAttr())

    def test_missing_bars_are_numbered_from_the_newest(self):
        with self.chart(BARS), window(35):
            self.assertEqual(Close[1:5], CLOSES[36:40])
            self.assertMissing(40, lambda: Close[5])
            self.assertMissing(10034, lambda: Close[9999])
            with support.captured_output() as output:
                self.assertMissing(44, lambda: Close[0:10])
            self.assertEqual(output.text, '40 < 45\n')

    def test_refused_reads_name_the_bars_and_what_a_series_takes(self):
        with self.chart(BARS):
            for series in Close, 1 + Close:
                for index in -1, 10000, 2 ** 32, 2 ** 70:
                    self.assertRefused(RuntimeError, 'invalid id %r: %s' % (index, TAKEN), operator.getitem,
                                       series, index)
                for bounds, shown in [((5, 5), '5:5'), ((6, 5), '6:5'), ((-1, 3), '-1:3'), ((0, 10000), '0:10000'),
                                      ((0, 2 ** 30), '0:1073741824'), ((0, sys.maxint), '0:')]:
                    self.assertRefused(RuntimeError, 'invalid slice [%s]: %s' % (shown, SLICED), operator.getslice,
                                       series, *bounds)
            for key, shown in (1.5, '1.5'), ('1', '"1"'), (None, 'None'):
                self.assertRefused(TypeError, 'invalid id %s: %s' % (shown, TAKEN), operator.getitem, Close, key)
            for key, shown in (slice(0, 4, 2), '0:4:2'), (slice(0, 2.5), '0:2.5'):
                self.assertRefused(TypeError, 'invalid slice [%s]: %s, of whole numbers and without a step'
                                   % (shown, SLICED), operator.getitem, Close, key)
            self.assertRefused(TypeError, None, Close, 3)
            # Python adds the window's length to a negative index or bound; what is still negative is named as
            # it was written.
            with window(10, 20):
                self.assertEqual((Close[-1], Close[-3:20], Close[slice(1, 3)]), (CLOSES[29], CLOSES[27:30], CLOSES[11:13]))
                self.assertRefused(RuntimeError, 'invalid id -25: ' + TAKEN, operator.getitem, Close, -25)


class ArithmeticTest(script_charts.TestCase):
    def test_operators_work_bar_by_bar(self):
        formulas = ['h + l', '2 - h', 'h * True', 'h / l', '-h', '(h - l) / 2L * 0.5', 'h > 130', '130 < h',
                    'h >= l + 40', 'h <= 130', 'h == h', 'h != l']
        chart = self.chart(BARS)
        for formula in formulas:
            series = eval(formula, {'h': High, 'l': Low})
            values = [float(eval(formula, {'h': bar.high, 'l': bar.low})) for bar in reversed(BARS)]
            with chart, window(2, 30):
                self.assertEqual((list(series), series[3:9]), (values[2:32], values[5:11]), formula)
                self.assertEqual((bool(series), str(series)), (bool(values[2]), 'IterableOperator'), formula)

    def test_division_by_zero(self):
        with self.chart(BARS):
            self.assertEqual([operator.truediv(series, 0)[0] for series in (Close, -Close, Close * 0)],
                             [sys.float_info.max, -sys.float_info.max, 0.0])

    def test_operands_must_be_numbers(self):
        times = scripts.STANDARD_NAMES['Time'] + 1
        with self.chart(BARS):
            for text, action in [('operation of an iterable with a non-iterable', lambda: Close + u'1'),
                                 ('comparison between an iterable and a non-iterable', lambda: Close < 'a'),
                                 ('R1.isnum() && R2.isnum()', lambda: times[0]),
                                 ('O1.isnum() && O2.isnum()', lambda: times[0:2])]:
                self.assertRefused(RuntimeError, text, action)

    def test_the_truth_of_a_missing_bar_is_an_error(self):
        with self.chart(BARS), window(40):
            self.assertMissing(40, bool, Close > 1)

    def test_only_huge_expressions_are_refused(self):
        def repeated(step, count):
            return reduce(lambda series, _: step(series), xrange(count), Close)

        self.assertRefused(RuntimeError, 'series expression too large', repeated, lambda x: x + 1, 100000)
        self.assertRefused(RuntimeError, 'series expression too large', repeated, lambda x: x + x, 100)
        with self.chart(BARS):
            deep = repeated(lambda x: x + 1, 9999)
            self.assertEqual((deep[0], deep[0:1], len(deep)), (CLOSES[0] + 9999, [CLOSES[0] + 9999], 0))
            self.calls.append(self.root(Again='return calls[0][0:1][0]').indicator('Again'))
            self.calls[0] = sum([1] * 9000, self.calls[0])
            self.assertRefused(RuntimeError, 'series expression too large', lambda: self.calls[0][0])
