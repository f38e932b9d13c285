// One-pixel solid lines written straight into an image by the canvas's own rule (the end pixel
// left out, cut at the image's edges or at a clip rectangle): the pixels MoveTo and LineTo give,
// without a paint call for each of the thousands of short lines of a zoomed-out profile or plan.
// Any other pen or device draws through the canvas.
#pragma once

#include "platform/Color.h"
#include "platform/GdiCanvas.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstddef>
#include <cstdlib>

class DirectLines {
public:
  // Takes the canvas's pen as it is now. With `clip`, pixels outside that rectangle are left as
  // they are (the canvas's own clipping is not looked at: give it here).
  explicit DirectLines(platform::GdiCanvas &c, const QRect *clip = nullptr) : c_(c) {
    auto *image = dynamic_cast<QImage *>(c.device());
    if (!image ||
        (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
         image->format() != QImage::Format_ARGB32_Premultiplied))
      return;
    if (c.Pen.Width > 1 || c.Pen.Style != psSolid || c.Pen.Mode != pmCopy)
      return;
    QRect area = image->rect();
    if (clip)
      area &= *clip;
    if (area.isEmpty())
      return;
    bits_ = reinterpret_cast<QRgb *>(image->bits());
    stride_ = image->bytesPerLine() / 4;
    x0_ = area.left();
    x1_ = area.right();
    y0_ = area.top();
    y1_ = area.bottom();
    colour_ = platform::toQColor(c.Pen.Color).rgb(); // opaque: the same in every format
  }

  // The pen colour of the lines to come.
  void setColour(TColor colour) {
    c_.Pen.Color = colour;
    colour_ = platform::toQColor(colour).rgb();
  }

  void line(int x1, int y1, int x2, int y2) {
    if (!bits_) {
      c_.MoveTo(x1, y1);
      c_.LineTo(x2, y2);
      return;
    }
    // Most lines of a zoomed-out drawing are a pixel long or none: their first pixel alone.
    const long long ax = std::llabs(static_cast<long long>(x2) - x1),
                    ay = std::llabs(static_cast<long long>(y2) - y1);
    if (ax <= 1 && ay <= 1) {
      if ((ax | ay) != 0 && x1 >= x0_ && x1 <= x1_ && y1 >= y0_ && y1 <= y1_)
        bits_[y1 * stride_ + x1] = colour_;
      return;
    }
    longer(x1, y1, x2, y2);
  }

  // The one pixel, as a line from it one pixel long puts down.
  void point(int x, int y) {
    if (!bits_) {
      c_.SetPixels(x, y, c_.Pen.Color);
      return;
    }
    if (x >= x0_ && x <= x1_ && y >= y0_ && y <= y1_)
      bits_[y * stride_ + x] = colour_;
  }

private:
#if defined(__GNUC__)
  __attribute__((noinline))
#endif
  void
  longer(int x1, int y1, int x2, int y2) {
    const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0)
      return;
    if (dx == 0 || dy == 0) {
      straight(x1, y1, dx, dy, n);
      return;
    }
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major0 = xMajor ? x1 : y1, minor0 = xMajor ? y1 : x1;
    const long long dMinor = xMajor ? dy : dx;
    const int step = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const long long lo = xMajor ? x0_ : y0_, hi = xMajor ? x1_ : y1_;
    const long long minorLo = xMajor ? y0_ : x0_, minorHi = xMajor ? y1_ : x1_;
    const long long first = std::max(step > 0 ? lo - major0 : major0 - hi, 0LL);
    const long long last = std::min(step > 0 ? hi - major0 : major0 - lo, n - 1);
    for (long long i = first; i <= last; ++i) {
      const long long num = 2 * i * dMinor + n, den = 2 * n;
      long long q = num / den;
      if (num % den != 0 && num < 0)
        --q;
      const long long minor = minor0 + q;
      if (minor < minorLo || minor > minorHi)
        continue;
      const long long major = major0 + step * i;
      const long long x = xMajor ? major : minor, y = xMajor ? minor : major;
      bits_[y * stride_ + x] = colour_;
    }
  }

  // A line along a row or a column (the rule's minor step is then always 0): its pixels from
  // (x1, y1) on, n of them, cut at the edges.
  void straight(int x1, int y1, long long dx, long long dy, long long n) {
    if (dy == 0) {
      if (y1 < y0_ || y1 > y1_)
        return;
      const long long from = dx > 0 ? x1 : x1 - n + 1, to = dx > 0 ? x1 + n - 1 : x1;
      const long long left = std::max(from, x0_), right = std::min(to, x1_);
      if (left <= right)
        std::fill(bits_ + y1 * stride_ + left, bits_ + y1 * stride_ + right + 1, colour_);
      return;
    }
    if (x1 < x0_ || x1 > x1_)
      return;
    const long long from = dy > 0 ? y1 : y1 - n + 1, to = dy > 0 ? y1 + n - 1 : y1;
    const long long top = std::max(from, y0_), bottom = std::min(to, y1_);
    for (long long y = top; y <= bottom; ++y)
      bits_[y * stride_ + x1] = colour_;
  }

  platform::GdiCanvas &c_;
  QRgb *bits_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  long long x0_ = 0, x1_ = -1, y0_ = 0, y1_ = -1;
  QRgb colour_ = 0;
};
