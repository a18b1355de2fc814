"""From daily vendor text to a backtest, its results and its chart. Run it with scripts/demo."""
import argparse
import collections
import contextlib
import os
import sys
import time
import traceback

import picture
import sample_prices
from host import lib, scripts

EXAMPLES = os.path.dirname(os.path.abspath(__file__))
ONE_DAY = lib.NewTimeFrame(lib._TU_DAY, 1)
WEEKDAYS = lib.NewTime(20010101, 0, None).Range  # the session table that is open from Monday to Friday
CASH, COMMISSION = 100000, 5.0
FAST, SLOW = 10, 30

Instrument = collections.namedtuple('Instrument', 'name path first_day last_day')


class DemoError(Exception):
    """Something that the user can put right, said in one sentence."""


def read_history(path):
    """The bar dictionary of a vendor file."""
    try:
        with open(path, 'rU') as source:
            text = source.read().lstrip('\xef\xbb\xbf \n')
    except IOError as error:
        raise DemoError('Cannot read %s: %s.' % (path, error.strerror))

    lines = in_library_order(text, path)
    history = lib.GetYahooTranslated(lines + '\n')
    if not history:
        raise DemoError('No line of %s has the form YYYY-MM-DD,open,high,low,close,volume,adj close.' % path)
    # The library passes over a line that it cannot read, such as one of "null" prices, in silence.
    given = sum(1 for line in lines.split('\n') if line.strip())
    left_out = given - len(history)
    if left_out == 1:
        print '%s: 1 of its %d lines of prices was left out, as its date or prices could not be read.' % (path, given)
    elif left_out > 1:
        print '%s: %d of its %d lines of prices were left out, as their dates or prices could not be read.' % (
            path, left_out, given)
    return history


def in_library_order(text, path):
    """The lines with their columns in the order that the library reads, by the names in the header.

    Without a header, they are taken to be in that order already. Columns of other names are left out, and
    without an adjusted close the close stands for it.
    """
    first_line, _, rest = text.partition('\n')
    header = [name.strip(' "').lower() for name in first_line.split(',')]
    if 'close' not in header:
        return text
    names = sample_prices.HEADER.split(',')
    adjusted = names.pop()
    missing = [name for name in names if name.lower() not in header]
    if missing:
        raise DemoError('%s has no column %s.' % (path, ' or '.join(missing)))
    if adjusted.lower() in header:
        names.append(adjusted)
    else:
        # As the adjusted closes then follow the closes, the split detector sees none.
        print '%s has no column %s: its closes are taken as adjusted closes, so no split is found.' % (path, adjusted)
        names.append('Close')
    where = [header.index(name.lower()) for name in names]
    rows = [line.split(',') for line in rest.split('\n')]
    # A short line stays short, and the library passes over it.
    return '\n'.join(','.join(row[column] for column in where if column < len(row)) for row in rows)


def import_instrument(source, folder):
    """Turns a vendor file into a split-adjusted bar file, at a path from which the library reads the name."""
    history = read_history(source)
    name = os.path.splitext(os.path.basename(source))[0]
    path = os.path.join(make_folder(folder, name, 'daily'), name + '.bar')
    try:
        splits = lib.WriteAdjustedBinData(path, history, True)
    except RuntimeError as error:
        raise DemoError('%s holds a date or price that a bar file cannot (%s).' % (source, error))

    instrument = Instrument(name, path, min(history)[0], max(history)[0])
    print '%-8s %5d days, %s to %s%s' % (
        name, len(history), lib.strDate(instrument.first_day), lib.strDate(instrument.last_day),
        ''.join(', split %d for %d on %s' % (new, old, lib.strDate(day)) for day, new, old in splits))
    return instrument


def read_script(name):
    with open(os.path.join(EXAMPLES, name + '.script')) as script:
        return script.read()


def new_backtest(instruments, averages):
    """The crossover strategy on all instruments, which share three quarters of the cash equally."""
    strategy = scripts.compile_script(read_script('Crossover'), averages, 'Crossover')
    strategy.NeededPeriod = SLOW
    simulation = lib.NewBacktest(
        min(instrument.first_day for instrument in instruments),
        max(instrument.last_day for instrument in instruments),
        CASH, 1,  # no leverage
        [(instrument.path, WEEKDAYS, 0, None) for instrument in instruments], [1.0],  # one currency
        strategy, lambda error: traceback.print_exception(*error), ONE_DAY,
        '%d' % (0.75 * CASH / len(instruments)), '', '', '',  # the money for a position; no default exits
        len(instruments), 0.0, COMMISSION, 0.0)
    strategy.CodeDict['enterLong'] = simulation.EnterLong
    return simulation


