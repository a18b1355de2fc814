"""Generates prices, times the library on them, checks every run's result and prints a table."""
import argparse
import collections
import shutil
import sys
import tempfile

from bench import data_tools, memory, replay, strategies
from bench.market import Market

# A case takes the market and yields its rows of the table.
CASES = collections.OrderedDict((case.__name__, case) for case in [
    replay.minute_bars, replay.ticks, replay.many_instruments,
    strategies.empty_script, strategies.crossover, strategies.wide_crossover, strategies.long_crossover,
    strategies.polled_crossover, strategies.crossovers_at_once, memory.replay_memory, memory.cache_memory,
    data_tools.last_bars, data_tools.vendor_text, data_tools.export, data_tools.candles])


def print_line(*columns):
    print '{:<48} {:>8} {:<10} {:>6} {:<6} {}'.format(*columns).rstrip()
    sys.stdout.flush()


def parse_arguments():
    parser = argparse.ArgumentParser(prog='scripts/bench', description=__doc__,
                                     epilog='cases: ' + ', '.join(CASES))
    parser.add_argument('cases', nargs='*', metavar='case', help='run only these')
    parser.add_argument('--small', action='store_true',
                        help='run each case once on little data: the results count, the figures do not')
    arguments = parser.parse_args()
    for name in set(arguments.cases) - set(CASES):
        parser.error('there is no case ' + name)
    return arguments


def main():
    arguments = parse_arguments()
    market = Market(tempfile.mkdtemp(prefix='morvane'), arguments.small)
    try:
        print_line('case', 'figure', '', 'target', '', '')
        for name in arguments.cases or CASES:
            for row in CASES[name](market):
                target = '' if arguments.small else row.target
                verdict = target and ('met' if row.figure <= target else 'MISSED')
                print_line(row.title, '%.2f' % row.figure, row.unit, target, verdict, row.note)
    finally:
        shutil.rmtree(market.folder)
    print 'Every result was right.'


main()
