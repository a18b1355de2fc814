"""Measures that are read, and shared, while workers drive them."""
import time

import round_trips
from backtests import CASH
from host import lib

COUNT = 5000


class MeasureThreadTest(round_trips.TestCase):
    def two_runs(self):
        return [self.replay([1] * COUNT, per_day=10) for _ in 'ab']

    def test_two_workers_share_measures_that_the_host_reads(self):
        profit, every = lib.CreateNetPL(), lib.NoCond()
        shared = {'sum': lib.Sum(lib.First(profit, every), every), 'days': lib.CreateNumActiveDays(),
                  'run': lib.Max(lib.Num(lib.Consecutive(every, None)), every)}
        runs = self.two_runs()
        navs = map(lib.CreateNAV, runs)
        for run, nav in zip(runs, navs):
            run.SetOutput(dict(shared, peak=lib.Max(nav, every)), {}, {})
        for run in runs:
            run.Launch(1)
        while not all(run.IsDone() for run in runs):
            self.assertLessEqual(shared['sum'][0] + shared['days'][0], 2.1 * COUNT)
            self.assertTrue(all(CASH <= nav[0] <= CASH + COUNT for nav in navs))
        self.assertEqual([shared[name][0] for name in 'sum', 'days', 'run'], [2 * COUNT, COUNT / 10, COUNT])
        self.assertEqual([run.GetResult('peak') for run in runs], [CASH + COUNT] * 2)

    def test_two_workers_that_read_each_other_both_end(self):
        runs = self.two_runs()
        for run, other in zip(runs, reversed(runs)):
            run.SetOutput({'peak': lib.Max(lib.CreateNAV(other), lib.NoCond())}, {}, {})
        for run in runs:
            run.Launch(1)
        # A poll that spins keeps the interpreter lock nearly all the time: under the thread sanitizer the two
        # runs then took three minutes to end, where they take a second.
        while not all(run.IsDone() for run in runs):
            time.sleep(0.001)
        self.assertEqual([run.PopLog() for run in runs], ['', ''])

    def test_a_worker_reads_an_inline_run(self):
        inline, reader = self.two_runs()
        inline.SetOutput({}, {}, {})
        reader.SetOutput({'peak': lib.Max(lib.CreateNAV(inline), lib.NoCond())}, {}, {})
        reader.Launch(1)
        inline.Launch(0)
        while not reader.IsDone():
            time.sleep(0.001)
        self.assertEqual(reader.PopLog(), '')
        # The inline run is seen before it starts, between two of its days or at its end, never inside a day.
        peak = reader.GetResult('peak')
        self.assertTrue(CASH <= peak <= CASH + COUNT and (peak - CASH) % 10 == 0, peak)

    def test_a_script_on_a_worker_measures_an_inline_run_of_its_own(self):
        inner = self.replay([3, -1])
        inner.SetOutput({'peak': lib.Max(lib.CreateNAV(inner), lib.NoCond())}, {}, {})
        outer = self.backtest([self.instrument('ACME', [10.0])], 'inner.Launch(0)', dict(inner=inner))
        outer.SetOutput({}, {}, {})
        outer.Launch(1)
        while not outer.IsDone():
            time.sleep(0.001)
        self.assertEqual((inner.IsDone(), inner.PopLog(), inner.GetResult('peak')), (1, '', CASH + 3))
