"""Bar records under a session: the bars and strategy calls of a run, and the bars of a chart, by the clock."""
import itertools
import random

import backtests
from price_files import Bar, instrument_path, weekdays, write_bars
from support import TestCase, lib

FIVE_MINUTES, HOUR, DAY = 1 << 16 | 5, 2 << 16 | 1, 3 << 16 | 1
DAYS = weekdays(20100104, 5)
SATURDAY = 20100109


def as_tuple(bar):
    return Bar(bar.Time.Day, bar.Time.Second, bar.Volume, bar.FirstAsk, bar.HighBid, bar.LowAsk, bar.LastBid)


def minute_records():
    """A record every minute from 08:00 to 17:00 of five weekdays, and a few on the Saturday after them."""
    rng = random.Random(11)
    records = []
    for day, minute in [(day, minute) for day in DAYS for minute in range(480, 1021)] + [(SATURDAY, 600),
                                                                                        (SATURDAY, 601)]:
        first, last = rng.randrange(10000, 20000), rng.randrange(10000, 20000)
        high, low = max(first, last) + rng.randrange(50), min(first, last) - rng.randrange(50)
        cents = (first, high, low, last)
        records.append(Bar(day, minute * 60, float(rng.randrange(1, 1000)), *(price / 100.0 for price in cents)))
    return records


