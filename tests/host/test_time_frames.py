"""Meta attributes: other time frames and instruments, lined up with the bar being evaluated."""
import datetime

import backtests
import price_files
import script_charts
from host import lib, scripts
from script_charts import (TAKEN, AvailableBarError, ONE_DAY, ONE_HOUR, ONE_WEEK, PERIODS, SESSIONS, ema, grouped, mean,
                           merged, random_bars, window)

FRAMES = scripts.time_frames()
Day, Week, Month, Year = [FRAMES[name] for name in ('Day', 'Week', 'Month', 'Year')]
ONE_MONTH, ONE_YEAR = 0x50001, 0x60001
ONE_DATE = datetime.timedelta(1)


def bar_of(frame, index):
    return tuple(series[index] for series in (frame.Open, frame.High, frame.Low, frame.Close, frame.Volume))


# Indicators of other time frames, read for past bars.
HISTORY_SOURCES = {
    'WeekAvg': 'return average(Week.Close[0:4])',
    'MonthAvg': 'return average(Month.Close[0:3])',
    'WeekRef': 'return Week.Close[0] + Week.Open[0]',
    'MonthRef': 'return Month.Close[0] + Month.Open[0]',
    'Smooth': '''
        value = Price[7]
        for bar in range(6, -1, -1): value += 0.25 * (Price[bar] - value)
        return value''',
    'Field': 'return [Month.Open, Month.High, Month.Low, Month.Volume][field][0]',
}
HISTORY_SCRIPT = 'calls.append((Date[0], [tried(indicator, ago) for indicator, ago in reads]))'


def tried(indicator, ago):
    """A value, or None if a bar is not available."""
    try:
        return indicator[ago]
    except AvailableBarError:
        return None


def history_reads(root):
    """(indicator, bars ago): averages, exponential averages, the issue of six bars, the month's other fields."""
    smooth = root.indicator('Smooth')
    week_ref = root.indicator('WeekRef')
    return ([(root.indicator('WeekAvg'), 0), (root.indicator('WeekAvg'), 2), (root.indicator('MonthAvg'), 0),
             (root.indicator('MonthAvg'), 2), (smooth(week_ref), 0), (smooth(root.indicator('MonthRef')), 0)] +
            [(week_ref, ago) for ago in range(6)] +
            [(root.indicator('Field', field=field), 3) for field in range(4)])


def python_history(bars):
    """What `history_reads` gives at each day, from the bars up to it."""
    so_far = {}  # day: {period: (the periods before, the bars of this one up to the day)}
    for period in 'Week', 'Month':
        groups = grouped(bars, period)
        for number, group in enumerate(groups):
            for count, bar in enumerate(group, 1):
                so_far.setdefault(bar.day, {})[period] = (groups[:number], group[:count])

    def average(at, period, length):
        before, this = so_far[bars[at].day][period]
        closes = [group[-1].close for group in before[-length + 1:]] + [this[-1].close]
        return mean(closes) if len(closes) == length else None

    def ref(at, period):
        return bars[at].close + so_far[bars[at].day][period][1][0].open

    def month_field(at, field):
        return [merged(so_far[bars[at].day]['Month'][1])[column] for column in (0, 1, 2, 4)][field]

    history = {}
    for index in range(8, len(bars)):
        history[bars[index].day] = (
            [average(index, 'Week', 4), average(index - 2, 'Week', 4), average(index, 'Month', 3),
             average(index - 2, 'Month', 3)] +
            [ema([ref(at, period) for at in range(index - 7, index + 1)]) for period in ('Week', 'Month')] +
            [ref(index - ago, 'Week') for ago in range(6)] +
            [month_field(index - 3, field) for field in range(4)])
    return history


class NameTest(script_charts.TestCase):
    def test_names(self):
        self.assertIs(Day.Close, Day.Close)
        self.assertIs(Day.X05, Day.X05)
        self.assertEqual(map(str, [Day, Day.Week, Day.Price]), ['Day', '<timeframe meta attr>', 'Price'])
        for name in 'X', 'X0', 'X00', 'X123', 'Xa', 'X5a', 'X-1', 'LastAsk', 'ACME':
            self.assertFalse(hasattr(Day, name), name)
        self.assertRefused(RuntimeError, 'TimeFrame', lib.NewTFMetaAttr, None, 0x30000, 'None')

    def test_length_is_the_window_in_bars_of_its_own(self):
        with self.chart(random_bars(3)), window(0, 1000000):
            frames = [Day, Day.X4, Week.Day, Week.X2, Month, Year]
            self.assertEqual([len(frame.Close) for frame in frames],
                             [1000000, 250000, 1000000, 100000, 50000, 2737])
        self.assertRefused(RuntimeError, 'pCurGetter', len, Day.Close)

    def test_a_long_chain_of_time_frames_is_freed(self):
        first = lib.NewTFMetaAttr(None, ONE_DAY, 'Day')
        reduce(lambda frame, _: frame.X1, xrange(100000), first)
        self.assertKeepsReferences(lambda: first.X1.Close, first)


