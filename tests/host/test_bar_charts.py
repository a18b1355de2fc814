"""Bar files read for charts, in every time frame."""
import itertools
import os
import random

from price_files import Bar, calendar_days, daily_bars, to_date, weekdays, write_bars
from support import TestCase, captured_output, lib

SECOND, MINUTE, HOUR, DAY, WEEK, MONTH, YEAR = (unit << 16 | 1 for unit in range(7))


def session(begin, end):
    return lib.MakeNewTimeRange()([(begin, end)] * 5 + [(0, 0)] * 2)


def as_tuple(bar):
    return Bar(bar.Time.Day, bar.Time.Second, bar.Volume, bar.FirstAsk, bar.HighBid, bar.LowAsk, bar.LastBid)


def merged(day, second, bars):
    return Bar(day, second, sum(bar.volume for bar in bars), bars[0].open, max(bar.high for bar in bars),
               min(bar.low for bar in bars), bars[-1].close)


class BarChartTest(TestCase):
    def setUp(self):
        self.path = os.path.join(self.make_folder(), 'prices.bar')
        self.table = session(0, 86400)

    def time(self, day, second=0):
        return lib.NewTime(day, second, self.table)

    def get(self, time_frame, begin, end):
        bars = lib.MakeGetPrefetchedData()(self.path, time_frame, self.table, begin, end, True)
        return [as_tuple(bar) for bar in bars]

    def test_vendor_text_comes_back_grouped_by_the_calendar_and_as_text(self):
        rng = random.Random(5)
        days = []
        for day in weekdays(20091216, 600):
            low, first, last, high = (cents / 100.0 for cents in sorted(rng.sample(xrange(1, 100000), 4)))
            if rng.random() < 0.9:
                days.append(Bar(day, 0, float(rng.randrange(10 ** 6)), first, high, low, last))
        text = ''.join('%s,%.2f,%.2f,%.2f,%.2f,%d,1\r\n' % ((to_date(bar.day),) + bar[3:] + (bar.volume,))
                       for bar in reversed(days))
        lib.WriteAdjustedBinData(self.path, lib.GetYahooTranslated(text), 0)

        for time_frame, period, stamp in [
                (DAY, lambda day: day, lambda day: day),
                (WEEK, lambda day: to_date(day).isocalendar()[:2], lambda day: day),
                (MONTH, lambda day: day // 100, lambda day: day // 100 * 100 + 1),
                (YEAR, lambda day: day // 10000, lambda day: day // 10000 * 10000 + 101)]:
            groups = [list(group) for _, group in itertools.groupby(days, lambda bar: period(bar.day))]
            expected = [merged(stamp(group[0].day), 0, group) for group in groups]
            end = self.time(days[-1].day)
            self.assertEqual(self.get(time_frame, self.time(20090101), end), expected)
            self.assertEqual(self.get(time_frame, 3, end), expected[-3:])

        exported = self.path + '.txt'
        columns = [lib._BAR_DATE, lib._BAR_FIRSTMID, lib._BAR_HIGHMID, lib._BAR_LOWMID, lib._BAR_LASTMID,
                   lib._BAR_VOLUME]
        with captured_output():
            lib.ExportTextData(exported, [('', '', '', self.path)], columns, ',',
                               [lib._TU_YEAR, lib._TU_MONTH, lib._TU_DAY], '-', 1)
        lines = ['{0.year}-{0.month}-{0.day},'.format(to_date(bar.day)) +
                 '%f,%f,%f,%f,%.0f\n' % (bar[3:] + (bar.volume,)) for bar in days]
        with open(exported) as result:
            self.assertEqual(result.readlines(), lines)

    def test_a_range_includes_both_ends_and_no_weekend_or_partial_record(self):
        bars = [Bar(day, 0, 1.0, 1.0, 2.0, 0.5, 1.5) for day in itertools.islice(calendar_days(20100107), 7)]
        write_bars(self.path, bars)
        with open(self.path, 'ab') as out:
            out.write('\xff' * 23)
        self.table = lib.MakeNewTimeRange()([(0, 86400)] * 7)
        for begin, end, days in [((20100108, 0), (20100112, 0), [20100108, 20100111, 20100112]),
                                 ((20100108, 1), (20100111, 86399), [20100111]),
                                 ((20100113, 0), (20101231, 0), [20100113]),
                                 ((20100109, 0), (20100110, 0), [])]:
            self.assertEqual([bar.day for bar in self.get(DAY, self.time(*begin), self.time(*end))], days)

    def test_intraday_bars_hold_only_the_session(self):
        minutes = [Bar(20100104, 60 * n, 1.0, n, n + 2.0, n - 1.0, n + 1.0) for n in range(565, 585)]
        write_bars(self.path, minutes)
        self.table = session(570 * 60, 580 * 60)
        self.assertEqual(self.get(MINUTE + 4, self.time(20100104), self.time(20100105)),
                         [merged(20100104, 570 * 60, minutes[5:10]),
                          merged(20100104, 575 * 60, minutes[10:15])])

    def test_a_count_reaches_back_across_a_gap_to_the_bars_that_the_file_holds(self):
        # Nothing from Monday the 11th to the end on Thursday the 14th: the bars are those of the week before.
        write_bars(self.path, daily_bars(20100104, [1.0] * 5))
        for count, days in [(4, weekdays(20100105, 4)), (5, weekdays(20100104, 5)), (9, weekdays(20100104, 5))]:
            self.assertEqual([bar.day for bar in self.get(DAY, count, self.time(20100114))], days, count)
        # An empty file, and one whose only record lies after the end, end the search at once.
        for bars in [], daily_bars(20100118, [1.0]):
            write_bars(self.path, bars)
            self.assertEqual(self.get(HOUR, 2 ** 31 - 1, self.time(20100114)), [])

    def test_huge_requests_cost_no_more_than_the_file_holds(self):
        bars = daily_bars(19010304, [1.0]) + daily_bars(20100104, [2.0])
        write_bars(self.path, bars)
        end = self.time(20100104)
        self.assertEqual(self.get(SECOND, self.time(19010101), end), bars)
        self.assertEqual(self.get(DAY, 2 ** 31 - 1, end), bars)
        self.assertEqual(len(self.get(YEAR, 100, end)), 2)
        self.table = session(0, 60)
        self.assertEqual(self.get(DAY, 1000, self.time(20100104)), bars)

    def test_a_missing_file_has_no_bars(self):
        with captured_output() as output:
            self.assertEqual(self.get(DAY, 5, self.time(20100104)), [])
        self.assertEqual(output.text, 'invalid pFile\n')

    def test_damaged_records_are_refused(self):
        bar = Bar(20100104, 7200, 1.0, 1.0, 1.0, 1.0, 1.0)
        for second, text in [(86400, 'IsValidSecond(Seconds) && IsValidDay(Day)'), (0, 'T1 >= T2')]:
            write_bars(self.path, [bar, bar._replace(second=second)])
            with captured_output():
                self.assertRefused(RuntimeError, text, self.get,
                                   HOUR, self.time(20100101), self.time(20100105))

    def test_bad_requests_are_refused(self):
        write_bars(self.path, daily_bars(20100104, [1.0]))
        early, late, null = self.time(20100104), self.time(20100105), self.time(0)
        good = [self.path, DAY, self.table, early, late, 0]
        for changes, error, text in [
                ({0: '.bar'}, RuntimeError, 'Path.size() > 4'),
                ({0: self.path[:-3] + 'BAR'}, RuntimeError, '!!*(pBarFile)'),
                ({0: unicode(self.path)}, TypeError, '!pObj || !PyUnicode_Check(pObj)'),
                ({1: 0}, RuntimeError, 'TF'),
                ({1: DAY - 1}, RuntimeError, 'SFactor'),
                ({1: DAY - 1, 3: 5}, RuntimeError, 'SFactor'),
                ({2: None}, TypeError, 'IsType(O)'),
                ({2: null.Range}, RuntimeError, 'pTimeRange'),
                ({3: 10L}, TypeError, 'IsType(O)'),
                ({3: 0}, RuntimeError, 'End.GetDay() && NumBars > 0'),
                ({3: 5, 4: null}, RuntimeError, 'End.GetDay() && NumBars > 0'),
                ({3: null}, RuntimeError, 'Begin.GetDay() && End.GetDay()'),
                ({3: late, 4: early}, RuntimeError, 'Begin <= End')]:
            args = [changes.get(i, arg) for i, arg in enumerate(good)]
            self.assertRefused(error, text, lib.MakeGetPrefetchedData(), *args)
        self.assertRaises(RuntimeError, self.get, 7 << 16 | 1, 5, late)


class PackedTimeTest(TestCase):
    def test_times_pack_to_five_seconds_and_back(self):
        self.assertEqual(lib.Get4BTimeData(lib.NewTime(20150307, 34207, None)), 6841 << 16 | 58983)
        table = session(0, 3600)
        time = lib.MakeGet4BTime()(17279 << 16 | 58983, table)
        self.assertEqual((time.Day, time.Second, time.Range), (20150307, 86395, table))
        self.assertEqual(lib.MakeGet4BTime()(15 << 5, None).Day, 19001500)

    def test_what_does_not_fit_is_refused(self):
        self.assertRefused(RuntimeError, 'Types::IsValidDay(Day) && Types::IsValidSecond(Second)',
                           lib.MakeGet4BTime(), 17280 << 16 | 58983, None)
        self.assertRefused(RuntimeError, 'D<32 && M<13 && Y>1900 && Y<2150',
                           lib.Get4BTimeData, lib.NewTime(19001231, 0, None))
