"""Tick data sets read for charts: from the companion, trimmed to the session, and from the ticks."""
import collections
import itertools
import os
import random
import struct

import backtests
from host import scripts
from price_files import Tick, companion_section, raw_bar, to_date, weekdays, write_companion, write_tick_data_set
from script_charts import window
from support import TestCase, captured_output, lib

SECOND, MINUTE, HOUR, DAY = (unit << 16 | 1 for unit in range(4))
THURSDAY, FRIDAY, SATURDAY, SUNDAY, MONDAY, TUESDAY, WEDNESDAY = range(20100107, 20100114)

# Each price is a pair (bid, ask) of pips.
PipBar = collections.namedtuple('PipBar', 'day second first high low last')


def random_ticks():
    """Every ten minutes from Thursday to Tuesday, except on Sunday."""
    rng = random.Random(3)
    bids = ((day, second, rng.randrange(13000, 14000))
            for day in (THURSDAY, FRIDAY, SATURDAY, MONDAY, TUESDAY) for second in xrange(0, 86400, 600))
    return [Tick(day, second, bid, bid + rng.randrange(1, 9)) for day, second, bid in bids]


TICKS = random_ticks()


def quotes(day, first, last):
    return [(tick.bid, tick.ask) for tick in TICKS if tick.day == day and first <= tick.second <= last]


def close_of(day):
    return quotes(day, 0, 86400)[-1]


def bar_of(day, second, prices):
    """The bar that opens at the first of the prices and takes in all of them."""
    bids, asks = zip(*prices)
    return PipBar(day, second, prices[0], (max(bids), max(asks)), (min(bids), min(asks)), prices[-1])


def in_pips(bar):
    return PipBar(bar.Time.Day, bar.Time.Second,
                  *[tuple(int(round(getattr(bar, name + side) * 10000)) for side in ('Bid', 'Ask'))
                    for name in ('First', 'High', 'Low', 'Last')])


def times(bars):
    return [bar[:2] for bar in bars]


