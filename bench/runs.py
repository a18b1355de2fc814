"""The backtest that every case of the engine runs."""
import contextlib

import backtests
import support
from bench.measure import expect, timed
from host import lib, scripts

CASH = 100000000
COMMISSION = 1.0


@contextlib.contextmanager
def backtest(instruments, function=None):
    """A backtest over all the instruments' days that keeps the curve "NAV". The block has to run it."""
    errors = []
    simulation = backtests.new_backtest(
        tickers=[backtests.ticker(instrument.path) for instrument in instruments],
        first_day=instruments[0].days[0], last_day=instruments[0].days[-1], cash=CASH, function=function,
        on_error=errors.append, fixed_commission=COMMISSION)
    nav = lib.CreateNAV(simulation)
    simulation.SetOutput({'NAV': nav}, {'NAV': (nav, 0)}, {})
    del nav
    if function:
        function.CodeDict['enterLong'] = simulation.EnterLong

    yield simulation

    expect('end', (simulation.IsDone(), simulation.HasError(), simulation.PopLog(), errors), (1, 0, '', []))
    ends = map(simulation.GetLastTime, range(len(instruments)))
    expect('last times', [(end.Day, end.Second) for end in ends],
           [(instrument.days[-1], instrument.last_second) for instrument in instruments])
    with support.captured_output():  # The parts of a run announce their end.
        simulation.Clear()
        if function:
            function.CodeDict.clear()


def strategy(text, needed_bars=None, **names):
    function = scripts.compile_script(text, names)
    if needed_bars:
        function.NeededPeriod = needed_bars
    return function


def num_records(instruments):
    return sum(instrument.num_records for instrument in instruments)


def launch(simulation):
    """Runs it inline, and returns the seconds that this takes."""
    return timed(simulation.Launch, 0)[0]


def expect_idle(simulation, instruments):
    """Every day has had its end, and no money has moved."""
    days = instruments[0].days
    expect('curve', [point for point in backtests.curve_of(simulation, 'NAV') if point[0] >= days[0]],
           [(day, CASH) for day in days])
