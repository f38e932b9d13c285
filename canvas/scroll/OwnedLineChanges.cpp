// Lines a pan moved other than with the view, settled from the owners of the pixels they change.
#include "canvas/scroll/OwnedLineChanges.h"

#include "canvas/TarvikCanvas.h"
#include "canvas/paint/PaintPasses.h"
#include "canvas/scroll/LinePixelChanges.h"
#include "platform/FillOnceMask.h"
#include "platform/GdiCanvas.h"

#include <algorithm>

namespace canvas {

void OwnedLineChanges::add(int position, TQShape *line, std::span<const QPoint> was,
                           std::span<const QPoint> now, int kx, int ky, const QRect &client) {
  layPolyline(was, QPoint(kx, ky), client, was_);
  layPolyline(now, QPoint(0, 0), client, now_);
  const auto index = static_cast<std::int32_t>(lines_.size());
  lines_.push_back(Line{position, line});
  // Both lists are sorted: a merge tells the pixels only one of them holds.
  std::size_t i = 0, j = 0;
  while (i < was_.size() || j < now_.size()) {
    if (j == now_.size() || (i < was_.size() && rowFirst(was_[i], now_[j]))) {
      changes_.push_back(Change{was_[i++], index, false});
    } else if (i == was_.size() || rowFirst(now_[j], was_[i])) {
      changes_.push_back(Change{now_[j++], index, true});
    } else {
      ++i;
      ++j;
    }
  }
}

QRegion OwnedLineChanges::region() const {
  std::vector<QPoint> pixels;
  pixels.reserve(changes_.size());
  for (const Change &c : changes_)
    pixels.push_back(c.at);
  std::sort(pixels.begin(), pixels.end(), rowFirst);
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  return pixelRegion(pixels);
}

bool OwnedLineChanges::settle(TTarvikCanvas &c, platform::GdiCanvas &g, const std::int32_t *owners,
                              std::ptrdiff_t stride, const platform::FillOnceMask &elsewhere,
                              platform::FillOnceMask &scratch, std::vector<std::int32_t> &firstAt,
                              QRegion &anew, QRegion &changed) {
  using platform::GdiCanvas;
  const int w = std::max(c.width(), 1), h = std::max(c.height(), 1);
  // The changes at each pixel, chained from the first: lines crossing each other change a
  // pixel together.
  const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (firstAt.size() != pixels)
    firstAt.assign(pixels, -1);
  nextAt_.assign(changes_.size(), -1);
  const auto at = [&](const QPoint &p) {
    return static_cast<std::size_t>(p.y()) * static_cast<std::size_t>(w) +
           static_cast<std::size_t>(p.x());
  };
  for (std::size_t k = 0; k < changes_.size(); ++k) {
    std::int32_t &first = firstAt[at(changes_[k].at)];
    if (first < 0) {
      first = static_cast<std::int32_t>(k);
    } else {
      nextAt_[k] = nextAt_[static_cast<std::size_t>(first)];
      nextAt_[static_cast<std::size_t>(first)] = static_cast<std::int32_t>(k);
    }
  }
  std::vector<QPoint> drawn, coloured;
  std::vector<std::uint8_t> colours(lines_.size(), 0);
  for (std::size_t k = 0; k < changes_.size(); ++k) {
    const QPoint p = changes_[k].at;
    if (firstAt[at(p)] != static_cast<std::int32_t>(k) || elsewhere.isOpen(p.x(), p.y()))
      continue;
    // The owner showed there before. The lines coming onto the pixel, the topmost of them
    // above it, show now; a line leaving it that showed there leaves what lay below unknown.
    const std::int32_t owner = owners[p.y() * stride + p.x()];
    bool known = owner != GdiCanvas::ownerUnknown;
    int topmost = -1;
    std::int32_t onTop = GdiCanvas::ownerBackground;
    for (std::int32_t j = static_cast<std::int32_t>(k); j >= 0;
         j = nextAt_[static_cast<std::size_t>(j)]) {
      const Change &change = changes_[static_cast<std::size_t>(j)];
      const int position = lines_[static_cast<std::size_t>(change.line)].position;
      // The owner is no line that comes (it would not have shown there) nor one that leaves.
      if (position == owner || (!change.on && position > owner))
        known = false;
      if (change.on && position > onTop) {
        onTop = position;
        topmost = change.line;
      }
    }
    if (!known)
      drawn.push_back(p);
    else if (topmost >= 0 && onTop > owner) {
      coloured.push_back(p);
      colours[static_cast<std::size_t>(topmost)] = 1;
    }
    // Otherwise the owner shows there, before and after.
  }
  for (const Change &change : changes_)
    firstAt[at(change.at)] = -1;
  std::sort(drawn.begin(), drawn.end(), rowFirst);
  std::sort(coloured.begin(), coloured.end(), rowFirst);
  if (!coloured.empty()) {
    // The lines write their colour and owner onto those pixels alone, the topmost first: a line
    // crossing another's pixel there without a change lies below the owner, and so below the
    // line that now shows there.
    const QRegion colouredRegion = pixelRegion(coloured);
    changed += colouredRegion;
    scratch.set(colouredRegion, w, h);
    std::vector<std::size_t> order;
    for (std::size_t l = 0; l < lines_.size(); ++l)
      if (colours[l])
        order.push_back(l);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return lines_[a].position > lines_[b].position;
    });
    g.SetFillOnce(&scratch);
    for (std::size_t l : order) {
      g.SetOwner(lines_[l].position);
      drawWithContrast(c, *lines_[l].shape, g, w, h);
    }
    g.SetFillOnce(nullptr);
    if (g.FillOnceMissed())
      return false;
    // Pixels no line reached after all are drawn anew.
    if (scratch.anyOpen())
      anew += scratch.openRegion();
  }
  const QRegion drawnRegion = pixelRegion(drawn);
  changed += drawnRegion;
  anew += drawnRegion;
  return true;
}

} // namespace canvas
