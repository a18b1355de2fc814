#include "PyInterface_Cpp/Chart/Primitives.h"

#include <algorithm>
#include <cmath>

#include "Simulation/Check.h"

namespace {

/// Far beyond any screen. It bounds the number of dashes in a line.
constexpr int MaxPixels = 1 << 20;

/// Where the first dash that reaches into the chart begins, for a pattern that starts at `Low`.
double FirstVisibleDash(double Low, double Dash, double Period) {
  if (Low + Dash >= -1) return Low;
  // `fmod` is exact, so the pattern stays in step however far away it starts.
  const double Phase = std::isinf(Low) ? -1 : std::fmod(Low, Period);
  return Phase + std::ceil((-1 - Dash - Phase) / Period) * Period;
}

/// Calls `OnDash(Begin, End)` for each visible dash between the coordinates `A` and `B`.
template <class TOnDash>
void ForEachDash(double A, double B, int Pixels, TOnDash OnDash) {
  if (!(A < B || B < A)) return;
  const auto [Low, High] = std::minmax(A, B);
  const double Dash = 16.0 / Pixels;
  const double Gap = Dash * 0.5;
  for (double At = FirstVisibleDash(Low, Dash, Dash + Gap); At < High && At <= 1; At = At + Dash + Gap) {
    OnDash(At, At + Dash);
  }
}

}  // namespace

void DrawDashes(CPoint From, CPoint To, CPixelSize Size, const CColor& Color) {
  CHECK_INPUT(Size.Width > 0 && Size.Height > 0, "Width > 0 && Height > 0");
  CHECK_INPUT(Size.Width <= MaxPixels && Size.Height <= MaxPixels,
              "Width <= MaxPixels && Height <= MaxPixels");

  ApplyColor(Color);
  const CPrimitive Dashes(GL_LINES);
  if (From.X != To.X) {
    if (std::abs(From.Y) > 1) return;
    ForEachDash(From.X, To.X, Size.Width, [&](double A, double B) {
      Dashes.Add({{A, From.Y}, {B, From.Y}});
    });
  } else if (std::abs(From.X) <= 1) {
    ForEachDash(From.Y, To.Y, Size.Height, [&](double A, double B) {
      Dashes.Add({{From.X, A}, {From.X, B}});
    });
  }
}
