/// Charts. Drawing goes into the OpenGL context that is current on the calling thread, in coordinates from -1
/// to 1; no matrix is set and no state is restored.
///
/// A colour is a tuple (red, green, blue, alpha) and a point a tuple (x, y). `End` and `NumUnits` are a time
/// axis, `bLog`, `Min`, `Max`, `Y0`, `Y1` and `Offset` a price axis: see Axes.h. `Width` and `Height` are the
/// chart's size in pixels. List items are checked one by one, so those before a faulty one stay drawn.
#pragma once

#include <Python.h>

extern "C" {

// Coordinates

/// The height of the price `V`.
double GetVCoord(bool bLog, double Min, double Max, double Y0, double Y1, double Offset, double V);
/// Where the time `T` lies on the time axis.
double GetTimeCoord(PyObject* End, int NumUnits, PyObject* T);
/// Where `B` lies if `A` is at -1 and `A + Width` at 1, for any two values that Python can subtract.
double GetHCoord(PyObject* A, PyObject* B, double Width);
/// Where the centre of a bar of `BarSeconds` lies on the time axis.
double GetBarHCoord(PyObject* End, int NumUnits, int BarSeconds, PyObject* Bar);

// Colours and plain shapes

/// Fills the drawing area with the colour last given to `ClearColor`.
void ClearBuffer();
void ClearColor(PyObject* Color);
/// Sets the colour of the indicator marks. Every other drawing export changes it.
void SetColor(PyObject* Color);
/// Makes alpha count, for good.
void EnableBlend();
void DrawCurve(PyObject* Points, PyObject* Color);
void DrawLine(PyObject* P0, PyObject* P1, PyObject* Color);
/// A dashed line: horizontal at the height of `P0` if the ends differ in x, else vertical.
void DrawStippledLine(PyObject* P0, PyObject* P1, int Width, int Height, PyObject* Color);
void DrawTriangle(PyObject* P0, PyObject* P1, PyObject* P2, PyObject* Color);
void DrawQuad(PyObject* P0, PyObject* P1, PyObject* P2, PyObject* P3, PyObject* Color);

// Price bars, at their mid prices. `TickWidth` and `HalfWidth` are in chart coordinates.

/// A line from low to high, with a tick to the right at the close.
void DrawHLC(PyObject* End, int NumUnits, int BarSeconds, bool bLog, PyObject* Bars, PyObject* Color,
             double Min, double Max, double Y0, double Y1, double Offset, double TickWidth);
/// The same, with a tick to the left at the open.
void DrawHLOC(PyObject* End, int NumUnits, int BarSeconds, bool bLog, PyObject* Bars, PyObject* Color,
              double Min, double Max, double Y0, double Y1, double Offset, double TickWidth);
/// Like `DrawHLC`, in `DownColor` where a bar closes below its open.
void DrawColoredHLC(PyObject* End, int NumUnits, int BarSeconds, bool bLog, PyObject* Bars, PyObject* UpColor,
                    PyObject* DownColor, double Min, double Max, double Y0, double Y1, double Offset,
                    double TickWidth);
void DrawCandlesticks(PyObject* End, int NumUnits, int BarSeconds, bool bLog, PyObject* Bars,
                      PyObject* UpColor, PyObject* DownColor, PyObject* LineColor, double Min, double Max,
                      double Y0, double Y1, double Offset, double HalfWidth);
/// A column from 0 to each bar's volume: here the price axis measures volumes.
void DrawUpDownVolume(PyObject* End, int NumUnits, int BarSeconds, bool bLog, PyObject* Bars,
                      PyObject* UpColor, PyObject* DownColor, double Min, double Max, double Y0, double Y1,
                      double Offset, double HalfWidth);

// Indicator marks, in the current colour

/// Joins the points two by two.
void DrawCoordsDotted(PyObject* Points);
/// A column from the height `YBase` to each point.
void DrawCoordsMACD(PyObject* Points, double YBase);
/// A square of four pixels on each point.
void DrawCoordsSAR(PyObject* Points, int Width, int Height);

// Markers of a list of "CPosition" objects

/// An arrow at each entry up to and including `LastTime`: green and up for a long, red and down for a short.
void DrawPosEntries(PyObject* End, int NumUnits, bool bLog, int Width, int Height, PyObject* Positions,
                    PyObject* LastTime, double Min, double Max, double Y0, double Y1, double Offset);
/// A blue arrow at each closing fill before `LastTime`: up for a purchase, down for a sale.
void DrawPosExits(PyObject* End, int NumUnits, bool bLog, int Width, int Height, PyObject* Positions,
                  PyObject* LastTime, double Min, double Max, double Y0, double Y1, double Offset);
/// A grey arrow where each limit order that opened a position was placed.
void DrawLimitOrders(PyObject* End, int NumUnits, bool bLog, int Width, int Height, PyObject* Positions,
                     double Min, double Max, double Y0, double Y1, double Offset);
/// A translucent red box from each entry up to `LastTime` to the exit, or to `NowTime` if the position is
/// open.
void DrawTradesEvo(PyObject* End, int NumUnits, bool bLog, PyObject* Positions, PyObject* LastTime,
                   PyObject* NowTime, double Min, double Max, double Y0, double Y1, double Offset);

}  // extern "C"
