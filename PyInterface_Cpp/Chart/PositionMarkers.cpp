/*
 * Draws entries, exits, limit orders and trade boxes for a Python list of positions. Each export
 * converts its arguments inside `PyEntry` and builds a `CPositionPlot`, which holds both axes and
 * the list. The plot copies a position's marks under a lock, then hands the copy to a callback
 * that decides whether to draw and in which colour. Drawing itself works on these copies alone.
 */
#include "PyInterface_Cpp/Bridge/ObjConverter.h"
#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "PyInterface_Cpp/Chart/Axes.h"
#include "PyInterface_Cpp/Chart/Exports.h"
#include "PyInterface_Cpp/Chart/PythonDraw.h"
#include "Simulation/StateLock.h"

namespace {

constexpr CColor GreenColor{0, 1, 0, 1};
constexpr CColor RedColor{1, 0, 0, 1};
constexpr CColor BlueColor{0, 0, 1, 1};
constexpr CColor GreyColor{0.5, 0.5, 0.5, 1};

/// A purchase or a sale, made or offered.
struct CMark {
  CTime Time;
  double Price;
  bool bBuy;
};

CMark MarkOf(const CTrade& Trade) {
  return {Trade.Time, Trade.FillPrice, Trade.GetDirection() == COrder::LONG};
}

CMark MarkOf(const COrder& Order) {
  // An order is marked where it was placed, at `CreationTime` and `Price1`, while a trade is
  // marked at its fill.
  return {Order.CreationTime, Order.Price1, Order.Direction == COrder::LONG};
}

/// What the markers show of a position. It is a copy, so that a worker never waits for OpenGL.
struct CPositionMarks {
  // With a single trade, `Entry` and `LastFill` are the same fill, so `LastFill` is an exit only
  // if `bClosed` is set.
  CMark EntryOrder, Entry, LastFill;
  bool bLimitEntry, bClosed;
  CTime LastTime;
  double LastPrice;
};

CPositionMarks MarksOf(const CPosition& Position) {
  // Held until the result is complete, so that all the fields describe the same state of the
  // position.
  const auto Guard = LockRun(Position);
  // The position must have at least one trade, and that trade an order, since both are
  // dereferenced.
  const CTrade& Entry = *Position.GetFirstTrade();
  return {.EntryOrder = MarkOf(*Entry.GetOrder()),
          .Entry = MarkOf(Entry),
          .LastFill = MarkOf(*Position.GetLastTrade()),
          .bLimitEntry = Entry.GetOrder()->Type == COrder::LMT,
          .bClosed = Position.IsClosed(),
          .LastTime = Position.GetLastTime(),
          .LastPrice = Position.GetLastPrice()};
}

/// A list of positions on a chart's axes.
class CPositionPlot {
public:
  CPositionPlot(PyObject* End, int NumUnits, PyObject* Positions, const CPriceAxis& PriceAxis)
      : TimeAxis{Py2Time(End), NumUnits}, PriceAxis(PriceAxis), Positions(Positions) {}

  template <class TDraw>
  void ForEachPosition(TDraw Draw) const {
    // `MarksOf` has returned, and its guard is gone, before `Draw` starts. Items are converted one
    // at a time, so a faulty one stops the loop after the earlier ones are drawn.
    ForEachItem(Positions, [&](PyObject* Item) { Draw(MarksOf(*Py2Position(Item))); });
  }

  CPoint At(const CTime& Time, double Price) const { return {TimeAxis.X(Time), PriceAxis.Y(Price)}; }

