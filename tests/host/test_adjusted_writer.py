"""Bar dictionaries written as bar files, with and without split adjustment."""
import os
import resource
import stat

from price_files import Bar, daily_bars, read_bars, weekdays, write_bars
from support import TestCase, captured_output, lib

HISTORY = {(20120103, 0): (1000.0, 97.0, 99.0, 96.0, 98.0, 49.0),
           (20120104, 0): (2000.0, 98.0, 101.0, 97.0, 100.0, 50.0),
           (20120105, 0): (3000.0, 50.0, 51.0, 49.5, 50.0, 50.0)}
OLD_BARS = daily_bars(20100104, [1.0, 2.0])


class AdjustedWriterTest(TestCase):
    def setUp(self):
        self.folder = self.make_folder()
        self.path = write_bars(os.path.join(self.folder, 'prices.bar'), OLD_BARS)

    def assertUntouched(self):
        self.assertEqual(read_bars(self.path), OLD_BARS)
        self.assertEqual(os.listdir(self.folder), ['prices.bar'])

    def test_a_split_scales_every_older_price_and_no_volume(self):
        with captured_output() as output:
            self.assertEqual(lib.WriteAdjustedBinData(self.path, HISTORY, 1), [(20120105, 2, 1)])
        self.assertEqual(output.text, '2 split on 20120104\n')
        self.assertEqual(read_bars(self.path), [Bar(20120103, 0, 1000.0, 48.5, 49.5, 48.0, 49.0),
                                                Bar(20120104, 0, 2000.0, 49.0, 50.5, 48.5, 50.0),
                                                Bar(20120105, 0, 3000.0, 50.0, 51.0, 49.5, 50.0)])

    def test_without_adjustment_prices_are_written_as_they_are_in_time_order(self):
        history = dict(HISTORY)
        history[20120104, 34207] = (5.0, 1, 2L, 0.57, 1.23456)
        for off in (0, 256):
            self.assertEqual(lib.WriteAdjustedBinData(self.path, history, off), [])
            self.assertEqual(read_bars(self.path), [Bar(20120103, 0, 1000.0, 97.0, 99.0, 96.0, 98.0),
                                                    Bar(20120104, 0, 2000.0, 98.0, 101.0, 97.0, 100.0),
                                                    Bar(20120104, 34205, 5.0, 1.0, 2.0, 0.57, 1.2345),
                                                    Bar(20120105, 0, 3000.0, 50.0, 51.0, 49.5, 50.0)])
        self.assertEqual(lib.WriteAdjustedBinData(self.path, {}, 1), [])
        self.assertEqual(os.path.getsize(self.path), 0)

    def test_a_bad_entry_leaves_the_file_alone(self):
        key, value = (20120103, 0), HISTORY[20120103, 0]
        inconsistent = 'IsValidSecond(Seconds) && IsValidDay(Day)'
        unpackable = 'D<32 && M<13 && Y>1900 && Y<2150'
        for history, error, text in [
                ([], TypeError, '!Obj || PyDict_Check(Obj)'),
                ({20120103: value}, TypeError, '!Obj || PyTuple_Check(Obj)'),
                ({key: list(value)}, TypeError, '!Obj || PyTuple_Check(Obj)'),
                ({key: u'value'}, TypeError, '!pObj || !PyUnicode_Check(pObj)'),
                ({key + (0,): value}, TypeError, 'ObjDate.size()==2'),
                ({(20120003, 0): value}, RuntimeError, 'Month >= 1 && Month <= 12'),
                ({key: (1000,) + value[1:]}, TypeError, 'PyFloat_Check(ObjData[0].get())'),
                ({key: value[:5]}, TypeError, 'pObj && Id>=0 && Id<size()'),
                ({key: value[:5] + ('49',)}, TypeError, 'a float is required'),
                ({('20120103', 0): value}, TypeError, 'an integer is required'),
                ({(20120103, 86400): value}, RuntimeError, inconsistent),
                ({(20120103 + 2 ** 32, 0): value}, RuntimeError, inconsistent),
                ({(20121303, 0): value}, RuntimeError, unpackable),
                ({(20280103, 0): value}, RuntimeError, unpackable)]:
            with captured_output():
                self.assertRefused(error, text, lib.WriteAdjustedBinData, self.path, history, 1)
            self.assertUntouched()

    def test_a_dictionary_that_empties_itself_is_refused(self):
        history = dict(HISTORY)

        class Emptying(object):
            def __float__(self):
                history.clear()
                return 1.0

        history[20120106, 0] = (1.0, Emptying(), 1.0, 1.0, 1.0)
        self.assertRaises(TypeError, lib.WriteAdjustedBinData, self.path, history, 0)
        self.assertUntouched()

    def test_a_write_that_fails_half_way_leaves_the_old_prices(self):
        history = {(day, 0): (1.0, 1.0, 1.0, 1.0, 1.0) for day in weekdays(20120103, 100)}
        limits = resource.getrlimit(resource.RLIMIT_FSIZE)
        resource.setrlimit(resource.RLIMIT_FSIZE, (1200, limits[1]))
        try:
            self.assertRaisesRegexp(RuntimeError, 'prices.bar: File too large',
                                    lib.WriteAdjustedBinData, self.path, history, 0)
        finally:
            resource.setrlimit(resource.RLIMIT_FSIZE, limits)
        self.assertUntouched()

    def test_a_path_that_cannot_hold_a_file_is_reported(self):
        pipe = os.path.join(self.make_folder(), 'pipe.bar')
        os.mkfifo(pipe)
        for path in (os.path.join(self.folder, 'missing', 'prices.bar'), pipe):
            self.assertRaisesRegexp(RuntimeError, 'Cannot write', lib.WriteAdjustedBinData, path, HISTORY, 0)
        self.assertRefused(TypeError, 'Path', lib.WriteAdjustedBinData, None, HISTORY, 0)

    def test_links_and_permissions_survive(self):
        link = os.path.join(self.folder, 'link.bar')
        os.symlink('prices.bar', link)
        os.chmod(self.path, 0o640)
        lib.WriteAdjustedBinData(link, HISTORY, 0)
        self.assertEqual(len(read_bars(self.path)), 3)
        self.assertEqual(stat.S_IMODE(os.stat(self.path).st_mode), 0o640)