def compose_measures(simulation):
    """The rows of the results table: (title, format, measure)."""
    every = lib.NoCond()
    nav = lib.CreateNAV(simulation)
    profit = lib.CreateNetPL()
    return [
        ('Net asset value', '{:,.2f}', nav),
        ('Return', '{:.2%}', nav / CASH - 1),
        ('Deepest drawdown', '{:.2%}', lib.Min(nav / lib.Max(nav, every) - 1, every)),
        ('Closed positions', '{:.0f}', lib.Num(every)),
        ('Win rate', '{:.2%}', lib.Num(profit > 0) / lib.Num(every)),
        ('Profit factor', '{:.2f}', lib.Sum(profit, profit > 0) / -lib.Sum(profit, profit < 0)),
        ('Average profit', '{:,.2f}', lib.Avg(profit, every)),
        ('Best position', '{:,.2f}', lib.Max(profit, every)),
        ('Worst position', '{:,.2f}', lib.Min(profit, every)),
        ('Commissions', '{:,.2f}', lib.Sum(lib.CreateCommission(), every)),
    ]


def run(simulation, measures):
    """Runs the backtest on its worker, and shows how far it has got."""
    outputs = {title: measure for title, _, measure in measures}
    simulation.SetOutput(outputs, {'Equity': (outputs['Net asset value'], 0)}, {})
    simulation.Launch(1)
    done = False
    while not done:
        done = simulation.IsDone()
        sys.stdout.write('\rBacktesting: %s' % lib.strDate(simulation.GetLastDay()))
        time.sleep(0.01)
    simulation.Stop()
    print ', done in %d ms\n' % simulation.GetElapsed()
    if simulation.HasError():
        raise DemoError('The backtest failed: %s.' % simulation.PopLog().strip())


def print_results(simulation, measures):
    for title, form, _ in measures:
        value = simulation.GetResult(title) if simulation.HasResult(title) else None
        # A division by zero gives the largest float.
        print '  %-18s%14s' % (title, '-' if value in (None, sys.float_info.max) else form.format(value))


def draw_chart(path, simulation, instrument, averages):
    """The last months of the first instrument, above the equity curve of the whole run."""
    end = lib.NewTime(instrument.last_day, 0, WEEKDAYS)
    read_bars = lib.MakeGetPrefetchedData()
    bars = read_bars(instrument.path, ONE_DAY, WEEKDAYS, picture.NUM_BARS + SLOW, end, False)
    if not bars:
        raise DemoError('%s has no prices from Monday to Friday to draw.' % instrument.name)
    lib.ClearIndicResults()
    with lib.NewBarGetter(ONE_DAY, bars):
        curves = [(str(average), [average[ago] for ago in range(len(bars) - lib.GetPeriod(average) + 1)])
                  for _, average in sorted(averages.items())]
    positions = [position for position in simulation.GetPositions() if position.Ticker == 0]
    picture.save(path, instrument.name, bars, curves, positions, simulation.GetEvolution('Equity')[0])


def make_folder(*parts):
    path = os.path.join(*parts)
    if not os.path.isdir(path):
        os.makedirs(path)
    return path


@contextlib.contextmanager
def library_lines_to(path):
    """The library prints to the process's standard output. That goes to a log, and Python's own does not."""
    original, sys.stdout = sys.stdout, os.fdopen(os.dup(1), 'w', 0)
    with open(path, 'w') as log:
        os.dup2(log.fileno(), 1)
    try:
        yield
    finally:
        os.dup2(sys.stdout.fileno(), 1)
        sys.stdout = original


def demonstrate(sources, folder):
    # Numbered folders keep apart two files of one name.
    instruments = [import_instrument(source, os.path.join(folder, 'bars', str(number)))
                   for number, source in enumerate(sources)]
    root = scripts.Root({'Average': read_script('Average')})
    averages = {'Fast': root.indicator('Average', period=FAST),
                'Slow': root.indicator('Average', period=SLOW)}

    simulation = new_backtest(instruments, averages)
    try:
        measures = compose_measures(simulation)
        run(simulation, measures)
        print_results(simulation, measures)
        draw_chart(os.path.join(folder, 'chart.png'), simulation, instruments[0], averages)
    finally:
        simulation.Clear()


def main():
    parser = argparse.ArgumentParser(prog='scripts/demo', description='Backtests a moving-average strategy.')
    parser.add_argument('files', nargs='*', metavar='FILE',
                        help='daily prices with the columns %s, in any order; without Adj Close the close '
                             'stands for it (default: made-up ones)' % sample_prices.HEADER)
    parser.add_argument('--output', metavar='FOLDER', help='where the results go (default: build/demo)',
                        default=os.path.relpath(os.path.join(EXAMPLES, '..', 'build', 'demo')))
    arguments = parser.parse_args()

    folder = make_folder(arguments.output)
    try:
        with library_lines_to(os.path.join(folder, 'library.log')):
            demonstrate(arguments.files or sample_prices.write_samples(folder), folder)
    except DemoError as error:
        sys.exit(str(error))
    print "\nThe chart is %s, beside the bar files and the library's log." % os.path.join(folder, 'chart.png')


if __name__ == '__main__':
    main()
