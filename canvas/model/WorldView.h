// World <-> pixel arithmetic shared by the canvas and the shapes: truncation toward zero, guarded
// spans, and clamping so that no double reaches an int out of range or as a non-finite value.
#pragma once

#include <algorithm>

#include <cmath>

namespace canvas {

// The world window and the client size in pixels that a picture was made for.
struct ViewFrame {
  double left = 0.0;
  double right = 0.0;
  double top = 0.0;
  double bottom = 0.0;
  int width = 0;
  int height = 0;

  bool operator==(const ViewFrame &) const = default;
};

// Pixel coordinates are kept within +-pixelLimit, far outside any screen, so that sums and
// differences of a few of them never overflow an int.
constexpr int pixelLimit = 1 << 28;

// How far a value lies from the nearest whole number (0 for one too large to have a fraction,
// or not a number), as |v - round(v)| gives it, without a call.
inline double distanceToWhole(double v) {
  if (!(v < 4503599627370496.0 && v > -4503599627370496.0)) // 2^52
    return 0.0;
  const double f = v - static_cast<double>(static_cast<long long>(v));
  const double a = f < 0.0 ? -f : f;
  return a < 1.0 - a ? a : 1.0 - a;
}

// Truncates toward zero; NaN gives 0 and values beyond the limit give the limit of their sign.
// Written without branches (a minimum and a maximum): the plan maps a million positions at a
// time, and branches here made the compiler keep the result in memory.
inline int clampToPixel(double v) {
  constexpr double limit = static_cast<double>(pixelLimit);
  const double known = v == v ? v : 0.0;
  return static_cast<int>(std::min(std::max(known, -limit), limit));
}

// A view span to divide by: an exactly zero or non-finite span counts as 1.
inline double guardedSpan(double span) {
  if (span == 0.0 || !std::isfinite(span))
    return 1.0;
  return span;
}

// Pixels per world unit for a client extent over a view span; a span so small that the ratio
// is not finite counts as 1 as well.
inline double guardedScale(int pixels, double span) {
  double s = static_cast<double>(pixels) / guardedSpan(span);
  if (!std::isfinite(s))
    s = static_cast<double>(pixels);
  return s;
}

// The mapping of one view (left, right, top, bottom) onto a client of width x height pixels:
// one multiplication per coordinate, scales computed once.
struct ViewMapping {
  double left;
  double top;
  double scaleX;
  double scaleY;

  ViewMapping(double Left, double Right, double Top, double Bottom, int Width, int Height)
      : left(Left), top(Top), scaleX(guardedScale(Width, Right - Left)),
        scaleY(guardedScale(Height, Top - Bottom)) {}

  int toX(double x) const { return clampToPixel((x - left) * scaleX); }
  int toY(double y) const { return clampToPixel((top - y) * scaleY); }
  int lengthX(double r) const { return clampToPixel(r * scaleX); }
  int lengthY(double r) const { return clampToPixel(r * scaleY); }
};

} // namespace canvas
