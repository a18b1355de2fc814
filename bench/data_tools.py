"""What a user waits for outside a backtest: opening a chart, a download, an export, a repaint."""
import itertools
import os

import backtests
import price_files
from bench.market import price_walk
from bench.measure import expect, in_milliseconds, timed
from host import lib
from host.canvas import Canvas

DAY_SECONDS = 86400
GREEN, RED, BLACK, WHITE = (0, 1, 0, 1), (1, 0, 0, 1), (0, 0, 0, 1), (1, 1, 1, 1)


def _chart_bars(instrument, unit, count):
    end = backtests.at(instrument.days[-1], instrument.last_second)
    return lib.MakeGetPrefetchedData()(instrument.path, lib.NewTimeFrame(unit, 1), backtests.SESSIONS, count,
                                       end, 0)


def last_bars(market):
    instrument = market.minutes(market.size(1000000))
    expected = price_files.read_bars(instrument.path)[-500:]

    def job():
        seconds, bars = timed(_chart_bars, instrument, lib._TU_MINUTE, 500)
        expect('bars', [(bar.Day, bar.Seconds, bar.Volume, bar.FirstMid, bar.HighMid, bar.LowMid, bar.LastMid)
                        for bar in bars], expected)
        return seconds
    yield in_milliseconds(market, 'the last 500 bars of a million-record file', job)


def vendor_text(market):
    num_lines = market.size(100000)
    times = itertools.product(price_files.weekdays(20100104, 100), range(0, 60000, 60))
    bars = {time: (1000.0,) + price + price[3:] for time, price in zip(times, price_walk(0, num_lines))}
    text = ''.join('%s %02d:%02d:00,' % (price_files.to_date(day), second // 3600, second // 60 % 60) +
                   '%.4f,%.4f,%.4f,%.4f,%d,0\r\n' % (high, low, first, last, volume)
                   for (day, second), (volume, first, high, low, last, _) in sorted(bars.items()))

    def job():
        seconds, translated = timed(lib.GetIQFeedTranslated, [text], 1)
        expect('bars', translated, bars)
        return seconds
    yield in_milliseconds(market, '100,000 lines of vendor text', job)


def export(market):
    instruments = market.daily(market.size(1000), 1000)
    entries = [('S%d' % number, '', '', instrument.path) for number, instrument in enumerate(instruments)]
    columns = [lib._BAR_SYMBOL, lib._BAR_DATE, lib._BAR_FIRSTMID, lib._BAR_HIGHMID, lib._BAR_LOWMID,
               lib._BAR_LASTMID, lib._BAR_VOLUME]
    expected = ''.join('%s;%d/%d/%d;' % (symbol, bar.day // 10000, bar.day // 100 % 100, bar.day % 100) +
                       '%f;%f;%f;%f;%d\n' % (bar.open, bar.high, bar.low, bar.close, bar.volume)
                       for symbol, _, _, data_path in entries for bar in price_files.read_bars(data_path))
    path = os.path.join(market.folder, 'export.txt')

    def job():
        seconds, _ = timed(lib.ExportTextData, path, entries, columns, ';',
                           [lib._TU_YEAR, lib._TU_MONTH, lib._TU_DAY], '/', 1)
        with open(path) as exported:
            expect('text', exported.read(), expected)
        os.remove(path)
        return seconds
    yield in_milliseconds(market, 'the export of a million bars', job)


def candles(market):
    count = market.size(5000)
    instrument, = market.daily(1, count)
    bars = _chart_bars(instrument, lib._TU_DAY, count)
    expect('number of bars', len(bars), count)
    prices = price_walk(0, count)
    lowest, highest = min(price[2] for price in prices), max(price[1] for price in prices)
    end = backtests.at(instrument.days[-1], DAY_SECONDS - 1)

    def draw(canvas):
        lib.DrawCandlesticks(end, count * DAY_SECONDS, DAY_SECONDS, False, bars, GREEN, RED, BLACK,
                             lowest, highest, -0.5, 0.5, 0, 0.5 / count)
        canvas.gl.glFinish()

    def job():
        with Canvas(1200, 600) as canvas:
            lib.ClearColor(WHITE)
            lib.ClearBuffer()
            seconds, _ = timed(draw, canvas)
            inked = [number for number, row in enumerate(canvas.rows()) if row.strip('\xff')]
        # The prices span the middle half of the height, give or take a pixel.
        expect('rows of the picture', (round(inked[0], -1), round(inked[-1], -1), round(len(inked), -1)),
               (150, 450, 300))
        return seconds
    yield in_milliseconds(market, '5,000 candles, drawn in software', job)
