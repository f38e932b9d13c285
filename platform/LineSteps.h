// The pixels of a one-pixel line as GDI lays them, step by step: from the first point towards
// the second, the second left out, one pixel for each step along the longer axis, the other
// coordinate the one nearest the exact line (halves towards larger coordinates, the same both
// ways). The canvas draws its thin lines by these steps, and a scroll compares two lines' pixels
// by them.
#pragma once

#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace platform {

namespace linesteps {

// Floor of num / den for den > 0, in the integer type T.
template <class T> T floorDiv(T num, T den) {
  T q = num / den;
  if (num % den != 0 && num < 0)
    --q;
  return q;
}

// The steps i of a line's major axis, within first..last, whose minor coordinate
// minor0 + floor((2 i dMinor + n) / 2n) lies within lo..hi. The minor coordinate moves one way
// along the line, so the steps in range are one run; its ends solve the bounds exactly:
// floor(v) >= m holds when v >= m, and floor(v) <= m when v < m + 1. T holds the products
// 2 n (hi - minor0 + 1).
template <class T>
bool minorRun(long long minor0, long long dMinor, long long n, long long lo, long long hi,
              long long &first, long long &last) {
  const T low = T(lo) - minor0, high = T(hi) - minor0, len = n;
  T from, to;
  if (dMinor > 0) {
    const T e = T(2) * dMinor;
    from = -floorDiv<T>(-(2 * len * low - len), e);
    to = -floorDiv<T>(-(2 * len * (high + 1) - len), e) - 1;
  } else if (dMinor < 0) {
    const T e = T(-2) * dMinor;
    from = floorDiv<T>(len - 2 * len * (high + 1), e) + 1;
    to = floorDiv<T>(len - 2 * len * low, e);
  } else {
    return low <= 0 && high >= 0 && first <= last;
  }
  if (from > first)
    first = static_cast<long long>(std::min<T>(from, T(last) + 1));
  if (to < last)
    last = static_cast<long long>(std::max<T>(to, T(first) - 1));
  return first <= last;
}

// Coordinates and lengths below this keep every product of the stepping within 64 bits.
constexpr long long small64 = 1LL << 28;

} // namespace linesteps

class LineSteps {
public:
  LineSteps(QPoint from, QPoint to)
      : dx_(static_cast<long long>(to.x()) - from.x()),
        dy_(static_cast<long long>(to.y()) - from.y()),
        n_(std::max(std::llabs(dx_), std::llabs(dy_))), xMajor_(std::llabs(dx_) >= std::llabs(dy_)),
        major0_(xMajor_ ? from.x() : from.y()), minor0_(xMajor_ ? from.y() : from.x()),
        dMinor_(xMajor_ ? dy_ : dx_), step_((xMajor_ ? dx_ : dy_) > 0 ? 1 : -1), den_(2 * n_),
        small_(n_ < linesteps::small64 && std::llabs(minor0_) < linesteps::small64 &&
               std::llabs(major0_) < linesteps::small64) {
    if (n_ > 0) {
      // The minor axis moves by no more than the major: 2 dMinor lies within -den..den.
      const long long twice = 2 * dMinor_;
      stepQ_ = twice >= den_ ? 1 : twice >= 0 ? 0 : -1;
      stepR_ = twice - stepQ_ * den_;
    }
  }

  // Walks may pass over 4, 16 or 64 steps at once, once this has been called, on a line whose
  // steps fit (see within).
  static constexpr int chunkLevels = 3;
  static constexpr long long chunkSteps(int level) { return 4LL << (2 * level); }
  void prepareChunks() {
    // Each level is four of the one below, from a single step: a remainder below den_ times
    // four carries at most three, found without a division.
    long long q = stepQ_, r = stepR_;
    for (int level = 0; level < chunkLevels && n_ > 0; ++level) {
      q *= 4;
      r *= 4;
      while (r >= den_) {
        r -= den_;
        ++q;
      }
      chunkQ_[level] = q;
      chunkR_[level] = r;
    }
  }

  // Steps of the line: the pixels it lays.
  long long count() const { return n_; }
  bool xMajor() const { return xMajor_; }

  // The steps first..last whose pixels lie in the rectangle; false when none do. `fits` tells
  // whether their products stay within 64 bits.
  bool within(const QRect &r, long long &first, long long &last, bool &fits) const {
    if (n_ == 0)
      return false;
    const long long lo = xMajor_ ? r.left() : r.top();
    const long long hi = xMajor_ ? r.right() : r.bottom();
    first = std::max(step_ > 0 ? lo - major0_ : major0_ - hi, 0LL);
    last = std::min(step_ > 0 ? hi - major0_ : major0_ - lo, n_ - 1);
    if (first > last)
      return false;
    const long long minorLo = xMajor_ ? r.top() : r.left();
    const long long minorHi = xMajor_ ? r.bottom() : r.right();
    fits = small_ && std::llabs(minorLo) < linesteps::small64 &&
           std::llabs(minorHi) < linesteps::small64;
    return fits
               ? linesteps::minorRun<long long>(minor0_, dMinor_, n_, minorLo, minorHi, first, last)
               : linesteps::minorRun<__int128>(minor0_, dMinor_, n_, minorLo, minorHi, first, last);
  }

  // A walk along the steps: minor = minor0 + q with q = floor(num / den), num = 2 i dMinor + n,
  // den = 2n; q and the remainder r follow i by whole steps, the division made once.
  struct Walk {
    const LineSteps *line;
    long long i, q, r;
    long long major() const { return line->major0_ + line->step_ * i; }
    long long minor() const { return line->minor0_ + q; }
    long long x() const { return line->xMajor_ ? major() : minor(); }
    long long y() const { return line->xMajor_ ? minor() : major(); }
    // The walk chunkSteps(level) steps further on.
    Walk ahead(int level) const {
      Walk w{line, i + chunkSteps(level), q + line->chunkQ_[level], r + line->chunkR_[level]};
      if (w.r >= line->den_) {
        w.r -= line->den_;
        ++w.q;
      }
      return w;
    }
    void next() {
      ++i;
      q += line->stepQ_;
      r += line->stepR_;
      if (r >= line->den_) {
        r -= line->den_;
        ++q;
      }
    }
  };

  // A walk at step `first`.
  Walk at(long long first, bool fits) const {
    Walk w{this, first, 0, 0};
    if (fits) {
      const long long num0 = 2 * first * dMinor_ + n_;
      w.q = linesteps::floorDiv<long long>(num0, den_);
      w.r = num0 - w.q * den_;
    } else {
      const __int128 num0 = __int128(2) * first * dMinor_ + n_;
      w.q = static_cast<long long>(linesteps::floorDiv<__int128>(num0, den_));
      w.r = static_cast<long long>(num0 - __int128(w.q) * den_);
    }
    return w;
  }

  // Calls f(x, y) for each pixel of the line within the rectangle, in order.
  template <class F> void eachWithin(const QRect &r, F &&f) const {
    long long first = 0, last = 0;
    bool fits = false;
    if (!within(r, first, last, fits))
      return;
    for (Walk w = at(first, fits); w.i <= last; w.next())
      f(w.x(), w.y());
  }

private:
  long long dx_, dy_, n_;
  bool xMajor_;
  long long major0_, minor0_, dMinor_;
  int step_;
  long long den_;
  bool small_;
  // Along the major axis the minor coordinate grows by stepQ and stepR / den a pixel.
  long long stepQ_ = 0, stepR_ = 0;
  long long chunkQ_[chunkLevels] = {}, chunkR_[chunkLevels] = {};
};

} // namespace platform
