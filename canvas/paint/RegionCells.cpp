// A fine grid of where a region reaches.
#include "canvas/paint/RegionCells.h"

#include "canvas/model/SegmentClip.h"

#include <algorithm>
#include <cmath>

using canvas::RegionCells;

namespace {

// The floor and ceiling of a value well within the range of long long, without a call.
long long floorOf(double v) {
  const auto t = static_cast<long long>(v);
  return t - (v < static_cast<double>(t) ? 1 : 0);
}

long long ceilingOf(double v) {
  const auto t = static_cast<long long>(v);
  return t + (v > static_cast<double>(t) ? 1 : 0);
}

} // namespace

RegionCells::RegionCells(const QRegion &region, int w, int h, long long pad)
    : w_(std::max(w, 1)), h_(std::max(h, 1)), columns_((w_ + cell - 1) / cell),
      rows_((h_ + cell - 1) / cell), pad_(static_cast<double>(std::max(pad, 0LL))),
      sums_(static_cast<std::size_t>(columns_ + 1) * (rows_ + 1), 0) {
  // A cell is within reach when it meets a piece widened by the pad and a few pixels more for
  // the truncation of the coordinates the tests below are given: every pixel within the pad of
  // the region lies in such a cell.
  const int reach =
      static_cast<int>(std::min<long long>(std::max(pad, 0LL) + margin + 1, std::max(w_, h_)));
  const QRect client(0, 0, w_, h_);
  const std::size_t stride = static_cast<std::size_t>(columns_) + 1;
  QRect reached;
  for (const QRect &piece : region) {
    const QRect r = piece.adjusted(-reach, -reach, reach, reach).intersected(client);
    if (r.isEmpty())
      continue;
    reached |= r;
    for (int y = r.top() / cell; y <= r.bottom() / cell; ++y)
      for (int x = r.left() / cell; x <= r.right() / cell; ++x)
        sums_[(static_cast<std::size_t>(y) + 1) * stride + x + 1] = 1;
  }
  if (!reached.isEmpty()) {
    const double beyond = pad_ + margin + 1.0;
    const int c0 = reached.left() / cell, c1 = reached.right() / cell;
    const int r0 = reached.top() / cell, r1 = reached.bottom() / cell;
    reachX0_ = c0 <= 1 ? -beyond : (c0 - 1) * cell;
    reachY0_ = r0 <= 1 ? -beyond : (r0 - 1) * cell;
    reachX1_ = c1 >= columns_ - 2 ? w_ + beyond : (c1 + 2) * cell;
    reachY1_ = r1 >= rows_ - 2 ? h_ + beyond : (r1 + 2) * cell;
  }
  nextColumn_.assign(static_cast<std::size_t>(columns_) + 1, columns_);
  nextRow_.assign(static_cast<std::size_t>(rows_) + 1, rows_);
  for (std::size_t y = 1; y <= static_cast<std::size_t>(rows_); ++y)
    for (std::size_t x = 1; x < stride; ++x)
      if (sums_[y * stride + x] != 0) {
        nextColumn_[x - 1] = static_cast<std::int32_t>(x - 1);
        nextRow_[y - 1] = static_cast<std::int32_t>(y - 1);
      }
  for (int c = columns_ - 1; c >= 0; --c)
    nextColumn_[c] = std::min(nextColumn_[c], nextColumn_[c + 1]);
  for (int r = rows_ - 1; r >= 0; --r)
    nextRow_[r] = std::min(nextRow_[r], nextRow_[r + 1]);
  for (std::size_t y = 1; y <= static_cast<std::size_t>(rows_); ++y)
    for (std::size_t x = 1; x < stride; ++x)
      sums_[y * stride + x] +=
          sums_[(y - 1) * stride + x] + sums_[y * stride + x - 1] - sums_[(y - 1) * stride + x - 1];
  fullRowsBefore_.assign(static_cast<std::size_t>(rows_) + 1, 0);
  for (int r = 0; r < rows_; ++r)
    fullRowsBefore_[r + 1] = fullRowsBefore_[r] + (cellsWithin(0, r, columns_ - 1, r) == columns_);
  fullColumnsBefore_.assign(static_cast<std::size_t>(columns_) + 1, 0);
  for (int c = 0; c < columns_; ++c)
    fullColumnsBefore_[c + 1] = fullColumnsBefore_[c] + (cellsWithin(c, 0, c, rows_ - 1) == rows_);
}

long long RegionCells::cellsWithin(long long c0, long long r0, long long c1, long long r1) const {
  const auto stride = static_cast<long long>(columns_) + 1;
  const auto at = [&](long long c, long long r) {
    return sums_[static_cast<std::size_t>(r * stride + c)];
  };
  return at(c1 + 1, r1 + 1) - at(c0, r1 + 1) - at(c1 + 1, r0) + at(c0, r0);
}

bool RegionCells::anyCells(long long c0, long long r0, long long c1, long long r1) const {
  return cellsWithin(c0, r0, c1, r1) > 0;
}

// Whether a cell within reach lies among the pixels x0..x1, y0..y1, which may stand outside the
// client: a shape beyond the pad of the client reaches nothing, one closer is taken to lie in
// the edge cells, which only brings it nearer the region.
bool RegionCells::anyIn(long long x0, long long y0, long long x1, long long y1) const {
  const long long p = static_cast<long long>(pad_) + margin + 1;
  if (x1 < -p || y1 < -p || x0 >= w_ + p || y0 >= h_ + p || x1 < x0 || y1 < y0)
    return false;
  return anyCells(
      std::clamp<long long>(x0, 0, w_ - 1) / cell, std::clamp<long long>(y0, 0, h_ - 1) / cell,
      std::clamp<long long>(x1, 0, w_ - 1) / cell, std::clamp<long long>(y1, 0, h_ - 1) / cell);
}

