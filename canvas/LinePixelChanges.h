// Where a one-pixel line's picture changes when the view moves by whole pixels but an end's
// pixel number does not follow (truncation toward zero keeps a number between -1 and 1 at 0):
// the pixels of its old picture, moved, and of its new one that the other lacks. A line across
// the whole view changes that way along its length, yet only in those pixels.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <functional>
#include <span>
#include <vector>

namespace canvas {

class LinePixelChanges {
public:
  // Whether the picture keeps its colour at a pixel that only `line` changed: one its new
  // picture has and its old one lacks (`arriving`), or the other way round.
  using Keeps = std::function<bool(QPoint pixel, int line, bool arriving)>;

  // Notes the pixels within the client where the one-pixel polyline through `was`, moved by
  // (kx, ky), and the one through `now` differ. A shape not drawn in a view has no points there.
  // `line` names the shape to `keeps` below.
  void add(std::span<const QPoint> was, std::span<const QPoint> now, int kx, int ky,
           const QRect &client, int line = -1);
  bool empty() const { return changes_.empty(); }
  // The pixels noted, as a region, less those that one line alone changed where `keeps` (when
  // given) tells that the picture keeps its colour.
  QRegion region(const Keeps &keeps = {});

private:
  struct Change {
    QPoint at;
    int line;
    bool arriving;
  };
  void lay(std::span<const QPoint> points, QPoint shift, const QRect &client,
           std::vector<QPoint> &out);
  std::vector<Change> changes_;
  std::vector<QPoint> was_, now_;
};

} // namespace canvas
