/// Plain shapes, drawn in immediate mode into the OpenGL context that is current on the calling thread.
#pragma once

#include <GL/gl.h>

#include <initializer_list>

struct CPoint {
  double X, Y;
};

struct CColor {
  float Red, Green, Blue, Alpha;
};

/// Makes it the current colour, which outlasts the call.
inline void ApplyColor(const CColor& Color) { glColor4f(Color.Red, Color.Green, Color.Blue, Color.Alpha); }

/// An open `glBegin`, closed on every way out.
class CPrimitive {
public:
  explicit CPrimitive(GLenum Mode) { glBegin(Mode); }
  ~CPrimitive() { glEnd(); }
  CPrimitive(const CPrimitive&) = delete;
  CPrimitive& operator=(const CPrimitive&) = delete;

  void Add(std::initializer_list<CPoint> Points) const {
    for (const CPoint& Point : Points) glVertex2f(float(Point.X), float(Point.Y));
  }
};

/// One whole primitive in one colour.
inline void DrawShape(GLenum Mode, std::initializer_list<CPoint> Points, const CColor& Color) {
  ApplyColor(Color);
  CPrimitive(Mode).Add(Points);
}

inline void DrawSegment(CPoint From, CPoint To, const CColor& Color) {
  DrawShape(GL_LINES, {From, To}, Color);
}

/// A chart's size in pixels, by which marks keep their size on the screen.
struct CPixelSize {
  int Width, Height;
};

/// A dashed line along x at the height of `From` if the ends differ in x, else along y. Dashes are 8 pixels
/// long and 4 apart, start at the smaller coordinate and are drawn whole; those outside the chart are left
/// out.
void DrawDashes(CPoint From, CPoint To, CPixelSize Size, const CColor& Color);