  /// A triangle with its tip on the mark, from below for a purchase and from above for a sale.
  void DrawArrow(const CMark& Mark, CPixelSize Size, const CColor& Color) const {
    const CPoint Tip = At(Mark.Time, Mark.Price);
    // The chart is 2 units high, so 20 / `Height` is ten pixels. At a height of 400 the base of a
    // purchase lies 0.05 below its tip.
    const double Base = Tip.Y + (Mark.bBuy ? -20.0 : 20.0) / Size.Height;
    // 7.5 pixels to either side make the base 15 pixels wide.
    const CPoint Left{Tip.X - 15.0 / Size.Width, Base}, Right{Tip.X + 15.0 / Size.Width, Base};
    DrawShape(GL_TRIANGLES, {Tip, Left, Right}, Color);

    // Half the fill's brightness, and opaque whatever the fill's alpha.
    const CColor Outline{Color.Red / 2, Color.Green / 2, Color.Blue / 2, 1};
    DrawSegment(Tip, Left, Outline);
    DrawSegment(Left, Right, Outline);
    DrawSegment(Right, Tip, Outline);
  }

private:
  CTimeAxis TimeAxis;
  CPriceAxis PriceAxis;
  py_list Positions;
};

/// A translucent box, outlined on every side but the one at `To.X`.
void DrawOpenBox(CPoint From, CPoint To, const CColor& Color) {
  // The other two corners: the start price at the end time, and the end price at the start time.
  const CPoint AcrossFrom{To.X, From.Y}, AcrossTo{From.X, To.Y};
  DrawSegment(AcrossFrom, From, Color);
  DrawSegment(From, AcrossTo, Color);
  DrawSegment(AcrossTo, To, Color);
  // The corners keep the order of the outline, so the quad does not cross itself. The alpha of 0.3
  // shows only once blending is enabled.
  DrawShape(GL_QUADS, {AcrossFrom, From, AcrossTo, To}, {Color.Red, Color.Green, Color.Blue, 0.3f});
}

}  // namespace

void DrawPosEntries(PyObject* End, int NumUnits, bool bLog, int Width, int Height, PyObject* Positions,
                    PyObject* LastTime, double Min, double Max, double Y0, double Y1, double Offset) {
  PyEntry([&] {
    // The braces fill `CPriceAxis` by position, so their order must match its fields.
    const CPositionPlot Plot(End, NumUnits, Positions, {bLog, Min, Max, Y0, Y1, Offset});
    const CSimpleTime Last = Py2Time(LastTime);
    Plot.ForEachPosition([&](const CPositionMarks& Position) {
      const CMark& Entry = Position.Entry;
      if (Entry.Time <= Last) Plot.DrawArrow(Entry, {Width, Height}, Entry.bBuy ? GreenColor : RedColor);
    });
  });
}

void DrawPosExits(PyObject* End, int NumUnits, bool bLog, int Width, int Height, PyObject* Positions,
                  PyObject* LastTime, double Min, double Max, double Y0, double Y1, double Offset) {
  PyEntry([&] {
    const CPositionPlot Plot(End, NumUnits, Positions, {bLog, Min, Max, Y0, Y1, Offset});
    const CSimpleTime Last = Py2Time(LastTime);
    Plot.ForEachPosition([&](const CPositionMarks& Position) {
      const CMark& Exit = Position.LastFill;
      // The last fill of an open position may be its entry, hence the test of `bClosed`. An exit
      // exactly at `Last` is left out, whereas `DrawPosEntries` includes an entry at that time.
      if (Position.bClosed && Exit.Time < Last) Plot.DrawArrow(Exit, {Width, Height}, BlueColor);
    });
  });
}

void DrawLimitOrders(PyObject* End, int NumUnits, bool bLog, int Width, int Height, PyObject* Positions,
                     double Min, double Max, double Y0, double Y1, double Offset) {
  PyEntry([&] {
    const CPositionPlot Plot(End, NumUnits, Positions, {bLog, Min, Max, Y0, Y1, Offset});
    Plot.ForEachPosition([&](const CPositionMarks& Position) {
      // The entry trade's order decides, and the arrow marks the order, not the fill. No time
      // limit applies here.
      if (Position.bLimitEntry) Plot.DrawArrow(Position.EntryOrder, {Width, Height}, GreyColor);
    });
  });
}

void DrawTradesEvo(PyObject* End, int NumUnits, bool bLog, PyObject* Positions, PyObject* LastTime,
                   PyObject* NowTime, double Min, double Max, double Y0, double Y1, double Offset) {
  PyEntry([&] {
    const CPositionPlot Plot(End, NumUnits, Positions, {bLog, Min, Max, Y0, Y1, Offset});
    const CSimpleTime Last = Py2Time(LastTime);
    const CTime Now = Py2Time(NowTime);
    Plot.ForEachPosition([&](const CPositionMarks& Position) {
      if (Position.Entry.Time > Last) return;
      const CPoint From = Plot.At(Position.Entry.Time, Position.Entry.Price);
      // `Last` only selects by entry, so a closed position's box may reach beyond it. Open or
      // closed, the box ends at the height of `LastPrice`.
      DrawOpenBox(From, Plot.At(Position.bClosed ? Position.LastTime : Now, Position.LastPrice), RedColor);
    });
  });
}
