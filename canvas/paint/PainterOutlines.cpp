// Where the painter's own one-pixel outlines of curves and polygons may lie.
#include "canvas/paint/PainterOutlines.h"

#include "canvas/model/SegmentClip.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <numbers>

using canvas::clampToPixel;
using canvas::ViewMapping;

namespace {

// A stroked pixel lies within a pixel of the path the painter strokes, and the path within half a
// pixel of the corners it is given.
constexpr double nearPath = 3.0;

// A pixel number kept where the sizes of boxes around it stay within an int.
int boxCoordinate(long long v) { return static_cast<int>(std::clamp(v, -(1LL << 29), 1LL << 29)); }

// The pixel box a point larger than 4 pixels draws its circle in, or an empty one.
QRect pointBox(const TQPoint &p, const ViewMapping &m) {
  const long long size = p.PixelSize;
  const long long mm = size + std::clamp(p.PenWidth, -(1 << 24), 1 << 24);
  if (mm <= 4)
    return QRect();
  const long long x = m.toX(p.X), y = m.toY(p.Y);
  return QRect(QPoint(boxCoordinate(x - mm), boxCoordinate(y - mm)),
               QPoint(boxCoordinate(x + mm), boxCoordinate(y + mm)));
}

// The pixel box the shape's curve or rounded rectangle is drawn in (right and bottom beyond it).
QRect boxOf(const TQShape &s, const ViewMapping &m) {
  if (const auto *c = dynamic_cast<const TQCircle *>(&s)) {
    const long long x = m.toX(c->X), y = m.toY(c->Y);
    const long long rx = m.lengthX(c->Radius), ry = m.lengthY(c->Radius);
    return QRect(
        QPoint(boxCoordinate(std::min(x - rx, x + rx)), boxCoordinate(std::min(y - ry, y + ry))),
        QPoint(boxCoordinate(std::max(x - rx, x + rx)), boxCoordinate(std::max(y - ry, y + ry))));
  }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (const auto *e = dynamic_cast<const TQEllipse *>(&s)) {
    x1 = e->X1, y1 = e->Y1, x2 = e->X2, y2 = e->Y2;
  } else if (const auto *r = dynamic_cast<const TQRectangle *>(&s)) {
    x1 = r->X1, y1 = r->Y1, x2 = r->X2, y2 = r->Y2;
  } else if (const auto *p = dynamic_cast<const TQPoint *>(&s)) {
    return pointBox(*p, m);
  }
  const int ax = m.toX(x1), ay = m.toY(y1), bx = m.toX(x2), by = m.toY(y2);
  return QRect(QPoint(std::min(ax, bx), std::min(ay, by)),
               QPoint(std::max(ax, bx), std::max(ay, by)));
}

bool closedPolygon(const TQShape &s) {
  const auto *p = dynamic_cast<const TQPolyline *>(&s);
  return p && p->Closed && p->Points.size() > 2 && !canvas::curvedPolylineKind(s.ShapeType);
}

} // namespace

bool canvas::strokedByPainter(const TQShape &s) {
  if (s.ShapeType == canvas::ShapeKind::Point) {
    const auto *p = dynamic_cast<const TQPoint *>(&s);
    return p && !pointBox(*p, ViewMapping(0, 1, 1, 0, 1, 1)).isEmpty();
  }
  const long long pen = static_cast<long long>(s.PenWidth) + (s.Selected ? 2 : 0);
  if (pen > 1)
    return false; // wide pens are filled outlines, laid alike wherever the edge cuts them
  if (dynamic_cast<const TQCircle *>(&s) || dynamic_cast<const TQEllipse *>(&s))
    return true;
  if (const auto *r = dynamic_cast<const TQRectangle *>(&s))
    return r->Rounded;
  return closedPolygon(s);
}

bool canvas::cutByClientEdge(const TQShape &s, const ViewMapping &m, int w, int h) {
  QRect box;
  if (const auto *p = dynamic_cast<const TQPolyline *>(&s)) {
    for (const TPointF &q : p->Points)
      box |= QRect(m.toX(q.X), m.toY(q.Y), 1, 1);
  } else {
    box = boxOf(s, m);
  }
  return box.left() < 0 || box.top() < 0 || box.right() >= w || box.bottom() >= h;
}

void canvas::addPainterOutline(std::vector<QRect> &d, const TQShape &s, const ViewMapping &m,
                               const QRect &client) {
  const auto at = [&](double x, double y) { return QPointF(m.toX(x), m.toY(y)); };
  if (closedPolygon(s)) {
    const auto &points = static_cast<const TQPolyline &>(s).Points;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const TPointF &a = points[i], &b = points[(i + 1) % points.size()];
      canvas::addBoxesAlong(d, at(a.X, a.Y), at(b.X, b.Y), nearPath, client);
    }
    return;
  }
  const QRect box = boxOf(s, m);
  if (box.isEmpty())
    return;
  const double l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
  const auto *rect = dynamic_cast<const TQRectangle *>(&s);
  if (box.width() <= 64 && box.height() <= 64) {
    d.push_back(box.adjusted(-2, -2, 2, 2).intersected(client));
  } else if (rect) {
    // The corners' arcs run inside the box by at most a third of their radius.
    const double corner = clampToPixel(rect->CornerRadius * std::min(m.scaleY, m.scaleX));
    const double pad = nearPath + std::min(std::fabs(corner), std::max(r - l, b - t)) / 3.0;
    canvas::addBoxesAlong(d, {l, t}, {r, t}, pad, client);
    canvas::addBoxesAlong(d, {r, t}, {r, b}, pad, client);
    canvas::addBoxesAlong(d, {r, b}, {l, b}, pad, client);
    canvas::addBoxesAlong(d, {l, b}, {l, t}, pad, client);
  } else {
    // An ellipse, as a polygon of pieces that stay within `sag` of it.
    const double cx = (l + r) / 2 + 0.5, cy = (t + b) / 2 + 0.5;
    const double rx = (r - l) / 2, ry = (b - t) / 2, most = std::max(rx, ry);
    const int pieces = std::clamp(
        static_cast<int>(std::ceil(std::numbers::pi / std::acos(std::max(0.0, 1.0 - 0.5 / most)))),
        8, 4096);
    const double sag = most * (1.0 - std::cos(std::numbers::pi / pieces));
    QPointF prev(cx + rx, cy);
    for (int k = 1; k <= pieces; ++k) {
      const double a = 2 * std::numbers::pi * k / pieces;
      const QPointF next(cx + rx * std::cos(a), cy + ry * std::sin(a));
      canvas::addBoxesAlong(d, prev, next, nearPath + sag, client);
      prev = next;
    }
  }
  if (!d.empty() && d.back().isEmpty())
    d.pop_back();
}
