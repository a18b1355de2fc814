"""The Python types of times and session tables."""
from operator import add, mod, sub

from support import TestCase, captured_output, lib

FRIDAY, SATURDAY, MONDAY, TUESDAY = 20010105, 20010106, 20010108, 20010109
NINE, FIVE = 9 * 3600, 17 * 3600
OFFICE_HOURS = [(NINE, FIVE)] * 5 + [(0, 0)] * 2
INCONSISTENT = 'IsValidSecond(Seconds) && IsValidDay(Day)'

new_table = lib.MakeNewTimeRange()
OFFICE = new_table(OFFICE_HOURS)
NULL = lib.NewTime(0, 12345, 'ignored')


def at(day, seconds=0, table=None):
    return lib.NewTime(day, seconds, table)


class TimeTest(TestCase):
    def test_attributes_and_text(self):
        time = at(FRIDAY, 45015, OFFICE)
        for name, value in dict(Day=FRIDAY, Hour=12, Minute=750, Second=45015, IsInWeek=1).items():
            self.assertSame(getattr(time, name), value, name)
        self.assertSame(at(SATURDAY).IsInWeek, 0)
        self.assertEqual([repr(time), str(time)], ['2001/01/05 - 12:30:15'] * 2)
        self.assertEqual((NULL.Day, NULL.Second, repr(NULL)), (0, 0, ' -  0:00:00'))
        self.assertEqual((bool(time), bool(NULL)), (True, False))

    def test_moves_in_open_seconds_and_keeps_the_table(self):
        close = at(FRIDAY, FIVE - 1, OFFICE)
        for moved, day, seconds in [(close + 1, MONDAY, NINE), (close - -1L, MONDAY, NINE),
                                    (close + 61 - 120, FRIDAY, FIVE - 60), (close + -59, FRIDAY, FIVE - 60)]:
            self.assertEqual((moved.Day, moved.Second, moved.Range), (day, seconds, OFFICE))

    def test_differences_and_remainders(self):
        monday = at(MONDAY, 100)
        for result, expected in [(monday - at(FRIDAY, 86399), 101), (monday - (FRIDAY, 86399), 101),
                                 (monday - monday, 0), (monday - at(TUESDAY), -86300L),
                                 (monday % 60, 40), (monday % -7, 100), (NULL % 60, 0)]:
            self.assertSame(result, expected)
        # 5000 weeks of five open days need all 32 bits.
        start, end = at(19020106), at(lib.AddDate(19020106, 7 * 5000))
        self.assertSame(end - start, 2160000000L)
        self.assertSame(start - end, -2160000000L)

    def test_compares_by_value_whatever_the_table(self):
        self.assertTrue(NULL < at(FRIDAY, 9) < at(FRIDAY, 10, OFFICE) < at(MONDAY))
        self.assertTrue(at(FRIDAY) == at(FRIDAY, 0, OFFICE) != FRIDAY)
        self.assertEqual([at(MONDAY) <= at(MONDAY), at(MONDAY) >= at(FRIDAY), at(FRIDAY) > at(MONDAY), cmp(NULL, NULL)],
                         [True, True, False, 0])

    def test_is_ordered_against_times_only(self):
        time = at(FRIDAY, 570 * 60)
        for other, shown in (570, '570'), (FRIDAY, str(FRIDAY)), (2.5, '2.5'), (None, 'None'), ('9:30', '"9:30"'):
            self.assertEqual((time == other, other == time, time != other, other != time), (False, False, True, True))
            for compare in (lambda: time < other, lambda: time <= other, lambda: other > time, lambda: time >= other,
                            lambda: other < time, lambda: cmp(time, other), lambda: sorted([time, other])):
                self.assertRefused(TypeError, 'a time is compared with another time, not with ' + shown, compare)

    def test_set_range_changes_that_object_alone(self):
        time = at(FRIDAY)
        copy = time + 0
        self.assertIsNone(time.SetRange(OFFICE))
        self.assertRefused(TypeError, 'IsType(O)', time.SetRange, None)
        self.assertEqual((time.Range, time.IsInWeek, copy.IsInWeek), (OFFICE, 0, 1))

    def test_refusals(self):
        time, tableless = at(MONDAY), at(MONDAY)
        tableless.SetRange(NULL.Range)
        for error, text, calls in [
                (RuntimeError, 'null Time', [(add, NULL, 'x'), (sub, NULL, 1), (sub, time, NULL),
                                             (sub, time, (0, 5))]),
                (RuntimeError, 'Time overflow', [(add, time, 2 ** 32 - 1), (sub, time, 2 ** 32 - 1),
                                                 (add, time, 1 - 2 ** 32), (sub, time, -2 ** 63),
                                                 (add, time, 2 ** 200)]),
                (RuntimeError, 'Time-ranges mismatch',
                 [(sub, at(MONDAY, 0, OFFICE), at(MONDAY, 0, new_table(OFFICE_HOURS)))]),
                (RuntimeError, 'S', [(mod, time, 0), (mod, time, 2 ** 32)]),
                (RuntimeError, 'Day', [(getattr, NULL, 'IsInWeek')]),
                (RuntimeError, 'pRange', [(getattr, tableless, 'IsInWeek'), (add, tableless, 1),
                                          (sub, tableless, tableless), (at, MONDAY, 0, NULL.Range)]),
                (TypeError, 'IsType(O)', [(add, 5, time), (sub, 5, time), (sub, time, 1.5),
                                          (at, MONDAY, 0, time)]),
                (TypeError, 'PyInt_Check(O2) || PyLong_Check(O2)', [(add, time, 1.5), (add, time, time)]),
                (TypeError, 'PyTuple_Size(O2) == 2', [(sub, time, (FRIDAY,))]),
                (TypeError, 'PyInt_Check(DayObj) && PyInt_Check(SecondObj)', [(sub, time, (FRIDAY, 0L))]),
                (TypeError, 'PyInt_Check(Seconds)', [(mod, time, 60L), (mod, 5, time)]),
                (OverflowError, None, [(sub, time, (FRIDAY + 2 ** 32, 0))])]:
            for call in calls:
                self.assertRefused(error, text, *call)

    def test_an_inconsistent_time_is_printed_and_refused(self):
        with captured_output() as output:
            self.assertRefused(RuntimeError, INCONSISTENT, at, 20010101, 86400, 'not looked at yet')
            self.assertRefused(RuntimeError, INCONSISTENT, sub, at(MONDAY), (5, 6))
        self.assertEqual(output.text, '20010101, 86400\n5, 6\n')


