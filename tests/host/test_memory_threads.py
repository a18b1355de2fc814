"""Backtests and charts that come and go leave memory, references, descriptors and threads as they were."""
import ctypes
import gc
import os
import sys
import time

import backtests
import concurrent_runs
from concurrent_runs import finish, results_of, wait_until
from host import lib, scripts
from script_charts import ONE_DAY, SESSIONS, Close, random_bars
from support import in_child

NUM_STRETCHES, STRETCH = 4, 50
PROCESS = ctypes.CDLL(None)
# For the children: blocks that wait in a thread's cache would count as allocated.
os.environ['GLIBC_TUNABLES'] = 'glibc.malloc.tcache_count=0'


class MallInfo(ctypes.Structure):
    _fields_ = [(name, ctypes.c_size_t) for name in
                'arena ordblks smblks hblks hblkhd usmblks fsmblks uordblks fordblks keepcost'.split()]


def allocated_bytes():
    """What the allocator has handed out. Unlike the process size, it means the same under a sanitizer."""
    if os.environ.get('MORVANE_SANITIZER'):
        count = PROCESS['__sanitizer_get_current_allocated_bytes']
        count.restype = ctypes.c_size_t
        return count()
    PROCESS.mallinfo2.restype = MallInfo
    info = PROCESS.mallinfo2()
    return info.uordblks + info.hblkhd


def count_entries(folder):
    return len(os.listdir('/proc/self/' + folder))


def count_mappings():
    """A thread that is neither joined nor detached leaves its stack mapped."""
    with open('/proc/self/maps') as mappings:
        return len(mappings.readlines())


class MemoryTest(concurrent_runs.TestCase):
    NUM_DAYS = 40

    def addCleanup(self, *_):
        """Keeps no simulation alive."""

    def assertFlat(self, one_round, *watched):
        """A leak grows in every stretch of rounds, where a pool or a table that fills up grows in some."""
        watched += (None, True, False, 0, 1, (), SESSIONS, Close, scripts.SaveObject)
        names = ('descriptors', 'mappings', 'words of memory', 'objects') + watched

        def after_stretch():
            for _ in xrange(STRETCH):
                one_round()
            wait_until(lambda: count_entries('task') <= num_threads)
            # A run that was dropped or failed closes its price files as its state goes, which may come a
            # little after its worker: a leak stays above the level for good.
            deadline = time.time() + 2
            while count_entries('fd') > num_descriptors and time.time() < deadline:
                time.sleep(0.001)
            sys.exc_clear()
            gc.collect()
            return ([count_entries('fd'), count_mappings(), allocated_bytes() // 8, len(gc.get_objects())] +
                    map(sys.getrefcount, watched))

        # The thread sanitizer starts a thread of its own beside the first one.
        concurrent_runs.spawn(int).join()
        num_threads = count_entries('task')
        num_descriptors = count_entries('fd')
        levels = zip(*[after_stretch() for _ in range(1 + NUM_STRETCHES)])
        self.assertEqual(len(set(levels[0])), 1, levels[0])
        for name, counts in zip(names, levels):
            growth = [later - earlier for earlier, later in zip(counts, counts[1:])]
            self.assertLess(min(growth), STRETCH, (name, growth))

    def run_and_clear(self, thread):
        run = self.prepare()
        run.simulation.Launch(thread)
        wait_until(run.simulation.IsDone)
        self.assertGreater(len(results_of(run.simulation)[1]), 4)
        run.simulation.Clear()
        run.root.clear()

    @in_child
    def test_inline_backtests(self):
        self.assertFlat(lambda: self.run_and_clear(0), *self.tickers)

    @in_child
    def test_threaded_backtests(self):
        self.assertFlat(lambda: self.run_and_clear(1), *self.tickers)

    @in_child
    def test_backtests_that_fail_or_are_stopped_or_dropped(self):
        def fail():
            raise ValueError(self.tickers)

        def one_round():
            failed, stopped, dropped = runs = [self.prepare(fail), self.prepare(), self.prepare()]
            for run in runs:
                run.simulation.Launch(1)
            dropped.simulation.Clear()
            stopped.simulation.Stop()
            finish(failed.simulation)
            self.assertEqual(failed.errors[0][0], ValueError)
            for run in runs:
                run.simulation.Clear()
                run.root.clear()

        self.assertFlat(one_round, self.tickers, fail, ValueError)

    @in_child
    def test_charts(self):
        bars = random_bars(40)
        path, fetch = self.price_file(bars), lib.MakeGetPrefetchedData()
        begin, end = backtests.at(bars[0].day), backtests.at(bars[-1].day)

        def one_round():
            lib.ClearIndicResults()
            root = self.root(**concurrent_runs.SOURCES)
            with lib.NewBarGetter(ONE_DAY, fetch(path, ONE_DAY, SESSIONS, begin, end, 0)):
                self.assertEqual(len((root.indicator('Gap', period=5, measure=True) - Close)[0:10]), 10)
                self.assertMissing(40, Close.__getitem__, 40)
            root.clear()

        self.assertFlat(one_round, path, begin, end)
