// The changed pixels of lines that a pan does not carry along whole.
#include "canvas/scroll/LinePixelChanges.h"

#include "platform/LineSteps.h"

#include <algorithm>
#include <iterator>

namespace canvas {

void layPolyline(std::span<const QPoint> points, QPoint shift, const QRect &client,
                 std::vector<QPoint> &out) {
  out.clear();
  // Pixels are laid in whole numbers, so a line between moved points lays the pixels moved.
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    platform::LineSteps(points[i] + shift, points[i + 1] + shift)
        .eachWithin(client, [&](long long x, long long y) {
          out.emplace_back(static_cast<int>(x), static_cast<int>(y));
        });
  // A straight piece lays its pixels row after row, each row's one way: turned round where it
  // runs up or left, it is in order without a sort.
  if (!std::is_sorted(out.begin(), out.end(), rowFirst)) {
    if (out.size() > 1 && out.front().y() > out.back().y())
      std::reverse(out.begin(), out.end());
    for (auto row = out.begin(); row != out.end();) {
      const auto end =
          std::find_if(row, out.end(), [&](const QPoint &p) { return p.y() != row->y(); });
      if (end - row > 1 && row->x() > (end - 1)->x())
        std::reverse(row, end);
      row = end;
    }
    if (!std::is_sorted(out.begin(), out.end(), rowFirst))
      std::sort(out.begin(), out.end(), rowFirst);
  }
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

QRegion pixelRegion(const std::vector<QPoint> &pixels) {
  // Runs along each row: one row high, sorted by rows and then columns, apart from each other,
  // as a region's rectangles are kept.
  std::vector<QRect> runs;
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t j = i + 1;
    while (j < pixels.size() && pixels[j].y() == pixels[i].y() &&
           pixels[j].x() == pixels[j - 1].x() + 1)
      ++j;
    runs.emplace_back(pixels[i].x(), pixels[i].y(), static_cast<int>(j - i), 1);
    i = j;
  }
  QRegion r;
  if (!runs.empty())
    r.setRects(runs.data(), static_cast<int>(runs.size()));
  return r;
}

void LinePixelChanges::add(std::span<const QPoint> was, std::span<const QPoint> now, int kx, int ky,
                           const QRect &client) {
  layPolyline(was, QPoint(kx, ky), client, was_);
  layPolyline(now, QPoint(0, 0), client, now_);
  std::set_symmetric_difference(was_.begin(), was_.end(), now_.begin(), now_.end(),
                                std::back_inserter(pixels_), rowFirst);
}

QRegion LinePixelChanges::region() {
  std::sort(pixels_.begin(), pixels_.end(), rowFirst);
  pixels_.erase(std::unique(pixels_.begin(), pixels_.end()), pixels_.end());
  return pixelRegion(pixels_);
}

} // namespace canvas
