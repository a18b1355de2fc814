"""The text export: its lines, its files, its errors, and a second thread that watches and stops it."""
import os
import threading
import time

from price_files import Bar, daily_bars, write_bars
from support import TestCase, captured_output, lib

FIRSTMID, LASTMID, VOLUME, DATE, SYMBOL, ISIN, NAME = 3, 12, 13, 14, 15, 16, 17
DAY, WEEK, MONTH, YEAR = 3, 4, 5, 6


def read(path):
    with open(path) as source:
        return source.read()


class ExportTest(TestCase):
    def setUp(self):
        self.folder = self.make_folder()
        self.out = os.path.join(self.folder, 'all.txt')
        self.data = write_bars(os.path.join(self.make_folder(), 'abc.bar'),
                               [Bar(20130104, 0, 1200.0, 1.5, 2.0, 1.0, 1.25)])
        self.abc = ('ABC', 'XX01', 'Abc; Inc', self.data)

    def export(self, path, entries, columns=(SYMBOL,), sep=';', parts=(YEAR, MONTH, DAY), one_file=1):
        with captured_output() as output:
            lib.ExportTextData(path, entries, list(columns), sep, list(parts), '/', one_file)
        return output.text

    def test_columns(self):
        for columns, sep, parts, line in [
                ([DATE, FIRSTMID, LASTMID, VOLUME, SYMBOL], ';', [YEAR, MONTH, DAY],
                 '2013/1/4;1.500000;1.250000;1200;ABC\n'),
                ([1, 2, 4, 5, 7, 8, 10, 11, 99, 2 ** 32 + SYMBOL], ',;', [], ',' * 9 + '\n'),
                ([ISIN, NAME], '', [], 'XX01\0Abc; Inc\n'),
                ([DATE, SYMBOL], ';', [DAY, WEEK], '4/;ABC\n'),
                ([SYMBOL, DATE, ISIN], ';', [], 'ABC;XX01\n'),
                ([NAME] * 100, '|', [], '|'.join(['Abc; Inc'] * 100) + '\n'),
                ([DATE], ';', [], ''),
                ([], ';', [], '')]:
            self.export(self.out, [self.abc], columns, sep, parts)
            self.assertEqual(read(self.out), line)

    def test_the_last_day_is_read_whole_before_a_partial_record(self):
        write_bars(self.data, [Bar(20130103, 36000, 2.0 ** 127, 1.0, 1.0, 1.0, 1.0),
                               Bar(20130104, 36000, 1.0, 2.0, 2.0, 2.0, 2.0),
                               Bar(20130104, 57600, 2.0, 3.0, 3.0, 3.0, 3.0)])
        with open(self.data, 'ab') as out:
            out.write('\0' * 10)
        self.export(self.out, [self.abc], [DATE, FIRSTMID, LASTMID, VOLUME], parts=[DAY])
        self.assertEqual(read(self.out), '3;1.000000;1.000000;%d\n4;2.000000;3.000000;3\n' % 2 ** 127)

    def test_one_file_for_all_or_one_for_each(self):
        entries = [self.abc, ('NONE', '', '', self.data + '.missing'), ('ABC', 'XX02', '', self.data)]
        paths = [os.path.join(self.folder, name) for name in ('ABC.txt', 'NONE.txt', 'ABC.txt')]
        printed = self.export(self.folder, entries, [ISIN], one_file=0)
        self.assertEqual(printed.splitlines(), ['Exporting to ' + self.folder] + paths)
        self.assertEqual(map(read, paths[:2]), ['XX02\n', ''])
        self.export(self.out, entries, [ISIN])
        self.assertEqual(read(self.out), 'XX01\nXX02\n')

    def test_output_that_cannot_be_written_is_reported(self):
        inner = os.path.join(self.folder, 'inner')
        os.mkdir(inner)
        long_file = write_bars(self.data + '.long', daily_bars(20000103, [1.0] * 5000))
        # Without a folder, the file would go to the root.
        rooted = '/%s-%d.txt' % (type(self).__name__, os.getpid())
        self.addCleanup(lambda: os.path.exists(rooted) and os.remove(rooted))
        for path, entry, one_file in [(inner, self.abc, 1), (self.out, self.abc, 0),
                                      (inner, ('../ABC',) + self.abc[1:], 0),
                                      ('', (rooted[1:-4],) + self.abc[1:], 0),
                                      ('/dev/full', self.abc, 1),
                                      ('/dev/full', self.abc[:3] + (long_file,), 1)]:
            self.assertRefused(RuntimeError, '*pExportFile', self.export, path, [entry], one_file=one_file)
        self.assertEqual(os.listdir(self.folder), ['inner'])
        self.assertFalse(os.path.exists(rooted))

    def test_a_bad_argument_ends_the_export_where_it_is_met(self):
        lists = 'PyList_Check(NamePaths) && PyList_Check(DataFormat) && PyList_Check(DateFormat)'
        self.assertRefused(TypeError, lists, self.export, self.out, (self.abc,))
        self.assertRefused(TypeError, 'PyInt_Check(AttrObj)', self.export, self.out, [], [1.0])
        self.assertRefused(TypeError, 'Path', self.export, None, [])
        for entry, text in [(list(self.abc), '!Obj || PyTuple_Check(Obj)'),
                            (self.abc[:3], 'BarTuple.size()==4'),
                            ((u'ABC',) + self.abc[1:], '!pObj || !PyUnicode_Check(pObj)'),
                            (self.abc[:3] + (None,), 'isstr()')]:
            self.assertRefused(TypeError, text, self.export, self.out, [self.abc, entry])
            self.assertEqual((read(self.out), lib.GetExportAdvance()), ('ABC\n', 50))

    def test_a_stop_request_waits_for_the_next_export_and_holds_for_it_alone(self):
        lib.StopExport()
        self.export(self.out, [self.abc])
        self.assertEqual((read(self.out), lib.GetExportAdvance()), ('', 100))
        lib.ClearExportAdvance()
        self.assertEqual(lib.GetExportAdvance(), 0)
        self.export(self.out, [self.abc])
        self.assertEqual(read(self.out), 'ABC\n')

    def test_a_second_thread_watches_and_stops_an_export(self):
        # The second instrument's file is a pipe, where the export waits until the watcher opens it.
        pipe = os.path.join(self.folder, 'B.txt')
        os.mkfifo(pipe)
        entries = [(symbol,) + self.abc[1:] for symbol in 'ABCD']
        seen = []

        def watch():
            while lib.GetExportAdvance() != 25:
                time.sleep(0.001)
            lib.StopExport()
            del entries[:]
            seen.append(read(pipe))

        lib.ClearExportAdvance()
        watcher = threading.Thread(target=watch)
        watcher.start()
        self.export(self.folder, entries, one_file=0)
        watcher.join()
        self.assertEqual(seen, ['B\n'])
        self.assertEqual((sorted(os.listdir(self.folder)), lib.GetExportAdvance()), (['A.txt', 'B.txt'], 100))

    def test_a_second_export_waits_for_the_first_and_its_stop_request(self):
        # The first export waits at its second instrument, a pipe, until it is read. A stop asked meanwhile is the
        # first's, whether that export then ends there or fails at the instrument's damaged record.
        damaged = write_bars(self.data + '.damaged', [Bar(20130104, 86400, 1.0, 1.0, 1.0, 1.0, 1.0)])
        for data, written, failures in [
                (self.data, 'B\n', []),
                (damaged, '', [(RuntimeError, 'IsValidSecond(Seconds) && IsValidDay(Day)')])]:
            folder = self.make_folder()
            pipe = os.path.join(folder, 'B.txt')
            os.mkfifo(pipe)
            first = [(symbol,) + self.abc[1:3] + (data if symbol == 'B' else self.data,) for symbol in 'ABCD']
            second = os.path.join(self.make_folder(), 'second.txt')
            errors = []

            def export(path, entries, one_file):
                try:
                    lib.ExportTextData(path, entries, [SYMBOL], ';', [], '/', one_file)
                except Exception as error:
                    errors.append((type(error), str(error)))

            lib.ClearExportAdvance()
            threads = [threading.Thread(target=export, args=args)
                       for args in [(folder, first, 0), (second, [self.abc] * 3, 1)]]
            with captured_output():
                threads[0].start()
                try:
                    while lib.GetExportAdvance() != 25:
                        time.sleep(0.001)
                    threads[1].start()
                    # Time enough for the second to finish, had it not waited.
                    time.sleep(0.2)
                    self.assertEqual((lib.GetExportAdvance(), os.path.exists(second)), (25, False))
                    lib.StopExport()
                    self.assertEqual(read(pipe), written)
                finally:
                    # Should the first still wait for its pipe, this lets it go on, or fail.
                    os.close(os.open(pipe, os.O_RDONLY | os.O_NONBLOCK))
                    for thread in threads:
                        if thread.ident:
                            thread.join()
            # The stop request was the first export's; the second ran whole.
            self.assertEqual((errors, sorted(os.listdir(folder))), (failures, ['A.txt', 'B.txt']))
            self.assertEqual((read(second), lib.GetExportAdvance()), ('ABC\n' * 3, 100))
