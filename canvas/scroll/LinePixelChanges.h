// Where a one-pixel line's picture changes when the view moves by whole pixels but an end's
// pixel number does not follow (truncation toward zero keeps a number between -1 and 1 at 0):
// the pixels of its old picture, moved, and of its new one that the other lacks. A line across
// the whole view changes that way along its length, yet only in those pixels.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <span>
#include <vector>

namespace canvas {

// The pixels of the one-pixel polyline through the points moved by `shift`, within the client,
// sorted by rows and then columns, each once.
void layPolyline(std::span<const QPoint> points, QPoint shift, const QRect &client,
                 std::vector<QPoint> &out);
// The pixels (sorted as layPolyline sorts them, each once) as a region.
QRegion pixelRegion(const std::vector<QPoint> &pixels);
// Whether p comes before q, rows first.
inline bool rowFirst(const QPoint &p, const QPoint &q) {
  return p.y() < q.y() || (p.y() == q.y() && p.x() < q.x());
}

class LinePixelChanges {
public:
  // Notes the pixels within the client where the one-pixel polyline through `was`, moved by
  // (kx, ky), and the one through `now` differ. A shape not drawn in a view has no points there.
  void add(std::span<const QPoint> was, std::span<const QPoint> now, int kx, int ky,
           const QRect &client);
  bool empty() const { return pixels_.empty(); }
  // The pixels noted, as a region.
  QRegion region();

private:
  std::vector<QPoint> pixels_, was_, now_;
};

} // namespace canvas
