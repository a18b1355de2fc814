/*
 * Draws indicator points as line pairs, columns or small squares, turning each point into vertices
 * through `DrawPointList`.
 */
#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "PyInterface_Cpp/Chart/Exports.h"
#include "PyInterface_Cpp/Chart/PythonDraw.h"

namespace {

void AddRectangle(const CPrimitive& Quads, CPoint From, CPoint To) {
  // The corners run round the edge; any other order would make the quad cross itself.
  Quads.Add({From, {From.X, To.Y}, To, {To.X, From.Y}});
}

}  // namespace

void DrawCoordsDotted(PyObject* Points) {
  PyEntry([&] { DrawPointList(GL_LINES, py_list(Points)); });
}

void DrawCoordsMACD(PyObject* Points, double YBase) {
  PyEntry([&] {
    const py_list List(Points);
    // Four points give 0.75 / 5 = 0.15. The added one avoids dividing by zero for an empty list.
    const double HalfWidth = 0.75 / (List.size() + 1.0);
    DrawPointList(GL_QUADS, List, [&](const CPrimitive& Quads, CPoint Top) {
      AddRectangle(Quads, {Top.X - HalfWidth, YBase}, {Top.X + HalfWidth, Top.Y});
    });
  });
}

void DrawCoordsSAR(PyObject* Points, int Width, int Height) {
  PyEntry([&] {
    // The chart is 2 units wide, so 4 / `Width` is two pixels to either side.
    const CPoint Half{4.0 / Width, 4.0 / Height};
    DrawPointList(GL_QUADS, py_list(Points), [&](const CPrimitive& Quads, CPoint Centre) {
      AddRectangle(Quads, {Centre.X - Half.X, Centre.Y - Half.Y}, {Centre.X + Half.X, Centre.Y + Half.Y});
    });
  });
}
