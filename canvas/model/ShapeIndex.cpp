// The hashed-grid index of shape bounds.
#include "canvas/model/ShapeIndex.h"

#include "canvas/model/Shapes.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace canvas {

namespace {

// Beyond this a coordinate does not fit a single-precision entry: such shapes go to the list
// every query checks.
constexpr double kLargestCoordinate = 1e30;
// Cell numbers stay well inside the integers a double holds exactly.
constexpr double kLargestCellNumber = 4503599627370496.0; // 2^52

float roundedDown(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) > v)
    f = std::nextafter(f, -HUGE_VALF);
  return f;
}

float roundedUp(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) < v)
    f = std::nextafter(f, HUGE_VALF);
  return f;
}

bool fitsEntry(double v) { return v >= -kLargestCoordinate && v <= kLargestCoordinate; }

} // namespace

int boundsKind(const TQShape &shape) {
  // Asked of every shape a filtered scan meets: the exact type is told without a cast's search
  // (no kind derives from a line).
  if (shape.ShapeType != canvas::ShapeKind::Line || typeid(shape) != typeid(TQLine))
    return BoundsFilter::anyShape;
  const auto *line = static_cast<const TQLine *>(&shape);
  // A line along an axis is both diagonals of its bounds.
  return (line->X2 - line->X1 >= 0) == (line->Y2 - line->Y1 >= 0) || line->X2 == line->X1 ||
                 line->Y2 == line->Y1
             ? BoundsFilter::risingLine
             : BoundsFilter::fallingLine;
}

void ShapeIndex::reset(std::size_t count, double width, double height) {
  lastCellId_ = -1;
  cells_.clear();
  cellOf_.clear();
  for (Level &l : levels_)
    l = Level{};
  loose_.clear();
  // About 32 shapes to a cell of the lowest level when they are spread evenly; a power of
  // two, so that dividing by a cell size is exact.
  const double n = static_cast<double>(count > 0 ? count : 1);
  double base = 1.0;
  if (width > 0.0 && height > 0.0 && std::isfinite(width * height))
    base = std::sqrt(width * height * 32.0 / n);
  else if (width > 0.0 && std::isfinite(width))
    base = width * 32.0 / n;
  else if (height > 0.0 && std::isfinite(height))
    base = height * 32.0 / n;
  if (!(base > 0.0) || !std::isfinite(base))
    base = 1.0;
  base_ = std::ldexp(1.0, std::clamp(std::ilogb(base), -60, 60));
  cellOf_.reserve(count / 4);
}

void ShapeIndex::add(TQShape *shape) {
  const double minX = shape->MinX, minY = shape->MinY, maxX = shape->MaxX, maxY = shape->MaxY;
  const auto loose = [&] {
    shape->indexCell_ = kLoose;
    shape->indexEntry_ = static_cast<std::int32_t>(loose_.size());
    loose_.push_back(LooseEntry{shape->orderKey_, shape, minX, minY, maxX, maxY});
  };
  if (!(fitsEntry(minX) && fitsEntry(minY) && fitsEntry(maxX) && fitsEntry(maxY)))
    return loose();
  const double extent = std::max(maxX - minX, maxY - minY);
  // The smallest level whose cells are wider than the shape; reversed bounds count as a point.
  int level = 0;
  double size = base_;
  while (level < kLevels && !(extent < size)) {
    ++level;
    size *= 2.0;
  }
  if (level == kLevels)
    return loose();
  const double fx = std::floor(minX / size);
  const double fy = std::floor(minY / size);
  if (!(std::fabs(fx) < kLargestCellNumber && std::fabs(fy) < kLargestCellNumber))
    return loose();
  const CellKey ck{static_cast<std::int64_t>(fx), static_cast<std::int64_t>(fy), level};
  // Shapes drawn one after another (a track) mostly share a cell: the last one is tried first.
  if (!(lastCellId_ >= 0 && lastCell_ == ck)) {
    const auto next = static_cast<std::int32_t>(cells_.size());
    const std::int32_t id = cellOf_.insert(ck, next);
    if (id == next) {
      cells_.push_back(Cell{ck.ix, ck.iy, level, {}});
      levels_[level].cells.push_back(id);
    }
    lastCell_ = ck;
    lastCellId_ = id;
  }
  Cell &cell = cells_[static_cast<std::size_t>(lastCellId_)];
  shape->indexCell_ = lastCellId_;
  shape->indexEntry_ = static_cast<std::int32_t>(cell.entries.size());
  static_assert(alignof(TQShape) > kKindBits);
  cell.entries.push_back(Entry{
      shape->orderKey_,
      reinterpret_cast<std::uintptr_t>(shape) | static_cast<std::uintptr_t>(boundsKind(*shape)),
      roundedDown(minX), roundedDown(minY), roundedUp(maxX), roundedUp(maxY)});
  ++levels_[level].entries;
}

// Takes entry i out by moving the last entry into its place, and tells that entry's shape.
namespace {

TQShape *shapeOf(const auto &entry) {
  if constexpr (requires { entry.shape(); })
    return entry.shape();
  else
    return entry.shape;
}

} // namespace

template <class E> void ShapeIndex::takeOut(std::vector<E> &entries, std::size_t i) {
  if (i + 1 != entries.size()) {
    entries[i] = entries.back();
    shapeOf(entries[i])->indexEntry_ = static_cast<std::int32_t>(i);
  }
  entries.pop_back();
}

