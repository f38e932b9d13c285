// The changed pixels of lines that a pan does not carry along whole.
#include "canvas/LinePixelChanges.h"

#include "platform/LineSteps.h"

#include <algorithm>

namespace canvas {

namespace {

bool rowFirst(const QPoint &p, const QPoint &q) {
  return p.y() < q.y() || (p.y() == q.y() && p.x() < q.x());
}

} // namespace

void LinePixelChanges::lay(std::span<const QPoint> points, QPoint shift, const QRect &client,
                           std::vector<QPoint> &out) {
  out.clear();
  // Pixels are laid in whole numbers, so a line between moved points lays the pixels moved.
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    platform::LineSteps(points[i] + shift, points[i + 1] + shift)
        .eachWithin(client, [&](long long x, long long y) {
          out.emplace_back(static_cast<int>(x), static_cast<int>(y));
        });
  std::sort(out.begin(), out.end(), rowFirst);
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void LinePixelChanges::add(std::span<const QPoint> was, std::span<const QPoint> now, int kx, int ky,
                           const QRect &client, int line) {
  lay(was, QPoint(kx, ky), client, was_);
  lay(now, QPoint(0, 0), client, now_);
  // The pixels of one picture that the other lacks, both lists in row order.
  auto a = was_.begin(), b = now_.begin();
  while (a != was_.end() || b != now_.end()) {
    if (b == now_.end() || (a != was_.end() && rowFirst(*a, *b)))
      changes_.push_back(Change{*a++, line, false});
    else if (a == was_.end() || rowFirst(*b, *a))
      changes_.push_back(Change{*b++, line, true});
    else
      ++a, ++b;
  }
}

QRegion LinePixelChanges::region(const Keeps &keeps) {
  std::sort(changes_.begin(), changes_.end(),
            [](const Change &p, const Change &q) { return rowFirst(p.at, q.at); });
  // A pixel that two lines changed is drawn anew whatever it shows: each line's judgement
  // takes the other shapes there as they were.
  std::vector<QPoint> pixels;
  pixels.reserve(changes_.size());
  for (std::size_t i = 0; i < changes_.size();) {
    std::size_t j = i + 1;
    while (j < changes_.size() && changes_[j].at == changes_[i].at)
      ++j;
    const Change &c = changes_[i];
    if (j - i > 1 || !keeps || !keeps(c.at, c.line, c.arriving))
      pixels.push_back(c.at);
    i = j;
  }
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

} // namespace canvas
