"""Made-up daily prices, the same at every run, as a vendor would deliver them."""
import datetime
import math
import os
import random

HEADER = 'Date,Open,High,Low,Close,Volume,Adj Close'
FIRST_DAY, LAST_DAY = datetime.date(2015, 1, 5), datetime.date(2018, 12, 28)

# Name, seed, first price, and the day from which one share counts as two.
INSTRUMENTS = [('ALDER', 1, 40.0, datetime.date(2018, 6, 4)),
               ('BIRCH', 2, 25.0, None),
               ('CEDAR', 3, 90.0, None)]


def history(seed, close, split_day):
    """The lines of a random walk whose trend changes every few months."""
    dice = random.Random(seed)
    trend = 0
    for ordinal in range(FIRST_DAY.toordinal(), LAST_DAY.toordinal() + 1):
        day = datetime.date.fromordinal(ordinal)
        if day.weekday() >= 5:
            continue
        if dice.random() < 0.025:
            trend = dice.gauss(0.0004, 0.002)
        first = close * math.exp(dice.gauss(0, 0.003))
        close = first * math.exp(dice.gauss(trend, 0.011))
        high = max(first, close) * (1 + abs(dice.gauss(0, 0.005)))
        low = min(first, close) * (1 - abs(dice.gauss(0, 0.005)))
        volume = dice.lognormvariate(13, 0.25) * (1 + 40 * abs(close / first - 1))

        quoted = 2 if split_day and day < split_day else 1
        prices = ['%.2f' % (price * quoted) for price in (first, high, low, close)]
        yield '%s,%s,%d,%.3f' % (day, ','.join(prices), volume, float(prices[-1]) / quoted)


def write_samples(folder):
    """Writes one file per instrument and returns their paths."""
    paths = []
    for name, seed, price, split_day in INSTRUMENTS:
        paths.append(os.path.join(folder, name + '.csv'))
        with open(paths[-1], 'w') as text:
            text.writelines(line + '\n' for line in [HEADER] + list(history(seed, price, split_day)))
    return paths
