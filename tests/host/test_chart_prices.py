"""Price bars and position markers.

The time axis ends on Monday 2001-01-29 and shows 19 trading days, so one day is 0.1 wide and Monday the 15th
begins at -0.1. The price axis maps 0 to -1 and 20 to 1.
"""
from drawing import (BLACK, BLUE, GREEN, NOT_A_LIST, NOT_A_TUPLE, RED, TOO_SHORT, WHITE, DrawingTestCase,
                     line, quad, triangle)
from host import lib
from price_files import daily_bars, instrument_path, write_bars
from support import captured_output

DAY = 86400
PRICE_AXIS = (0, 20, -1, 1, 0)


def at(day):
    return lib.NewTime(day, 0, None)


def time_axis():
    return at(20010129), 19 * DAY


def bar(day, first, high, low, last, volume=0):
    """The prices given are the mids of a quote with a spread."""
    return lib.NewBar(at(day), volume, *[mid + side for mid in (first, high, low, last) for side in (1, -1)])


def bar_arguments(bars, *colors):
    return time_axis() + (DAY, False, bars) + colors + PRICE_AXIS + (0.02,)


class PriceBarTest(DrawingTestCase):
    def setUp(self):
        self.up = bar(20010115, 10, 14, 8, 12, volume=5)  # centred on -0.05
        self.down = bar(20010116, 12, 13, 6, 7, volume=15)  # 0.05
        self.flat = bar(20010117, 9, 11, 5, 9)  # 0.15

    @staticmethod
    def up_lines(color):
        return [line(color, (-0.05, -0.2), (-0.05, 0.4)), line(color, (-0.03, 0.2), (-0.05, 0.2))]

    @staticmethod
    def down_lines(color):
        return [line(color, (0.05, -0.4), (0.05, 0.3)), line(color, (0.07, -0.3), (0.05, -0.3))]

    def test_high_low_close_bars(self):
        bars = [self.up, self.down]
        lines = self.up_lines(BLUE) + self.down_lines(BLUE)
        opens = [line(BLUE, (-0.07, 0), (-0.05, 0)), line(BLUE, (0.03, 0.2), (0.05, 0.2))]
        flat = [line(GREEN, (0.15, -0.5), (0.15, 0.1)), line(GREEN, (0.17, -0.1), (0.15, -0.1))]
        self.assertDraws(lines, lib.DrawHLC, *bar_arguments(bars, BLUE))
        self.assertDraws(lines + opens, lib.DrawHLOC, *bar_arguments(bars, BLUE))
        self.assertDraws(self.up_lines(GREEN) + self.down_lines(RED) + flat,
                         lib.DrawColoredHLC, *bar_arguments(bars + [self.flat], GREEN, RED))

    def test_candlesticks(self):
        def candle(x, first, high, low, last, body):
            left, right = x - 0.02, x + 0.02
            filled = [quad(body, (right, first), (right, last), (left, last), (left, first)),
                      line(BLACK, (left, first), (left, last)), line(BLACK, (right, first), (right, last))]
            return ([line(BLACK, (x, low), (x, high))] + (filled if body else []) +
                    [line(BLACK, (right, first), (left, first)), line(BLACK, (right, last), (left, last))])

        for shown, expected in [(self.up, candle(-0.05, 0, 0.4, -0.2, 0.2, GREEN)),
                                (self.down, candle(0.05, 0.2, 0.3, -0.4, -0.3, RED)),
                                (self.flat, candle(0.15, -0.1, 0.1, -0.5, -0.1, None)),
                                (bar(20010115, 0, 14, 8, 12), candle(-0.05, -1, 0.4, -0.2, 0.2, None))]:
            self.assertDraws(expected, lib.DrawCandlesticks, *bar_arguments([shown], GREEN, RED, BLACK))

    def test_volume(self):
        self.assertDraws([quad(GREEN, (-0.07, -1), (-0.07, -0.5), (-0.03, -0.5), (-0.03, -1)),
                          quad(RED, (0.03, -1), (0.03, 0.5), (0.07, 0.5), (0.07, -1))],
                         lib.DrawUpDownVolume, *bar_arguments([self.up, self.down], GREEN, RED))

    def test_pixels_of_a_candle_on_the_logarithmic_scale(self):
        lib.ClearColor(WHITE)
        lib.ClearBuffer()
        # From 1 to 10000, the body from 10 to 1000 takes the middle half of the height.
        lib.DrawCandlesticks(at(20010129), 19 * DAY, DAY, True, [bar(20010115, 10, 5000, 2, 1000)],
                             GREEN, RED, BLACK, 1, 10000, -1, 1, 0, 0.2)
        green, white = (0, 255, 0), (255, 255, 255)
        inside_only = [white, green, green, white]
        self.assertEqual([self.pixel(0.05, y) for y in (-0.55, -0.45, 0.45, 0.55)], inside_only)
        self.assertEqual([self.pixel(x, 0) for x in (-0.3, -0.2, 0.1, 0.2)], inside_only)

    def test_bars_before_a_fault_stay_drawn(self):
        null_bar = lib.NewBar(lib.NewTime(0, 0, None), 0, *[0] * 8)
        for drawn, error, text, bars, down_color in [
                ([], TypeError, NOT_A_LIST, (self.up,), RED),
                ([], TypeError, NOT_A_TUPLE, [], None),
                (self.up_lines(GREEN), TypeError, 'IsType(O)', [self.up, 5, self.down], RED),
                (self.up_lines(GREEN), TypeError, TOO_SHORT, [self.up, self.down], (1, 0)),
                (self.up_lines(GREEN), RuntimeError, 'Bar.Time.GetDay()', [self.up, null_bar], RED)]:
            self.assertFailsAfter(drawn, error, text, lib.DrawColoredHLC,
                                  *bar_arguments(bars, GREEN, down_color))
        self.assertFailsAfter([], RuntimeError, 'BarSeconds >= 0', lib.DrawHLC, at(20010129), DAY, -1,
                              False, [], RED, *PRICE_AXIS + (0.02,))