void ShapeIndex::remove(TQShape *shape) {
  const std::int32_t where = shape->indexCell_;
  const auto i = static_cast<std::size_t>(shape->indexEntry_);
  shape->indexCell_ = -1;
  if (where == kLoose) {
    if (i < loose_.size() && loose_[i].shape == shape)
      takeOut(loose_, i);
    return;
  }
  if (where < 0 || static_cast<std::size_t>(where) >= cells_.size())
    return;
  Cell &cell = cells_[static_cast<std::size_t>(where)];
  if (i < cell.entries.size() && cell.entries[i].shape() == shape) {
    takeOut(cell.entries, i);
    --levels_[cell.level].entries;
  }
}

void ShapeIndex::collect(const Cell &cell, double minX, double minY, double maxX, double maxY,
                         std::vector<std::uint64_t> &keys, const BoundsFilter &filter) {
  for (const Entry &e : cell.entries)
    if (!(e.maxX < minX || e.minX > maxX || e.maxY < minY || e.minY > maxY) &&
        filter(e.minX, e.minY, e.maxX, e.maxY, e.kind()))
      keys.push_back(e.key);
}

void ShapeIndex::queryLevel(int level, double minX, double minY, double maxX, double maxY,
                            std::vector<std::uint64_t> &keys, const BoundsFilter &filter) const {
  const Level &l = levels_[level];
  const double size = std::ldexp(base_, level);
  // A shape reaches at most one cell beyond its own cell to the upper right.
  const double x0 = std::floor(minX / size) - 1.0;
  const double y0 = std::floor(minY / size) - 1.0;
  const double x1 = std::floor(maxX / size);
  const double y1 = std::floor(maxY / size);
  const double visits = (x1 - x0 + 1.0) * (y1 - y0 + 1.0);
  const bool addressable = std::fabs(x0) < kLargestCellNumber &&
                           std::fabs(x1) < kLargestCellNumber &&
                           std::fabs(y0) < kLargestCellNumber && std::fabs(y1) < kLargestCellNumber;
  // Whether the filter wants cells cx0..cx1 by cy0..cy1: their shapes have their bounds within
  // them and the next cells up and to the right.
  const auto wanted = [&](double cx0, double cy0, double cx1, double cy1) {
    return !filter || filter(cx0 * size, cy0 * size, (cx1 + 2.0) * size, (cy1 + 2.0) * size);
  };
  if (!addressable || !(visits <= static_cast<double>(l.cells.size()))) {
    // Fewer cells exist than the rectangle spans: test each of them.
    for (std::int32_t id : l.cells) {
      const Cell &c = cells_[static_cast<std::size_t>(id)];
      const double cx = static_cast<double>(c.ix), cy = static_cast<double>(c.iy);
      if (cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1 && wanted(cx, cy, cx, cy))
        collect(c, minX, minY, maxX, maxY, keys, filter);
    }
    return;
  }
  if (x1 < x0 || y1 < y0)
    return;
  const auto ix0 = static_cast<std::int64_t>(x0), ix1 = static_cast<std::int64_t>(x1);
  const auto iy0 = static_cast<std::int64_t>(y0), iy1 = static_cast<std::int64_t>(y1);
  // Blocks of cells the filter does not want, as the box their shapes' bounds lie in, are passed
  // over at once: a damage of a few strips leaves most of a large view's cells unwanted.
  constexpr std::int64_t block = 4;
  for (std::int64_t by = iy0; by <= iy1; by += block)
    for (std::int64_t bx = ix0; bx <= ix1; bx += block) {
      const std::int64_t ex = std::min(bx + block - 1, ix1), ey = std::min(by + block - 1, iy1);
      if ((ex > bx || ey > by) && !wanted(static_cast<double>(bx), static_cast<double>(by),
                                          static_cast<double>(ex), static_cast<double>(ey)))
        continue;
      for (std::int64_t iy = by; iy <= ey; ++iy)
        for (std::int64_t ix = bx; ix <= ex; ++ix) {
          const double cx = static_cast<double>(ix), cy = static_cast<double>(iy);
          if (!wanted(cx, cy, cx, cy))
            continue;
          const std::int32_t id = cellOf_.find(CellKey{ix, iy, level});
          if (id >= 0)
            collect(cells_[static_cast<std::size_t>(id)], minX, minY, maxX, maxY, keys, filter);
        }
    }
}

bool ShapeIndex::query(double minX, double minY, double maxX, double maxY, std::size_t limit,
                       std::vector<std::uint64_t> &keys, const BoundsFilter &filter) const {
  for (const LooseEntry &e : loose_)
    // Written so that bounds that are not numbers are listed rather than missed.
    if (!(e.maxX < minX || e.minX > maxX || e.maxY < minY || e.minY > maxY) &&
        filter(e.minX, e.minY, e.maxX, e.maxY))
      keys.push_back(e.key);
  for (int level = 0; level < kLevels; ++level) {
    if (levels_[level].entries == 0)
      continue;
    queryLevel(level, minX, minY, maxX, maxY, keys, filter);
    if (keys.size() > limit)
      return false;
  }
  return keys.size() <= limit;
}

std::size_t ShapeIndex::entriesWiderThan(double extent) const {
  std::size_t n = loose_.size();
  double size = base_;
  for (int level = 0; level < kLevels; ++level, size *= 2.0)
    if (!(size <= extent))
      n += levels_[level].entries;
  return n;
}

} // namespace canvas
