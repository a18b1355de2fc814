"""The calendar exports, the date formats and the constants."""
import datetime
import time

from host.signatures import CONSTANTS
from support import TestCase, captured_output, lib


def day_number(date):
    return date.year * 10000 + date.month * 100 + date.day


class CalendarTest(TestCase):
    def test_days_agree_with_pythons_calendar(self):
        for offset in range(0, 800, 3):
            date = datetime.date(1999, 12, 1) + datetime.timedelta(offset)
            day, weekday = day_number(date), date.weekday()
            cases = [(lib.DayInc(day), 1), (lib.DayDec(day), -1),
                     (lib.AddDate(day, 400), 400), (lib.SubDate(day, 45), -45),
                     (lib.BizDayInc(day), {4: 3, 5: 2}.get(weekday, 1)),
                     (lib.BizDayDec(day), {0: -3, 6: -2}.get(weekday, -1))]
            for result, days in cases:
                self.assertEqual(result, day_number(date + datetime.timedelta(days)), (day, days))
            self.assertEqual(lib.WeekDay(day), weekday)
            self.assertEqual(lib.DayNum(day) - lib.DayNum(19991201), offset)

    def test_months_years_ranges_and_time_frames(self):
        self.assertEqual((lib.MonthInc(20011215), lib.YearInc(20011215)), (20020115, 20021215))
        self.assertEqual(map(lib.IsValidDay, [14991231, 24991231]), [False, True])
        self.assertEqual(map(lib.IsValidSecond, [86399, 86400]), [True, False])
        self.assertEqual(lib.NewTimeFrame(lib._TU_MINUTE, 5), 65541)
        self.assertEqual(map(lib.SecondFactor, [65541, lib.NewTimeFrame(lib._TU_WEEK, 1)]), [300, 432000])

    def test_day_zero_is_refused(self):
        for name in 'DayDec DayInc DayNum WeekDay BizDayDec BizDayInc MonthInc'.split():
            self.assertRefused(RuntimeError, 'D', getattr(lib, name), 0)
        for move in lib.AddDate, lib.SubDate:
            self.assertRefused(RuntimeError, 'D', move, 0, 1)

    def test_texts(self):
        self.assertEqual(map(lib.strDate, [0, 20010203, 20011340, 10203]),
                         ['', '2001/02/03', '2001/13/40', '0001/02/03'])
        self.assertEqual(map(lib.strTimeSeconds, [0, 3661, 35999, 36000, 86399]),
                         [' 0:00:00', ' 1:01:01', ' 9:59:59', '10:00:00', '23:59:59'])
        with captured_output() as output:
            self.assertRefused(RuntimeError, 'IsValidSecond(Seconds) && IsValidDay(Day)',
                               lib.strTimeSeconds, 86400)
        self.assertEqual(output.text, '20020101, 86400\n')

    def test_a_date_format_holds_until_a_known_one_replaces_it(self):
        # In a child, since nothing brings back the first format.
        child = self.run_child(r'''
            for text in ['DD/MM/YYYY', 'YYYY/MM/DD', 'MM/DD/YYYY', 'DD/MM/YY', None, 'YYYY\\MM\\DD']:
                try:
                    lib.SetDateFormat(text)
                except RuntimeError as error:
                    print error,
                print lib.strDate(20010203)
            print lib.NewTime(20010203, 0, None)''')
        self.assertEqual(child.text.splitlines(), [
            '03/02/2001', '0 03/02/2001', '02/03/2001', 'strlen(Format)==10 02/03/2001',
            'strlen(Format)==10 02/03/2001', r'2001\02\03', r'2001\02\03 -  0:00:00'])

    def test_now_is_utc_plus_the_offset(self):
        def clock(offset):
            date = datetime.datetime.utcfromtimestamp(time.time() + offset)
            return day_number(date), date.hour * 3600 + date.minute * 60 + date.second

        table = lib.MakeNewTimeRange()([(0, 1)] * 7)
        for offset in 0, 3600, -5 * 86400:
            # The coarse clock that C reads may lag a little.
            before = clock(offset - 1)
            now, today = lib.GetNow(table, offset), lib.GetToday(offset)
            after = clock(offset)
            self.assertTrue(before <= (now.Day, now.Second) <= after and before[0] <= today <= after[0])
            self.assertEqual(now.Range, table)
        self.assertRefused(TypeError, 'IsType(O)', lib.GetNow, 5, 0)


class ConstantsTest(TestCase):
    def test_every_constant_has_its_code(self):
        prices = [bar + side for bar in ('FIRST', 'HIGH', 'LOW', 'LAST') for side in ('ASK', 'BID', 'MID')]
        expected = {'_LONG': 1, '_SHORT': -1, '_NUMRESULTTYPES': 6, '_AM_0': 0}
        for prefix, first, names in [
                ('_TU_', 0, 'SECOND MINUTE HOUR DAY WEEK MONTH YEAR'),
                ('_', 0, 'MONDAY TUESDAY WEDNESDAY THURSDAY FRIDAY SATURDAY SUNDAY'),
                ('_RES_', 0, 'FLOAT INT BOOL PERCENTAGE PRICE TIMELENGTH'),
                ('_', 0, 'MKT LMT STP TRS'),
                ('_TRA_', 0, 'CASH FEE INTEREST TAX PL'),
                ('_BAR_', 1, ' '.join(prices) + ' VOLUME DATE SYMBOL ISIN TKRNAME'),
                ('_AM_VAR_PRICE_', 1, 'VAL PIPS PCT STDDEV AVGDEV'),
                ('_AM_VAR_', 6, 'EQUITY_VAL EQUITY_PCT SHARE_NUM')]:
            expected.update((prefix + name, code) for code, name in enumerate(names.split(), first))
        self.assertEqual({name: getattr(lib, name) for name in CONSTANTS}, expected)