def arrow(color, x, y, rise):
    """On a chart of 600 by 400 pixels."""
    tip, left, right = (x, y), (x - 0.025, y - rise * 0.05), (x + 0.025, y - rise * 0.05)
    outline = tuple(part / 2.0 for part in color[:3]) + (1,)
    return [triangle(color, tip, left, right), line(outline, tip, left), line(outline, left, right),
            line(outline, right, tip)]


def box(x1, y1, x2, y2):
    corners = (x2, y1), (x1, y1), (x1, y2), (x2, y2)
    return [line(RED, *corners[side:side + 2]) for side in range(3)] + [quad((1, 0, 0, 0.3), *corners)]


class MarkerTest(DrawingTestCase):
    def setUp(self):
        """A long bought on a limit and sold, a short sold and bought back, and a long that is open at 15."""
        def trade(day, direction, price, order_type=lib._MKT, placed=None, limit=0):
            order = at(placed or day), 0, order_type, direction, 10
            return lib.NewTrade(*order + (at(day), limit, price, 0, 0, 1, 0))

        trades = [trade(20010116, lib._LONG, 8, lib._LMT, placed=20010115, limit=9),
                  trade(20010118, lib._SHORT, 12), trade(20010119, lib._SHORT, 14),
                  trade(20010122, lib._LONG, 11), trade(20010123, lib._LONG, 13)]
        path = write_bars(instrument_path(self.make_folder(), 'ACME'), daily_bars(20010115, [15.0] * 10))
        instruments = [(path, at(20010115).Range, 0, None)]
        with captured_output():
            run = lib.NewPortfolioSimulation(20010115, 20010126, 9000, 1, instruments, [1], trades, [], [],
                                             0, 0, 0)
            run.SetOutput({}, {}, {})
            run.Launch(0)
            self.positions = run.GetPositions()
            run.Clear()

    def arrow_arguments(self, *times):
        return time_axis() + (False, 600, 400, self.positions) + times + PRICE_AXIS

    def box_arguments(self, last, now):
        return time_axis() + (False, self.positions, last, now) + PRICE_AXIS

    def test_entries_up_to_the_last_time(self):
        first_two = arrow(GREEN, 0, -0.2, 1) + arrow(RED, 0.3, 0.4, -1)
        self.assertDraws(first_two, lib.DrawPosEntries, *self.arrow_arguments(at(20010119)))
        self.assertDraws(first_two + arrow(GREEN, 0.5, 0.3, 1), lib.DrawPosEntries,
                         *self.arrow_arguments(at(20010129)))
        self.assertDraws([], lib.DrawPosEntries, *self.arrow_arguments(lib.NewTime(0, 0, None)))

    def test_exits_before_the_last_time(self):
        sale = arrow(BLUE, 0.2, 0.2, -1)
        self.assertDraws(sale, lib.DrawPosExits, *self.arrow_arguments(at(20010122)))
        self.assertDraws(sale + arrow(BLUE, 0.4, 0.1, 1), lib.DrawPosExits,
                         *self.arrow_arguments(at(20010129)))

    def test_limit_order_where_it_was_placed(self):
        grey = 0.5, 0.5, 0.5, 1
        self.assertDraws(arrow(grey, -0.1, -0.1, 1), lib.DrawLimitOrders, *self.arrow_arguments())

    def test_boxes_end_at_the_exit_or_now(self):
        closed = box(0, -0.2, 0.2, 0.2) + box(0.3, 0.4, 0.4, 0.1)
        self.assertDraws(closed, lib.DrawTradesEvo, *self.box_arguments(at(20010122), at(20010126)))
        self.assertDraws(closed + box(0.5, 0.3, 0.8, 0.5), lib.DrawTradesEvo,
                         *self.box_arguments(at(20010123), at(20010126)))
        self.assertFailsAfter(closed, RuntimeError, 'T1.IsConsistent() && T2.IsConsistent()',
                              lib.DrawTradesEvo, *self.box_arguments(at(20010123), lib.NewTime(0, 0, None)))

    def test_markers_before_a_faulty_item_stay_drawn(self):
        self.positions[1] = None
        self.assertFailsAfter(arrow(GREEN, 0, -0.2, 1), TypeError, 'IsType(O)', lib.DrawPosEntries,
                              *self.arrow_arguments(at(20010129)))