bool RegionCells::meets(const QRect &r) const {
  return !r.isEmpty() && anyIn(r.left(), r.top(), r.right(), r.bottom());
}

bool RegionCells::meetsBounds(const ViewMapping &m, double minX, double minY, double maxX,
                              double maxY) const {
  const double x0 = (minX - m.left) * m.scaleX, x1 = (maxX - m.left) * m.scaleX;
  const double y0 = (m.top - maxY) * m.scaleY, y1 = (m.top - minY) * m.scaleY;
  if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
    return true;
  const auto at = [](double v) { return std::clamp(v, -1e15, 1e15); };
  return anyIn(floorOf(at(std::min(x0, x1))), floorOf(at(std::min(y0, y1))),
               ceilingOf(at(std::max(x0, x1))), ceilingOf(at(std::max(y0, y1))));
}

bool RegionCells::meetsPiece(double ax, double ay, double bx, double by) const {
  if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by)))
    return true;
  // The piece within the cells in reach (none beyond the pad around the client).
  double t0 = 0.0, t1 = 1.0;
  if (reachX1_ < reachX0_ ||
      !canvas::clipPiece(ax, ay, bx, by, reachX0_, reachY0_, reachX1_, reachY1_, t0, t1))
    return false;
  const double dx = bx - ax, dy = by - ay;
  const double ux = ax + dx * t0, uy = ay + dy * t0, vx = ax + dx * t1, vy = ay + dy * t1;
  // A piece across a row or column of cells all within reach meets the region there.
  {
    const auto cellOf = [](double v, long long size) {
      return std::clamp<long long>(floorOf(v), 0, size - 1) / cell;
    };
    const long long r0 = cellOf(std::min(uy, vy), h_), r1 = cellOf(std::max(uy, vy), h_);
    const long long c0 = cellOf(std::min(ux, vx), w_), c1 = cellOf(std::max(ux, vx), w_);
    if (fullRowsBefore_[static_cast<std::size_t>(r1) + 1] !=
            fullRowsBefore_[static_cast<std::size_t>(r0)] ||
        fullColumnsBefore_[static_cast<std::size_t>(c1) + 1] !=
            fullColumnsBefore_[static_cast<std::size_t>(c0)])
      return true;
  }
  // A piece within a couple of cells either way (a track's step) is as well tested by its box.
  if (std::fabs(vx - ux) <= 2 * cell && std::fabs(vy - uy) <= 2 * cell)
    return anyIn(floorOf(std::min(ux, vx)), floorOf(std::min(uy, vy)), ceilingOf(std::max(ux, vx)),
                 ceilingOf(std::max(uy, vy)));
  // The piece is walked along its longer axis: first a block of cells across it at once, most
  // of which lie away from the region, then each line of cells across it where the block has
  // cells in reach. Across a block of one axis the piece spans no more of the other than the
  // block's width, so a slanted piece's blocks stay as small as a steep one's. Its pixels lie
  // within a pixel and a half of it: the margin of the cells' reach covers that.
  const bool alongX = std::fabs(vx - ux) > std::fabs(vy - uy);
  const double ua = alongX ? ux : uy, va = alongX ? vx : vy;
  const double ub = alongX ? uy : ux, vb = alongX ? vy : vx;
  const long long lines = alongX ? columns_ : rows_;
  const long long length = alongX ? w_ : h_, breadth = alongX ? h_ : w_;
  const double lo = std::min(ua, va), hi = std::max(ua, va);
  const double bPerA = va != ua ? (vb - ub) / (va - ua) : 0.0;
  const auto across = [&](long long from, long long to) {
    // The first and last lines of cells also stand for what lies beyond the client.
    const double a0 = from == 0 ? lo : std::max(static_cast<double>(from * cell), lo);
    const double a1 = to == lines - 1 ? hi : std::min(static_cast<double>(to * cell + cell), hi);
    const double b0 = ub + (a0 - ua) * bPerA, b1 = ub + (a1 - ua) * bPerA;
    const double x0 = std::max(std::min(ub, vb), std::min(b0, b1));
    const double x1 = std::min(std::max(ub, vb), std::max(b0, b1));
    const long long c0 = std::clamp<long long>(floorOf(x0), 0, breadth - 1) / cell;
    const long long c1 = std::clamp<long long>(ceilingOf(x1), 0, breadth - 1) / cell;
    return c0 <= c1 && (alongX ? anyCells(from, c0, to, c1) : anyCells(c0, from, c1, to));
  };
  constexpr long long block = 8;
  const long long l0 = std::clamp<long long>(floorOf(lo), 0, length - 1) / cell;
  const long long l1 = std::clamp<long long>(ceilingOf(hi), 0, length - 1) / cell;
  const std::vector<std::int32_t> &next = alongX ? nextColumn_ : nextRow_;
  for (long long from = next[static_cast<std::size_t>(l0)]; from <= l1;
       from = next[static_cast<std::size_t>(std::min(from + block, lines))]) {
    const long long to = std::min(from + block - 1, l1);
    if (!across(from, to))
      continue;
    for (long long line = from; line <= to; ++line)
      if (across(line, line))
        return true;
  }
  return false;
}
