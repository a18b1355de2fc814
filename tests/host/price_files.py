"""Writers of the price files of docs/file-formats.md, in plain Python and independent of the library.

    path = write_bars(instrument_path(folder, 'ACME'), daily_bars(20100104, [10.0, 10.5, 9.75]))
    path = write_ticks(instrument_path(folder, 'EURUSD', '.tic'), [Tick(20100104, 3600, 13000, 13002), ...])
"""
import collections
import datetime
import itertools
import os
import struct

Bar = collections.namedtuple('Bar', 'day second volume open high low close')

# Prices are whole pips, the ask below 32768. A run divides them by 100, a chart by 10000.
Tick = collections.namedtuple('Tick', 'day second bid ask')

# The bar lengths in seconds that a companion can hold, in the order of its header.
COMPANION_LENGTHS = (1, 5, 10, 30, 60, 300, 600, 1800, 3600, 10800, 21600, 43200, 86400)

_BAR = struct.Struct('<HHf4I')
_TICK = struct.Struct('<HI')
_PAIR = struct.Struct('<Ii')
_RAW_BAR = struct.Struct('<3H3B2H')


def to_date(day):
    return datetime.date(day // 10000, day // 100 % 100, day % 100)


def to_day(date):
    return date.year * 10000 + date.month * 100 + date.day


def calendar_days(first):
    """Every day from `first` on, without end."""
    return (to_day(datetime.date.fromordinal(n)) for n in itertools.count(to_date(first).toordinal()))


def weekdays(first, count):
    """The first `count` days from Monday to Friday, from `first` on."""
    return list(itertools.islice((day for day in calendar_days(first) if to_date(day).weekday() < 5), count))


def instrument_path(folder, name, extension='.bar'):
    """A path under `folder` from which a run takes the instrument name `name`. Its folders are made."""
    parent = os.path.join(folder, name, 'prices')
    if not os.path.isdir(parent):
        os.makedirs(parent)
    return os.path.join(parent, name + extension)


def daily_bars(first, prices, volume=1000.0):
    """One bar per weekday from `first` on. A price is (open, high, low, close), or one number for all."""
    return [Bar(day, 0, volume, *(price if isinstance(price, tuple) else (price,) * 4))
            for day, price in zip(weekdays(first, len(prices)), prices)]


def write_bars(path, bars):
    """Writes a bar file from any iterable of `Bar`s or like tuples, and returns its path."""
    with open(path, 'wb') as out:
        for day, second, volume, first, high, low, last in bars:
            date_word = (day // 10000 - 1900) << 9 | day // 100 % 100 << 5 | day % 100
            out.write(_BAR.pack(date_word, second // 5, volume, int(first * 10000 + 0.5),
                                int(high * 10000 + 0.5), int(low * 10000 + 0.5), int(last * 10000 + 0.5)))
    return path


def read_bars(path):
    with open(path, 'rb') as source:
        records = [_BAR.unpack(record) for record in iter(lambda: source.read(_BAR.size), '')]
    return [Bar(19000000 + (r[0] >> 9) * 10000 + (r[0] >> 5 & 15) * 100 + (r[0] & 31), r[1] * 5, r[2],
                *(price / 10000.0 for price in r[3:])) for r in records]


def write_ticks(path, ticks, empty_days=()):
    """Writes a tick file and its day index from any iterable of `Tick`s in time order; returns the path.

    The first day has no tick before it, so its index position is 0: a run that reads from that day or earlier
    begins with the file's first tick, and one that reads from a later day opens with the last tick before it.
    Each of `empty_days` that lies before a day with ticks gets a block without any.
    """
    empty_days = sorted(empty_days)
    with open(path, 'wb') as out, open(path[:-4] + '.day', 'wb') as index:
        last_tick = 0
        for day, of_day in itertools.groupby(ticks, lambda tick: tick[0]):
            while empty_days and empty_days[0] < day:
                index.write(_PAIR.pack(empty_days[0], last_tick))
                out.write(_PAIR.pack(empty_days.pop(0), 0))
            block = [_TICK.pack(bid, second // 3600 | second // 60 % 60 << 5 | second % 60 << 11 | ask << 17)
                     for _, second, bid, ask in of_day]
            index.write(_PAIR.pack(day, last_tick))
            out.write(_PAIR.pack(day, len(block)) + ''.join(block))
            last_tick = out.tell() - _TICK.size
    return path


def raw_bar(day, second, high_ask=0, high_bid=0, low_ask=0, low_bid=0, last_ask=0, last_bid=0):
    """A companion record; without prices, an empty slot."""
    return _RAW_BAR.pack(high_ask, low_bid, last_ask, high_ask - high_bid, low_ask - low_bid,
                         last_ask - last_bid, day // 100 % 100 | second // 60 % 60 << 4 | second % 60 << 10,
                         second // 3600 | day // 10000 - 1970 << 5 | day % 100 << 11)


def companion_section(ticks, length):
    """The grid of `length`-second bars over the days of a list of ticks. A slot without ticks is empty."""
    slots = collections.defaultdict(list)
    for day, second, bid, ask in ticks:
        slots[day, second - second % length].append((bid, ask))
    records = []
    for day in itertools.takewhile(lambda day: day <= ticks[-1][0], calendar_days(ticks[0][0])):
        for second in xrange(0, 86400, length):
            prices = ()
            if (day, second) in slots:
                bids, asks = zip(*slots[day, second])
                prices = max(asks), max(bids), min(asks), min(bids), asks[-1], bids[-1]
            records.append(raw_bar(day, second, *prices))
    return ''.join(records)


def write_companion(tick_path, sections):
    """Writes the companion of a tick file from {length: section bytes}. The lengths must be neighbours."""
    header, position = [0], 56
    for length in COMPANION_LENGTHS:
        header.append(position if length in sections else 0)
        position += len(sections.get(length, ''))
    with open(tick_path[:-4] + '.bar', 'wb') as out:
        out.write(struct.pack('<14i', *header) + ''.join(sections[length] for length in sorted(sections)))


def write_tick_data_set(path, ticks, lengths=(), empty_days=()):
    """Writes what a chart needs: tick file, index and a companion of these lengths. Returns the path."""
    write_companion(path, {length: companion_section(ticks, length) for length in lengths})
    return write_ticks(path, ticks, empty_days)
