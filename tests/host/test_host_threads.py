"""Whatever the host does beside a worker, both get on, and neither changes the numbers of the other."""
import gc
import os
import signal
import threading
import time

import concurrent_runs
from backtests import DAYS, at, curve_of
from concurrent_runs import spawn, wait_until
from host import lib, scripts
from host.canvas import Canvas
from script_charts import ema, grouped, mean, random_bars
from support import in_child


class HostBesideWorkerTest(concurrent_runs.TestCase):
    def setUp(self):
        super(HostBesideWorkerTest, self).setUp()
        self.bars = random_bars(60, seed=7)
        self.getter = self.chart(self.bars)

    def beside(self, run, action, step=int):
        """Launches the run and repeats `action` until it is done. Each step gives the host a turn."""
        self.switch_threads_often()
        run.names['step'] = lambda: (step(), time.sleep(0.0002))
        run.simulation.Launch(1)
        while not run.simulation.IsDone():
            action()

    @in_child
    def test_queries_and_drawing_inside_a_with_block(self):
        run, canvas = self.prepare(), Canvas(100, 100)
        simulation, end, price_axis = run.simulation, at(DAYS[self.NUM_DAYS]), (0, 200, -1, 1, 0)
        blank = canvas.rows()

        def query_and_draw():
            with self.getter:
                simulation.GetNAV(), simulation.GetUnrealizedPL(), simulation.GetResult('NAV')
                [order.Price1 for order in simulation.GetOpenOrders()]
                [position.NetTotalPL for position in simulation.GetOpenPositions()]
                curve_of(simulation, 'MonthProfit')
                positions, span = simulation.GetPositions()[-5:], self.NUM_DAYS * 86400
                lib.DrawPosEntries(end, span, False, 100, 100, positions, end, *price_axis)
                lib.DrawPosExits(end, span, False, 100, 100, positions, end, *price_axis)
                lib.DrawTradesEvo(end, span, False, positions, end, end, *price_axis)

        self.beside(run, query_and_draw)
        self.assertAsInline(simulation)
        self.assertNotEqual(canvas.rows(), blank)
        canvas.close()

    @in_child
    def test_charts_dry_runs_and_other_backtests_share_the_runs_indicators(self):
        run = self.prepare()
        closes = [bar.close for bar in self.bars]
        week = grouped(self.bars, 'Week')[-1]
        gap = mean(closes[-3:]) - ema(closes) + (week[-1].close - closes[-1]) / 4
        periods = iter(xrange(10 ** 9))

        def evaluate():
            period = next(periods) % 40 + 1
            average = run.root.indicator('Average', period=period, measure=True)
            self.assertEqual(lib.GetNeededPeriod(average), period)
            with self.getter:
                self.assertEqual(average[0:5][-1], mean(closes[-4 - period:-4]))
                lib.ClearIndicResults()
                self.assertEqual(run.names['Slow'][0], mean(closes[-12:]))
                self.assertAlmostEqual(run.root.indicator('Gap', period=5)[0], gap)
            self.prepare().simulation.Clear()

        self.beside(run, evaluate)
        self.assertAsInline(run.simulation)

    @in_child
    def test_reading_a_curve_by_month_does_not_move_the_months(self):
        # The first instrument's step comes before the second one's bar of that day.
        run = self.prepare(lambda: curve_of(run.simulation, 'MonthProfit'))
        run.simulation.Launch(1)
        self.assertAsInline(run.simulation)

    @in_child
    def test_asking_for_more_bars_than_the_run_keeps_does_not_hold_up_its_script(self):
        run = self.prepare()
        closes = scripts.time_frames(run.simulation)['Day'].T0.Close
        self.beside(run, lambda: self.assertMissing(500, closes.__getitem__, 500))
        self.assertAsInline(run.simulation)

    @in_child
    def test_stop_inside_a_with_block(self):
        steps = []
        simulation = self.prepare(lambda: steps.append(1)).simulation
        with self.getter:
            simulation.Launch(1)
            wait_until(lambda: simulation.GetLastDay() >= DAYS[12])
            simulation.Stop()
            self.assertEqual((simulation.IsDone(), simulation.HasError(), steps), (1, 0, []))
        self.assertAsInline(self.launched())

    @in_child
    def test_threads_race_to_launch_stop_and_clear(self):
        def race(start, method, outcomes):
            start.wait()
            try:
                outcomes.append(method())
            except RuntimeError as error:
                outcomes.append(str(error))

        self.switch_threads_often()
        for _ in range(20):
            simulation, start, launches, others = self.prepare().simulation, threading.Event(), [], []
            racers = [spawn(race, start, lambda thread=thread: simulation.Launch(thread), launches)
                      for thread in (1, 0, 1)]
            racers += [spawn(race, start, simulation.Stop, others) for _ in range(3)]
            start.set()
            [racer.join() for racer in racers]
            self.assertEqual(sorted(launches), [None] + ['!pState->IsLaunched()'] * 2)

            racers = [spawn(race, start, method, others) for method in [simulation.Stop] * 2]
            simulation.Stop()
            self.assertEqual((simulation.IsDone(), simulation.PopLog()), (1, ''))
            simulation.Clear()
            [racer.join() for racer in racers]
            self.assertLessEqual(set(others), {None, 't'})

    @in_child
    def test_a_stop_in_the_middle_of_the_launch_is_not_lost(self):
        def stop():
            while not simulation.IsLaunched():
                simulation.GetNAV()
            simulation.Stop()
            done.append(simulation.IsDone())

        self.switch_threads_often()
        done = []
        for _ in range(50):
            simulation = self.backtest(self.tickers, 'sleep(0.001)', dict(sleep=time.sleep))
            simulation.SetOutput({}, {}, {})
            # This one competes for the run's lock, so that `Launch` has to wait for it.
            reader = self.backtest(self.tickers)
            reader.SetOutput({}, {str(index): (lib.CreateNAV(simulation), 0) for index in range(50)}, {})
            reader.Launch(1)
            stoppers = [spawn(stop) for _ in range(2)]
            simulation.Launch(1)
            [stopper.join() for stopper in stoppers]
            reader.Stop()
        self.assertEqual(done, [1] * 100)

    @in_child
    def test_a_thread_ends_inside_a_with_block(self):
        def values():
            with self.getter:
                yield

        suspended = values()
        spawn(next, suspended).join()
        self.assertAsInline(self.launched())
        seen = []
        spawn(lambda: seen.append(lib.GetCurrentBarGetter())).join()
        self.assertEqual(seen, [None])

    @in_child
    def test_finalisers_use_the_run_on_whichever_thread_collects_them(self):
        run, other, done = self.prepare(), self.prepare().simulation, []

        class Finalised(object):
            def __del__(self):
                time.sleep(0)
                run.simulation.GetPositions()
                other.Stop()
                done.append(threading.current_thread())

        def litter():
            cycle = [Finalised()]
            cycle.append(cycle)

        def query():
            litter()
            with self.getter:
                litter()
                run.simulation.GetPositions()

        gc.set_threshold(5)
        other.Launch(1)
        self.beside(run, query, litter)
        self.assertAsInline(run.simulation)
        self.assertGreater(len(set(done)), 1)

    @in_child
    def test_a_finaliser_reads_bars_as_a_step_ends(self):
        class Finalised(object):
            def __del__(self):
                time.sleep(0.001)
                closes.append(day.T0.Close[0])

        def step():
            # Only the step's own record of this call still holds the indicator's `Save`.
            persistent[0]
            lib.GetCodeDict(persistent).pop('Save').Kept = Finalised()

        def query():
            with self.getter:
                run.simulation.GetNAV()

        run, persistent, closes = self.prepare(), self.root().indicator('Ema', period=1), []
        day = scripts.time_frames(run.simulation)['Day']
        self.beside(run, query, step)
        self.assertAsInline(run.simulation)
        self.assertGreater(len(closes), self.NUM_DAYS)

    @in_child
    def test_a_keyboard_interrupt_ends_an_inline_run_and_spares_a_worker(self):
        def interrupt():
            os.kill(os.getpid(), signal.SIGINT)
            wait_until(lambda: False)

        signal.signal(signal.SIGINT, signal.default_int_handler)
        threaded, inline = self.prepare().simulation, self.prepare(interrupt)
        with self.assertRaises(KeyboardInterrupt), self.getter:
            threaded.Launch(1)
            interrupt()
        inline.simulation.Launch(0)
        self.assertEqual((inline.simulation.HasError(), inline.errors[0][0]), (1, KeyboardInterrupt))
        self.assertAsInline(threaded)