class SessionTableTest(TestCase):
    def test_methods(self):
        early, late = at(FRIDAY, FIVE - 10), at(MONDAY, NINE + 5)
        for result, expected in [
                (OFFICE.GetList(), OFFICE_HOURS), (early.Range.GetList(), [(0, 86400)] * 5 + [(0, 0)] * 2),
                (OFFICE.AddDate(FRIDAY, 2), TUESDAY), (OFFICE.SubDate(long(MONDAY), 1L), FRIDAY),
                (OFFICE.SubDates(TUESDAY, FRIDAY), 2), (OFFICE.SubDates(FRIDAY, TUESDAY), -2),
                (OFFICE.SubTimes(late, early), 15), (OFFICE.SubTimes(early, late), -15),
                (OFFICE.SubTimes(late, late), 0),
                (OFFICE.SecondFactor(lib.NewTimeFrame(lib._TU_DAY, 2)), 16 * 3600)]:
            self.assertSame(result, expected)

    def test_a_table_equals_only_itself(self):
        same, twin = at(MONDAY, 0, OFFICE).Range, new_table(OFFICE_HOURS)
        self.assertEqual((same, same.Id), (OFFICE, OFFICE.Id))
        self.assertNotEqual(twin.Id, OFFICE.Id)
        self.assertEqual(cmp(twin, OFFICE), cmp(twin.Id, OFFICE.Id))

    def test_malformed_lists_are_refused(self):
        self.assertRefused(TypeError, 'Args.size()==1', new_table, OFFICE_HOURS, 1)
        self.assertRefused(TypeError, '!pObj || !PyUnicode_Check(pObj)', new_table, u'text')
        self.assertRefused(RuntimeError, 'PyList_Check(RangeList)', new_table, tuple(OFFICE_HOURS))
        self.assertRefused(RuntimeError, 'Size == 7', new_table, OFFICE_HOURS[1:])
        bounds = 'Beg>=0 && Beg<=86400 && End>=Beg && End<=86400'
        for error, text, sunday in [
                (TypeError, '!Obj || PyTuple_Check(Obj)', [0, 1]),
                (TypeError, 'pObj && Id>=0 && Id<size()', (0,)),
                (TypeError, '!Obj || PyInt_Check(Obj)', (0, 1L)),
                (RuntimeError, bounds, (0, 86401)), (RuntimeError, bounds, (-1, 5)),
                (RuntimeError, bounds, (6, 5)), (RuntimeError, bounds, (0, 2 ** 32 + 5))]:
            self.assertRefused(error, text, new_table, OFFICE_HOURS[:6] + [sunday])

    def test_methods_refuse_a_missing_table_and_the_null_time(self):
        missing, time = NULL.Range, at(MONDAY)
        for name, args in [('AddDate', (MONDAY, 1)), ('SubDate', (MONDAY, 1)), ('SubDates', (MONDAY, FRIDAY)),
                           ('SubTimes', (time, time)), ('SecondFactor', (1,))]:
            self.assertRefused(RuntimeError, 't', getattr(missing, name), *args)
        self.assertRefused(RuntimeError, 'pTimeRange', missing.GetList)
        self.assertRefused(RuntimeError, 'T1.IsConsistent() && T2.IsConsistent()',
                           OFFICE.SubTimes, time, NULL)
