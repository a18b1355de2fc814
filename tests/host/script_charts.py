"""Charts to evaluate scripts on, and the same numbers in plain Python."""
import contextlib
import random

import price_files
import support
from host import lib, scripts

FIRST_DAY = 20100104  # A Monday.
ONE_HOUR, ONE_DAY, ONE_WEEK = 0x20001, 0x30001, 0x40001
SESSIONS = lib.NewTime(FIRST_DAY, 0, None).Range

Open, High, Low, Close, Price = [scripts.STANDARD_NAMES[name] for name in 'Open High Low Close Price'.split()]
AvailableBarError = lib.GetCAvailableBarError()
# What refusals of an index and of a slice say that a series takes.
TAKEN = 'a series takes bars counted back from 0, the current bar, to 9999'
SLICED = 'a slice [i:j] takes the bars i to j - 1, counted back from 0, the current bar, for 0 <= i < j <= 9999'

SOURCES = {
    'Average': 'return average(Price[0:Periods])',
    'Ema': '''
        Save.Value = Price[0] if Init else Save.Value + 0.25 * (Price[0] - Save.Value)
        return Save.Value''',
}

# What makes days part of one week, month or year.
PERIODS = {'Week': lambda day: price_files.to_date(day).isocalendar()[:2],
           'Month': lambda day: day // 100,
           'Year': lambda day: day // 10000}


def random_bars(count, seed=1, first_day=FIRST_DAY):
    """Daily bars whose prices are quarters, which files and sums keep exactly."""
    generator = random.Random(seed)
    quarters = [sorted(generator.randrange(200, 600) / 4.0 for _ in range(4)) for _ in range(count)]
    return price_files.daily_bars(first_day, [(a, high, low, b) for low, a, b, high in quarters])


def merged(bars):
    """(open, high, low, close, volume) of bars taken together."""
    return (bars[0].open, max(bar.high for bar in bars), min(bar.low for bar in bars), bars[-1].close,
            sum(bar.volume for bar in bars))


def grouped(bars, period):
    """The bars in lists, one for each week, month or year, oldest first."""
    groups = []
    for bar in bars:
        if not groups or PERIODS[period](groups[-1][-1].day) != PERIODS[period](bar.day):
            groups.append([])
        groups[-1].append(bar)
    return groups


def mean(values):
    return sum(values) / float(len(values))


def ema(oldest_first):
    return reduce(lambda value, price: value + 0.25 * (price - value), oldest_first)


@contextlib.contextmanager
def window(start, periods=0):
    lib.PyPushGetter(start, periods)
    try:
        yield
    finally:
        lib.PyPopGetter()


class TestCase(support.TestCase):
    """`calls` is a list that scripts see, and that starts empty."""

    def setUp(self):
        lib.ClearIndicResults()
        self.calls = []

    def root(self, **sources):
        return scripts.Root(dict(SOURCES, **sources), {'lib': lib, 'calls': self.calls})

    def price_file(self, bars, name='ACME'):
        return price_files.write_bars(price_files.instrument_path(self.make_folder(), name), bars)

    def chart(self, bars, time_frame=ONE_DAY, skip=0):
        """The getter of a chart of these bars, without the first `skip` of them."""
        begin, end = [lib.NewTime(bar.day, bar.second, None) for bar in (bars[skip], bars[-1])]
        fetch = lib.MakeGetPrefetchedData()
        return lib.NewBarGetter(time_frame, fetch(self.price_file(bars), time_frame, SESSIONS, begin, end, 0))

    def assertMissing(self, bar, function, *args):
        with self.assertRaises(AvailableBarError) as caught:
            function(*args)
        self.assertEqual(caught.exception.message, 'Bar %d not available yet' % bar)
