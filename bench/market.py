"""The generated prices. They are the same at every run."""
import collections
import itertools
import random

import price_files

# Early enough for 30,000 weekdays to fit into a bar file.
FIRST_DAY = 19050102
MINUTES_PER_DAY = 1000
TICKS_PER_DAY = 20000

# `days` are those that have records, and `last_second` is the time of each day's last one.
Instrument = collections.namedtuple('Instrument', 'path days last_second num_records')


def price_walk(seed, length):
    """Each bar's (open, high, low, close). They are whole sixteenths, so that every sum of them is exact."""
    generator = random.Random(seed)
    prices, close = [], 100.0
    for _ in xrange(length):
        first = close + (int(generator.random() * 5) - 2) / 16.0
        close = min(max(first + (int(generator.random() * 33) - 16) / 16.0, 20.0), 300.0)
        prices.append((first, max(first, close) + 0.25, min(first, close) - 0.25, close))
    return prices


class Market(object):
    """Writes each price file into `folder` when it is first asked for."""

    def __init__(self, folder, small):
        self.folder, self.small = folder, small
        self._written = {}

    def size(self, full, least=1):
        """`full`, or a hundredth of it in a small run."""
        return max(full // 100, least) if self.small else full

    def _instrument(self, name, extension, write, days, last_second, per_day):
        path = price_files.instrument_path(self.folder, name, extension)
        if path not in self._written:
            self._written[path] = write(path)
        return Instrument(path, days, last_second, len(days) * per_day)

    def daily(self, num_instruments, num_bars):
        """Instruments with one bar a day."""
        days = price_files.weekdays(FIRST_DAY, num_bars)

        def instrument(seed):
            def write(path):
                bars = ((day, 0, 1000.0) + price for day, price in zip(days, price_walk(seed, num_bars)))
                return price_files.write_bars(path, bars)
            return self._instrument('D%dx%d' % (seed, num_bars), '.bar', write, days, 0, 1)
        return map(instrument, range(num_instruments))

    def minutes(self, num_bars):
        """An instrument with minute bars from midnight on."""
        days = price_files.weekdays(FIRST_DAY, num_bars // MINUTES_PER_DAY)
        seconds = range(0, 60 * MINUTES_PER_DAY, 60)

        def write(path):
            prices = itertools.cycle(price_walk(0, 9973))
            return price_files.write_bars(
                path, ((day, second, 10.0) + next(prices) for day in days for second in seconds))
        return self._instrument('M%d' % num_bars, '.bar', write, days, seconds[-1], MINUTES_PER_DAY)

    def ticks(self, num_ticks):
        """An instrument with a tick every four seconds from midnight on."""
        days = price_files.weekdays(FIRST_DAY, 1 + num_ticks // TICKS_PER_DAY)
        seconds = range(0, 4 * TICKS_PER_DAY, 4)

        def write(path):
            bids = itertools.cycle([int(price[3] * 100) for price in price_walk(0, 9973)])
            return price_files.write_ticks(path, ((day, second, bid, bid + 2) for day in days
                                                  for second, bid in itertools.izip(seconds, bids)))
        # The run begins on the file's second day, and reads the first before it.
        return self._instrument('T%d' % num_ticks, '.tic', write, days[1:], seconds[-1], TICKS_PER_DAY)
