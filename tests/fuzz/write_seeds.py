"""Writes the inputs from which the fuzzers start: write_seeds.py FOLDER makes FOLDER/<target>/<seed>."""
import os
import shutil
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'host'))
from price_files import Bar, Tick, daily_bars, weekdays, write_bars, write_tick_data_set

# The choices of Request.h, whose days count from MONDAY.
MONDAY = 20100104
ALL_DAY, EXCHANGE_HOURS, TWO_SECONDS, UNEVEN = range(4)
SECOND, MINUTE, HOUR, DAY, WEEK, MONTH, YEAR = range(7)


def request(sessions, unit, count, num_bars, day, hour=0):
    return struct.pack('6B', sessions, unit, count, num_bars - 1, day, hour * 4)


def parts(*contents):
    return '~~~~'.join(contents)


def read(path):
    with open(path, 'rb') as source:
        return source.read()


def bar_seeds(scratch):
    def bar_file(bars):
        return read(write_bars(os.path.join(scratch, 'x.bar'), bars))

    closes = [50, 52, 51, 47, 48, 55, 54, 60, 41, 43, 44, 42, 50, 49]
    daily = bar_file(daily_bars(20091230, [(close - 1, close + 2, close - 3, close) for close in closes]))
    intraday = bar_file(Bar(day, hour * 3600, 10, 20, 21 + hour, 19, 20 + hour % 3)
                        for day in weekdays(MONDAY, 3) for hour in (9, 10, 11, 17))
    return {'daily': parts(request(ALL_DAY, YEAR, 1, 2, 0), daily),
            'intraday': parts(request(EXCHANGE_HOURS, HOUR, 2, 40, 0), intraday),
            'cut_short': parts(request(UNEVEN, DAY, 2, 5, 1), daily[:110]),
            'backwards': parts(request(ALL_DAY, MINUTE, 30, 200, 0), intraday[120:] + intraday[:120]),
            'no_volume': parts(request(ALL_DAY, DAY, 1, 2, 0), bar_file(daily_bars(20091230, closes[:3],
                                                                                  volume=float('nan'))))}


def tick_data_set(scratch, lengths=()):
    """The contents of an index, a tick file and a companion."""
    ticks = [Tick(day, hour * 3600 + 8, 13000 + day % 7 * hour * 9, 13002 + day % 7 * hour * 9)
             for day in (MONDAY, MONDAY + 1, MONDAY + 3) for hour in (9, 10, 15, 17)]
    path = write_tick_data_set(os.path.join(scratch, 'x.tic'), ticks, lengths, empty_days=[MONDAY + 2])
    return [read(path[:-4] + extension) for extension in ('.day', '.tic', '.bar')]


def tick_seeds(scratch):
    index, ticks, _ = tick_data_set(scratch)
    return {'hours': parts(request(ALL_DAY, HOUR, 1, 100, 1), index, ticks),
            'first_day': parts(request(EXCHANGE_HOURS, MINUTE, 10, 256, 0, 10), index, ticks),
            'seconds': parts(request(TWO_SECONDS, SECOND, 1, 30, 1, 10), index, ticks),
            'cut_short': parts(request(UNEVEN, WEEK, 1, 3, 1), index, ticks[:-3])}


def companion_seeds(scratch):
    data_set = tick_data_set(scratch, (21600, 43200, 86400))
    return {'trimmed': parts(request(EXCHANGE_HOURS, HOUR, 6, 16, 0), *data_set),
            'last_section': parts(request(UNEVEN, DAY, 1, 9, 1), *data_set),
            'no_section': parts(request(ALL_DAY, MINUTE, 30, 50, 1), *data_set)}


SEEDS = {
    'EvolutionFile': {
        'values': struct.pack('<IfIfIfB', MONDAY, 1.5, MONDAY + 1, -2, MONDAY - 1, float('nan'), 7),
        'no_day': struct.pack('<IfIf', MONDAY, 1, 0, 1)},
    'Yahoo': {
        'splits': 'Date,Open,High,Low,Close,Volume,Adj Close\n2012-01-09,9,9,9,90,0,90\n'
                  '2012-01-06,30,31,29,30,1200,90\n2012-01-05,0,0,0,30.5,5,91.5\r\n'
                  '2012-01-04,60,62,59,61,7,91.5\n',
        'odd_lines': '2012-01-04,1,2,3\n2012-13-45,1,1,1,1,1,1\n2012-01-03,1,1,1,999999.5,1,0\n2012-01-02,1'},
    'IQFeed': {
        'records': '2013-05-17 09:31:00,21,19,20,20.5,900,30\r\n'
                   '2013-05-17 09:32:00,2e1,-1,.5,41,950,50,\n!END!',
        'no_time': '2013-05,1,1,1,1,1,1\n'},
    'Amount': {
        'percent': ' 2.5 %', 'money': '500$', 'yen': '1.\xa5', 'plain': '0.29', 'blank': ' ', 'long': '9' * 32},
    'SubWord': {
        'code': 'a = Period + x1 * _  # a\'s "\nprint "a \\" a", \'a # \\\' a\', 3a, a3\n',
        'open_string': 'a "a\\\\" a "a\\'},
}


def main(folder):
    scratch = tempfile.mkdtemp()
    try:
        seeds = dict(SEEDS, BarFile=bar_seeds(scratch), TickFile=tick_seeds(scratch),
                     Companion=companion_seeds(scratch))
    finally:
        shutil.rmtree(scratch)
    shutil.rmtree(folder, ignore_errors=True)
    for target, contents in seeds.items():
        os.makedirs(os.path.join(folder, target))
        for name, content in contents.items():
            with open(os.path.join(folder, target, name), 'wb') as out:
                out.write(content)


if __name__ == '__main__':
    main(sys.argv[1])
