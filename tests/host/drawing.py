"""Tests in a real OpenGL context, which compare what the library draws with shapes worked out by hand."""
import ctypes

from host.canvas import Canvas
from support import TestCase

GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_QUADS = 1, 3, 4, 7
GL_3D_COLOR, GL_RENDER, GL_FEEDBACK, GL_CURRENT_COLOR = 0x0602, 0x1C00, 0x1C01, 0x0B00

RED, GREEN, BLUE, BLACK, WHITE = (1, 0, 0, 1), (0, 1, 0, 1), (0, 0, 1, 1), (0, 0, 0, 1), (1, 1, 1, 1)
NOT_A_TUPLE = '!Obj || PyTuple_Check(Obj)'
NOT_A_LIST = '!Obj || PyList_Check(Obj)'
TOO_SHORT = 'pObj && Id>=0 && Id<size()'


def line(color, *points):
    return GL_LINES, color, points


def triangle(color, *points):
    return GL_TRIANGLES, color, points


def quad(color, *points):
    return GL_QUADS, color, points


def _floats(values):
    return map(ctypes.c_float, values)


class DrawingTestCase(TestCase):
    SIZE = 200

    @classmethod
    def setUpClass(cls):
        cls.canvas = Canvas(cls.SIZE, cls.SIZE)
        cls.gl = cls.canvas.gl

    @classmethod
    def tearDownClass(cls):
        cls.canvas.close()

    def feedback(self, draw):
        """OpenGL's own record of what `draw` sends: primitives in order, with each vertex and its colour."""
        record = (ctypes.c_float * 20000)()
        self.gl.glFeedbackBuffer(len(record), GL_3D_COLOR, record)
        self.gl.glRenderMode(GL_FEEDBACK)
        # At half size, what reaches a little beyond the chart is not clipped.
        self.gl.glScalef(*_floats([0.5, 0.5, 1]))
        try:
            draw()
        finally:
            self.gl.glLoadIdentity()
            length = self.gl.glRenderMode(GL_RENDER)
        # Had a primitive been left open, each of these calls would have been an error.
        self.assertEqual(self.gl.glGetError(), 0)
        self.assertGreaterEqual(length, 0)
        return record[:length]

    def _draw_by_hand(self, shapes):
        for mode, color, points in shapes:
            self.gl.glColor4f(*_floats(color))
            self.gl.glBegin(mode)
            for point in points:
                self.gl.glVertex2f(*_floats(point))
            self.gl.glEnd()

    def assertDraws(self, shapes, function, *args):
        """The call draws just these shapes, in this order. They take the same way through the driver."""
        actual = self.feedback(lambda: function(*args))
        expected = self.feedback(lambda: self._draw_by_hand(shapes))
        self.assertEqual(bool(expected), bool(shapes))
        self.assertEqual(len(actual), len(expected), args)
        for got, wanted in zip(actual, expected):
            self.assertAlmostEqual(got, wanted, 3, args)

    def assertFailsAfter(self, shapes, error_type, text, function, *args):
        """The call draws these shapes and then raises."""
        self.assertDraws(shapes, self.assertRefused, error_type, text, function, *args)

    def current_color(self):
        color = (ctypes.c_float * 4)()
        self.gl.glGetFloatv(GL_CURRENT_COLOR, color)
        return tuple(color)

    def pixel(self, x, y):
        """Red, green and blue, 0 to 255, at chart coordinates."""
        row = self.canvas.rows()[int((1 - y) / 2.0 * self.SIZE)]
        column = int((x + 1) / 2.0 * self.SIZE)
        return tuple(bytearray(row[3 * column:3 * column + 3]))
