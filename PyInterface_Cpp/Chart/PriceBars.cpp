/*
 * Draws a list of price bars on a chart's axes, as high-low-close bars, with or without open
 * ticks, as candlesticks or as volume columns. Each export builds a plot from its Python arguments
 * inside `PyEntry`, then walks the list and draws bar by bar, gathering nothing first. Colours
 * travel down unread until a draw call needs their numbers. Tick and half widths are added to x
 * after the time axis has placed the bar, so they are in chart coordinates and not in seconds.
 */
#include <optional>

#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "PyInterface_Cpp/Chart/Axes.h"
#include "PyInterface_Cpp/Chart/Exports.h"
#include "PyInterface_Cpp/Chart/PythonDraw.h"

namespace {

/// A colour argument. Its items are read, and so checked, only when the first bar needs it.
class CLazyColor {
public:
  explicit CLazyColor(PyObject* Color) : Tuple(Color) {}

  // The implicit conversion delays the reading until a draw function asks for a `const CColor&`.
  // The reference points into this object and must not outlive it.
  operator const CColor&() const {
    if (!Color) Color = Py2Color(Tuple);
    return *Color;
  }

private:
  py_tuple Tuple;
  mutable std::optional<CColor> Color;
};

/// A list of bars on a chart's axes.
class CBarPlot {
public:
  CBarPlot(PyObject* End, int NumUnits, int BarSeconds, PyObject* Bars, const CPriceAxis& PriceAxis)
      : TimeAxis{Py2Time(End), NumUnits}, PriceAxis(PriceAxis), BarSeconds(BarSeconds), Bars(Bars) {
    CHECK_INPUT(BarSeconds >= 0);
  }

  /// Calls `Draw(Bar, X)` for each bar, with `X` its centre.
  template <class TDraw>
  void ForEachBar(TDraw Draw) const {
    ForEachItem(Bars, [&](PyObject* Item) {
      const CBar& Bar = Py2Bar(Item);
      Draw(Bar, TimeAxis.X(Bar, BarSeconds));
    });
  }

  double Y(double Price) const { return PriceAxis.Y(Price); }

  void DrawRange(const CBar& Bar, double X, const CColor& Color) const {
    DrawSegment({X, Y(Bar.LowMid())}, {X, Y(Bar.HighMid())}, Color);
  }

  /// A horizontal line at a price.
  void DrawLevel(double Price, double FromX, double ToX, const CColor& Color) const {
    const double Level = Y(Price);
    DrawSegment({FromX, Level}, {ToX, Level}, Color);
  }

  // The close tick points right; `DrawHLOC` adds the open tick on the left. With `X` 0.5 and a
  // width of 0.01 they end at 0.51 and 0.49.
  void DrawHLCBar(const CBar& Bar, double X, double TickWidth, const CColor& Color) const {
    DrawRange(Bar, X, Color);
    DrawLevel(Bar.LastMid(), X + TickWidth, X, Color);
  }

private:
  CTimeAxis TimeAxis;
  CPriceAxis PriceAxis;
  int BarSeconds;
  py_list Bars;
};

/// An unchanged bar counts as up.
bool IsUp(const CBar& Bar) { return Bar.FirstMid() <= Bar.LastMid(); }

// Takes the lazy colour and not a `CColor`, so that an empty list leaves the colour unread.
void DrawHLCBars(const CBarPlot& Plot, double TickWidth, const CLazyColor& Color) {
  Plot.ForEachBar([&](const CBar& Bar, double X) { Plot.DrawHLCBar(Bar, X, TickWidth, Color); });
}

}  // namespace

void DrawHLC(PyObject* End, int NumUnits, int BarSeconds, bool bLog, PyObject* Bars, PyObject* Color,
             double Min, double Max, double Y0, double Y1, double Offset, double TickWidth) {
  PyEntry([&] {
    const CBarPlot Plot(End, NumUnits, BarSeconds, Bars, {bLog, Min, Max, Y0, Y1, Offset});
    DrawHLCBars(Plot, TickWidth, CLazyColor(Color));
  });
}

