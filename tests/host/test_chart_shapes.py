"""Coordinates, colours, plain shapes and indicator marks."""
import ctypes
import math
import os
import struct
import zlib

from drawing import (BLUE, GL_LINE_STRIP, NOT_A_LIST, NOT_A_TUPLE, RED, TOO_SHORT, WHITE, DrawingTestCase,
                     line, quad, triangle)
from host import lib
from support import TestCase

INFINITY, NAN = float('inf'), float('nan')


class CoordinateTest(TestCase):
    def setUp(self):
        self.nine_to_five = lib.MakeNewTimeRange()([(32400, 61200)] * 5 + [(0, 0)] * 2)
        self.monday_open = self.at(20010108, 32400)
        self.null = lib.NewTime(0, 0, None)

    def at(self, day, second):
        return lib.NewTime(day, second, self.nine_to_five)

    def test_prices(self):
        for log, low, high, offset, price, expected in [
                (False, 10, 20, 0, 10, -1), (False, 10, 20, 5, 15, -0.25), (False, 10, 20, 0, 30, 2),
                (True, 1, 100, 0, 10, -0.25), (True, 6, 105, 5, 15, -0.25), (True, 1, 100, 0, 100, 0.5),
                (True, 6, 105, 5, 5, -1.01), (True, 1, 100, 0, -3, -1.01), (True, 1, 100, 0, NAN, -1.01),
                (False, 7, 7, 0, 9, -0.25), (True, 7, 7, 0, -9, -0.25)]:
            self.assertAlmostEqual(lib.GetVCoord(log, low, high, -1, 0.5, offset, price), expected, 12, price)

    def test_times_count_open_seconds_back_from_the_end(self):
        self.assertEqual(lib.GetTimeCoord(self.monday_open, 1900, self.at(20010105, 59300)), -1.9 + 0.9)
        for day, second, expected in [(20010108, 32400, 0.9), (20010108, 32500, 1), (20010105, 61100, 0.8),
                                      (20010106, 40000, 0.9)]:
            self.assertAlmostEqual(lib.GetTimeCoord(self.monday_open, 1900, self.at(day, second)), expected)
        self.assertTrue(math.isnan(lib.GetTimeCoord(self.monday_open, 0, self.monday_open)))

    def test_bar_stands_at_its_centre(self):
        bar = lib.NewBar(self.at(20010105, 61180), 0, *[1] * 8)
        self.assertAlmostEqual(lib.GetBarHCoord(self.monday_open, 1900, 61, bar), 0.91)

    def test_anything_that_subtracts(self):
        self.assertEqual([lib.GetHCoord(3, b, 10) for b in (3, 8L, 13.0)], [-1, 0, 1])
        self.assertEqual(lib.GetHCoord(self.at(20010105, 61150), self.at(20010108, 32425), 100), 0.5)

    def test_refusals(self):
        end, bar = self.monday_open, lib.NewBar(self.monday_open, 0, *[1] * 8)
        for case in [
                (TypeError, 'IsType(O)', lib.GetTimeCoord, end, 1, 20010108),
                (RuntimeError, 'T1.IsConsistent() && T2.IsConsistent()', lib.GetTimeCoord, self.null, 1, end),
                (RuntimeError, 'Day', lib.GetTimeCoord, self.null, 1, self.null),
                (TypeError, 'IsType(O)', lib.GetBarHCoord, end, 1, 60, end),
                (RuntimeError, 'Bar.Time.GetDay()', lib.GetBarHCoord, end, 1, 60,
                 lib.NewBar(self.null, 0, *[0] * 8)),
                (RuntimeError, 'BarSeconds >= 0', lib.GetBarHCoord, end, 1, -2, bar),
                (TypeError, '!pObj || !PyUnicode_Check(pObj)', lib.GetHCoord, u'1', 2, 1),
                (TypeError, "unsupported operand type(s) for -: 'int' and 'str'", lib.GetHCoord, '1', 2, 1),
                (TypeError, 'A && B', lib.GetHCoord, ctypes.py_object(), 2, 1),
                (TypeError, '0', lib.GetHCoord, 1j, 2, 1)]:
            self.assertRefused(*case)


def dashes(first, count, point, length=0.02):
    starts = [first + 1.5 * length * n for n in range(count)]
    return [line(RED, *[point(at) for start in starts for at in (start, start + length)])]


