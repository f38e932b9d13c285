// Liang-Barsky clipping of a straight piece.
#include "canvas/model/SegmentClip.h"

#include <algorithm>
#include <cmath>

bool canvas::clipPiece(double ax, double ay, double bx, double by, double x0, double y0, double x1,
                       double y1, double &t0, double &t1) {
  t0 = 0.0;
  t1 = 1.0;
  const double dx = bx - ax, dy = by - ay;
  // Each call narrows [t0, t1] by one edge written as q*t <= r. With q < 0 the division flips the
  // inequality, so r/q raises t0; with q > 0 it lowers t1. q == 0 is a piece parallel to that
  // edge, kept only if r >= 0.
  const auto cut = [&](double q, double r) { // q t <= r
    if (q == 0.0)
      return r >= 0.0;
    const double t = r / q;
    if (q < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    return t0 <= t1;
  };
  // Example: a=(-5,0), b=(5,0), box [0,10]x[-1,1]. The first cut sets t0 to 0.5, the second gives
  // 1.5 and leaves t1 at 1, and the parallel y edges pass.
  return cut(-dx, ax - x0) && cut(dx, x1 - ax) && cut(-dy, ay - y0) && cut(dy, y1 - ay);
}

void canvas::addBoxesAlong(std::vector<QRect> &boxes, QPointF a, QPointF b, double pad,
                           const QRect &client) {
  const double x0 = client.left() - pad, x1 = client.right() + 1 + pad;
  const double y0 = client.top() - pad, y1 = client.bottom() + 1 + pad;
  double t0 = 0.0, t1 = 1.0;
  if (!clipPiece(a.x(), a.y(), b.x(), b.y(), x0, y0, x1, y1, t0, t1))
    return;
  const QPointF from = a + (b - a) * t0, to = a + (b - a) * t1;
  const double along = std::max(std::fabs(to.x() - from.x()), std::fabs(to.y() - from.y()));
  // Pieces are at least 16 pixels or twice the pad long. 100 pixels with pad 4 gives
  // ceil(100/16)=7 pieces, and a piece clipped to a single point still gives one.
  const int pieces = std::max(1, static_cast<int>(std::ceil(along / std::max(16.0, 2 * pad))));
  for (int k = 0; k < pieces; ++k) {
    const QPointF u = from + (to - from) * (static_cast<double>(k) / pieces);
    const QPointF v = from + (to - from) * (static_cast<double>(k + 1) / pieces);
    const QRect r(QPoint(static_cast<int>(std::floor(std::min(u.x(), v.x()) - pad)),
                         static_cast<int>(std::floor(std::min(u.y(), v.y()) - pad))),
                  QPoint(static_cast<int>(std::ceil(std::max(u.x(), v.x()) + pad)),
                         static_cast<int>(std::ceil(std::max(u.y(), v.y()) + pad))));
    if (const QRect in = r.intersected(client); !in.isEmpty())
      boxes.push_back(in);
  }
}
