"""Indicators on charts and in backtests: their values, their cache, their creation and their dry runs."""
import ctypes
import operator

import backtests
import price_files
import script_charts
import support
from host import lib, scripts
from script_charts import SLICED, TAKEN, Close, High, Low, Price, ema, mean, random_bars, window

BARS = random_bars(60)
CLOSES, HIGHS, LOWS = [[getattr(bar, field) for bar in reversed(BARS)] for field in ('close', 'high', 'low')]

# Notes the bar of each call, as a number of bars ago.
TRACED = 'calls.append((%r.index(Date[0]), Init)); Save.Used = 1; return 1' % [bar.day for bar in BARS[::-1]]


HOOKS = [ctypes.c_void_p.in_dll(lib.dll, '_ZN10IBarGetter%d%sE' % (len(name), name))
         for name in ('GetCurrentBar', 'GetCurrentBars', 'Push', 'Pop', 'Periods')]


def hooks():
    return [hook.value for hook in HOOKS]


def averages(values, period):
    return [mean(values[i:i + period]) for i in range(len(values) - period + 1)]


class ValueTest(script_charts.TestCase):
    def test_averages_agree_with_plain_python(self):
        root = self.root(Spread='return factor * (Average(High, Periods) - Average(Low, Periods))')
        middles = [(high + low) / 2 for high, low in zip(HIGHS, LOWS)]
        spreads = map(operator.sub, averages(HIGHS, 4), averages(LOWS, 4))
        for measure in False, True:
            lib.ClearIndicResults()
            four = root.indicator('Average', period=4, measure=measure)
            twice = root.indicator('Average', four, 8, measure)
            spread = root.indicator('Spread', period=4, measure=measure, factor=1)
            cases = [(four, averages(CLOSES, 4)), (four(8, (High + Low) / 2), averages(middles, 8)),
                     (twice, averages(averages(CLOSES, 4), 8)), (twice(Low), averages(averages(LOWS, 4), 8)),
                     (spread, spreads), (spread(factor=-2), [-2 * value for value in spreads])]
            with self.chart(BARS):
                for indicator, values in cases:
                    self.assertEqual((indicator[7], indicator[0:30]), (values[7], values[0:30]), indicator)
                with window(3, 16):
                    self.assertEqual(root.indicator('Average')[1], mean(CLOSES[4:20]))
                self.assertMissing(60, lambda: four[57])

    def test_an_indicator_without_a_price_takes_that_of_each_caller(self):
        root = self.root(Outer='return Average(2)[0]', Doubled='return Average(Price * 2, 2)[0]')
        with self.chart(BARS):
            for price, values in (High, HIGHS), (Low, LOWS), (None, CLOSES), (Price, CLOSES):
                self.assertEqual(root.indicator('Outer', price)[0], mean(values[:2]), price)
                self.assertEqual(root.indicator('Doubled', price)[0], 2 * mean(values[:2]), price)

    def test_a_generator_expression_finds_other_indicators(self):
        indicator = self.root(Best='return max(Average(n)[0] for n in (1, 2))').indicator('Best')
        with self.chart(BARS):
            self.assertEqual(indicator[0], max(CLOSES[0], mean(CLOSES[:2])))

    def test_an_exponential_average_agrees_with_plain_python(self):
        indicator = self.root().indicator('Ema', period=14)
        with self.chart(BARS):
            self.assertEqual(indicator[0], ema(CLOSES[::-1]))
            self.assertEqual(indicator[2:20], [ema(CLOSES[:i - 1:-1]) for i in range(2, 20)])

    def test_warm_ups(self):
        def warm_up(oldest, newest):
            return [(bar, int(bar == oldest)) for bar in range(oldest, newest - 1, -1)]

        root = self.root(Traced=TRACED, Looking='Close[3]\n' + TRACED)
        short, long_ = root.indicator('Traced', period=5), root.indicator('Traced', period=14)
        looking = root.indicator('Looking', period=5)
        with self.chart(BARS):
            # An item goes on from where the script stopped, however far back, and else begins at the chart's
            # first bar, or at the first that it can read back from. What it has computed stays.
            for read, calls in [(lambda: long_[0], warm_up(59, 0)), (lambda: short[2:5], warm_up(59, 2)),
                                (lambda: short[1], [(1, 0)]), (lambda: short[1], []), (lambda: long_[2], []),
                                (lambda: looking[20], [(56, 1)] + warm_up(56, 20)[1:]),
                                (lambda: looking[0:20], [(bar, 0) for bar in range(19, -1, -1)]),
                                (lib.ClearIndicResults, []), (lambda: short[0], warm_up(59, 0))]:
                del self.calls[:]
                read()
                self.assertEqual(self.calls, calls)

    def test_a_persistent_script_goes_on_only_from_its_own_state(self):
        indicator, others = self.root().indicator('Ema'), random_bars(60, seed=2)
        with self.chart(others):
            indicator[2]
        with self.chart(BARS):
            self.assertEqual(indicator[1], ema(CLOSES[:0:-1]))
            with window(20, 15):
                indicator[0]
            self.assertEqual((indicator[0], indicator[2]), (ema(CLOSES[::-1]), ema(CLOSES[:1:-1])))

    def test_a_script_runs_once_for_each_bar_and_window_length(self):
        counted = self.root(Counted='calls.append(Periods); return 7').indicator('Counted')
        with self.chart(BARS):
            self.assertSame(counted[1], 7)
            self.assertSame(counted[1], 7.0)
            counted[0:3]
            with window(1, 5):
                counted[0]
            self.assertEqual(self.calls, [0, 0, 0, 5])
            lib.ClearIndicResults()
            counted[1], counted[100], counted[200]
            self.assertEqual(len(self.calls), 7)

    def test_indicators_computed_ahead_get_their_own_window(self):
        root = self.root(Length='return Periods', Reader='return Length[1]')
        reader = root.indicator('Reader', period=6, measure=True)
        with self.chart(BARS):
            with window(0, 9):
                root.indicator('Length')[0]
            self.assertEqual(reader[0], 6)

    def test_call_indicator_uses_the_window_and_no_cache(self):
        call = lib.MakeCallIndicator()
        indicator = self.root(Own='calls.append(First); return Price').indicator('Own', High, 20)
        with self.chart(BARS), window(2, 5):
            self.assertEqual([call(indicator), call(indicator), self.calls], [HIGHS[2], HIGHS[2], [4, 4]])
        for text, args in [('PyTuple_Size(Args) == 1', ()), ('IsType(O)', (1,)), (None, (Close,))]:
            self.assertRefused(TypeError, text, call, *args)


