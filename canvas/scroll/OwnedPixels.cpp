// Picking a region's pixels by their owners.
#include "canvas/scroll/OwnedPixels.h"

#include <QRect>
#include <algorithm>
#include <vector>

QRegion canvas::pixelsOwnedBy(const QRegion &region, const std::int32_t *owners,
                              std::ptrdiff_t stride, std::int32_t owner) {
  // A region's rectangles come in bands of equal rows, sorted by column within each: walked a
  // row at a time across its band, the runs found come sorted by rows and then columns, apart
  // from each other, as a region keeps its rectangles.
  std::vector<QRect> runs;
  const QRect *const first = region.begin(), *const last = region.end();
  // Rectangles sharing a top form one band; within it they also share a bottom, so the first one's
  // rows serve for all.
  for (const QRect *band = first; band != last;) {
    const QRect *end = band;
    while (end != last && end->top() == band->top())
      ++end;
    for (int y = band->top(); y <= band->bottom(); ++y) {
      const std::int32_t *row = owners + static_cast<std::ptrdiff_t>(y) * stride;
      for (const QRect *r = band; r != end; ++r)
        for (int x = r->left(); x <= r->right();) {
          if (row[x] != owner) {
            ++x;
            continue;
          }
          const int from = x;
          while (x <= r->right() && row[x] == owner)
            ++x;
          // For example, owners 5, 5, 7 at x = 3 to 5, picking 5, give the run QRect(3, y, 2, 1).
          runs.emplace_back(from, y, x - from, 1);
        }
    }
    band = end;
  }
  QRegion picked;
  if (!runs.empty())
    picked.setRects(runs.data(), static_cast<int>(runs.size()));
  return picked;
}

QRegion canvas::boxesOwnedBy(const QRegion &region, const std::int32_t *owners,
                             std::ptrdiff_t stride, std::int32_t owner) {
  std::vector<QRect> boxes;
  for (const QRect &r : region) {
    // The box starts inverted (x0 past the right edge, x1 before the left), so x0 <= x1 holds only
    // once a pixel of `owner` was found.
    int x0 = r.right() + 1, x1 = r.left() - 1, y0 = r.bottom() + 1, y1 = r.top() - 1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const std::int32_t *row = owners + static_cast<std::ptrdiff_t>(y) * stride;
      for (int x = r.left(); x <= r.right(); ++x)
        if (row[x] == owner) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          // Rows go down in order, so the last row found is the box's bottom.
          y1 = y;
        }
    }
    if (x0 <= x1)
      boxes.emplace_back(QPoint(x0, y0), QPoint(x1, y1));
  }
  QRegion picked;
  // Boxes from different rectangles may overlap and break the region's order, so they are joined
  // one by one instead of by setRects.
  for (const QRect &b : boxes)
    picked += b;
  return picked;
}

QRegion canvas::rectsHolding(const QRegion &region, const std::int32_t *owners,
                             std::ptrdiff_t stride, std::int32_t owner) {
  std::vector<QRect> held;
  for (const QRect &r : region) {
    bool found = false;
    for (int y = r.top(); y <= r.bottom() && !found; ++y) {
      const std::int32_t *row = owners + static_cast<std::ptrdiff_t>(y) * stride;
      // The search stops at the first row holding `owner`; a rectangle is kept whole, never cut.
      found = std::find(row + r.left(), row + r.right() + 1, owner) != row + r.right() + 1;
    }
    if (found)
      held.push_back(r);
  }
  QRegion picked;
  // The rectangles come from the region unchanged, already in its order and apart, so setRects
  // takes them directly.
  if (!held.empty())
    picked.setRects(held.data(), static_cast<int>(held.size()));
  return picked;
}
