// Pixels a pan need not draw anew along a line's changed picture.
#include "canvas/KeptColours.h"

#include "canvas/PaintCache.h"
#include "canvas/TarvikCanvas.h"
#include "platform/Color.h"

#include <algorithm>

namespace canvas {

KeptColours::KeptColours(const TTarvikCanvas &c, const PaintCache &pc, int kx, int ky)
    : c_(c), back_(c.BackBuffer), kx_(kx), ky_(ky), client_(0, 0, c.BackBuffer.width(),
                                                             c.BackBuffer.height()) {
  if (pc.baseValid && pc.base.size() == back_.size() && pc.base.depth() == 32) {
    base_ = &pc.base;
    baseCount_ = pc.baseCount;
  }
  columns_ = (client_.width() + cell - 1) / cell;
  rows_ = (client_.height() + cell - 1) / cell;
  texts_.resize(static_cast<std::size_t>(columns_) * rows_);
  for (const DrawnText &t : pc.texts) {
    const QRect r = t.reach.intersected(client_);
    if (r.isEmpty())
      continue;
    for (int row = r.top() / cell; row <= r.bottom() / cell; ++row)
      for (int column = r.left() / cell; column <= r.right() / cell; ++column)
        texts_[static_cast<std::size_t>(row) * columns_ + column].push_back(r);
  }
}

bool KeptColours::underText(QPoint p) const {
  const auto &near = texts_[static_cast<std::size_t>(p.y() / cell) * columns_ + p.x() / cell];
  return std::any_of(near.begin(), near.end(), [&](const QRect &r) { return r.contains(p); });
}

bool KeptColours::operator()(QPoint pixel, int line, bool arriving) const {
  // Where the pixel lay before the pan: one the pan uncovered is drawn anew anyway.
  const QPoint was(pixel.x() - kx_, pixel.y() - ky_);
  if (back_.depth() != 32 || !client_.contains(pixel) || !client_.contains(was) || line < 0 ||
      line >= c_.Shapes.size() || underText(pixel))
    return false;
  const QRgb own =
      platform::toQColor(c_.GetContrastColor(c_.Shapes[line]->PenFg)).rgb() & 0xFFFFFFu;
  const auto shows = [&](const QImage &image) {
    return (reinterpret_cast<const QRgb *>(image.constScanLine(was.y()))[was.x()] & 0xFFFFFFu) ==
           own;
  };
  // A line above the image below the topmost shapes does not lie in it: that image keeps its
  // pixel.
  return shows(back_) == arriving && (!base_ || line >= baseCount_ || shows(*base_) == arriving);
}

} // namespace canvas