void DrawHLOC(PyObject* End, int NumUnits, int BarSeconds, bool bLog, PyObject* Bars, PyObject* Color,
              double Min, double Max, double Y0, double Y1, double Offset, double TickWidth) {
  PyEntry([&] {
    const CBarPlot Plot(End, NumUnits, BarSeconds, Bars, {bLog, Min, Max, Y0, Y1, Offset});
    const CLazyColor Line(Color);
    DrawHLCBars(Plot, TickWidth, Line);
    // A second walk over the list, so the open ticks come after all the bars.
    Plot.ForEachBar(
        [&](const CBar& Bar, double X) { Plot.DrawLevel(Bar.FirstMid(), X - TickWidth, X, Line); });
  });
}

void DrawColoredHLC(PyObject* End, int NumUnits, int BarSeconds, bool bLog, PyObject* Bars, PyObject* UpColor,
                    PyObject* DownColor, double Min, double Max, double Y0, double Y1, double Offset,
                    double TickWidth) {
  PyEntry([&] {
    const CBarPlot Plot(End, NumUnits, BarSeconds, Bars, {bLog, Min, Max, Y0, Y1, Offset});
    const CLazyColor Up(UpColor), Down(DownColor);
    // Both operands are lazy colours, so only the chosen one is converted: if every bar counts as
    // up, `DownColor` is never read.
    Plot.ForEachBar(
        [&](const CBar& Bar, double X) { Plot.DrawHLCBar(Bar, X, TickWidth, IsUp(Bar) ? Up : Down); });
  });
}

void DrawCandlesticks(PyObject* End, int NumUnits, int BarSeconds, bool bLog, PyObject* Bars,
                      PyObject* UpColor, PyObject* DownColor, PyObject* LineColor, double Min, double Max,
                      double Y0, double Y1, double Offset, double HalfWidth) {
  PyEntry([&] {
    const CBarPlot Plot(End, NumUnits, BarSeconds, Bars, {bLog, Min, Max, Y0, Y1, Offset});
    const CLazyColor Up(UpColor), Down(DownColor), Line(LineColor);
    Plot.ForEachBar([&](const CBar& Bar, double X) {
      const double Left = X - HalfWidth, Right = X + HalfWidth;
      const double Open = Plot.Y(Bar.FirstMid()), Close = Plot.Y(Bar.LastMid());
      // Comes first, so that an opaque body covers the part of the range between open and close.
      Plot.DrawRange(Bar, X, Line);
      // An open of 0 means that the data has none.
      if (Bar.FirstMid() != 0 && Bar.FirstMid() != Bar.LastMid()) {
        // The corners go round the outline; with two neighbours swapped the quad would cross
        // itself.
        DrawShape(GL_QUADS, {{Right, Open}, {Right, Close}, {Left, Close}, {Left, Open}},
                  IsUp(Bar) ? Up : Down);
        DrawSegment({Left, Open}, {Left, Close}, Line);
        DrawSegment({Right, Open}, {Right, Close}, Line);
      }
      // Where open equals close, both lines fall on one level and the bar shows as a single stroke
      // across its range.
      DrawSegment({Right, Open}, {Left, Open}, Line);
      DrawSegment({Right, Close}, {Left, Close}, Line);
    });
  });
}

void DrawUpDownVolume(PyObject* End, int NumUnits, int BarSeconds, bool bLog, PyObject* Bars,
                      PyObject* UpColor, PyObject* DownColor, double Min, double Max, double Y0, double Y1,
                      double Offset, double HalfWidth) {
  PyEntry([&] {
    const CBarPlot Plot(End, NumUnits, BarSeconds, Bars, {bLog, Min, Max, Y0, Y1, Offset});
    const CLazyColor Up(UpColor), Down(DownColor);
    // Volumes go through the price axis here, so `Min` and `Max` are in units of volume. The foot
    // is the same for every bar.
    const double Base = Plot.Y(0);
    Plot.ForEachBar([&](const CBar& Bar, double X) {
      const double Left = X - HalfWidth, Right = X + HalfWidth, Top = Plot.Y(Bar.Volume);
      // The colour follows the price and not the volume: an open of 10 and a close of 10 give
      // `Up`.
      DrawShape(GL_QUADS, {{Left, Base}, {Left, Top}, {Right, Top}, {Right, Base}}, IsUp(Bar) ? Up : Down);
    });
  });
}