def grouped(records, length):
    """The records grouped into periods of `length` seconds from midnight, each stamped with its start."""
    bars = []
    for (day, second), group in itertools.groupby(records, lambda bar: (bar.day, bar.second // length * length)):
        group = list(group)
        bars.append(Bar(day, second, sum(bar.volume for bar in group), group[0].open,
                        max(bar.high for bar in group), min(bar.low for bar in group), group[-1].close))
    return bars


class SessionRecordsTest(backtests.TestCase):
    def setUp(self):
        self.path = write_bars(instrument_path(self.make_folder(), 'ACME'), minute_records())

    def inside(self, begin, end):
        """The records of the weekdays' sessions: none before the begin, at the end or after it."""
        return [bar for bar in minute_records() if bar.day in DAYS and begin <= bar.second < end]

    def test_a_run_and_a_chart_cut_the_records_of_the_session_by_the_clock(self):
        # A session that begins inside an hour opens that hour; one that begins on the hour gives the same hours.
        for begin, end in [(34200, 57600), (32400, 57600)]:
            table = lib.MakeNewTimeRange()([(begin, end)] * 5 + [(0, 0)] * 2)
            for time_frame, length in [(HOUR, 3600), (DAY, 86400)]:
                expected = grouped(self.inside(begin, end), length)
                calls, seen = [], []
                script = """calls.append((Time[0].Day, Time[0].Second, Open[0]))
seen.append((Time[1].Day, Time[1].Second, Volume[1], Open[1], High[1], Low[1], Close[1]))"""
                simulation = self.backtest([(self.path, table, 0, None)], script, dict(calls=calls, seen=seen),
                                           time_frame=time_frame, first_day=DAYS[0], last_day=SATURDAY)
                self.launch(simulation)
                # Once a bar, at its first record, with that bar as bar 0; the first call finds no bar 1.
                self.assertEqual(calls, [bar[:2] + (bar.open,) for bar in expected])
                self.assertEqual(seen, [tuple(bar) for bar in expected[:-1]])

                request = [lib.NewTime(day, second, table) for day, second in ((DAYS[0], begin), (DAYS[-1], end))]
                chart = lib.MakeGetPrefetchedData()(self.path, time_frame, table, request[0], request[1], False)
                self.assertEqual([as_tuple(bar) for bar in chart], expected)

    def test_five_minute_bars_of_a_chart_begin_on_their_multiples(self):
        table = lib.MakeNewTimeRange()([(34320, 57600)] * 5 + [(0, 0)] * 2)
        begin, end = (lib.NewTime(day, second, table) for day, second in ((DAYS[0], 0), (DAYS[1], 0)))
        chart = [as_tuple(bar) for bar in
                 lib.MakeGetPrefetchedData()(self.path, FIVE_MINUTES, table, begin, end, False)]
        # 09:32 opens the bar of 09:30, which holds the records of 09:32 to 09:34.
        expected = [bar for bar in grouped(self.inside(34320, 57600), 300) if bar.day == DAYS[0]]
        self.assertEqual(chart, expected)
        self.assertEqual(chart[0][:2], (DAYS[0], 34200))

    def test_bars_by_count_end_with_the_last_of_the_session_before_the_end(self):
        # Asked up to the evening, or up to the weekend, a chart gives the newest bars of the sessions before.
        table = lib.MakeNewTimeRange()([(34200, 57600)] * 5 + [(0, 0)] * 2)
        for time_frame, length in [(FIVE_MINUTES, 300), (HOUR, 3600)]:
            bars = grouped(self.inside(34200, 57600), length)
            for day, second in [(DAYS[-1], 57600), (DAYS[-1], 61200), (DAYS[-1], 86399), (SATURDAY, 86399)]:
                for count in (1, 3, 10):
                    end = lib.NewTime(day, second, table)
                    chart = lib.MakeGetPrefetchedData()(self.path, time_frame, table, count, end, False)
                    self.assertEqual([as_tuple(bar) for bar in chart], bars[-count:], (day, second, count))

    def test_a_minute_record_at_midnight_is_outside_a_session_that_begins_later(self):
        # Records around the clock, so that one of every day lies at midnight, before the session from 08:00. A
        # file of days, stamped at midnight as well, has each of them in its day all the same.
        begin, end = 28800, 61200
        table = lib.MakeNewTimeRange()([(begin, end)] * 5 + [(0, 0)] * 2)
        minutes = [Bar(day, minute * 60, 1.0, *([100 + minute / 100.0] * 4)) for day in DAYS[:2]
                   for minute in range(0, 1440, 30)]
        days = [Bar(day, 0, 5.0, 10.0 + n, 12.0 + n, 9.0 + n, 11.0 + n) for n, day in enumerate(DAYS[:2])]
        session = [bar for bar in minutes if begin <= bar.second < end]
        for records, kept, time_frame, length in [(minutes, session, HOUR, 3600), (minutes, session, DAY, 86400),
                                                  (days, days, DAY, 86400)]:
            path = write_bars(instrument_path(self.make_folder(), 'ACME'), records)
            expected = grouped(kept, length)
            calls, script = [], 'calls.append((Time[0].Day, Time[0].Second, Open[0]))'
            simulation = self.backtest([(path, table, 0, None)], script, dict(calls=calls), time_frame=time_frame,
                                       first_day=DAYS[0], last_day=DAYS[1])
            self.launch(simulation)
            self.assertEqual(calls, [bar[:2] + (bar.open,) for bar in expected])
            request = [lib.NewTime(day, second, table) for day, second in ((DAYS[0], 0), (DAYS[1], 86399))]
            chart = lib.MakeGetPrefetchedData()(path, time_frame, table, request[0], request[1], False)
            self.assertEqual([as_tuple(bar) for bar in chart], expected)

    def test_bars_by_count_across_a_day_without_records_are_the_last_whole_ones(self):
        # Records on Monday and Tuesday, none on Wednesday, which the session table opens.
        table = lib.MakeNewTimeRange()([(34200, 57600)] * 5 + [(0, 0)] * 2)
        records = [bar for bar in minute_records() if bar.day in DAYS[:2]]
        path = write_bars(instrument_path(self.make_folder(), 'ACME'), records)
        tuesday = grouped([bar for bar in records if bar.day == DAYS[1] and 34200 <= bar.second < 57600], 3600)
        for count in 1, 2, 3:
            chart = lib.MakeGetPrefetchedData()(path, HOUR, table, count, lib.NewTime(DAYS[2], 43200, table), False)
            self.assertEqual([as_tuple(bar) for bar in chart], tuesday[-count:], count)

    def test_bars_by_count_are_the_last_that_the_file_holds_across_holidays_and_missing_hours(self):
        begin, end = 34200, 57600
        table = lib.MakeNewTimeRange()([(begin, end)] * 5 + [(0, 0)] * 2)
        days = weekdays(20100104, 15)
        holiday, outside, short = 20100113, 20100118, 20100107

        def kept(day, second):
            if day == holiday or (day == short and 39600 <= second < 50400):
                return False
            return day != outside or not begin <= second < end

        rng = random.Random(3)
        records = [Bar(day, second, 1.0, *([rng.randrange(100, 200) / 4.0] * 4))
                   for day in days for second in range(32400, 59400, 60) if kept(day, second)]
        path = write_bars(instrument_path(self.make_folder(), 'ACME'), records)
        ends = [(20100104, 36000), (short, 45000), (short, 55000), (holiday, 43200), (20100114, 34200),
                (outside, 43200), (20100123, 40000), (20100125, 43200)]
        for time_frame, length in [(FIVE_MINUTES, 300), (HOUR, 3600), (2 << 16 | 2, 7200), (DAY, 86400)]:
            for day, second in ends:
                # The model: what lies inside the sessions up to the end, cut into bars by the clock.
                inside = [bar for bar in records if begin <= bar.second < end and (bar.day, bar.second) <= (day, second)]
                bars = grouped(inside, length)
                for count in 1, 2, 3, 8, 30, 100:
                    chart = lib.MakeGetPrefetchedData()(path, time_frame, table, count,
                                                        lib.NewTime(day, second, table), False)
                    self.assertEqual([as_tuple(bar) for bar in chart], bars[-count:], (time_frame, day, second, count))
    def test_a_file_of_minutes_is_told_from_a_file_of_days_by_more_than_its_first_records(self):
        # Records around the clock whose first day holds only its midnight record, or whose first midnight
        # record is written twice: their midnight records lie outside the session from 08:00 like any other.
        begin, end = 28800, 61200
        table = lib.MakeNewTimeRange()([(begin, end)] * 5 + [(0, 0)] * 2)
        days = weekdays(20100104, 4)
        around = [Bar(day, minute * 60, 1.0, *([100 + n + minute / 10000.0] * 4)) for n, day in enumerate(days)
                  for minute in range(0, 1440, 30)]
        lone_midnight = [bar for bar in around if bar.day != days[0] or bar.second == 0]
        twice = around[:1] + around
        for records in (lone_midnight, twice):
            session = [bar for bar in records if begin <= bar.second < end]
            path = write_bars(instrument_path(self.make_folder(), 'ACME'), records)
            for time_frame, length in [(HOUR, 3600), (DAY, 86400)]:
                expected = grouped(session, length)
                calls, script = [], 'calls.append((Time[0].Day, Time[0].Second, Open[0]))'
                simulation = self.backtest([(path, table, 0, None)], script, dict(calls=calls),
                                           time_frame=time_frame, first_day=days[0], last_day=days[-1])
                self.launch(simulation)
                self.assertEqual(calls, [bar[:2] + (bar.open,) for bar in expected], (len(records), length))
                request = [lib.NewTime(day, second, table) for day, second in ((days[0], 0), (days[-1], 86399))]
                chart = lib.MakeGetPrefetchedData()(path, time_frame, table, request[0], request[1], False)
                self.assertEqual([as_tuple(bar) for bar in chart], expected, (len(records), length))

    def test_a_day_beside_minutes_is_seen_once_its_session_has_ended(self):
        # ACME has minutes, BOLT a file of days from the Friday before; both trade from 09:30 to 16:00.
        table = lib.MakeNewTimeRange()([(34200, 57600)] * 5 + [(0, 0)] * 2)
        closes = dict((day, 50.0 + n) for n, day in enumerate([20100101] + DAYS))
        days = write_bars(instrument_path(self.make_folder(), 'BOLT'),
                          [Bar(day, 0, 1.0, close - 0.5, close + 1, close - 1, close) for day, close in
                           sorted(closes.items())])
        last_minute = dict((bar.day, bar.close) for bar in self.inside(34200, 57600))
        before = dict(zip(DAYS, sorted(closes.values())))
        for time_frame in (HOUR, DAY):
            calls = []
            script = 'calls.append((TickerId, Time[0].Day, Tickers[1 - TickerId].Close[0]))'
            simulation = self.backtest([(self.path, table, 0, None), (days, table, 0, None)], script,
                                       dict(calls=calls), time_frame=time_frame, first_day=DAYS[0],
                                       last_day=DAYS[-1])
            self.launch(simulation)
            # ACME sees the close of BOLT's day before; BOLT is called once ACME's day is in.
            self.assertEqual([call for call in calls if call[0] == 0],
                             [(0, bar.day, before[bar.day]) for bar in grouped(self.inside(34200, 57600),
                                                                              3600 if time_frame == HOUR else 86400)])
            self.assertEqual([call for call in calls if call[0] == 1],
                             [(1, day, last_minute[day]) for day in DAYS])

    def test_a_file_of_days_with_a_day_written_twice_is_still_one_of_days(self):
        # A correction written after the day's first record: the file is read as days, in a run and on a chart.
        table = lib.MakeNewTimeRange()([(34200, 57600)] * 5 + [(0, 0)] * 2)
        days = weekdays(20100104, 25)
        records = [Bar(day, 0, 1.0, *([100.0 + n] * 4)) for n, day in enumerate(days)]
        records.insert(3, records[2])
        path = write_bars(instrument_path(self.make_folder(), 'ACME'), records)
        calls = []
        simulation = self.backtest([(path, table, 0, None)], 'calls.append(Time[0].Day)', dict(calls=calls),
                                   time_frame=DAY, first_day=days[0], last_day=days[-1])
        self.launch(simulation)
        self.assertEqual(calls, days)
        request = [lib.NewTime(day, second, table) for day, second in ((days[0], 0), (days[-1], 86399))]
        chart = lib.MakeGetPrefetchedData()(path, DAY, table, request[0], request[1], False)
        self.assertEqual([as_tuple(bar)[0] for bar in chart], days)
