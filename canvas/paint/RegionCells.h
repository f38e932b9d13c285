// The cells of a fine grid over the client that lie within reach of a region: a quick test of
// whether a shape's pixels may meet a partial redraw's damage.
#pragma once

#include "canvas/model/WorldView.h"

#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

namespace canvas {

class RegionCells {
public:
  // The cells within `pad` pixels of the region's pieces in a w x h client.
  RegionCells(const QRegion &region, int w, int h, long long pad);

  // Whether pixels within the pad of the rectangle (pixels) may meet the region.
  bool meets(const QRect &r) const;
  // Whether pixels within the pad of the world bounds, drawn by the mapping, may meet the
  // region. Bounds that are not numbers may.
  bool meetsBounds(const ViewMapping &m, double minX, double minY, double maxX, double maxY) const;
  // Whether pixels within the pad of the straight piece from a to b (pixels) may meet the
  // region: the cells along the piece are looked at, so a long line across the view costs the
  // cells it crosses rather than those of the box around it.
  bool meetsPiece(double ax, double ay, double bx, double by) const;

  static constexpr int cell = 8;
  // Pixels beyond the pad that a shape's pixels may lie from the coordinates tested: a pixel
  // number is truncated from its coordinate, a line's pixel lies within half a pixel of it.
  static constexpr int margin = 3;

private:
  bool anyIn(long long x0, long long y0, long long x1, long long y1) const;
  // Whether cells within reach lie among columns c0..c1 and rows r0..r1 (all within the grid),
  // and how many.
  bool anyCells(long long c0, long long r0, long long c1, long long r1) const;
  long long cellsWithin(long long c0, long long r0, long long c1, long long r1) const;

  int w_, h_, columns_, rows_;
  double pad_;
  // The pixels around the cells within reach, a cell wider each way, and to the pad beyond the
  // client where they meet its edge: a piece is walked only across them. Empty without cells.
  double reachX0_ = 0, reachY0_ = 0, reachX1_ = -1, reachY1_ = -1;
  // For each column and row of cells, the first at or after it holding a cell within reach (the
  // count of columns or rows for none): a piece's walk passes over the empty ones at once.
  std::vector<std::int32_t> nextColumn_, nextRow_;
  // For each row and column of cells, how many of those before it are within reach across the
  // whole grid (the strip a pan uncovers): a piece crossing one meets the region at once.
  std::vector<std::int32_t> fullRowsBefore_, fullColumnsBefore_;
  // Counts of cells within reach above and left of each corner of the grid, so that any block
  // of cells is tested in four reads.
  std::vector<std::int32_t> sums_;
};

} // namespace canvas
