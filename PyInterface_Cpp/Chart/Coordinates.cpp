/*
 * Offers the axis calculations as C functions, each run inside `PyEntry`. Apart from `GetHCoord`,
 * which needs no axis, they build a temporary axis for a single call.
 */
#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "PyInterface_Cpp/Chart/Axes.h"
#include "PyInterface_Cpp/Chart/Exports.h"

double GetVCoord(bool bLog, double Min, double Max, double Y0, double Y1, double Offset, double V) {
  return PyEntry([&] { return CPriceAxis{bLog, Min, Max, Y0, Y1, Offset}.Y(V); });
}

double GetTimeCoord(PyObject* End, int NumUnits, PyObject* T) {
  return PyEntry([&] { return CTimeAxis{Py2Time(End), NumUnits}.X(Py2Time(T)); });
}

double GetHCoord(PyObject* A, PyObject* B, double Width) {
  return PyEntry([&] {
    CHECK_ARG(A && B);
    const py_object Left(A), Value(B);
    const double Distance = Checked(PyNumber_Subtract(Value.get(), Left.get())).tonum();
    // A distance of 50 in a width of 200 gives 100 / 200 - 1 = -0.5.
    return (Distance + Distance) / Width - 1;
  });
}

double GetBarHCoord(PyObject* End, int NumUnits, int BarSeconds, PyObject* Bar) {
  return PyEntry([&] { return CTimeAxis{Py2Time(End), NumUnits}.X(Py2Bar(Bar), BarSeconds); });
}
