"""Backtests with a script: the cost of a strategy step, and how it grows."""
import contextlib
import time

import backtests
import ledger
import price_files
from bench import runs
from bench.measure import Row, expect, in_proportion, in_yardsticks, timed
from host import scripts

FAST, SLOW = 10, 30
AVERAGE = {'Average': 'return average(Price[0:Periods])'}
CROSSOVER = '''
    if Fast[0] > Slow[0]:
        if Position.IsFlat:
            enterLong(PositionSize=100)
    elif Position.IsLong:
        Position.exit()
'''
POLL_SECONDS = 0.01


class Crossover(object):
    """Holds each instrument while its fast average is above its slow one. The methods are jobs."""

    def __init__(self, instruments):
        self.instruments = instruments
        self.longest_poll = 0.0

        closes = [[] for _ in instruments]

        def wanted_shares(ticker, day, close, held):
            seen = closes[ticker]
            seen.append(close)
            rising = len(seen) > SLOW and sum(seen[-FAST:]) / FAST > sum(seen[-SLOW:]) / SLOW
            return 100 if rising else 0

        self.ledger = ledger.Ledger(runs.CASH, [1.0] * len(instruments))
        bars = [price_files.read_bars(instrument.path) for instrument in instruments]
        self.curve = self.ledger.follow(bars, wanted_shares, runs.COMMISSION, 0.0)

    def inline(self):
        return self._run(runs.launch)

    def polled(self):
        """The time is the library's own, since the polls see the end up to 10 ms late."""
        return self._run(lambda simulation: timed(self._launch_and_poll, simulation)[1])

    def _launch_and_poll(self, simulation):
        simulation.Launch(1)
        self.longest_poll = max(self.longest_poll, poll_until_done([simulation]))
        return simulation.GetElapsed() / 1000.0

    @contextlib.contextmanager
    def simulation(self):
        """The backtest, whose fills and curve are checked once the block has run it."""
        root = scripts.Root(AVERAGE)
        function = runs.strategy(CROSSOVER, SLOW, Fast=root.indicator('Average', period=FAST),
                                 Slow=root.indicator('Average', period=SLOW))
        with runs.backtest(self.instruments, function) as simulation:
            yield simulation
            expect('fills', backtests.fills_of(simulation), self.ledger.fills)
            expect('curve', backtests.curve_of(simulation, 'NAV'), self.curve)

    def _run(self, launch):
        with self.simulation() as simulation:
            seconds = launch(simulation)
        return seconds / runs.num_records(self.instruments)


def poll_until_done(simulations):
    """Polls them all until each has ended, and returns the longest wait of a poll."""
    longest = 0.0
    done = False
    while not done:
        # Waking up needs the interpreter lock, so that wait counts too.
        due = time.time() + POLL_SECONDS
        time.sleep(POLL_SECONDS)
        done = all([simulation.IsDone() for simulation in simulations])
        for simulation in simulations:
            simulation.GetNAV()
        longest = max(longest, time.time() - due)
    return longest


class AtOnce(object):
    """Crossovers over instruments of their own, each a backtest. The methods are jobs that run them all."""

    def __init__(self, instruments):
        self.runs = [Crossover([instrument]) for instrument in instruments]
        self.longest_poll = 0.0

    def in_turn(self):
        return sum(run.inline() for run in self.runs)

    def on_workers(self):
        """Each run's time is the library's own, counted from the moment that it was launched here."""
        with contextlib.nested(*[run.simulation() for run in self.runs]) as simulations:
            return timed(self._launch_and_poll, simulations)[1] / runs.num_records(self.runs[0].instruments)

    def _launch_and_poll(self, simulations):
        start = time.time()
        launched = []
        for simulation in simulations:
            launched.append(time.time() - start)
            simulation.Launch(1)
        self.longest_poll = max(self.longest_poll, poll_until_done(simulations))
        return max(at + simulation.GetElapsed() / 1000.0 for at, simulation in zip(launched, simulations))


def empty_script(market):
    instruments = market.daily(1, market.size(30000))

    def job():
        function = runs.strategy('pass')
        with runs.backtest(instruments, function) as simulation:
            seconds = runs.launch(simulation)
            runs.expect_idle(simulation, instruments)
            expect('"Init" of the last step', function.CodeDict['Init'], 0)
        return seconds / runs.num_records(instruments)
    yield in_yardsticks(market, 'empty script, 30,000 daily bars', job, 12)


def crossover(market):
    run = Crossover(market.daily(1, market.size(30000)))
    yield in_yardsticks(market, 'crossover, 30,000 daily bars', run.inline, 40)


def wide_crossover(market):
    num_bars = market.size(1000, least=100)
    wide, narrow = (Crossover(market.daily(count, num_bars)) for count in (market.size(1000, least=20), 10))
    row = in_proportion(market, 'crossover, 1,000 instruments against 10', wide.inline, narrow.inline, 2)
    yield row._replace(note='%s; %d held at the end' % (row.note, sum(map(bool, wide.ledger.shares))))


def long_crossover(market):
    longer, shorter = (Crossover(market.daily(1, market.size(count, least=100))) for count in (30000, 3000))
    yield in_proportion(market, 'crossover, 30,000 bars against 3,000', longer.inline, shorter.inline, 1.2)


def polled_crossover(market):
    run = Crossover(market.daily(1, market.size(30000)))
    yield in_proportion(market, 'crossover, on a polled worker against inline', run.polled, run.inline, 1.5)
    yield Row('longest wait of those polls', run.longest_poll * 1e3, 'ms', 50, '')


def crossovers_at_once(market):
    for count in 2, 4:
        run = AtOnce(market.daily(count, market.size(30000)))
        yield in_proportion(market, '%d crossovers on workers at once against in turn' % count, run.on_workers,
                            run.in_turn, 1.2)
        yield Row('longest wait of those polls', run.longest_poll * 1e3, 'ms', 50, '')
