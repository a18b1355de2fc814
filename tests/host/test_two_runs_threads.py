"""Scripts that query, stop, launch and clear runs: their own, and others that are going on."""
import itertools
import threading
import time

import backtests
import concurrent_runs
from backtests import DAYS
from concurrent_runs import finish, spawn, wait_until
from host import lib, scripts
from script_charts import random_bars
from support import in_child


class TwoRunsTest(concurrent_runs.TestCase):
    @in_child
    def test_scripts_query_each_others_runs(self):
        def query(other):
            nav = lib.CreateNAV(other.simulation)

            def step():
                wait_until(other.simulation.IsLaunched)
                other.simulation.GetNAV(), other.simulation.GetResult('NAV'), nav[0]
                [position.NetTotalPL for position in other.simulation.GetOpenPositions()]
                other.names['Account'].NAV
                time.sleep(0)
            return step

        self.switch_threads_often()
        for threads in (1, 1), (1, 0):
            runs = [self.prepare(), self.prepare()]
            for run, other in zip(runs, reversed(runs)):
                run.names['step'] = query(other)
            for run, thread in zip(runs, threads):
                run.simulation.Launch(thread)
            self.assertAsInline(*[run.simulation for run in runs])

    @in_child
    def test_a_poll_sees_a_whole_day_end_or_none_of_it(self):
        """Each run's day end counts the day, reads the other run and samples its count, on a worker or inline.
        It reads the other run in a measure, or only in the filter of a chain of positions, which a curve
        that is sampled before the count's evaluates."""
        def plain(other):
            return lib.Max(lib.CreateNAV(other), lib.NoCond())

        def filtered(other):
            below_peer = lib.CreateNetPL() - lib.CreateNAV(other) < 0
            return lib.Functout2Output(lib.Num(lib.Consecutive(lib.PositionIsLong(), below_peer)), 0)

        for read, threads in itertools.product([plain, filtered], [(1, 1), (1, 0)]):
            # The runs go on only once the polls have begun, which a loaded machine could otherwise put off
            # until both have ended.
            runs, polling = [], threading.Event()
            ready = lambda: len(runs) == 2 and all(run.IsLaunched() for run in runs) and polling.is_set()
            runs.extend(self.prepare(lambda: wait_until(ready)).simulation for _ in 'ab')
            for run, other in zip(runs, reversed(runs)):
                days, peer = lib.CreateNumDays(run), read(other)
                run.SetOutput({'NAV': lib.CreateNAV(run), 'days': days, 'peer': peer},
                              {'days': (days, 0), 'a peer': (peer, 0)}, {})
            launches = [spawn(run.Launch, thread) for run, thread in zip(runs, threads)]
            polls, halves = 0, 0
            while not all(run.IsDone() for run in runs):
                polling.set()
                for run in runs:
                    before, points = run.GetResult('days'), run.GetEvolution('days')[0]
                    after = run.GetResult('days')
                    polls += 1
                    # The count did not move meanwhile, so the curve must end with it.
                    halves += before == after and points != [] and points[-1][1] != before
                # Polls that never let go of the interpreter would starve the runs they watch.
                time.sleep(0)
            for launch in launches:
                launch.join()
            finish(*runs)
            self.assertEqual([run.PopLog() for run in runs], ['', ''])
            self.assertEqual([run.GetEvolution('days')[0][-1][1] for run in runs], [self.NUM_DAYS] * 2)
            self.assertGreater(polls, 0)
            self.assertEqual(halves, 0, '%d of %d polls saw half a day end, %s' % (halves, polls, read.__name__))
            self.assertGreater(len(runs[0].GetEvolution('a peer')[0]), 0)

    @in_child
    def test_a_script_on_a_worker_runs_a_backtest_of_its_own(self):
        inner = []
        outer = self.launched(lambda: inner or inner.append(self.launched(thread=0)))
        finish(outer)
        self.assertAsInline(outer, *inner)

    @in_child
    def test_scripts_stop_each_other(self):
        for _ in range(10):
            launched = threading.Event()
            first = self.prepare(lambda: (launched.wait(), second.Stop())).simulation
            second = self.prepare(lambda: (launched.wait(), first.Stop())).simulation
            first.Launch(1)
            second.Launch(1)
            launched.set()
            finish(first, second)
            stopped, survivor = sorted([first, second], key=lambda simulation: simulation.GetLastDay())
            self.assertEqual((stopped.HasError(), stopped.GetPositions()), (0, []))
            self.assertAsInline(survivor)

    @in_child
    def test_a_script_stops_a_run_that_waits_to_read_its_measure(self):
        def step():
            if not reader.IsLaunched():
                reader.Launch(1)
                time.sleep(0.2)
                reader.Stop()

        simulation, reader = self.prepare(step).simulation, self.backtest(self.tickers)
        reader.SetOutput({}, {'Other': (lib.CreateNAV(simulation), 0)}, {})
        simulation.Launch(1)
        self.assertAsInline(simulation)
        self.assertTrue(reader.IsDone())

    @in_child
    def test_two_runs_share_one_function(self):
        steps = []
        function = scripts.compile_script('''
            seen = TickerId, Close[0], Position.NumShares
            sleep(0)
            steps.append(seen == (TickerId, Day.Close[0], Position.NumShares))
            if Position.IsFlat and TickerId == 0:
                enterLong(PositionSize=1)
            ''', dict(steps=steps, sleep=time.sleep))
        runs = [backtests.new_backtest(tickers=self.tickers * copies, function=function, on_error=len)
                for copies in (1, 2)]
        function.CodeDict['enterLong'] = runs[0].EnterLong
        self.switch_threads_often()
        for run in runs:
            run.SetOutput({}, {}, {})
            run.Launch(1)
        finish(*runs)
        self.assertEqual(steps, [True] * 6 * self.NUM_DAYS)
        self.assertEqual([len(run.GetPositions()) for run in runs], [1, 0])

    @in_child
    def test_a_script_clears_its_own_run(self):
        class Ended(object):
            def __del__(self):
                ended.set()

        for thread in 0, 1:
            ended, steps = threading.Event(), []
            simulation = self.backtest(self.tickers, 'Simulation.Clear(); steps.append(Position.IsFlat)',
                                       dict(steps=steps, Kept=Ended()))
            simulation.SetOutput({}, {}, {})
            del self.names
            simulation.Launch(thread)
            ended.wait()
            self.assertEqual(len(steps), 2 * self.NUM_DAYS)


