/*
 * Turns Python tuples and lists into OpenGL calls, with the conversions done inside `PyEntry`. The
 * fixed shapes share one template, while curves convert their points as they draw. Colours and
 * blending are state of the current context and outlast the call that sets them.
 */
#include "PyInterface_Cpp/Chart/PythonDraw.h"

#include <array>
#include <tuple>

#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "PyInterface_Cpp/Chart/Exports.h"

namespace {

/// Nothing is drawn, and no colour set, unless every argument is well formed.
template <class... TCorners>
void DrawPolygon(GLenum Mode, PyObject* Color, TCorners... Corners) {
  const std::array Tuples{py_tuple(Corners)...};
  const auto Draw = [&](const auto&... Tuple) {
    // The named list keeps its array alive until the lambda returns, and so throughout the draw
    // call.
    const std::initializer_list<CPoint> Points{Py2Point(Tuple)...};
    DrawShape(Mode, Points, Py2Color(py_tuple(Color)));
  };
  std::apply(Draw, Tuples);
}

}  // namespace

CPoint Py2Point(const py_tuple& Point) { return {Point[0].tonum(), Point[1].tonum()}; }

CColor Py2Color(const py_tuple& Color) {
  // The cast is needed, since braces refuse to narrow a double to a float.
  const auto Item = [&](int Id) { return float(Color[Id].tonum()); };
  return {Item(0), Item(1), Item(2), Item(3)};
}

void ClearBuffer() {
  PyEntry([] { glClear(GL_COLOR_BUFFER_BIT); });
}

// Paints nothing by itself; the next `ClearBuffer` uses the colour.
void ClearColor(PyObject* Color) {
  PyEntry([&] {
    const auto [Red, Green, Blue, Alpha] = Py2Color(py_tuple(Color));
    glClearColor(Red, Green, Blue, Alpha);
  });
}

void SetColor(PyObject* Color) {
  PyEntry([&] { ApplyColor(Py2Color(py_tuple(Color))); });
}

void EnableBlend() {
  PyEntry([] {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  });
}

void DrawCurve(PyObject* Points, PyObject* Color) {
  PyEntry([&] {
    const py_list List(Points);
    // Converted before the primitive opens, so a malformed colour starts no line.
    ApplyColor(Py2Color(py_tuple(Color)));
    DrawPointList(GL_LINE_STRIP, List);
  });
}

void DrawLine(PyObject* P0, PyObject* P1, PyObject* Color) {
  PyEntry([&] { DrawPolygon(GL_LINES, Color, P0, P1); });
}

void DrawStippledLine(PyObject* P0, PyObject* P1, int Width, int Height, PyObject* Color) {
  PyEntry([&] {
    const py_tuple FromTuple(P0), ToTuple(P1), ColorTuple(Color);
    const CPoint From = Py2Point(FromTuple), To = Py2Point(ToTuple);
    // The size is the chart's, not the line's: at a width of 800 a horizontal dash is 16 / 800 =
    // 0.02 long.
    DrawDashes(From, To, {Width, Height}, Py2Color(ColorTuple));
  });
}

void DrawTriangle(PyObject* P0, PyObject* P1, PyObject* P2, PyObject* Color) {
  PyEntry([&] { DrawPolygon(GL_TRIANGLES, Color, P0, P1, P2); });
}

void DrawQuad(PyObject* P0, PyObject* P1, PyObject* P2, PyObject* P3, PyObject* Color) {
  PyEntry([&] { DrawPolygon(GL_QUADS, Color, P0, P1, P2, P3); });
}
