"""The interpreter exits with status 0, wherever the runs are at that moment."""
import atexit
import threading
import time

import concurrent_runs
from backtests import DAYS
from concurrent_runs import spawn, wait_until
from host import lib
from script_charts import random_bars
from support import in_child


def forever(action):
    while True:
        action()


class ExitTest(concurrent_runs.TestCase):
    NUM_DAYS = 2000

    def stepping(self, action, launch=lambda simulation: simulation.Launch(1)):
        """A run that has reached its script, which calls `action` at each step."""
        stepped = threading.Event()
        simulation = self.prepare(lambda: (stepped.set(), action())).simulation
        launch(simulation)
        stepped.wait()
        return simulation

    @in_child
    def test_busy_workers_a_dropped_one_and_threads_that_query_them(self):
        simulations = [self.stepping(lambda: time.sleep(0.001)) for _ in range(3)]
        simulations.pop().Clear()
        for simulation in simulations:
            spawn(forever, simulation.GetPositions)

    @in_child
    def test_a_worker_that_waits_for_a_with_block_to_end(self):
        self.chart(random_bars(5)).__enter__()
        simulation = self.launched()
        wait_until(lambda: simulation.GetLastDay() >= DAYS[12])

    @in_child
    def test_a_script_that_never_returns_and_those_that_wait_for_it(self):
        waiting = self.prepare().simulation
        stuck = self.stepping(lambda: forever(int))
        waiting.Launch(1)
        reader = self.backtest(self.tickers)
        reader.SetOutput({}, {'Other': (lib.CreateNAV(stuck), 0)}, {})
        reader.Launch(1)
        spawn(stuck.Stop)
        spawn(stuck.GetNAV)

    @in_child
    def test_an_inline_run_on_a_daemon_thread(self):
        self.stepping(lambda: time.sleep(0.001), lambda simulation: spawn(simulation.Launch, 0))
