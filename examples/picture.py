"""The demo's chart: candles with averages and trades, volume, and the equity curve."""
import calendar
import math

import lettering
from host import lib
from host.canvas import Canvas

WIDTH, HEIGHT = 1600, 1000
NUM_BARS = 200
DAY = 86400
UNITS = [(1e6, 'M'), (1e3, 'K'), (1.0, '')]
RIGHT = 0.9  # where the library's time axis ends; the scales stand beyond it

PAPER, INK, GRID = (1, 1, 1, 1), (0.2, 0.22, 0.26, 1), (0.86, 0.87, 0.9, 1)
UP, DOWN = (0.15, 0.65, 0.55, 1), (0.92, 0.33, 0.31, 1)
CURVES = [(0.95, 0.6, 0.1, 1), (0.45, 0.3, 0.8, 1)]
ENTRY, EXIT, EQUITY = (0, 0.7, 0, 1), (0, 0, 1, 1), (0.1, 0.4, 0.75, 1)


def write(text, x, y, color=INK):
    """Writes from `x` on, at the height `y`, and returns where the next text may begin."""
    dot_width, dot_height = 4.0 / WIDTH, 4.0 / HEIGHT
    for column, row in lettering.dots(text):
        left, top = x + column * dot_width, y + (3.5 - row) * dot_height
        right, bottom = left + dot_width, top - dot_height
        lib.DrawQuad((left, top), (right, top), (right, bottom), (left, bottom), color)
    return x + (len(text) + 2) * lettering.ADVANCE * dot_width


class Panel(object):
    """A strip of the chart: `num_days` trading days up to `end`, and values from `low` to `high`."""

    def __init__(self, bottom, top, end, num_days, low, high):
        self.bottom, self.top, self.low, self.high = bottom, top, low, high
        self.time_axis = end, num_days * DAY
        self.price_axis = low, high, bottom, top, 0

    def x(self, time):
        return lib.GetTimeCoord(*self.time_axis + (time,))

    def y(self, value):
        return lib.GetVCoord(False, *self.price_axis + (value,))

    def draw_scale(self, most_lines):
        """A frame, and grid lines at round values."""
        rough = float(self.high - self.low) / most_lines
        power = 10 ** math.floor(math.log10(rough))
        step = min(power * factor for factor in (1, 2, 5, 10) if power * factor >= rough)
        unit, suffix = next(unit for unit in UNITS if self.high >= 10 * unit[0] or unit == UNITS[-1])
        decimals = max(0, -int(math.floor(math.log10(step / unit))))
        for multiple in range(int(self.low // step) + 1, int(self.high // step) + 1):
            y = self.y(multiple * step)
            lib.DrawLine((-1, y), (RIGHT, y), GRID)
            write('%.*f%s' % (decimals, multiple * step / unit, suffix), RIGHT + 0.006, y)
        lib.DrawCurve([(-1, self.top), (RIGHT, self.top), (RIGHT, self.bottom), (-1, self.bottom)], INK)

    def draw_dates(self, times, label_of, labelled=True):
        """A grid line wherever the label changes."""
        free_from = -1
        for before, time in zip(times, times[1:]):
            x, label = self.x(time), label_of(time.Day)
            if label != label_of(before.Day) and x > -1:
                lib.DrawStippledLine((x, self.bottom), (x, self.top), WIDTH, HEIGHT, GRID)
                if labelled and free_from <= x < RIGHT - 0.1:
                    free_from = write(label, x, self.bottom - 0.03)

    def draw_curve(self, points, color):
        """Two pixels thick."""
        for lift in 0, 2.0 / HEIGHT:
            lib.DrawCurve([(self.x(time), self.y(value) + lift) for time, value in points], color)


def padded(values):
    low, high = min(values), max(values)
    margin = 0.08 * (high - low) or 1
    return low - margin, high + margin


def month_of(day):
    return '%s %d' % (calendar.month_abbr[day // 100 % 100], day // 10000)


def year_of(day):
    return str(day // 10000)


def draw_prices(name, bars, curves, positions):
    end = bars[-1].Time + 2 * DAY
    bars = [bar for bar in bars if end - bar.Time <= NUM_BARS * DAY]
    times = [bar.Time for bar in bars]
    curves = [(title, zip([time + DAY // 2 for time in reversed(times)], values)) for title, values in curves]
    shown = [price for bar in bars for price in (bar.LowMid, bar.HighMid)]
    shown += [value for _, points in curves for _, value in points]

    prices = Panel(-0.12, 0.9, end, NUM_BARS, *padded(shown))
    volumes = Panel(-0.36, -0.12, end, NUM_BARS, 0, 1.2 * max(bar.Volume for bar in bars) or 1)
    for panel in prices, volumes:
        panel.draw_dates(times, month_of, labelled=panel is volumes)
    prices.draw_scale(10)
    volumes.draw_scale(4)

    of_bars = prices.time_axis + (DAY, False, bars, UP, DOWN)
    half_width = 0.6 / NUM_BARS
    lib.DrawUpDownVolume(*of_bars + volumes.price_axis + (half_width,))
    lib.DrawCandlesticks(*of_bars + (INK,) + prices.price_axis + (half_width,))
    x = write(name + ', daily', -0.99, 0.95)
    for (title, points), color in zip(curves, CURVES):
        prices.draw_curve(points, color)
        x = write(title, x, 0.95, color)

    # A fill carries the time at which its bar begins. An axis that ends earlier puts it on the bar's centre.
    positions = [position for position in positions if position.Entry.FillTime >= times[0]]
    of_positions = (end - DAY // 2, NUM_BARS * DAY, False, WIDTH, HEIGHT, positions, end) + prices.price_axis
    lib.DrawPosEntries(*of_positions)
    lib.DrawPosExits(*of_positions)
    write('exit', write('entry', x, 0.95, ENTRY), 0.95, EXIT)
    write('volume', -0.99, volumes.top - 0.03)


def draw_equity(points):
    times = [time for time, _ in points]
    num_days = max(1, times[0].Range.SubDates(times[-1].Day, times[0].Day))
    panel = Panel(-0.93, -0.52, times[-1], num_days, *padded([value for _, value in points]))
    panel.draw_dates(times, year_of if num_days > 300 else month_of)
    panel.draw_scale(5)
    panel.draw_curve(points, EQUITY)
    write('net asset value, all instruments, whole run', -0.99, panel.top + 0.035, EQUITY)


def save(path, name, bars, curves, positions, equity):
    """`curves` are (title, values), newest value first; `equity` is a list of (time, value)."""
    with Canvas(WIDTH, HEIGHT) as canvas:
        lib.ClearColor(PAPER)
        lib.ClearBuffer()
        draw_prices(name, bars, curves, positions)
        draw_equity(equity)
        canvas.save_png(path)
