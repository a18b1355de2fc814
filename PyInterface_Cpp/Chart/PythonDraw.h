/// The arguments that the drawing exports share.
#pragma once

#include "PyInterface_Cpp/Bridge/py_object.h"
#include "PyInterface_Cpp/Chart/Primitives.h"

/// The first two items of a tuple.
CPoint Py2Point(const py_tuple& Point);

/// The first four items of a tuple.
CColor Py2Color(const py_tuple& Color);

/// Calls `Visit` with each item in turn. Another thread may shorten the list whenever `Visit` waits for a
/// lock.
template <class TVisit>
void ForEachItem(const py_list& List, TVisit Visit) {
  for (int i = 0; i < List.size(); ++i) Visit(List[i].get());
}

/// Draws a list of points as one primitive, to which `AddVertices(Primitive, Point)` adds for each.
template <class TAddVertices>
void DrawPointList(GLenum Mode, const py_list& Points, TAddVertices AddVertices) {
  const CPrimitive Primitive(Mode);
  ForEachItem(Points, [&](PyObject* Point) { AddVertices(Primitive, Py2Point(py_tuple(Point))); });
}

/// The same with each point as one vertex.
inline void DrawPointList(GLenum Mode, const py_list& Points) {
  DrawPointList(Mode, Points, [](const CPrimitive& Primitive, CPoint Point) { Primitive.Add({Point}); });
}
