"""The memory that a run adds. Each is measured in a new interpreter, which has no freed memory to reuse."""
import cPickle
import re
import subprocess
import sys

import price_files
from bench import runs, strategies
from bench.measure import Row, expect
from host import scripts

NUM_INDICATORS = 20
SUM_OF_INDICATORS = '''
    for Indicator in Indicators:
        Totals[Indicator] += Indicator[0]
'''


def _status_bytes(field):
    with open('/proc/self/status') as status:
        return 1024 * int(re.search(field + r':\s*(\d+) kB', status.read()).group(1))


def _launch(simulation):
    """Runs it, and returns how far the peak of resident memory lies above what was resident before."""
    before = _status_bytes('VmRSS')
    runs.launch(simulation)
    return _status_bytes('VmHWM') - before


def _replay(instruments):
    with runs.backtest(instruments) as simulation:
        added = _launch(simulation)
        runs.expect_idle(simulation, instruments)
    return added


def _fill_cache(instruments):
    root = scripts.Root(strategies.AVERAGE)
    periods = range(1, NUM_INDICATORS + 1)
    indicators = [root.indicator('Average', period=period) for period in periods]
    totals = dict.fromkeys(indicators, 0.0)
    function = runs.strategy(SUM_OF_INDICATORS, NUM_INDICATORS, Indicators=indicators, Totals=totals)
    with runs.backtest(instruments, function) as simulation:
        added = _launch(simulation)

    closes = [bar.close for bar in price_files.read_bars(instruments[0].path)]
    ends = range(NUM_INDICATORS + 1, len(closes) + 1)
    expect('totals', map(totals.get, indicators),
           [sum(sum(closes[end - period:end]) / period for end in ends) for period in periods])
    return float(added) / (len(ends) * NUM_INDICATORS)


def _in_new_interpreter(function, *args):
    program = 'import cPickle, sys; function, args = cPickle.load(sys.stdin); print repr(function(*args))'
    child = subprocess.Popen([sys.executable, '-B', '-c', program], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE)
    text, _ = child.communicate(cPickle.dumps((function, args)))
    expect('exit status', child.returncode, 0)
    return float(text)


def replay_memory(market):
    added = _in_new_interpreter(_replay, [market.ticks(market.size(10000000))])
    yield Row('memory added by replaying 10 million ticks', added / 1e6, 'MB', 16, '')


def cache_memory(market):
    added = _in_new_interpreter(_fill_cache, market.daily(1, market.size(30000)))
    yield Row('memory per cached indicator value', added, 'bytes', 32, '')