class ChartTest(script_charts.TestCase):
    def test_ten_years_show_nothing_of_the_future(self):
        # Every seventeenth day is a holiday.
        bars = [bar for i, bar in enumerate(random_bars(2770, first_day=20000103)) if i % 17 != 16]
        with self.chart(bars):
            for period in PERIODS:
                ago, previous = len(bars), None
                for group in grouped(bars, period):
                    for count in range(1, len(group) + 1):
                        ago -= 1
                        with window(ago):
                            self.assertEqual(bar_of(FRAMES[period], 0), merged(group[:count]), (period, ago))
                            if previous:
                                self.assertEqual(bar_of(FRAMES[period], 1), previous, (period, ago))
                                self.assertEqual(FRAMES[period].Close[0:2],
                                                 [group[count - 1].close, previous[3]])
                    previous = merged(group)

    def test_ten_years_of_indicators_of_weeks_and_months_at_every_bar(self):
        bars = random_bars(2610, first_day=20000103)
        root = self.root(**HISTORY_SOURCES)
        reads, expected = history_reads(root), python_history(bars)
        with self.chart(bars):
            for ago, bar in enumerate(reversed(bars[8:])):
                with window(ago):
                    self.assertEqual([tried(indicator, at) for indicator, at in reads], expected[bar.day], bar.day)

    def test_the_newest_week_of_a_weekly_chart_sees_its_month_as_far_as_the_chart_has_got(self):
        # The price file goes on after each chart's end. Every seventeenth day is a holiday, also a Monday.
        bars = [bar for i, bar in enumerate(random_bars(200, first_day=20020603)) if i % 17 != 3]
        path, fetch = self.price_file(bars), lib.MakeGetPrefetchedData()
        begin = lib.NewTime(bars[0].day, 0, None)
        for end in bars[55:75]:
            chart = fetch(path, ONE_WEEK, SESSIONS, begin, lib.NewTime(end.day, 0, None), 0)
            so_far = [bar for bar in bars if bar.day <= end.day]
            weeks = grouped(so_far, 'Week')
            months = dict((PERIODS['Month'](group[0].day), group) for group in grouped(so_far, 'Month'))
            with lib.NewBarGetter(ONE_WEEK, chart):
                for ago in range(3):
                    # A week belongs to the month of its first day, made of its days up to the week's end.
                    week = weeks[-1 - ago]
                    month = [bar for bar in months[PERIODS['Month'](week[0].day)] if bar.day <= week[-1].day]
                    with window(ago):
                        self.assertEqual(bar_of(Month, 0), merged(month), (end.day, ago))

    def test_the_newest_week_of_a_weekly_chart_sees_no_day_after_the_charts_last_whatever_the_volumes(self):
        # The week of 2 September closes on its Monday's close too, and the file goes on for a week after it.
        closes = [20.0] * 20 + [10.0, 11.0, 10.0, 12.0, 13.0] + [14.0] * 5
        days = price_files.weekdays(20020805, len(closes))

        def bars(volume):
            return [price_files.Bar(day, 0, volume(day), close, close + 1, close - 1, close)
                    for day, close in zip(days, closes)]

        # A float would round the sum of the first two days of September up.
        large = {20020902: 2.0 ** 24, 20020903: 3.0}
        files = {'none': bars(lambda day: 0.0), 'even': bars(lambda day: 1000.0), 'half': bars(lambda day: 500.0),
                 'large': bars(lambda day: large.get(day, 1.0)),
                 'gap': [bar for bar in bars(lambda day: 1000.0) if not 20020902 <= bar.day <= 20020906]}
        paths = dict((name, self.price_file(file_bars, name.upper())) for name, file_bars in files.items())
        begin = lib.NewTime(days[0], 0, None)
        # (the chart's file, the file that the host fetched last, whose days the chart is given)
        for chart_file, day_file in [('none', 'none'), ('even', 'even'), ('large', 'large'), ('even', 'half'),
                                     ('half', 'even'), ('even', 'gap')]:
            for end in 20020902, 20020903, 20020904, 20020906:
                fetch = lib.MakeGetPrefetchedData()
                chart = fetch(paths[chart_file], ONE_WEEK, SESSIONS, begin, lib.NewTime(end, 0, None), 0)
                fetch(paths[day_file], ONE_WEEK, SESSIONS, begin, lib.NewTime(end, 0, None), 0)
                lib.ClearIndicResults()
                with lib.NewBarGetter(ONE_WEEK, chart), window(0):
                    seen = bar_of(Month, 0)
                # The month as far as the chart has got, or, where the files disagree, as far as some day up to it.
                months = [[bar for bar in files[name] if 20020901 < bar.day <= end] for name in (chart_file, day_file)]
                if chart_file == day_file:
                    self.assertEqual(seen, merged(months[0]), (chart_file, end))
                else:
                    allowed = [merged(month[:count]) for month in months for count in range(1, len(month) + 1)]
                    self.assertIn(seen, allowed, (chart_file, day_file, end))

    def test_a_chart_that_begins_in_mid_month_rebuilds_the_month_from_its_first_day(self):
        bars = random_bars(300, first_day=20100101)
        skip = [bar.day % 100 for bar in bars].index(20)
        months = dict((bar.day, group[:count]) for group in grouped(bars, 'Month')
                      for count, bar in enumerate(group, 1))
        with self.chart(bars, skip=skip):
            for ago, bar in enumerate(reversed(bars[skip:])):
                with window(ago):
                    self.assertEqual(bar_of(Month, 0), merged(months[bar.day]), bar.day)

    def test_the_periods_at_both_ends_of_a_chart_are_whole(self):
        # Records of the evening, from a Wednesday to a Monday.
        bars = [bar._replace(second=57600) for bar in random_bars(16)]
        with self.chart(bars, skip=7):
            self.assertEqual([bar_of(Week, i) for i in range(4)],
                             [merged(week) for week in reversed(grouped(bars, 'Week'))])
        with self.chart(bars[:13], ONE_WEEK):
            self.assertEqual(bar_of(Week, 0), merged(bars[10:13]))

    def test_minutes_can_be_a_higher_time_frame_than_hours(self):
        bars = [price_files.Bar(20100105, 3600 * hour, 1.0, *[10.0 + hour] * 4) for hour in range(8)]
        two_hours = lib.NewTFMetaAttr(None, lib.NewTimeFrame(lib._TU_MINUTE, 60), 'Hour').X2
        with self.chart(bars, ONE_HOUR), window(3):
            self.assertEqual(two_hours.Close[0:2], [14.0, 13.0])

    def test_an_indicator_has_its_own_values_in_each_time_frame(self):
        bars = random_bars(40)
        root = self.root(Weekly='return Week.Price[0]')
        average = root.indicator('Average', period=3)
        weekly = root.indicator('Weekly', average)
        with self.chart(bars):
            for count in range(20, 41):
                with window(40 - count):
                    self.assertEqual(average[0], mean([bar.close for bar in bars[count - 3:count]]))
                    weeks = grouped(bars[:count], 'Week')
                    self.assertEqual(weekly[0], mean([week[-1].close for week in weeks[-3:]]), count)

    def test_a_weekly_indicator_that_names_its_own_time_frame_shows_nothing_of_the_future(self):
        bars = random_bars(20)
        root = self.root(Weekly='return Week.Price[0]', Named='return Week.Close[0]')
        weekly = root.indicator('Weekly', root.indicator('Named'))
        with self.chart(bars):
            self.assertEqual(weekly[0:20], [bar.close for bar in reversed(bars)])

    def test_a_refused_request_leaves_the_file_of_the_last_one_to_the_next_chart(self):
        bars = random_bars(20)
        begin, end = [lib.NewTime(bar.day, 0, None) for bar in bars[::19]]
        fetch = lib.MakeGetPrefetchedData()
        chart_bars = fetch(self.price_file(bars), ONE_DAY, SESSIONS, begin, end, 0)
        other, missing = self.price_file(random_bars(20, seed=2), 'OTHER'), self.make_folder() + '/none.tic'
        for path, count_or_begin, end_time, error, text in [
                (other, 10L, end, TypeError, 'IsType(O)'), (missing, 10L, end, TypeError, 'IsType(O)'),
                (other, 1 << 40, end, OverflowError, None), (other, begin, 5, TypeError, 'IsType(O)'),
                (other, 0, end, RuntimeError, 'End.GetDay() && NumBars > 0'),
                (missing, begin, end, RuntimeError, '!!*(pBarFile)')]:
            self.assertRefused(error, text, fetch, path, ONE_DAY, SESSIONS, count_or_begin, end_time, 0)
        with lib.NewBarGetter(ONE_DAY, chart_bars):
            self.assertEqual([bar_of(Week, i) for i in range(4)],
                             [merged(week) for week in reversed(grouped(bars, 'Week'))])

    def test_a_weekly_chart_whose_file_lacks_its_days_builds_its_months_of_its_own_bars(self):
        # The host's weeks, and a price file that ends in the month before them.
        bars, fetch = random_bars(30), lib.MakeGetPrefetchedData()

        def first_to_last(bars):
            return [lib.NewTime(bar.day, 0, None) for bar in (bars[0], bars[-1])]

        weeks = fetch(self.price_file(bars), ONE_WEEK, SESSIONS, *first_to_last(bars) + [0])
        earlier = random_bars(15, first_day=20091201)
        fetch(self.price_file(earlier, 'EARLIER'), ONE_DAY, SESSIONS, *first_to_last(earlier) + [0])
        with lib.NewBarGetter(ONE_WEEK, weeks), window(1):
            self.assertEqual(Month.Open[0], bars[0].open)

    def test_refusals_leave_the_chart_current(self):
        bars = random_bars(30)
        with self.chart(bars, ONE_WEEK):
            self.assertRefused(RuntimeError, 'a chart reads no time frame shorter than its own: 1 day on a chart of '
                               '1 week', lambda: Day.Close[0])
            self.assertRefused(RuntimeError, 'invalid id 10000: ' + TAKEN, lambda: Month.Close[10000])
            with window(6):
                self.assertMissing(2, lambda: Month.Close[0])
            self.assertEqual(script_charts.Close[1], bars[24].close)
        with lib.NewBarGetter(ONE_DAY, [lib.NewBar(lib.NewTime(20100104, 0, None), *[1.0] * 9)]):
            self.assertRefused(RuntimeError, 'pGetter->pPrefetch', lambda: Week.Close[0])
        self.assertRefused(RuntimeError, 'pCurGetter', lambda: Week.Close[0])


