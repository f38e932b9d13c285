// The texts a full redraw drew, each with a rectangle its pixels stay within, and an index of
// them by the cells of the client, so that a partial redraw looks only at the texts near what it
// redraws, however many are drawn.
#pragma once

#include "canvas/model/Shapes.h"

#include <QRect>
#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace canvas {

// A text the last full redraw drew, with a rectangle its pixels stay within.
struct DrawnText {
  std::int32_t number;
  QRect reach;
  // The text itself, while the drawing has lost no shape since it was noted or the drawing
  // still holds it at the place it was noted at (the navigation program takes small layers off
  // the top at every tick: the texts below keep their places).
  TQText *text = nullptr;
  int position = -1;
};

// The drawn texts by the cells of the client that their reach meets.
class TextIndex {
public:
  // To be called whenever the texts or their reaches change.
  void forget() { built_ = false; }
  // Positions in `texts` of those whose reach may meet the region (more may come, none is
  // missed), in drawing order. The client is w x h pixels.
  const std::vector<std::size_t> &near(const std::vector<DrawnText> &texts, const QRegion &region,
                                       int w, int h);

private:
  static constexpr int cellSize = 64;
  // A reach over more cells than this is listed apart and looked at every time.
  static constexpr long long mostCells = 64;
  bool built_ = false;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::vector<std::size_t>> cells_;
  std::vector<std::size_t> wide_;
  std::vector<std::size_t> found_;
  std::vector<std::uint8_t> met_;
};

} // namespace canvas