class DayEndsThatReadAnotherRunTest(concurrent_runs.TestCase):
    def reading_each_other(self, threads):
        """Runs without a script whose day ends count the day and read the other's NAV."""
        runs = [self.backtest(self.tickers) for _ in threads]
        for run, other in zip(runs, reversed(runs)):
            days = lib.CreateNumDays(run)
            run.SetOutput({'days': days, 'peer': lib.Max(lib.CreateNAV(other), lib.NoCond())},
                          {'days': (days, 0)}, {})
        return runs

    def poll(self, runs, seconds):
        end = time.time() + seconds
        while time.time() < end:
            for run in runs:
                run.GetResult('days'), run.GetEvolution('days'), run.GetNAV(), run.GetLastDay()

    @in_child
    def test_the_host_polls_and_stops_workers_that_wait_for_its_with_block(self):
        runs = self.reading_each_other((1, 1))
        with self.chart(random_bars(5)):
            for run in runs:
                run.Launch(1)
            self.poll(runs, 0.3)
            # Their day ends wait for the block to end, with nothing changed.
            self.assertLess(max(run.GetLastDay() for run in runs), DAYS[3])
            for run in runs:
                run.Stop()
            self.assertEqual([run.IsDone() for run in runs], [1, 1])
        self.assertEqual([run.PopLog() for run in runs], ['', ''])

    @in_child
    def test_an_inline_run_waits_for_the_with_block_and_then_goes_on(self):
        inline, worker = runs = self.reading_each_other((0, 1))
        with self.chart(random_bars(5)):
            launch = spawn(inline.Launch, 0)
            worker.Launch(1)
            wait_until(inline.IsLaunched)
            self.poll(runs, 0.3)
            worker.Stop()
            self.poll(runs, 0.1)
            self.assertFalse(inline.IsDone())
        launch.join()
        self.assertEqual((inline.IsDone(), inline.PopLog()), (1, ''))
        self.assertEqual(inline.GetEvolution('days')[0][-1][1], self.NUM_DAYS)

    @in_child
    def test_the_interpreter_exits_while_day_ends_wait_for_a_with_block(self):
        inline, worker = runs = self.reading_each_other((0, 1))
        self.chart(random_bars(5)).__enter__()
        spawn(inline.Launch, 0)
        worker.Launch(1)
        wait_until(inline.IsLaunched)
        self.poll(runs, 0.1)

    @in_child
    def test_scripts_query_the_runs_whose_day_ends_read_them(self):
        def query(other):
            nav = lib.CreateNAV(other)
            return lambda: (other.GetNAV(), other.GetResult('peer'), other.GetEvolution('NAV'), nav[0],
                            time.sleep(0))

        self.switch_threads_often()
        for threads in (1, 1), (1, 0), (0, 1):
            runs = [self.prepare(), self.prepare()]
            for run, other in zip(runs, reversed(runs)):
                run.names['step'] = query(other.simulation)
                self.set_output(run.simulation, peer=lib.CreateNAV(other.simulation))
            launches = [spawn(run.simulation.Launch, thread) for run, thread in zip(runs, threads)]
            for launch in launches:
                launch.join(60)
            self.assertAsInline(*[run.simulation for run in runs])
