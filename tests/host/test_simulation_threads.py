"""A run on its worker, and other threads that use a simulation while it runs."""
import threading
import time

import backtests
import price_files
from backtests import CASH, DAYS, FIRST_DAY, curve_of, fills_of
from host import lib

# Buys 10 shares at 10 and sells them at 11, again and again: the account always stands at a multiple of 10.
PRICES = [11.0, 10.0] * 400
SCRIPT = '''
step()
if Position.IsFlat:
    enterLong(PositionSize=10)
else:
    Position.exit()
'''
PATIENCE = 60


class ThreadTest(backtests.TestCase):
    def start(self, step, thread=1):
        simulation = self.backtest([self.instrument('ACME', PRICES)], SCRIPT, dict(step=step))
        nav = lib.CreateNAV(simulation)
        simulation.SetOutput({'NAV': nav}, {'NAV': (nav, 0)}, {'Profit': lib.CreateNetPL()})
        simulation.Launch(thread)
        return simulation

    def wait_until(self, condition):
        deadline = time.time() + PATIENCE
        while not condition():
            self.assertLess(time.time(), deadline)
            time.sleep(0.001)

    def test_a_run_that_is_queried_throughout_ends_like_an_inline_one(self):
        inline, threaded = self.start(int, thread=0), self.start(lambda: time.sleep(0.0001))
        curve = curve_of(inline, 'NAV')

        def query():
            so_far = curve_of(threaded, 'NAV')
            self.assertEqual(so_far, curve[:len(so_far)])
            self.assertEqual(threaded.GetNAV() % 10, 0)
            self.assertEqual(threaded.GetResult('NAV') % 10, 0)
            self.assertLessEqual(set(threaded.GetDistribution('Profit')), {10})
            self.assertLessEqual({position.NetTotalPL for position in threaded.GetPositions()[-2:]}, {0, 10})
            self.assertLessEqual({order.NumShares for order in threaded.GetOpenOrders()}, {10})
            return threaded.IsDone()

        self.wait_until(query)
        self.assertEqual((threaded.HasError(), threaded.GetNAV()), (0, CASH + 3990))
        self.assertEqual((fills_of(threaded), curve_of(threaded, 'NAV')), (fills_of(inline), curve))

    def test_prices_replaced_during_a_run_are_read_as_they_were(self):
        """More bars than a reader takes in at once, replaced by other prices half-way."""
        prices, last_day = [11.0, 10.0] * 1500, 20271231
        halfway, replaced = threading.Event(), threading.Event()
        middle, paths = price_files.weekdays(FIRST_DAY, len(prices) / 2)[-1], []

        def run(step, thread):
            instrument = self.instrument('ACME', prices)
            paths.append(instrument[0])
            simulation = self.backtest([instrument], SCRIPT, dict(step=step), last_day=last_day)
            nav = lib.CreateNAV(simulation)
            simulation.SetOutput({'NAV': nav}, {'NAV': (nav, 0)}, {})
            simulation.Launch(thread)
            return simulation

        def step():
            if not halfway.is_set() and threaded.GetLastDay() >= middle:
                halfway.set()
                replaced.wait(PATIENCE)

        inline = run(int, 0)
        threaded = run(step, 1)
        self.assertTrue(halfway.wait(PATIENCE))
        # A query of the run would wait for the step that waits here: the path is known from before.
        lib.WriteAdjustedBinData(paths[-1], {(day, 0): (1.0,) + (5.0,) * 5 for day in DAYS}, 0)
        replaced.set()
        self.wait_until(threaded.IsDone)
        self.assertEqual((threaded.PopLog(), len(fills_of(threaded))), ('', len(prices) - 1))
        self.assertEqual((fills_of(threaded), curve_of(threaded, 'NAV')), (fills_of(inline), curve_of(inline, 'NAV')))

    def test_stop_waits_for_the_worker_and_skips_the_last_day_end(self):
        stepped = threading.Event()
        simulation = self.start(lambda: (stepped.set(), time.sleep(0.05)))
        self.assertTrue(stepped.wait(PATIENCE))
        self.assertEqual((simulation.IsLaunched(), simulation.IsRunning(), simulation.IsDone()), (1, 1, 0))
        self.assertRefused(RuntimeError, '!pState->IsLaunched()', simulation.SetOutput, {}, {}, {})
        simulation.Stop()
        self.assertEqual((simulation.IsRunning(), simulation.IsDone(), simulation.HasError()), (0, 1, 0))
        self.assertGreaterEqual(simulation.GetElapsed(), 49)
        self.assertEqual([day for day, _ in curve_of(simulation, 'NAV')],
                         DAYS[:DAYS.index(simulation.GetLastDay())])
        simulation.Stop()

    def test_a_script_stops_its_own_run(self):
        simulation = self.start(lambda: self.names['Simulation'].Stop())
        self.wait_until(simulation.IsDone)
        self.assertEqual((simulation.HasError(), simulation.GetLastDay()), (0, DAYS[0]))

    def test_a_dropped_run_goes_on_to_its_end(self):
        dropped, steps = threading.Event(), []
        simulation = self.backtest([self.instrument('ACME', PRICES)], 'steps.append(dropped.wait(PATIENCE))',
                                   dict(dropped=dropped, steps=steps, PATIENCE=PATIENCE))
        simulation.SetOutput({}, {}, {})
        simulation.Launch(True)
        simulation.Clear()
        dropped.set()
        self.wait_until(lambda: steps == [True] * len(PRICES))

    def test_another_thread_restores_queries_and_clears_an_inline_run(self):
        def meddle(simulation):
            try:
                simulation.RestoreState([], [backtests.new_trade(DAYS[0], 0, 5, 9.0)], [], [], [], DAYS[0])
            except RuntimeError as error:
                seen.append(str(error))
            seen.append(simulation.GetTotalValue())
            simulation.Clear()

        seen = []
        simulation = self.backtest([self.instrument('ACME', [10.0, 12.0])], '''
if Init:
    thread = Thread(target=meddle, args=[Simulation])
    thread.start()
    thread.join()
seen.append(Account.NAV)
''', dict(Thread=threading.Thread, meddle=meddle, seen=seen))
        simulation.SetOutput({'NAV': lib.CreateNAV(simulation)}, {}, {})
        simulation.Launch(0)
        self.assertEqual(seen, ['!pState->IsLaunched()', 0, CASH, CASH])

    def test_the_interpreter_exits_while_a_worker_runs(self):
        child = self.run_child('''
            import threading, time, test_simulation_threads
            test = test_simulation_threads.ThreadTest('start')
            test.make_folder = lambda: '.'
            stepped = threading.Event()
            test.start(lambda: (stepped.set(), time.sleep(0.2)))
            stepped.wait()
        ''')
        self.assertEqual((child.status, child.errors), (0, ''))
        self.assertIn('End simulation', child.text)
