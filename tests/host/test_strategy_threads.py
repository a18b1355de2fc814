"""A strategy on its worker, while the host uses what the script has kept."""
import threading
import time

import support
from backtests import fills_of
from host import lib
from strategies import StrategyCase

ZIGZAG = [50 + day % 7 for day in xrange(3000)]
TRADER = '''
    log(Position)
    if Position.IsFlat:
        enterLong(PositionSize=10, StopLoss=3)
    elif Position.PriceGain >= 2:
        Position.exit()
    '''


class Worker(StrategyCase):
    def run_threaded(self, poll):
        self.simulation.SetOutput({'NAV': lib.CreateNAV(self.simulation)}, {}, {})
        with support.captured_output():
            self.simulation.Launch(1)
            while not self.simulation.IsDone():
                poll()
                time.sleep(0)
            self.simulation.Stop()

    def test_reading_the_scripts_objects_changes_nothing(self):
        self.run_script(TRADER, ZIGZAG)
        inline = fills_of(self.simulation)
        self.assertGreater(len(inline), 500)

        def poll():
            getattr(self.names['Account'], 'NAV', None)
            self.assertEqual(len(list(self.names['Tickers'])), 1)
            for position in self.log[-3:]:
                self.assertIn((position.NumShares, len(position.Trades) < 3), [(0, True), (10, True)])
                self.assertGreaterEqual(position.StopLoss, 0)

        self.prepare(TRADER, ZIGZAG)
        self.run_threaded(poll)
        self.assertEqual((self.simulation.PopLog(), fills_of(self.simulation)), ('', inline))

    def test_the_host_may_exit_positions_meanwhile(self):
        def poll():
            try:
                for position in self.log[-1:]:
                    position.setNumShares(0)
            except RuntimeError as error:
                self.assertEqual(str(error), 'no position')

        self.prepare(TRADER, ZIGZAG)
        self.run_threaded(poll)
        self.assertEqual({position.Direction for position in self.simulation.GetPositions()}, {1})
        self.assertFalse(self.simulation.HasError())

    def test_the_worker_is_one_python_thread_from_step_to_step(self):
        self.prepare('''
            local.calls = getattr(local, 'calls', 0) + 1
            if local.calls == 3:
                raise SystemExit(local.calls)
            ''', [10] * 5, names={'local': threading.local()})
        self.run_threaded(lambda: None)
        self.assertEqual([(kind, error.code) for kind, error, _ in self.script_errors], [(SystemExit, 3)])
        self.assertTrue(self.simulation.HasError())
