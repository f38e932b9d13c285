// Square cells over where the labels lie.
#include "canvas/paint/LabelGrid.h"

#include <algorithm>
#include <cmath>

using canvas::LabelGrid;

namespace {

// Labels a cell holds on average when the cells are laid.
constexpr double labelsPerCell = 4.0;
// Caps the cells along either side, so the grid never exceeds 256 by 256 cells whatever the label
// count or extent.
constexpr int mostCellsAcross = 256;

} // namespace

bool LabelGrid::finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

void LabelGrid::clear() {
  cells_.clear();
  loose_.clear();
  count_ = laidFor_ = 0;
  columns_ = rows_ = 0;
}

void LabelGrid::lay(double minX, double minY, double maxX, double maxY, std::size_t count) {
  laidFor_ = count;
  left_ = minX;
  bottom_ = minY;
  const double width = maxX - minX, height = maxY - minY;
  // The cells across the longer side grow with the root of the count. For example, 400 labels give
  // sqrt(100) = 10, and 0 labels clamp to 1.
  const double across = std::clamp(std::sqrt(static_cast<double>(count) / labelsPerCell), 1.0,
                                   static_cast<double>(mostCellsAcross));
  cellSize_ = std::max(width, height) / across;
  // Zero extents (one finite label, or none) give a size of 0, and infinite bounds give a
  // non-finite size; both fall back to 1.
  if (!(cellSize_ > 0.0) || !std::isfinite(cellSize_))
    cellSize_ = 1.0;
  // The +1 gives the far edge its own cell. A width of 100 with size 10 gives floor(10) + 1 = 11
  // columns, and x == maxX lands in the last one.
  const auto cellsAlong = [&](double extent) {
    return static_cast<int>(std::clamp(std::floor(extent / cellSize_) + 1.0, 1.0,
                                       static_cast<double>(mostCellsAcross)));
  };
  columns_ = cellsAlong(width);
  rows_ = cellsAlong(height);
  cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
}

int LabelGrid::column(double x) const {
  const double c = std::floor((x - left_) / cellSize_);
  // Clamping sends points beyond the laid bounds into the edge cells. After lay there is at least
  // one column, so the upper bound is never negative.
  return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(columns_ - 1)));
}

int LabelGrid::row(double y) const {
  const double r = std::floor((y - bottom_) / cellSize_);
  return static_cast<int>(std::clamp(r, 0.0, static_cast<double>(rows_ - 1)));
}

void LabelGrid::add(double x, double y) {
  // Every label takes the next index, loose or not, so indices stay positions in the followed
  // list.
  const auto index = static_cast<std::uint32_t>(count_++);
  // Non-finite points, and points added before any lay, are kept apart and returned by every near.
  if (!finite(x, y) || cells_.empty()) {
    loose_.push_back(index);
    return;
  }
  cells_[static_cast<std::size_t>(row(y)) * static_cast<std::size_t>(columns_) +
         static_cast<std::size_t>(column(x))]
      .push_back(index);
}

const std::vector<std::uint32_t> &LabelGrid::near(double minX, double minY, double maxX,
                                                  double maxY) {
  // Loose labels cannot be placed, so they start every result.
  found_ = loose_;
  // A rectangle that is not at a number takes every cell.
  if (std::isnan(minX) || std::isnan(maxX))
    minX = -HUGE_VAL, maxX = HUGE_VAL;
  if (std::isnan(minY) || std::isnan(maxY))
    minY = -HUGE_VAL, maxY = HUGE_VAL;
  // An inverted rectangle adds no cells and finds the loose labels alone.
  if (!cells_.empty() && minX <= maxX && minY <= maxY) {
    // A cell holds the labels within it and, at the edges, those beyond: clamped like them.
    const int c0 = column(minX), c1 = column(maxX), r0 = row(minY), r1 = row(maxY);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const auto &cell = cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                                  static_cast<std::size_t>(c)];
        found_.insert(found_.end(), cell.begin(), cell.end());
      }
  }
  // Each index sits in exactly one cell or in loose_, so sorting yields each once in list order.
  // The reference is overwritten by the next call.
  std::sort(found_.begin(), found_.end());
  return found_;
}