class PersistenceTest(script_charts.TestCase, backtests.TestCase):
    def assertAgree(self, seen, expected, message):
        """Names only the first bar that differs: long lists take too long to compare in full."""
        wrong = [(bar, pair) for bar, pair in enumerate(zip(seen, expected)) if pair[0] != pair[1]][:1]
        self.assertEqual((len(seen), wrong), (len(expected), []), message)

    def test_a_backtest_goes_on_from_bar_to_bar_as_a_chart_does(self):
        # Ten years of weekdays for each of two instruments, which share the indicators' functions.
        instruments = [random_bars(2610, seed, 20000103) for seed in (1, 2)]
        root = self.root(Counter='Save.n = 1 if Init else Save.n + 1\nreturn Save.n')
        names = dict(calls=self.calls, Counter=root.indicator('Counter', period=3),
                     Ema=root.indicator('Ema', period=14))

        def expected(bars):
            """From bar 13 on: the counter warms up from bar 4 and the exponential average from bar 0."""
            closes = [bar.close for bar in bars]
            return [(day - 3, ema(closes[:day + 1])) for day in range(13, len(bars))]

        tickers = [backtests.ticker(self.price_file(bars, 'T%d' % i)) for i, bars in enumerate(instruments)]
        simulation = self.backtest(tickers, 'calls.append((TickerId, Counter[0], Ema[0]))', names,
                                   needed_period=13, first_day=20000103, last_day=instruments[0][-1].day)
        self.launch(simulation)
        for ticker, bars in enumerate(instruments):
            self.assertAgree([call[1:] for call in self.calls if call[0] == ticker], expected(bars), ticker)
        # A chart begins at its first bar: that of the run's warm-up of each.
        length = len(instruments[0]) - 13
        for skip, column in (4, 0), (0, 1):
            with self.chart(instruments[0], skip=skip):
                self.assertAgree([names[('Counter', 'Ema')[column]][0:length][::-1]],
                                 [[values[column] for values in expected(instruments[0])]], ('chart', skip))

    def test_a_script_run_inside_itself_keeps_its_own_window_in_a_backtest(self):
        bars = random_bars(40)
        root = self.root(Slope='return (Price[0] - Price[First]) / Periods', Reader='return Slope[0]')
        measured = root.indicator('Reader', root.indicator('Reader', period=3), 10, measure=True)
        simulation = self.backtest([backtests.ticker(self.price_file(bars))], 'calls.append(Measured[0])',
                                   dict(calls=self.calls, Measured=measured), needed_period=11,
                                   last_day=bars[-1].day)
        self.launch(simulation)

        def slope(day, periods, values):
            return (values(day) - values(day - periods + 1)) / periods

        def expected(day):
            return slope(day, 10, lambda inner: slope(inner, 3, lambda bar: bars[bar].close))

        self.assertEqual(len(self.calls), 29)  # from the twelfth bar on, which reads back to the first
        for seen, day in zip(self.calls, range(11, 40)):
            self.assertAlmostEqual(seen, expected(day), 12, day)

    def test_a_persistent_indicator_computed_ahead_of_another_goes_on_too(self):
        bars = random_bars(300)
        closes, days = [bar.close for bar in bars], [bar.day for bar in bars]
        # Read directly first, the average has gone past the bar where the other reads it, which it has
        # computed in its warm-up.
        for script in ['calls.append((Date[0], Change[0], Ema[0]))',
                       'value = Ema[0]; calls.append((Date[0], Change[0], value))']:
            for on_chart in False, True:
                lib.ClearIndicResults()
                del self.calls[:]
                root = self.root(Change='return Ema[0] - Ema[1]', Reader=script + '\nreturn 0')
                names = dict(calls=self.calls, Change=root.indicator('Change', measure=True),
                             Ema=root.indicator('Ema'))
                if on_chart:
                    reader = root.indicator('Reader')
                    lib.GetCodeDict(reader).update(names)
                    with self.chart(bars):
                        reader[0:280]
                        # Its values forgotten, the same chart computes them again as before.
                        lib.ClearIndicResults()
                        reader[0:280]
                else:
                    self.launch(self.backtest([backtests.ticker(self.price_file(bars))], script, names,
                                              needed_period=20))
                # One warm-up, before the first call.
                first = days.index(self.calls[0][0])
                start, = [oldest for oldest in range(first) if ema(closes[oldest:first + 1]) == self.calls[0][2]]
                self.assertAgree(self.calls, [
                    (days[day], ema(closes[start:day + 1]) - ema(closes[start:day]), ema(closes[start:day + 1]))
                    for day in range(first, len(bars))] * (1 + on_chart),
                    (script, on_chart))

    def test_a_persistent_indicator_computed_ahead_on_some_days_only_goes_on_from_the_last(self):
        bars = random_bars(300)
        closes, days = [bar.close for bar in bars], [bar.day for bar in bars]
        root = self.root(Change='return Ema[0] - Ema[1]')
        names = dict(calls=self.calls, Change=root.indicator('Change', measure=True), Ema=root.indicator('Ema'))
        self.launch(self.backtest([backtests.ticker(self.price_file(bars))],
                                  'if Date[0] % 3 == 0: calls.append((Date[0], Change[0], Ema[0]))', names,
                                  needed_period=20))
        first = days.index(self.calls[0][0])
        start, = [oldest for oldest in range(first) if ema(closes[oldest:first + 1]) == self.calls[0][2]]
        self.assertAgree(self.calls, [
            (days[day], ema(closes[start:day + 1]) - ema(closes[start:day]), ema(closes[start:day + 1]))
            for day in range(first, len(bars)) if days[day] % 3 == 0], 'every third day')

    def test_items_read_together_come_from_one_warm_up(self):
        bars = random_bars(200)
        closes, days = [bar.close for bar in bars], [bar.day for bar in bars]
        # Whichever item is read first warms up, over the 13 bars before it; the others go on from there.
        for script, deepest in [('Ema[0] > Ema[1], Ema[3]', 0), ('Ema[3], Ema[0] > Ema[1]', 3)]:
            del self.calls[:]
            names = dict(calls=self.calls, Ema=self.root().indicator('Ema', period=14))
            self.launch(self.backtest([backtests.ticker(self.price_file(bars))],
                                      script + '\ncalls.append((Date[0], Ema[0], Ema[1], Ema[3]))', names,
                                      needed_period=20))
            first = days.index(self.calls[0][0])
            start = first - deepest - 13
            self.assertAgree(self.calls, [(days[day], ema(closes[start:day + 1]), ema(closes[start:day]),
                                           ema(closes[start:day - 2])) for day in range(first, len(bars))], script)

    def test_a_persistent_indicator_over_another_instrument_goes_on_from_one_warm_up(self):
        # A pair of daily instruments. The average's price is the other's close, or the ratio of the two.
        own, other = random_bars(260), random_bars(260, seed=2)
        root = self.root(OtherClose='return Day.T1.Close[0]', Change='return Ratio[0] - Ratio[1]', Ratio='''
            ratio = Close[0] / Day.T1.Close[0]
            Save.Value = ratio if Init else Save.Value + 0.25 * (ratio - Save.Value)
            return Save.Value''')
        prices = {'close': [bar.close for bar in other],
                  'ratio': [mine.close / theirs.close for mine, theirs in zip(own, other)]}
        averages = {'close': root.indicator('Ema', root.indicator('OtherClose'), 20),
                    'ratio': root.indicator('Ratio', period=20)}
        days = [bar.day for bar in own]
        # Whichever item is read first warms up over the 19 bars before it.
        for read, deepest in ('E[0] > E[1]', 0), ('E[1] < E[0]', 1):
            for kind, closes in prices.items():
                del self.calls[:]
                simulation = self.backtest(
                    [backtests.ticker(self.price_file(bars, 'T%d' % i)) for i, bars in enumerate((own, other))],
                    'if TickerId == 0: %s; calls.append((Date[0], E[0], E[1]))' % read,
                    dict(calls=self.calls, E=averages[kind]), needed_period=20)
                root.bind(simulation)
                self.launch(simulation)
                start = days.index(self.calls[0][0]) - deepest - 19
                self.assertAgree(self.calls, [(days[day], ema(closes[start:day + 1]), ema(closes[start:day]))
                                              for day in range(20, len(own))], (read, kind))
        # Read through another indicator, which computes it ahead.
        del self.calls[:]
        simulation = self.backtest(
            [backtests.ticker(self.price_file(bars, 'T%d' % i)) for i, bars in enumerate((own, other))],
            'if TickerId == 0: calls.append((Date[0], Change[0]))', {'calls': self.calls}, needed_period=20)
        root.bind(simulation)
        self.names['Change'] = root.indicator('Change', period=20, measure=True)
        self.launch(simulation)
        closes, start = prices['ratio'], days.index(self.calls[0][0]) - 20
        self.assertAgree(self.calls, [(days[day], ema(closes[start:day + 1]) - ema(closes[start:day]))
                                      for day in range(20, len(own))], 'ahead')

    def test_a_persistent_indicator_goes_on_from_day_to_day_over_hourly_records_as_over_days(self):
        # Eight hours a day, as bars and as ticks. The strategy is called at the first hour of each day.
        prices = random_bars(8 * 60)
        hours = [bar._replace(day=prices[i // 8].day, second=3600 * (9 + i % 8)) for i, bar in enumerate(prices)]
        days = [[hour for hour in hours if hour.day == day] for day in sorted(set(hour.day for hour in hours))]
        ticks = price_files.instrument_path(self.make_folder(), 'ACME', '.tic')
        price_files.write_ticks(ticks, [(hour.day, hour.second, int(hour.close * 100), int(hour.close * 100))
                                        for hour in hours])
        # One counter keeps a number, one a list that it lengthens in place, and one a number of its own type
        # that counts in an attribute.
        root = self.root(Counter='Save.n = 1 if Init else Save.n + 1\nreturn Save.n',
                         Listed='Save.days = [] if Init else Save.days\n'
                                'Save.days.append(Date[0])\nreturn len(Save.days)',
                         Boxed='class Count(int): pass\n'
                               'if Init: Save.n = Count(0); Save.n.seen = [0]\n'
                               'Save.n.seen[0] += 1\nreturn Save.n.seen[0]',
                         Daily='return Day.Price[0]')
        average = root.indicator('Ema', period=14)
        names = dict(calls=self.calls, Counter=root.indicator('Counter', period=3),
                     Listed=root.indicator('Listed', period=3), Boxed=root.indicator('Boxed', period=3), Ema=average)

        def expected(number, first):
            """Whole days from the warm-up on, and the first hour of the day in progress."""
            closes = [day[-1].close for day in days[first - 13:number]]
            count = number - first + 10
            return days[number][0].day, count, count, count, ema(closes + [days[number][0].close])

        for path in self.price_file(hours), ticks:
            del self.calls[:]
            self.launch(self.backtest([backtests.ticker(path)],
                                      'calls.append((Date[0], Counter[0], Listed[0], Boxed[0], Ema[0]))', names,
                                      needed_period=20, first_day=days[1][0].day))
            self.assertGreater(len(self.calls), 35)
            first = [day[0].day for day in days].index(self.calls[0][0])
            self.assertAgree(self.calls, [expected(number, first) for number in range(first, len(days))], path)
        # An hourly chart sees the same values at those hours, of the day as far as it has got.
        daily = root.indicator('Daily', average)
        lib.GetCodeDict(daily).update(names)
        # That chart begins at the hours of the day after the first that the run's warm-up reads, since its days
        # begin one day before its first hour.
        with self.chart(hours, script_charts.ONE_HOUR, skip=hours.index(days[first - 12][0])):
            seen = []
            for number in range(first, len(days)):
                with window(len(hours) - 1 - hours.index(days[number][0])):
                    seen.append(daily[0])
        self.assertAgree(seen, [expected(number, first)[-1] for number in range(first, len(days))], 'chart')

    def test_a_bar_still_forming_goes_on_from_the_last_whole_bar(self):
        # A weekly strategy on days sees only Monday of its newest week. The first call warms up over nine weeks.
        # A "Save" that cannot be copied leaves nothing to go on from, and every call warms up.
        bars = random_bars(200)
        weeks = script_charts.grouped(bars, 'Week')
        root = self.root(Uncopyable='''
            Save.Kept = iter([])
            Save.Value = Price[0] if Init else Save.Value + 0.25 * (Price[0] - Save.Value)
            return Save.Value''')
        for name, first in ('Ema', lambda week: 1), ('Uncopyable', lambda week: week - 9):
            del self.calls[:]
            names = dict(calls=self.calls, Ema=root.indicator(name))
            simulation = self.backtest([backtests.ticker(self.price_file(bars))],
                                       'calls.append((Date[0], Ema[0]))', names, time_frame=script_charts.ONE_WEEK,
                                       needed_period=10)
            self.launch(simulation)
            self.assertEqual(len(self.calls), len(weeks) - 10)
            for (day, value), week in zip(self.calls, range(10, len(weeks))):
                self.assertEqual((day, value), (weeks[week][0].day,
                                                ema([past[-1].close for past in weeks[first(week):week]] +
                                                    [weeks[week][0].close])), name)


class ChartPersistenceTest(script_charts.TestCase):
    """On a chart a persistent indicator begins at the chart's first bar, and so is one curve however it is read."""

    def test_one_curve_read_newest_first_oldest_first_and_as_slices(self):
        bars = random_bars(250)
        closes = [bar.close for bar in bars]
        root = self.root(Exponential='''
            Save.Value = Price[0] if Init else Save.Value + 2.0 / (Periods + 1) * (Price[0] - Save.Value)
            return Save.Value''')
        reads = [('newest first', lambda e: [e[ago] for ago in range(200)]),
                 ('oldest first', lambda e: [e[ago] for ago in range(199, -1, -1)][::-1]),
                 ('slices', lambda e: e[0:3] + e[3:100] + [e[ago] for ago in range(100, 150)] + e[150:200])]
        for period in 5, 12, 20, 30:
            alpha, curve = 2.0 / (period + 1), []
            for close in closes:
                curve.append(close if not curve else curve[-1] + alpha * (close - curve[-1]))
            expected = curve[:-201:-1]
            average = root.indicator('Exponential', period=period)
            with self.chart(bars):
                for name, read in reads:
                    lib.ClearIndicResults()
                    self.assertEqual((average[0], read(average), average[0:3][0]),
                                     (expected[0], expected, expected[0]), (period, name))

    def test_every_read_of_a_bar_gives_it_one_value(self):
        counter = self.root(Counter='Save.n = 1 if Init else Save.n + 1\nreturn Save.n').indicator('Counter', period=10)
        with self.chart(BARS):
            self.assertEqual([counter[0], counter[0:5], counter[0], counter[3]],
                             [60, [60, 59, 58, 57, 56], 60, 57])

    def test_a_script_that_reads_further_back_after_its_first_call_begins_where_it_can(self):
        bars = random_bars(60)
        closes = [bar.close for bar in bars]
        late = self.root(Late='''
            Save.Value = Close[0] if Init else Save.Value + 0.5 * (Close[3] - Save.Value)
            return Save.Value''').indicator('Late', period=5)
        # Begun at the first or second bar, its second call lacks a bar; at the third, it goes on to the end.
        curve = [closes[2]]
        for at in range(3, len(closes)):
            curve.append(curve[-1] + 0.5 * (closes[at - 3] - curve[-1]))
        expected = curve[::-1]
        count = len(expected)
        reads = [('newest first', lambda: [late[ago] for ago in range(count)]),
                 ('oldest first', lambda: [late[ago] for ago in range(count - 2, -1, -1)][::-1] + [late[count - 1]]),
                 ('slices', lambda: late[0:20] + late[20:count])]
        with self.chart(bars):
            for name, read in reads:
                lib.ClearIndicResults()
                self.assertEqual(read(), expected, name)
                # Before its first bar it has no value.
                self.assertMissing(61, lambda: late[count])

    def test_nothing_of_one_screened_item_reaches_the_next(self):
        screen = scripts.Root({'Summed': 'Save.n = 0 if Init else Save.n\nSave.n += K[0]\nreturn Save.n'}).indicator(
            'Summed', period=10)
        chart = self.chart(BARS)
        for k in 1, 100, 1, 100:
            lib.ClearIndicResults()
            with chart, lib.ScreenerKeywords(screen, {'k': lambda item: item['k']}, {'k': 'K'}, {'k': k}, {}):
                self.assertEqual([screen[0], screen[5]], [60 * k, 55 * k], k)


class FailureTest(script_charts.TestCase):
    def test_whatever_a_script_does_the_stacks_are_as_they_were(self):
        chart, default_hooks = self.chart(BARS), hooks()
        cases = [('return 1 / 0', ZeroDivisionError), ('return "1"', RuntimeError),
                 ('return Time', RuntimeError),
                 ('lib.PyPushGetter(3, 1); raise KeyError', KeyError), ('lib.PyPopGetter()', RuntimeError),
                 ('Save.X = 1; return Week.Close[0] + Week.Close[-9]', RuntimeError),
                 ('lib.GetCurrentBarGetter().__exit__()', RuntimeError), ('return calls[0][0]', RuntimeError),
                 ('return calls[0]', RuntimeError), ('return Week.Price[0] + calls[0][0]', RuntimeError)]
        with chart, window(2, 3):
            for script, error in cases:
                root = self.root(Bad=script)
                self.calls[:] = [root.indicator('Bad', High, 5)]
                outer = root.indicator('Average', self.calls[0], 2)
                with support.captured_output():
                    for read in lambda: outer[1], lambda: outer[0:2]:
                        self.assertRaises(error, read)
                    self.assertRaises(error, root.indicator, 'Bad', Low, 5, measure=True)
                self.assertEqual((list(Price), lib.GetLastCalledScript()), (CLOSES[2:5], None), script)
                self.assertEqual(hooks(), default_hooks, script)

    def test_a_script_may_clear_anything_and_leave_windows_open(self):
        chart = self.chart(BARS)
        self.calls.append(chart)
        indicator = self.root(Rude='''
            lib.ClearIndicResults(), lib.ClearCalledScripts(), lib.ClearBarGetter(calls[0])
            value = Close[0]
            lib.PyPushGetter(1, 1)
            return value''').indicator('Rude')
        with chart:
            self.assertEqual((indicator[0:3], indicator[0], indicator[1]), (CLOSES[:3], CLOSES[0], CLOSES[1]))

    def test_refused_reads(self):
        indicator = self.root().indicator('Average', period=2)
        self.assertRefused(RuntimeError, 'pCurGetter', lambda: indicator[0])
        with self.chart(BARS):
            for index in -1, 10000:
                self.assertRefused(RuntimeError, 'invalid id %d: %s' % (index, TAKEN), operator.getitem, indicator,
                                   index)
            for bounds in (0, 10000), (5, 5), (-1, 3):
                self.assertRefused(RuntimeError, 'invalid slice [%d:%d]: %s' % (bounds + (SLICED,)), operator.getslice,
                                   indicator, *bounds)

    def test_the_host_must_set_up_a_cache_first(self):
        child = self.run_child('''
            from script_charts import *
            root = scripts.Root(SOURCES)
            with lib.NewBarGetter(ONE_DAY, [lib.NewBar(lib.NewTime(20100104, 0, None), *[1.0] * 9)]):
                root.indicator('Average', period=1)[0]''')
        self.assertIn('RuntimeError: IndicResults\n', child.errors)

    def test_a_faulty_save_factory(self):
        self.addCleanup(scripts.install_factories)
        indicator = self.root().indicator('Ema')
        with self.chart(BARS):
            for factory, text in [(ctypes.py_object(), 'GetNewSaveObject'), (3, 'callable()'),
                                  (lambda: 1 / 0, '!!SaveObj')]:
                lib.SetGetNewSaveObject(factory)
                self.assertRefused(RuntimeError, text, lambda: indicator[0])

    def test_a_long_chain_of_indicators_is_refused_and_freed(self):
        self.addCleanup(scripts.install_factories)
        root = self.root()
        function = scripts.compile_script('return Price')
        lib.SetGetRawIndic(lambda *_: function)
        chain = reduce(lambda price, _: root.indicator('Any', price), xrange(100000), Close)
        with self.chart(BARS):
            self.assertRefused(RuntimeError, None, lambda: chain[0])
        self.assertRefused(RuntimeError, None, chain, High)


class CreationTest(script_charts.TestCase):
    def test_the_memo(self):
        root = self.root()

        def namespace(price=None, period=3, force=0, **parameters):
            return lib.GetCodeDict(scripts.new_indicator(root, 'Ema', parameters, price, period, 0, force, 0))

        first = namespace(a=1, b=2)
        self.assertIs(namespace(b=2, a=1), first)
        self.assertIs(namespace(root.indicator('Average')), namespace(root.indicator('Average')))
        others = [namespace(a=1), namespace(High, a=1, b=2), namespace(period=4, a=1, b=2),
                  namespace(force=1, a=1, b=2), namespace(force=2 ** 32, a=1, b=2)]
        self.assertEqual(len(set(map(id, others + [first]))), 6)
        self.assertIs(namespace(a=1, b=2), others[-1])
        self.assertIs(namespace(a=u'x', b=(u'y',)), namespace(b=(u'y',), a=u'x'))

    def test_parameters_of_different_types_make_different_functions(self):
        root = self.root(Half='return k / 2', HalfFirst='return k[0] / 2')
        with self.chart(BARS):
            for name, k, value in [('Half', 1, 0), ('Half', 1.0, 0.5), ('Half', True, 0), ('Half', 1L, 0L),
                                   ('HalfFirst', (1,), 0), ('HalfFirst', (1.0,), 0.5)]:
                self.assertSame(root.indicator(name, k=k)[0], value, (name, k))
        self.assertEqual(len(root.BufferedNodes['Half'][None]), 4)
        nested = reduce(lambda inner, _: (inner,), xrange(100000), ())
        self.assertRefused(RuntimeError, None, root.indicator, 'Half', k=nested)

    def test_copies(self):
        average = self.root().indicator('Average', measure=True, period=1, a=1)
        copy = average(5, 'ignored', 7L, 20, b=2)
        self.assertEqual((str(average(0)), str(copy), lib.GetPeriod(copy)), ('Average', 'Average(20)', 20))
        self.assertEqual([lib.GetCodeDict(copy)[name] for name in 'ab'], [1, 2])
        self.assertEqual((lib.GetNeededPeriod(copy), lib.GetPeriodIndependent(copy)), (-1, 0))
        self.assertRefused(RuntimeError, 'indicator called with no parameter', lambda: average())
        self.assertRefused(RuntimeError, 'invalid indicator period', average, 2 ** 32 + 5)

    def test_refusals(self):
        self.addCleanup(scripts.install_factories)
        root = self.root()
        for error, text, position, value in [
                (RuntimeError, '!!BufferedNodes', 0, object()), (RuntimeError, 'unknown indicator', 1, 'No'),
                (TypeError, '!Obj || PyString_Check(Obj)', 1, 5), (TypeError, None, 2, {'a': []}),
                (TypeError, '!Price || IsIterable(Price.get())', 3, 1.0),
                (RuntimeError, 'negative indicator period', 4, -1),
                (RuntimeError, 'negative indicator period', 4, -2 ** 64),
                (RuntimeError, 'invalid indicator period', 4, 1000001),
                (RuntimeError, 'invalid indicator period', 4, 2 ** 32 + 14),
                (RuntimeError, 'invalid indicator period', 4, 2 ** 40),
                (RuntimeError, 'invalid indicator period', 4, 2 ** 70)]:
            args = [root, 'Average', {}, None, 1000000, None, 0, 0]
            args[position] = value
            self.assertRefused(error, text, scripts.new_indicator, *args)
        self.assertRefused(TypeError, 'IsIndicator(O)', lib.GetPeriod, Close)

        def script(**names):
            return lambda *_: scripts.compile_script('pass', names)

        for error, text, factory in [(RuntimeError, '!!RootTSL && GetRawIndicFun', ctypes.py_object()),
                                     (RuntimeError, 'callable()', 1), (KeyError, None, lambda *_: {}[0]),
                                     (TypeError, 'Fun.callable()', lambda *_: 1),
                                     (TypeError, '!!CodeDict', lambda *_: len),
                                     (TypeError, '!Obj || PyList_Check(Obj)', script(**{'__InitPers': 1})),
                                     (RuntimeError, 'isint()', script(**{'__IterPers': None}))]:
            lib.SetGetRawIndic(factory)
            self.assertRefused(error, text, self.root().indicator, 'Average')


class DryRunTest(script_charts.TestCase):
    def test_needed_bars(self):
        for script, needed, independent in [
                ('return Price[0]', 1, 1), ('return sum(Close[2:5])', 5, 1), ('return average(Price)', 14, 0),
                ('Save.X = 1; return Price[0]', 14, 0), ('return Average(20)[3]', 23, 1),
                ('return average((Average(5) - Close)[0:10])', 14, 1), ('return Week.Close[6]', 7, 1)]:
            indicator = self.root(Measured=script).indicator('Measured', period=14, measure=True)
            self.assertEqual((lib.GetNeededPeriod(indicator), lib.GetPeriodIndependent(indicator)),
                             (needed, independent), script)

    def test_the_synthetic_bars_stand_in_for_a_chart(self):
        root = self.root(Seen='calls[:] = Open[0], High[0], Close[2], Open[0:20][7], Low[0:20][0], Date[0]\n'
                              'return 0')
        with self.chart(BARS):
            root.indicator('Seen', measure=True)
            self.assertEqual(Close[0], CLOSES[0])
        self.assertEqual([round(value, 9) for value in self.calls], [5.22, 5.32, 5.27, 2.33, 2.63, 20010101])

    def test_all_the_hooks_are_swapped_while_it_lasts(self):
        self.calls.append(hooks)
        self.root(Spy='calls[1:] = calls[0](); return 0').indicator('Spy', measure=True)
        self.assertEqual(len(set(self.calls[1:] + hooks())), 10)

    def test_windows_of_its_own_count_and_need_a_getter(self):
        root = self.root(Shifted='lib.PyPushGetter(7, 3); return average(Close)')
        with self.chart(BARS):
            self.assertEqual(lib.GetNeededPeriod(root.indicator('Shifted', measure=True)), 10)
        with support.captured_output():
            self.assertRefused(RuntimeError, 'pCurGetter', lambda: root.indicator('Shifted', measure=True))

    def test_what_a_script_reads_is_computed_ahead_in_time_order(self):
        root = self.root(Traced=TRACED, Reader='return Traced[0] + Traced[3] + Traced[1]')
        lib.GetCodeDict(root.indicator('Traced'))['Date'] = [BARS[0].day]  # Synthetic bars have another date.
        reader = root.indicator('Reader', measure=True)
        lib.GetCodeDict(root.indicator('Traced'))['Date'] = lib.NewDateAttr()
        del self.calls[:]
        with self.chart(BARS):
            self.assertEqual(reader[0], 3)
        self.assertEqual([bar for bar, _ in self.calls], range(59, -1, -1))

    def test_each_window_length_and_price_of_a_nested_indicator_is_measured(self):
        # Sub read at item i in a window of n bars reaches back i + n bars.
        sources = dict(Sub='return average(Price[0:Periods])', Mid1='return Sub[1]',
                       Mid2='return Mid1[0] + Sub[2]')
        for period, script, needed in [
                (5, 'return Sub[3] + Mid1(10)[0]', 11),  # 3 + 5 = 8, then Sub[1] over 10: 1 + 10 = 11
                (5, 'return Mid1(10)[0] + Sub[3]', 11),  # the same, the deeper one first
                (5, 'return Sub[3] + Sub[1]', 8),  # one length: 3 + 5 = 8, and 1 + 5 = 6 adds nothing
                (3, 'return Sub[4] + Mid1(7)[2] + Mid1(12)[0]', 13),  # 4 + 3 = 7, 2 + 1 + 7 = 10, 1 + 12 = 13
                (4, 'return Mid1[2] + Mid1(9)[0]', 10),  # 2 + 1 + 4 = 7, then 1 + 9 = 10
                # 4 + 6 = 10 twice, then over 15: Mid1[0] gives 1 + 15 = 16 and Sub[2] 2 + 15 = 17.
                (6, 'return Sub[4] + Mid1[3] + Mid2(15)[0]', 17),
                # 3 + 10 = 13; then Sub[1] on a price of averages of 30, whose oldest item, 1 + 9 = 10,
                # reaches back 10 + 30 = 40.
                (10, 'return Sub[3] + Mid1(Average(30))[0]', 40)]:
            shallow = self.root(Shallow=script, **sources).indicator('Shallow', period=period, measure=True)
            self.assertEqual(lib.GetNeededPeriod(shallow), needed, script)

        # Of 60 bars, 11 promise 50 items: the oldest reads bars 52 to 56 and, through Mid1, 50 to 59. And 40
        # promise 21: the oldest reads bars 23 to 32, and averages of 30 at bars 21 to 30.
        for period, script, oldest, value in [
                (5, 'return Sub[3] + Mid1(10)[0]', 49, mean(CLOSES[52:57]) + mean(CLOSES[50:60])),
                (10, 'return Sub[3] + Mid1(Average(30))[0]', 20,
                 mean(CLOSES[23:33]) + mean([mean(CLOSES[bar:bar + 30]) for bar in range(21, 31)]))]:
            shallow = self.root(Shallow=script, **sources).indicator('Shallow', period=period, measure=True)
            with self.chart(BARS):
                self.assertAlmostEqual(shallow[oldest], value, 12, script)
                self.assertMissing(60, lambda: shallow[oldest + 1])

    def test_a_script_run_inside_itself_keeps_its_own_window(self):
        # Slope has no period: it takes that of each caller. While the outer one reads its price, the inner
        # Reader(3) runs Slope over 3 bars; the outer one still divides by 10 and reads back to its bar 9.
        root = self.root(Slope='return (Price[0] - Price[First]) / Periods', Reader='return Slope[0]')
        measured = root.indicator('Reader', root.indicator('Reader', period=3), 10, measure=True)
        self.assertEqual(lib.GetNeededPeriod(measured), 12)  # bar 9 of the price, which reads 3 bars

        def slope(values, bar, periods):
            return (values[bar] - values[bar + periods - 1]) / periods

        slopes = [slope(CLOSES, bar, 3) for bar in range(58)]
        with self.chart(BARS):
            for item in 0, 20, 48:
                self.assertAlmostEqual(measured[item], slope(slopes, item, 10), 12, item)
            self.assertMissing(60, lambda: measured[49])

    def test_a_dry_run_inside_a_script_leaves_one_call_for_each_bar(self):
        root = self.root(Counted='calls.append(Periods); return 7',
                         Kept='calls.append(Periods); Save.X = 1; return 7',
                         Maker='calls.append(calls[0].indicator(Name, period=5, measure=True)); return 0')
        call = lib.MakeCallIndicator()
        # The host reads item 0, then the items 0 to 2, then calls the script once in the chart's window,
        # which has no length. A cached script runs for bars 0, 2 and 1. A persistent one begins at the chart's
        # first bar, 59 bars before bar 0, and so has computed the items 1 and 2 already: 60 calls.
        for name, count in ('Counted', 3), ('Kept', 60):
            self.calls[:] = [root]
            with self.chart(BARS):
                root.indicator('Maker', Name=name)[0]
                made = self.calls[-1]
                del self.calls[:]
                self.assertEqual((made[0], made[0:3], call(made)), (7, [7] * 3, 7))
            self.assertEqual(self.calls, [5] * count + [0], name)

    def test_what_is_computed_ahead_is_computed_on_the_price_it_was_read_on(self):
        # Computed on another price, Sub reads further back than the promised items do, and they fail.
        sources = dict(Sub='return average(Price[0:Periods])', Mid1='return Sub[1]', Other='return Price[0]')
        # Sub is the price: read over 10 bars, and by Other over 5. 10 bars promise 51 items; Sub over Sub
        # would read 19. Sub is read on High by Mid1: Sub[1] over 5 bars needs 6, which promise 55 items;
        # Sub over the averages of 30 would read 35.
        for script, price, period, needed, oldest, value in [
                ('return Price[0] + Other(5)[0]', 'Sub', 10, 10, 50, mean(CLOSES[50:60]) + mean(CLOSES[50:55])),
                ('return Other(5)[0] + Price[0]', 'Sub', 10, 10, 50, mean(CLOSES[50:60]) + mean(CLOSES[50:55])),
                ('return Mid1(High)[0]', 'Average', 5, 6, 54, mean(HIGHS[55:60]))]:
            root = self.root(Measured=script, **sources)
            price = root.indicator(price, period=30 if price == 'Average' else 0)
            measured = root.indicator('Measured', price, period, measure=True)
            self.assertEqual(lib.GetNeededPeriod(measured), needed, script)
            with self.chart(BARS):
                self.assertAlmostEqual(measured[oldest], value, 12, script)
                self.assertMissing(60, lambda: measured[oldest + 1])

    def test_failures(self):
        root = self.root(Bad='return 1 / 0', Nested='return calls[0].indicator("Average", measure=True)')
        self.calls.append(root)
        with support.captured_output() as output:
            self.assertRaises(ZeroDivisionError, root.indicator, 'Bad', measure=True)
            self.assertRefused(RuntimeError, '!bProcessing', root.indicator, 'Nested', measure=True)
        self.assertEqual(output.errors, 'Exception NeededPeriods\n' * 2)
        self.assertRefused(RuntimeError, 'pCurGetter', lambda: Close[0])