class BacktestTest(script_charts.TestCase, backtests.TestCase):
    def run_script(self, script, root, names, *instruments, **options):
        """What the script has put into `calls`, by day."""
        tickers = [backtests.ticker(self.price_file(bars, 'T%d' % i)) for i, bars in enumerate(instruments)]
        simulation = self.backtest(tickers, script, dict(names, calls=self.calls), **options)
        root.bind(simulation)
        self.launch(simulation)
        return dict(self.calls)

    def test_ten_years_of_weeks_months_and_years(self):
        bars = random_bars(2770, first_day=20000104)
        seen = self.run_script('''
            calls.append((Date[0], [bar_of(frame, 0) for frame in (Week, Month, Year)]))
            ''', self.root(), {'bar_of': bar_of}, bars, first_day=bars[0].day)
        # The run's buffer of days holds its first record, from which the others then begin.
        for column, period in enumerate(['Week', 'Month', 'Year']):
            for group in grouped(bars, period):
                for count, bar in enumerate(group, 1):
                    self.assertEqual(seen[bar.day][column], merged(group[:count]), (period, bar.day))

    def test_a_run_that_begins_in_mid_month_gives_its_first_month_whole_or_not_at_all(self):
        # Reading begins six weekdays before the 20th, on the 12th, a holiday: the days kept then hold every
        # record that the run has read, but not the month's first days.
        bars = [bar for bar in random_bars(300, first_day=20100101) if bar.day != 20100112]
        first = [bar.day % 100 for bar in bars].index(20)
        seen = self.run_script('''
            try: calls.append((Date[0], bar_of(Month, 0)))
            except AvailableBarError: calls.append((Date[0], None))
            ''', self.root(), {'bar_of': bar_of}, bars, first_day=bars[first].day, needed_period=5)
        months = grouped(bars, 'Month')
        for count, bar in enumerate(months[0][first:], first + 1):
            self.assertIsNone(seen[bar.day], bar.day)
        for group in months[1:]:
            for count, bar in enumerate(group, 1):
                self.assertEqual(seen[bar.day], merged(group[:count]), bar.day)

    def test_past_bars_see_instruments_of_their_time_frame_as_they_were_then(self):
        other, own = random_bars(80, seed=2), random_bars(80)
        del other[60]
        root = self.root(Both='return Day.T0.Close[0] - Day.Close[0]')
        seen = self.run_script('if TickerId: calls.append((Date[0], Both[3]))', root,
                               {'Both': root.indicator('Both')}, other, own)
        for today, then in zip(own[30:], own[27:]):
            latest = [bar for bar in other if bar.day <= then.day][-1]
            self.assertEqual(seen[today.day], latest.close - then.close, today.day)

    def test_ten_years_of_past_bars_see_other_time_frames_as_they_were_then(self):
        bars = random_bars(2610, first_day=20000103)
        expected = python_history(bars)
        # Waiting for 40 days keeps the bars of a month and more from the start.
        for needed_period in 40, None:
            del self.calls[:]
            root = self.root(**HISTORY_SOURCES)
            seen = self.run_script(HISTORY_SCRIPT, root, {'reads': history_reads(root), 'tried': tried}, bars,
                                   first_day=bars[0].day, needed_period=needed_period)
            if needed_period:
                self.assertEqual(sorted(seen), [bar.day for bar in bars[needed_period:]])
                self.assertEqual([seen[day] for day in sorted(seen)], [expected[day] for day in sorted(seen)])
                continue
            # Reads that reach further back than before wait for the run to keep those bars.
            for bar in bars[8:]:
                values = seen.get(bar.day, [None] * len(expected[bar.day]))
                if bar.day > 20000601:
                    self.assertEqual(values, expected[bar.day], bar.day)
                else:
                    self.assertEqual([value for value in values if value is not None],
                                     [right for value, right in zip(values, expected[bar.day]) if value is not None])

    def test_a_persistent_indicator_of_weeks_goes_on_from_the_last_whole_week_in_a_run_as_on_a_chart(self):
        # Fridays are holidays now and then, so that Thursday ends a week.
        bars = [bar for i, bar in enumerate(random_bars(400, first_day=20000103)) if i % 35 != 4]
        root = self.root(Weekly='return Week.Price[0]')
        weekly = root.indicator('Weekly', root.indicator('Ema', period=14))
        seen = self.run_script('calls.append((Date[0], Weekly[0]))', root, {'Weekly': weekly}, bars,
                               first_day=bars[200].day, needed_period=199)
        # The holidays among the days that it needs make it wait a few days more.
        days = sorted(seen)
        self.assertEqual(days, [bar.day for bar in bars[-len(seen):]])
        self.assertGreater(len(days), 180)
        # The first call warms up over the 13 weeks before its own. Every day goes on from the last whole week.
        weeks = grouped(bars, 'Week')
        start = [number for number, week in enumerate(weeks) if days[0] in [bar.day for bar in week]][0] - 13
        # A chart begins at its first bar. Its weeks begin one week before that of its first day.
        with self.chart(bars, skip=bars.index(weeks[start + 1][0])):
            for ago in range(len(days) - 1, -1, -1):
                with window(ago):
                    self.assertEqual(weekly[0], seen[days[-1 - ago]], days[-1 - ago])
        for number, week in enumerate(weeks):
            for count, bar in enumerate(week, 1):
                if bar.day in seen:
                    closes = [group[-1].close for group in weeks[start:number]] + [week[count - 1].close]
                    self.assertEqual(seen[bar.day], ema(closes), bar.day)

    def test_a_day_read_inside_a_week_at_a_past_hour_is_the_day_as_it_was_then(self):
        # Eight hours a day, of which the strategy reads the day three hours back, directly and through a week.
        prices = random_bars(8 * 30)
        hours = [bar._replace(day=prices[i // 8].day, second=3600 * (9 + i % 8)) for i, bar in enumerate(prices)]
        root = self.root(Weekly='return Week.Price[0]', Daily='return Day.Close[0] + Day.High[0] + Day.Open[0]')
        daily = root.indicator('Daily')
        names = {'Both': (root.indicator('Weekly', daily), daily), 'tried': tried}
        self.run_script('calls.append((len(calls), [tried(indicator, 3) for indicator in Both]))', root, names,
                        hours, time_frame=ONE_HOUR, needed_period=60, first_day=hours[0].day)
        self.assertGreater(len(self.calls), 150)
        for number, (_, values) in enumerate(self.calls):
            hour = len(hours) - len(self.calls) + number - 3
            today = [bar for bar in hours[:hour + 1] if bar.day == hours[hour].day]
            expected = today[-1].close + max(bar.high for bar in today) + today[0].open
            # The run keeps more bars after the first days.
            self.assertEqual(values, [expected if number > 30 or value is not None else None for value in values],
                             hours[hour])

    def test_past_bars_see_the_week_of_another_instrument_and_of_a_price_as_they_were_then(self):
        other, own = random_bars(80, seed=2), random_bars(80)
        del other[60]
        root = self.root(OtherWeek='return Week.T0.Close[0] + Week.T0.Open[0]', Weekly='return Week.Price[0]',
                         Named='return Week.Close[0]')
        names = {'Other': root.indicator('OtherWeek'), 'Weekly': root.indicator('Weekly', root.indicator('Named'))}
        seen = self.run_script('if TickerId: calls.append((Date[0], (Other[3], Weekly[0:5])))', root, names,
                               other, own)
        week = PERIODS['Week']
        for today in range(30, len(own)):
            then = own[today - 3].day
            latest = [bar for bar in other if bar.day <= then][-1]
            first = [bar for bar in other if week(bar.day) == week(latest.day)][0]
            self.assertEqual(seen[own[today].day],
                             (latest.close + first.open, [bar.close for bar in reversed(own[today - 4:today + 1])]))

    def test_another_instrument_at_a_past_bar_is_the_same_whether_or_not_its_newest_bar_was_read(self):
        other, own = random_bars(100, seed=2), random_bars(100)
        # An indicator that reads one which reads the other instrument depends on it too.
        for script, expected in [('Other[2]', lambda ago: other[ago].close),
                                 ('Other[0], Other[2]', lambda ago: other[ago].close),
                                 ('Both[0], Other[2]', lambda ago: other[ago].close),
                                 ('Both[0], Both[2]', lambda ago: other[ago].close + own[ago].close)]:
            del self.calls[:]
            root = self.root(OtherDay='return Day.T0.Close[0]', Both='return OtherDay[0] + Close[0]')
            seen = self.run_script('if TickerId: calls.append((Date[0], (%s,)))' % script, root,
                                   {'Other': root.indicator('OtherDay'), 'Both': root.indicator('Both')}, other, own)
            self.assertGreater(len(seen), 90, script)
            for today in range(len(own) - len(seen), len(own)):
                self.assertEqual(seen[own[today].day][-1], expected(today - 2), (script, own[today].day))

    def test_past_bars_see_the_last_bar_of_a_shorter_time_frame_that_had_ended(self):
        # A strategy of years is called at every record.
        bars, root = random_bars(560), self.root(Daily='return Day.Close[0]')
        seen = self.run_script('calls.append((Day.Date[0], (Daily[0], Daily[1])))', root,
                               {'Daily': root.indicator('Daily')}, bars, time_frame=ONE_YEAR)
        _, last_year, this_year = grouped(bars, 'Year')
        for bar in this_year:
            self.assertEqual(seen[bar.day], (bar.close, last_year[-1].close), bar.day)

    def test_past_months_see_the_last_week_that_had_ended_not_the_one_that_went_on(self):
        bars, root = random_bars(700, first_day=20100104), self.root(Weekly='return Week.Close[0]')
        seen = self.run_script('calls.append((Day.Date[0], tried(Weekly, 1)))', root,
                               {'Weekly': root.indicator('Weekly'), 'tried': tried}, bars, time_frame=ONE_MONTH,
                               needed_period=3)
        months, weeks = grouped(bars, 'Month'), grouped(bars, 'Week')
        self.assertGreater(len([value for value in seen.values() if value is not None]), 20)
        for day, value in seen.items():
            month = [number for number, group in enumerate(months) if group[0].day <= day <= group[-1].day][0]
            ended = [week for week in weeks if week[-1].day <= months[month - 1][-1].day][-1]
            self.assertIn(value, [None, ended[-1].close], day)

    def test_a_weekly_script_reads_the_calendar_month_at_past_weeks_as_it_did_then(self):
        # Now and then a Monday is a holiday, also one before the first of a month.
        bars = [bar for i, bar in enumerate(random_bars(900, first_day=20000103))
                if not (i % 5 == 0 and (i % 45 == 0 or (price_files.to_date(bar.day) + ONE_DATE).day == 1))]
        self.assertNotIn(20000131, [bar.day for bar in bars])
        root = self.root(Opening='return Month.Open[0] + Year.Open[0]')
        opening = root.indicator('Opening')
        seen = self.run_script('calls.append((Date[0], [tried(Opening, ago) for ago in range(3)]))', root,
                               {'Opening': opening, 'tried': tried}, bars, time_frame=ONE_WEEK,
                               first_day=bars[0].day)

        # A week is the month and the year of its first day, as they stood at that day, or at the week's end.
        weeks = grouped(bars, 'Week')
        month_opens = dict((PERIODS['Month'](group[0].day), group[0].open) for group in grouped(bars, 'Month'))
        year_opens = dict((PERIODS['Year'](group[0].day), group[0].open) for group in grouped(bars, 'Year'))
        expected = [month_opens[PERIODS['Month'](week[0].day)] + year_opens[PERIODS['Year'](week[0].day)]
                    for week in weeks]
        days = [week[0].day for week in weeks]
        self.assertEqual(sorted(seen), days[-len(seen):])
        self.assertGreater(len(seen), 150)
        for day, values in seen.items():
            number = days.index(day)
            self.assertEqual(values, [expected[number - ago] if value is not None else None
                                      for ago, value in enumerate(values)], day)
            # The run keeps no days from its start, so its first year is unknown to it. Past weeks wait for
            # the days of their year, which it keeps from the first read of them on.
            self.assertEqual(values[0] is None, day < 20010101, day)
            if day > 20020201:
                self.assertNotIn(None, values, day)
        # On a chart of weeks, as in the run.
        with self.chart(bars, ONE_WEEK):
            for ago in range(len(weeks) - 1):
                with window(ago):
                    self.assertEqual(opening[0:2], expected[-1 - ago:-3 - ago:-1], days[-1 - ago])

    def test_a_strategy_of_several_days_weeks_or_months_reads_a_past_longer_bar_as_if_it_had_not_read_it(self):
        # Such a strategy is called at every record, and its bar runs on into the next month or year now and then.
        bars = [bar for i, bar in enumerate(random_bars(2500, first_day=20000103))
                if not (i % 5 == 0 and (i % 45 == 0 or (price_files.to_date(bar.day) + ONE_DATE).day == 1))]
        for time_frame, period in (0x30003, 'Month'), (0x40002, 'Month'), (0x50002, 'Year'):
            opens = dict((PERIODS[period](group[0].day), group[0].open) for group in grouped(bars, period))
            source = 'return %s.Open[0]' % period
            # The bar belongs to the period of its first day, as on a chart, whether or not it was read as the
            # newest. The run that has not read it may wait longer for the days that make the period.
            for first in '', 'tried(Opening, 0); ':
                del self.calls[:]
                root = self.root(Opening=source)
                seen = self.run_script(first + 'calls.append((Date[0], tried(Opening, 2)))', root,
                                       {'Opening': root.indicator('Opening'), 'tried': tried}, bars,
                                       time_frame=time_frame, first_day=bars[0].day)
                days = sorted(seen)
                known = [(days[number - 2], seen[day]) for number, day in enumerate(days)
                         if number >= 2 and seen[day] is not None]
                self.assertGreater(len(known), len(days) * 3 / 4, (hex(time_frame), first))
                self.assertEqual(known, [(day, opens[PERIODS[period](day)]) for day, _ in known],
                                 (hex(time_frame), first))
            with self.chart(bars, time_frame):
                opening = self.root(Opening=source).indicator('Opening')
                for ago in range(len(days) - 2):
                    with window(ago):
                        self.assertEqual(opening[2], opens[PERIODS[period](days[-3 - ago])], days[-1 - ago])

    def test_a_past_bar_of_several_months_sees_the_month_that_it_ended_in_as_it_was_then(self):
        # Such bars are cut by their length, so they end in the middle of a month.
        bars = random_bars(400)
        days = [bar.day for bar in bars]
        for time_frame in 0x50002, 0x50003:
            del self.calls[:]
            root = self.root(Field='return [Month.Open, Month.High, Month.Low, Month.Close, Month.Volume][field][0]')
            fields = [root.indicator('Field', field=field) for field in range(5)]
            # It is called at every record.
            self.run_script('calls.append((Date[0], [tried(field, 1) for field in Fields]))', root,
                            {'Fields': fields, 'tried': tried}, bars, time_frame=time_frame, first_day=bars[0].day)
            known = [(day, values) for day, values in self.calls if values[0] is not None]
            self.assertGreater(len(known), 250, hex(time_frame))
            for day, values in known:
                last = days.index(day) - 1
                month = [bar for bar in bars[:last + 1] if PERIODS['Month'](bar.day) == PERIODS['Month'](days[last])]
                self.assertEqual(values, list(merged(month)), (hex(time_frame), day))

    def test_a_weekly_strategy_is_served_its_first_day_at_once(self):
        # Its first read, at the first call or in mid-run, has the day in progress as bar 0.
        bars = random_bars(100)
        mondays = [week[0] for week in grouped(bars, 'Week')]
        for first in bars[0].day, 20100301:
            del self.calls[:]
            seen = self.run_script('if Date[0] >= %d: calls.append((Date[0], Day.Close[0]))' % first, self.root(),
                                   {}, bars, time_frame=ONE_WEEK, first_day=bars[0].day)
            self.assertEqual(sorted(seen.items()), [(bar.day, bar.close) for bar in mondays if bar.day >= first])

    def test_a_first_read_of_two_hours_after_a_week_made_of_the_days_holds_no_earlier_record(self):
        # Eight hours a day. At Monday's fourth hour the week is first read, made of that day so far, then two hours.
        prices = random_bars(8 * 10)
        hours = [bar._replace(day=prices[i // 8].day, second=3600 * (9 + i % 8)) for i, bar in enumerate(prices)]
        self.run_script('''
            tried(Day.Close, 0)
            monday.extend([Date[0]] if Date[0] == 20100111 else [])
            if len(monday) == 4 and len(calls) == 0:
                Week.Close[0]
                calls.append((Date[0], [tried(series, 0) for series in (Tickers[0].X2.Open, Tickers[0].X2.High)]))
            ''', self.root(), {'tried': tried, 'monday': []}, hours, time_frame=ONE_HOUR, needed_period=5,
                        first_day=hours[0].day)
        record = [bar for bar in hours if (bar.day, bar.second) == (20100111, 12 * 3600)][0]
        # The two hours from noon, as far as they have got, or not yet.
        self.assertIn(self.calls, [[(20100111, [record.open, record.high])], [(20100111, [None, None])]])

    def test_the_value_of_a_forming_bar_is_not_kept(self):
        bars = random_bars(60)
        root = self.root()
        seen = self.run_script('calls.append((Date[0], Fast[0:2]))', root,
                               {'Fast': root.indicator('Average', period=2)}, bars, time_frame=ONE_WEEK)
        for monday in range(40, 60, 5):
            now, last_week, week_before = [bars[i].close for i in (monday, monday - 1, monday - 6)]
            self.assertEqual(seen[bars[monday].day], [mean([now, last_week]), mean([last_week, week_before])])

    def test_a_run_and_a_chart_never_share_values(self):
        own, other = random_bars(9), random_bars(9, seed=2)
        root = self.root(Counted='calls.append((0, 0)); return Price[0]')
        counted = root.indicator('Counted')
        self.run_script('Counted[0], lib.ClearIndicResults(), Counted[0]', root,
                        {'Counted': counted, 'lib': lib}, own)
        self.assertEqual(len(self.calls), len(own))
        with self.chart(other):
            self.assertEqual(counted[0:9], [bar.close for bar in reversed(other)])

    def test_kept_objects_read_the_run_until_it_is_cleared(self):
        bars, root = random_bars(10), self.root()
        self.run_script('global Kept; Kept = lib.GetCurrentBarGetter(); Close[9]', root, {'lib': lib}, bars)
        day, getter, simulation = [self.names[name] for name in ('Day', 'Kept', 'Simulation')]
        self.assertEqual(day.Close[0:2], [bars[9].close, bars[8].close])
        self.assertRefused(RuntimeError, 'pGetter', lambda: scripts.time_frames(simulation)['Day'].Close[0])
        with getter:
            self.assertEqual(script_charts.Close[1], bars[8].close)
            # A persistent indicator warms up over the nine bars before.
            self.assertEqual(root.indicator('Ema')[0], ema([bar.close for bar in bars]))
            simulation.Clear()
            self.names.clear()
            self.assertRefused(RuntimeError, 'pBarData', lambda: script_charts.Close[1])
        self.assertRefused(RuntimeError, 'pBarData', lambda: day.Close[0])