def grouped(ticks, length):
    """The bars of the ticks in periods of `length` seconds from midnight, each opening at the close before it."""
    bars, close = [], []
    for (day, second), group in itertools.groupby(ticks, lambda tick: (tick.day, tick.second // length * length)):
        prices = [(tick.bid, tick.ask) for tick in group]
        bars.append(bar_of(day, second, close + prices))
        close = prices[-1:]
    return bars


class TickDataSetTest(TestCase):
    def setUp(self):
        self.base = os.path.join(self.make_folder(), 'prices')
        self.path = self.base + '.tic'
        self.set_session(0, 86400)

    def set_session(self, begin, end):
        self.table = lib.MakeNewTimeRange()([(begin, end)] * 5 + [(0, 0)] * 2)

    def get(self, time_frame, begin, end, trim=False):
        begin, end = (lib.NewTime(day, second, self.table) for day, second in (begin, end))
        bars = lib.MakeGetPrefetchedData()(self.path, time_frame, self.table, begin, end, trim)
        return [in_pips(bar) for bar in bars]

    def patch(self, extension, offset, data=None):
        """Overwrites part of a file; without data, cuts the file off there."""
        with open(self.base + extension, 'r+b') as out:
            out.seek(offset)
            out.truncate() if data is None else out.write(data)

    def assertGetRefused(self, text, *args):
        with captured_output():
            self.assertRefused(RuntimeError, text, self.get, *args)


class CompanionTest(TickDataSetTest):
    def setUp(self):
        TickDataSetTest.setUp(self)
        write_tick_data_set(self.path, TICKS, [1800, 3600, 10800, 21600, 43200, 86400], [SUNDAY])

    def test_bars_open_at_the_close_before_them_and_the_first_at_zero(self):
        expected, close = [], (0, 0)
        for day, second in [(SATURDAY, 79200), (SATURDAY, 82800), (MONDAY, 0), (MONDAY, 3600)]:
            expected.append(bar_of(day, second, quotes(day, second, second + 3599))._replace(first=close))
            close = expected[-1].last
        for hour in (HOUR, MINUTE + 59):
            self.assertEqual(self.get(hour, (SATURDAY, 79300), (MONDAY, 3600)), expected)

    def test_a_request_stays_within_its_section(self):
        self.assertEqual(times(self.get(HOUR, (TUESDAY, 82800), (24991231, 0))), [(TUESDAY, 82800)])
        self.assertEqual(times(self.get(DAY, (15020101, 0), (FRIDAY, 0))), [(THURSDAY, 0), (FRIDAY, 0)])
        self.assertEqual(times(self.get(DAY, (TUESDAY, 0), (24991231, 0))), [(TUESDAY, 0)])
        for begin, end in [((WEDNESDAY, 0), (20110101, 0)), ((20090101, 0), (20100106, 0)),
                           ((MONDAY, 0), (MONDAY, 0)), ((TUESDAY, 0), (MONDAY, 0))]:
            self.assertEqual(self.get(HOUR, begin, end), [])

    def test_centuries_of_seconds_cost_no_more_than_the_section_holds(self):
        write_companion(self.path, {1: raw_bar(THURSDAY, 0) + raw_bar(THURSDAY, 1, *[100] * 6),
                                    60: raw_bar(THURSDAY, 0, *[200] * 6)})
        self.assertEqual(times(self.get(SECOND, (19010101, 0), (24991231, 0))), [(THURSDAY, 1)])

    def test_bars_agree_with_those_built_from_the_ticks(self):
        request = HOUR, (MONDAY, 0), (TUESDAY, 86399)
        stored = self.get(*request)
        write_companion(self.path, {})
        # A bar built from ticks counts its opening price among its highs and lows.
        self.assertEqual(self.get(*request)[-47:],
                         [bar_of(bar.day, bar.second, bar[2:]) for bar in stored[1:]])

    def test_trimming_drops_closed_hours_and_rebuilds_the_bars_at_the_edges(self):
        self.set_session(34200, 58500)
        request = HOUR, (FRIDAY, 54000), (MONDAY, 36000)
        stored = self.get(*request)
        self.assertEqual(len(stored), 9 + 24 + 11)
        # Each opens at the last close inside the session before it, also the first of the request.
        self.assertEqual(self.get(*request, trim=True), [
            stored[0]._replace(first=quotes(FRIDAY, 34200, 53999)[-1]),
            bar_of(FRIDAY, 57600, [stored[0].last] + quotes(FRIDAY, 57600, 58499)),
            bar_of(MONDAY, 34200, quotes(FRIDAY, 34200, 58499)[-1:] + quotes(MONDAY, 34200, 35999)),
            stored[-1]])

    def test_a_request_may_begin_before_the_session(self):
        self.set_session(34200, 57600)
        for time_frame, begin, first in [(HOUR, (MONDAY, 0), (MONDAY, 0)), (DAY, (MONDAY, 0), (MONDAY, 0)),
                                         (HOUR, (MONDAY, 34200), (MONDAY, 32400)),
                                         (HOUR, (SATURDAY, 0), (SATURDAY, 0))]:
            self.assertEqual(times(self.get(time_frame, begin, (TUESDAY, 0)))[0], first)

    def test_a_trimmed_bar_holds_only_what_lies_inside_the_session(self):
        # Saturday is closed, though at a later second than midnight. The session ends before 16:00.
        self.table = lib.MakeNewTimeRange()([(34200, 57600)] * 5 + [(34200, 34200), (0, 0)])
        # Each opens at the last close inside the session before it, the first at its own first tick.
        opens = [quotes(THURSDAY, 34200, 34200)] + [quotes(day, 34200, 57599)[-1:]
                                                    for day in (THURSDAY, FRIDAY, MONDAY)]
        self.assertEqual(self.get(DAY, (THURSDAY, 0), (TUESDAY, 0), trim=True),
                         [bar_of(day, 0, first + quotes(day, 34200, 57599))
                          for day, first in zip([THURSDAY, FRIDAY, MONDAY, TUESDAY], opens)])

    def test_a_trimmed_chart_and_the_whole_hours_behind_it_keep_their_own_values(self):
        self.set_session(34200, 58500)
        begin, end = (lib.NewTime(day, second, self.table) for day, second in ((FRIDAY, 54000), (MONDAY, 36000)))
        trimmed = lib.MakeGetPrefetchedData()(self.path, HOUR, self.table, begin, end, True)
        whole = lib.MakeGetPrefetchedData()(self.path, HOUR, self.table, begin, end, False)
        root = scripts.Root({'Own': 'return Price[0]', 'Hourly': 'return Hour.Price[0]'},
                            {'Hour': lib.NewTFMetaAttr(None, HOUR, 'Hour')})
        own = root.indicator('Own')
        hourly = root.indicator('Hourly', own)
        lib.ClearIndicResults()
        # Friday's last hour, which the session cuts short.
        cut, = [bar for bar in whole if (bar.Time.Day, bar.Time.Second) == (FRIDAY, 57600)]
        self.assertNotEqual(cut.LastMid, trimmed[1].LastMid)
        with lib.NewBarGetter(HOUR, trimmed), window(2):
            self.assertEqual((hourly[0], own[0]), (cut.LastMid, trimmed[1].LastMid))

    def test_trimming_drops_the_days_of_the_weekend(self):
        stored = self.get(DAY, (THURSDAY, 0), (TUESDAY, 0))
        # Monday opens at Friday's close, and the first day at its first tick.
        self.assertEqual(self.get(DAY, (THURSDAY, 0), (TUESDAY, 0), trim=True),
                         [stored[0]._replace(first=quotes(THURSDAY, 0, 0)[0]), stored[1],
                          stored[3]._replace(first=stored[1].last), stored[4]])

    def test_a_rebuilt_bar_needs_no_index_position(self):
        self.set_session(34200, 57600)
        first_day = self.get(HOUR, (20100106, 54000), (THURSDAY, 34200), trim=True)
        self.assertEqual(first_day, [bar_of(THURSDAY, 34200, quotes(THURSDAY, 34200, 35999))])
        self.patch('.day', 8)
        self.assertEqual(self.get(HOUR, (TUESDAY, 34200), (TUESDAY, 34300), trim=True),
                         [bar_of(TUESDAY, 34200, quotes(MONDAY, 34200, 57599)[-1:] + quotes(TUESDAY, 34200, 35999))])

    def test_a_rebuilt_bar_is_flat_on_a_day_without_ticks_and_refused_on_a_cut_file(self):
        self.set_session(34200, 57600)
        request = HOUR, (FRIDAY, 34200), (FRIDAY, 34300), True
        write_tick_data_set(self.path, [tick for tick in TICKS if tick.day != FRIDAY], [], [FRIDAY])
        write_companion(self.path, {3600: companion_section(TICKS, 3600)})
        self.assertEqual(self.get(*request), [bar_of(FRIDAY, 34200, quotes(THURSDAY, 34200, 57599)[-1:])])
        write_tick_data_set(self.path, TICKS, [3600])
        for size, text in [(8 + 144 * 6 + 8 + 10 * 6, 'bRead'), (8 + 144 * 6 + 4, '0')]:
            self.patch('.tic', size)
            self.assertGetRefused(text, *request)

    def test_damaged_records_are_refused(self):
        price_range = 'LastBidPips > 0 && LastBidPips < 50000'
        for record, text in [
                (raw_bar(FRIDAY, 0, *[50000] * 6), price_range),
                (raw_bar(FRIDAY, 0, 5, 5, 5, 5, 5, 0), price_range),
                (raw_bar(FRIDAY, 0, 5, -1, 5, 5, 5, 5), 'LowAskPips<=HighAskPips && HighBidPips>=LowBidPips'),
                (raw_bar(FRIDAY, 0, 5, 5, 5, 5, 6, 6),
                 'Bar.LastMid()>=Bar.LowMid() && Bar.LastMid()<=Bar.HighMid()'),
                (raw_bar(FRIDAY, 86400, *[5] * 6), 'IsValidSecond(Seconds) && IsValidDay(Day)'),
                (raw_bar(THURSDAY, 0, *[5] * 6),
                 'R.empty() || R.front().Time>=Begin-(Begin.GetSeconds()%SecondFactor0(TimeFrame))')]:
            write_companion(self.path, {86400: raw_bar(THURSDAY, 0) + record})
            self.assertGetRefused(text, DAY, (FRIDAY, 0), (MONDAY, 0))

    def test_damaged_headers_are_refused(self):
        misplaced = '(FilePos.first-sizeof(CFileInfo))%CPrefetchBarData::RAWBARBYTES==0'
        for begin, end, text in [(57, 0, misplaced), (56 - 13, 0, misplaced),
                                 (56, 70, '(FileBarsEnd-sizeof(CFileInfo))%CPrefetchBarData::RAWBARBYTES==0'),
                                 (69, 56, 'FileBarsBegin_ <= FileBarsEnd_'), (56 + 13 * 10 ** 8, 0, '0')]:
            self.patch('.bar', 9 * 4, struct.pack('<ii', begin, end))
            self.assertGetRefused(text, HOUR, (FRIDAY, 0), (MONDAY, 0))

    def test_an_incomplete_data_set_is_refused(self):
        request = HOUR, (FRIDAY, 0), (MONDAY, 0)
        self.patch('.day', 7)
        self.assertGetRefused('!TickFileDayPos.empty()', *request)
        self.patch('.bar', 55)
        self.assertGetRefused('!!*(pBarFile)', *request)
        write_companion(self.path, {})
        for extension, text in [('.tic', '!!*(pTickFile)'), ('.day', '!!*(pDayFile)'),
                                ('.bar', '!!*(pBarFile)')]:
            os.remove(self.base + extension)
            self.assertGetRefused(text, *request)

    def test_counts_and_odd_time_frames_are_refused(self):
        with captured_output() as output:
            self.assertRefused(RuntimeError, '0', self.get, MINUTE + 14, (FRIDAY, 0), (MONDAY, 0))
        self.assertEqual(output.text, 'Factor: 900\n')
        self.assertGetRefused('SFactor', HOUR - 1, (FRIDAY, 0), (MONDAY, 0))
        self.assertRefused(RuntimeError, '0', lib.MakeGetPrefetchedData(),
                           self.path, HOUR, self.table, 10, lib.NewTime(MONDAY, 0, None), 0)


def trimmed(ticks, sessions, length, begin, end):
    """A chart's bars trimmed to the session, by their definition: each slot of `length` seconds that holds a tick
    and overlaps its day's session (begin, end) gives a bar of the ticks inside the session, which opens at the
    last close inside the session before it, and is stamped at the session's begin where that lies inside it and
    the session's end does not. A slot with nothing inside the session before it or in it gives none."""
    def session(day):
        return sessions[to_date(day).weekday()]

    def inside(tick):
        first, last = session(tick.day)
        return first <= tick.second < last

    first_slot = begin[0], begin[1] // length * length
    bars = []
    for day, start in sorted(set((tick.day, tick.second // length * length) for tick in ticks)):
        first, last = session(day)
        if not first_slot <= (day, start) <= end or not (start < last and start + length > first):
            continue
        own = [tick for tick in ticks if tick.day == day and start <= tick.second < start + length and inside(tick)]
        before = [tick for tick in ticks if (tick.day, tick.second) < (day, start) and inside(tick)]
        prices = [(tick.bid, tick.ask) for tick in before[-1:] + own]
        if prices:
            bars.append(bar_of(day, start if start >= first or start + length > last else first, prices))
    return bars


class TrimmedBarsTest(TickDataSetTest):
    """Ticks every 20 minutes of a session from 09:30 to 16:15, and others at 2.0000 or more outside it."""
    FRIDAY, SATURDAY, SUNDAY, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, LAST = range(20100108, 20100116)
    OUTSIDE = 20000

    def setUp(self):
        TickDataSetTest.setUp(self)
        rng = random.Random(11)
        regular = xrange(34200, 58500, 1200)
        seconds = {self.FRIDAY: [28800] + list(regular) + [58800, 72000], self.SATURDAY: [43200],
                   self.SUNDAY: [43200], self.MONDAY: list(regular) + [72000],
                   # Nothing before 10:00 on Tuesday, and nothing inside the session on Wednesday.
                   self.TUESDAY: xrange(36000, 58500, 1200), self.WEDNESDAY: [28800, 61200],
                   self.THURSDAY: list(regular) + [58800], self.LAST: regular}
        self.ticks = []
        for day in sorted(seconds):
            for second in seconds[day]:
                inside = day not in (self.SATURDAY, self.SUNDAY) and 34200 <= second < 58500
                bid = rng.randrange(13000, 14000) if inside else self.OUTSIDE + 100 * (day - self.FRIDAY)
                self.ticks.append(Tick(day, second, bid, bid + rng.randrange(1, 9)))
        write_tick_data_set(self.path, self.ticks, [1800, 3600, 10800, 21600, 43200, 86400])

    def test_a_trimmed_bar_opens_at_the_last_close_inside_the_session_before_it(self):
        begins = [(self.FRIDAY, 0), (self.MONDAY, 0), (self.TUESDAY, 36000), (self.WEDNESDAY, 0),
                  (self.THURSDAY, 34200)]
        for session in [(34200, 58500), (0, 86400)]:
            self.set_session(*session)
            sessions = [session] * 5 + [(0, 0)] * 2
            for (time_frame, length), begin in itertools.product(
                    [(MINUTE + 29, 1800), (HOUR, 3600), (DAY, 86400)], begins):
                bars = self.get(time_frame, begin, (self.LAST, 86399), trim=True)
                expected = trimmed(self.ticks, sessions, length, begin, (self.LAST, 86399))
                # A bar read whole from the companion leaves the open out of its high and low.
                self.assertEqual([bar_of(bar.day, bar.second, bar[2:]) for bar in bars], expected,
                                 (session, length, begin))
                if session[1] == 58500:
                    self.assertLess(max(max(price) for bar in bars for price in bar[2:]), self.OUTSIDE)


class BarsFromTicksTest(TickDataSetTest):
    def setUp(self):
        TickDataSetTest.setUp(self)
        write_tick_data_set(self.path, TICKS, [], [SUNDAY])

    def test_the_close_of_the_day_before_opens_the_first_bars(self):
        close = close_of(THURSDAY)
        self.assertEqual(self.get(HOUR, (FRIDAY, 0), (FRIDAY, 600)),
                         [bar_of(THURSDAY, 82800, [close]),
                          bar_of(FRIDAY, 0, [close] + quotes(FRIDAY, 0, 600))])

    def test_bars_come_without_a_tick_before_the_first_day(self):
        # No tick lies before Thursday's, and the one before Monday's counts as Sunday's, outside the session.
        for day in (THURSDAY, MONDAY):
            bars = self.get(HOUR, (day, 0), (day, 36000))
            self.assertEqual(times(bars), [(day, 3600 * hour) for hour in range(11)])
            self.assertEqual(bars[0], bar_of(day, 0, quotes(day, 0, 3599)))

    def test_empty_blocks_and_ticks_outside_the_session_are_passed_over(self):
        bars = self.get(HOUR, (FRIDAY, 82800), (MONDAY, 0))
        self.assertEqual(times(bars), [(FRIDAY, 79200), (FRIDAY, 82800), (MONDAY, 0)])
        self.assertEqual(bars[-1], bar_of(MONDAY, 0, [close_of(FRIDAY)] + quotes(MONDAY, 0, 0)))

    def test_the_last_bar_continues_flat_to_the_end(self):
        # Up to the last bar that has opened by the end, also where a session begins inside a bar.
        friday = 20100115
        for session, time_frame, begin, end, flat in [
                ((0, 86400), HOUR, (TUESDAY, 82800), (WEDNESDAY, 3700), [(WEDNESDAY, 0), (WEDNESDAY, 3600)]),
                ((34200, 57600), HOUR, (TUESDAY, 54000), (WEDNESDAY, 44400),
                 [(WEDNESDAY, 3600 * hour) for hour in range(9, 13)]),
                ((34200, 57600), DAY, (TUESDAY, 0), (friday, 43200), [(day, 0) for day in (WEDNESDAY, 20100114, friday)])]:
            self.set_session(*session)
            bars = self.get(time_frame, begin, end)
            close = quotes(TUESDAY, 0, session[1] - 1)[-1]
            self.assertEqual(bars[-len(flat):], [bar_of(day, second, [close]) for day, second in flat])
            self.assertEqual(bars[-len(flat) - 1].day, TUESDAY)

    def test_time_frames_above_a_day_open_a_bar_each_day(self):
        self.assertEqual(times(self.get(DAY + 1, (FRIDAY, 0), (TUESDAY, 600))),
                         [(FRIDAY, 0), (MONDAY, 0), (TUESDAY, 0)])

    def test_a_long_request_keeps_the_bar_of_every_day(self):
        # A day may hold more bars than its open seconds make: a session to 16:00 has its day bar all the same,
        # a week gives a bar a day, and times on a session shorter than the data set's count for nothing.
        rng = random.Random(7)
        days = weekdays(MONDAY, 262)
        ticks = [Tick(day, second, bid, bid + rng.randrange(1, 9))
                 for day in days for second in xrange(0, 86400, 3600) for bid in [rng.randrange(13000, 14000)]]
        write_tick_data_set(self.path, ticks)
        week = 4 << 16 | 1
        for session_end, time_frame, length, num_days, times_session in [
                (57600, DAY, 86400, 10, 57600), (86400, week, 86400, 261, 86400), (86400, HOUR, 3600, 2, 3600)]:
            self.set_session(0, session_end)
            times_table = lib.MakeNewTimeRange()([(0, times_session)] * 5 + [(0, 0)] * 2)
            begin, end = lib.NewTime(MONDAY, 0, times_table), lib.NewTime(days[num_days - 1], 86399, times_table)
            bars = lib.MakeGetPrefetchedData()(self.path, time_frame, self.table, begin, end, False)
            inside = [tick for tick in ticks if tick.day < days[num_days] and tick.second < session_end]
            self.assertEqual(map(in_pips, bars), grouped(inside, length))

    def test_what_the_ticks_cannot_answer_is_refused(self):
        self.assertGetRefused('TickFileDayPos.find(Begin.GetDay())!=TickFileDayPos.end()',
                              HOUR, (20100106, 0), (MONDAY, 0))
        self.assertGetRefused('NumBars < 1000000', SECOND, (FRIDAY, 0), (20100201, 0))
        saturday_header = 2 * (8 + 144 * 6)
        for date, text in [(20200101, 'RawTickDay.Date>MINDAY && RawTickDay.Date<MAXDAY'),
                           (19010101, 'RawTickDay.Date >= LastDate')]:
            self.patch('.tic', saturday_header, struct.pack('<I', date))
            self.assertGetRefused(text, HOUR, (FRIDAY, 0), (MONDAY, 0))
        self.patch('.tic', saturday_header - 1)
        self.assertGetRefused('0', HOUR, (FRIDAY, 0), (MONDAY, 0))


class SessionThatOpensInsideAnHourTest(TickDataSetTest, backtests.TestCase):
    """Ticks every 20 minutes from 09:30 to 16:00 on six weekdays, the first of which only opens the rest."""
    DAYS = weekdays(20100104, 6)

    def setUp(self):
        TickDataSetTest.setUp(self)
        self.set_session(34200, 57600)
        rng = random.Random(5)
        bids = [(day, second, rng.randrange(13000, 14000))
                for day in self.DAYS for second in xrange(34200, 57600, 1200)]
        self.ticks = [Tick(day, second, bid, bid + rng.randrange(1, 9)) for day, second, bid in bids]
        write_tick_data_set(self.path, self.ticks)

    def expected(self, length):
        """The bars from the second day on."""
        return [bar for bar in grouped(self.ticks, length) if bar.day != self.DAYS[0]]

    def test_a_backtest_calls_its_strategy_at_every_bar_with_its_prices(self):
        script = """calls.append((Time[0].Day, Time[0].Second, Open[0]))
seen.append((Time[1].Day, Time[1].Second, Open[1], High[1], Low[1], Close[1]))"""
        # Ticks outside the session belong to no bar, in a run as on a chart, and call no strategy.
        outside = [Tick(day, second, 20000, 20005) for day in self.DAYS for second in (28800, 58000)]
        write_tick_data_set(self.path, sorted(self.ticks + outside))
        for time_frame, length, hours in [(DAY, 86400, [0]), (HOUR, 3600, range(9, 16))]:
            calls, seen = [], []
            simulation = self.backtest([(self.path, self.table, 0, None)], script,
                                       dict(calls=calls, seen=seen), time_frame=time_frame,
                                       first_day=self.DAYS[1], last_day=self.DAYS[-1])
            self.launch(simulation)
            # A run reads pips as hundredths. Its first bar opens at its first tick, as it begins there.
            mids = [bar[:2] + tuple((ask / 100.0 + bid / 100.0) * 0.5 for bid, ask in bar[2:])
                    for bar in self.expected(length)]
            self.assertEqual([call[:2] for call in calls],
                             [(day, hour * 3600) for day in self.DAYS[1:] for hour in hours])
            self.assertEqual(calls[1:], [bar[:3] for bar in mids[1:]])
            self.assertEqual(seen[0][:2], mids[0][:2])
            self.assertEqual(seen[1:], mids[1:len(seen)])
            self.assertEqual(len(seen), len(calls) - 1)
            request = time_frame, (self.DAYS[1], 0), (self.DAYS[-1], 57600)
            # The chart's first bar opens at its first tick inside the session, as the run's does.
            chart = [bar for bar in self.get(*request) if bar.day != self.DAYS[0]]
            self.assertEqual(chart[1:], self.expected(length)[1:])

    def test_a_chart_gives_the_same_bars_from_the_ticks_and_from_the_companion(self):
        for time_frame, length in [(HOUR, 3600), (DAY, 86400)]:
            write_tick_data_set(self.path, self.ticks)
            request = time_frame, (self.DAYS[1], 0), (self.DAYS[-1], 57600)
            expected = self.expected(length)
            self.assertEqual([bar for bar in self.get(*request) if bar.day != self.DAYS[0]], expected)
            write_companion(self.path, {length: companion_section(self.ticks, length)})
            # The first bar of a companion opens at 0, and the lows of the others may lie above their opens.
            self.assertEqual([bar_of(bar.day, bar.second, bar[2:]) for bar in self.get(*request)[1:]],
                             expected[1:])
            # A trimmed bar that straddles the session's begin is rebuilt from the ticks inside it, at 09:30.
            rebuilt = [bar._replace(second=34200) if bar.second == 32400 else bar for bar in expected]
            self.assertEqual([bar_of(bar.day, bar.second, bar[2:]) for bar in self.get(*request, trim=True)],
                             rebuilt)