class ShapeTest(DrawingTestCase):
    A, B, C, D = (0, 0), (0.5, 0L, 'ignored'), (0.5, 0.25), (-0.25, 1)

    def test_shapes_and_their_colour(self):
        a, b, c, d = self.A, self.B[:2], self.C, self.D
        self.assertDraws([line(RED, a, b)], lib.DrawLine, a, self.B, (1L, 0, 0.0, True, 7))
        self.assertDraws([quad(RED, a, b, c, d)], lib.DrawQuad, a, b, c, d, RED)
        self.assertDraws([(GL_LINE_STRIP, RED, [a, b, c])], lib.DrawCurve, [a, self.B, c], RED)
        self.assertDraws([], lib.DrawCurve, [], RED)
        self.assertDraws([triangle(BLUE, a, b, c)], lib.DrawTriangle, a, b, c, BLUE)

    def test_refused_call_draws_nothing_and_keeps_the_colour(self):
        lib.SetColor(BLUE)
        a, b = self.A, self.B
        for case in [
                (TypeError, TOO_SHORT, lib.SetColor, (1, 0, 0)),
                (TypeError, NOT_A_TUPLE, lib.ClearColor, [1, 0, 0, 1]),
                (TypeError, '0', lib.DrawLine, a, (0, '1'), RED),
                (TypeError, NOT_A_TUPLE, lib.DrawLine, (0, '1'), [0, 0], RED),
                (TypeError, TOO_SHORT, lib.DrawTriangle, a, b, (1,), None),
                (TypeError, '!pObj || !PyUnicode_Check(pObj)', lib.DrawQuad, a, b, a, b, (1, 0, u'0', 1)),
                (TypeError, NOT_A_LIST, lib.DrawCurve, (a, b), RED),
                (TypeError, NOT_A_TUPLE, lib.DrawStippledLine, (0, '1'), b, 800, 600, None),
                (RuntimeError, 'Width > 0 && Height > 0', lib.DrawStippledLine, a, b, -1, 600, RED),
                (RuntimeError, 'Width > 0 && Height > 0', lib.DrawStippledLine, a, b, 800, 0, RED),
                (RuntimeError, 'Width <= MaxPixels && Height <= MaxPixels', lib.DrawStippledLine, a, b,
                 2 ** 31 - 1, 600, RED),
                (TypeError, NOT_A_LIST, lib.DrawCoordsMACD, None, 0)]:
            self.assertFailsAfter([], *case)
            self.assertEqual(self.current_color(), BLUE)

    def test_faulty_point_ends_the_primitive(self):
        points = [self.A, self.C, None, self.D]
        drawn = [line(RED, self.A, self.C)]
        self.assertFailsAfter(drawn, TypeError, NOT_A_TUPLE, lib.DrawCurve, points, RED)
        self.assertFailsAfter(drawn, TypeError, NOT_A_TUPLE, lib.DrawCoordsDotted, points)
        self.assertKeepsReferences(lambda: self.assertRaises(TypeError, lib.DrawCurve, points, RED),
                                   points, self.A, RED)

    def test_dashes(self):
        def level(x):
            return x, 0

        def upright(y):
            return 0.5, y

        for ends, expected in [
                (((-1, 0), (1, 0)), dashes(-1, 67, level)),
                (((1, 0), (0, 1)), dashes(0, 34, level)),
                (((0, 0), (0.001, 0)), dashes(0, 1, level)),
                (((0.5, 1), (0.5, -1)), dashes(-1, 34, upright, 0.04)),
                (((0, 0), (0, 0)), []),
                (((NAN, 0), (1, 0)), []),
                # Dashes begin at -3000.03 + 0.03 n: the first that shows at -0.99, the last at 0.99.
                (((-3000.03, 0), (1e300, 0)), dashes(-0.99, 67, level)),
                (((-1.015, 0), (INFINITY, 0)), dashes(-1.015, 68, level)),
                (((2, 0), (1e300, 0)), []),
                (((-1e300, 0), (-2, 0)), [])]:
            self.assertDraws(expected, lib.DrawStippledLine, ends[0], ends[1], 800, 400, RED)

    def test_dashes_from_far_away_cover_the_chart_only(self):
        values_per_dash = len(self.feedback(lambda: lib.DrawLine(self.A, self.C, RED)))
        for far in 1e18, 1e300, INFINITY:
            drawn = self.feedback(lambda: lib.DrawStippledLine((-far, 0), (far, 0), 800, 400, RED))
            self.assertIn(len(drawn) / values_per_dash, (67, 68))

    def test_indicator_marks_take_the_current_colour(self):
        lib.SetColor(BLUE)
        self.assertDraws([line(BLUE, self.A, self.C)], lib.DrawCoordsDotted, [self.A, self.C, self.D])
        self.assertDraws([quad(BLUE, (-0.25, 0.1), (-0.25, 0), (0.25, 0), (0.25, 0.1),
                               (0.25, 0.1), (0.25, 0.25), (0.75, 0.25), (0.75, 0.1))],
                         lib.DrawCoordsMACD, [self.A, self.C], 0.1)
        self.assertDraws([quad(BLUE, (0.495, 0.24), (0.495, 0.26), (0.505, 0.26), (0.505, 0.24))],
                         lib.DrawCoordsSAR, [self.C], 800, 400)
        self.assertDraws([], lib.DrawCoordsSAR, [], 0, 0)

    def test_clearing_blending_and_the_saved_picture(self):
        lib.ClearColor(WHITE)
        lib.ClearBuffer()
        lib.EnableBlend()
        lib.DrawQuad((-1, 0), (-1, 1), (0, 1), (0, 0), (0, 0, 1, 0.2))
        self.assertEqual(self.pixel(-0.5, 0.5), (204, 204, 255))
        self.assertEqual(self.pixel(-0.5, -0.5), (255, 255, 255))

        path = os.path.join(self.make_folder(), 'chart.png')
        self.canvas.save_png(path)
        with open(path, 'rb') as png:
            data = png.read()
        self.assertEqual(struct.unpack('>8sI4sII', data[:24]), ('\x89PNG\r\n\x1a\n', 13, 'IHDR', 200, 200))
        top_row = zlib.decompress(data[data.index('IDAT') + 4:])[:601]
        self.assertEqual(top_row, '\0' + '\xcc\xcc\xff' * 100 + '\xff\xff\xff' * 100)
