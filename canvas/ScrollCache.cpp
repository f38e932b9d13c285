// The scroll cache: a view moved by whole pixels keeps the back buffer and its images, moved by
// those pixels, and draws only what the move uncovered or changed.
#include "canvas/LinePixelChanges.h"
#include "canvas/OwnedLineChanges.h"
#include "canvas/OwnedPixels.h"
#include "canvas/PaintCache.h"
#include "canvas/PaintPasses.h"
#include "canvas/PaintSupport.h"
#include "canvas/PainterOutlines.h"
#include "canvas/PanThinning.h"
#include "canvas/SegmentClip.h"
#include "canvas/TarvikCanvas.h"
#include "canvas/TopDownPass.h"
#include "canvas/WorldView.h"

#include <QPointF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

using namespace canvas;
using platform::GdiCanvas;

namespace {

// Whether `to` shows the world of `from` moved by whole pixels: the same client and scales, the
// edges moved so that what lay at pixel p of `from` lies at p + (kx, ky) in `to`, by less than
// the client's size.
bool wholePixelShift(const canvas::ViewFrame &from, const canvas::ViewFrame &to, int &kx, int &ky) {
  if (from.width != to.width || from.height != to.height || from.width <= 0 || from.height <= 0)
    return false;
  const double ww0 = from.right - from.left, wh0 = from.top - from.bottom;
  const double ww = to.right - to.left, wh = to.top - to.bottom;
  if (!(ww0 > 0.0) || !(wh0 > 0.0) || !std::isfinite(ww0) || !std::isfinite(wh0))
    return false;
  // Edges moved by the same amount keep their span but for the rounding of the sums.
  if (!(std::fabs(ww - ww0) <= ww0 * 1e-12) || !(std::fabs(wh - wh0) <= wh0 * 1e-12))
    return false;
  const double fx = (from.left - to.left) * (from.width / ww0);
  const double fy = (to.top - from.top) * (from.height / wh0);
  if (!(std::fabs(fx) < from.width) || !(std::fabs(fy) < from.height))
    return false;
  const double rx = std::round(fx), ry = std::round(fy);
  if (std::fabs(fx - rx) > 1e-6 || std::fabs(fy - ry) > 1e-6)
    return false;
  kx = static_cast<int>(rx);
  ky = static_cast<int>(ry);
  return true;
}

// Whether thinning's anchors, placed by the horizontal scale in both directions, move by the
// pan's own pixels: along y they do not when the view's pixels are not square.
bool anchorsMoveWithPan(const canvas::ViewFrame &from, const canvas::ViewFrame &to, int kx,
                        int ky) {
  const AnchorMapping a(to);
  const double ax = (from.left - to.left) / a.wpp, ay = (to.top - from.top) / a.wpp;
  return std::fabs(ax - kx) <= 1e-6 && std::fabs(ay - ky) <= 1e-6;
}

// The pixels within `pad` of a straight piece between two pixels, as rectangles along it a few
// pixels long, within the client: a line across the view whose pixels shift by one damages a
// strip along itself, not the box around it. The piece is first cut to the client widened by
// the pad.
void addStrip(std::vector<QRect> &d, QPointF a, QPointF b, long long pad, const QRect &client) {
  const double p = static_cast<double>(pad) + 1.0;
  const double x0 = client.left() - p, x1 = client.right() + 1 + p;
  const double y0 = client.top() - p, y1 = client.bottom() + 1 + p;
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  if (!clipPiece(a.x(), a.y(), b.x(), b.y(), x0, y0, x1, y1, t0, t1))
    return;
  const QPointF from = a + QPointF(dx, dy) * t0, to = a + QPointF(dx, dy) * t1;
  // Each piece adds its box: pieces about as long as the strip is wide keep a slanted line's
  // boxes close to it, longer ones add a square of pixels far from it.
  const double pieceLength = std::max(16.0, 2.0 * p);
  const double along = std::max(std::fabs(to.x() - from.x()), std::fabs(to.y() - from.y()));
  const int pieces = std::max(1, static_cast<int>(std::ceil(along / pieceLength)));
  for (int k = 0; k < pieces; ++k) {
    const QPointF u = from + (to - from) * (static_cast<double>(k) / pieces);
    const QPointF v = from + (to - from) * (static_cast<double>(k + 1) / pieces);
    const QRect r(QPoint(static_cast<int>(std::floor(std::min(u.x(), v.x()) - p)),
                         static_cast<int>(std::floor(std::min(u.y(), v.y()) - p))),
                  QPoint(static_cast<int>(std::ceil(std::max(u.x(), v.x()) + p)),
                         static_cast<int>(std::ceil(std::max(u.y(), v.y()) + p))));
    d.push_back(r.intersected(client));
  }
}

// Adds where a shape that does not move with the view may change its pixels: a strip along
// each straight piece of an outline, or the box around the shape for anything that fills or
// curves.
void addChangedShape(std::vector<QRect> &d, const TQShape &s, const ViewMapping &m, long long pad,
                     const QRect &client) {
  const auto at = [&](double x, double y) { return QPointF(m.toX(x), m.toY(y)); };
  // A one-pixel pen lays its pixels within half a pixel of the path between the truncated
  // ends, which a pan moves by at most a pixel: its old and new pixels lie within two pixels of
  // the new path. A wider pen reaches as far as its own overhang.
  const long long along = !s.Selected && s.PenWidth <= 1 ? 2 : std::min(pad, overhangOf(s, m) + 2);
  if (const auto *l = dynamic_cast<const TQLine *>(&s)) {
    addStrip(d, at(l->X1, l->Y1), at(l->X2, l->Y2), along, client);
    return;
  }
  if (const auto *a = dynamic_cast<const TQArc *>(&s)) {
    addStrip(d, at(a->X1, a->Y1), at(a->X2, a->Y2), pad, client);
    addStrip(d, at(a->X2, a->Y2), at(a->X3, a->Y3), pad, client);
    return;
  }
  if (const auto *p = dynamic_cast<const TQPolyline *>(&s);
      p && !p->Closed && !curvedPolylineKind(s.ShapeType)) {
    for (std::size_t i = 0; i + 1 < p->Points.size(); ++i)
      addStrip(d, at(p->Points[i].X, p->Points[i].Y), at(p->Points[i + 1].X, p->Points[i + 1].Y),
               along, client);
    return;
  }
  const double x0 = (s.MinX - m.left) * m.scaleX, x1 = (s.MaxX - m.left) * m.scaleX;
  const double y0 = (m.top - s.MaxY) * m.scaleY, y1 = (m.top - s.MinY) * m.scaleY;
  const QRect reach(QPoint(static_cast<int>(std::floor(x0)) - static_cast<int>(pad),
                           static_cast<int>(std::floor(y0)) - static_cast<int>(pad)),
                    QPoint(static_cast<int>(std::ceil(x1)) + static_cast<int>(pad),
                           static_cast<int>(std::ceil(y1)) + static_cast<int>(pad)));
  d.push_back(reach.intersected(client));
}

// The points of a one-pixel line or open polyline drawn by straight pieces, in pixels of the
// mapping; false for any other shape.
bool thinPath(const TQShape &s, const ViewMapping &m, std::vector<QPoint> &points) {
  points.clear();
  if (!canvas::drawnAsThinPieces(s))
    return false;
  const auto at = [&](double x, double y) { return QPoint(m.toX(x), m.toY(y)); };
  if (const auto *l = dynamic_cast<const TQLine *>(&s)) {
    points = {at(l->X1, l->Y1), at(l->X2, l->Y2)};
    return true;
  }
  for (const TPointF &q : static_cast<const TQPolyline &>(s).Points)
    points.push_back(at(q.X, q.Y));
  return true;
}

// A one-pixel line or open polyline is drawn anew only where its pixels, as drawn for the view
// before moved by the pan and for the view now, differ: along it, a pixel or two a row, for a
// line whose end's pixel number did not follow the pan. A shape not drawn in one of the views
// has no pixels there. False for any other shape.
bool addPathChange(LinePixelChanges &lines, const TQShape &s, bool before, bool after,
                   const ViewMapping &from, const ViewMapping &to, int kx, int ky,
                   const QRect &client) {
  static thread_local std::vector<QPoint> was, now;
  if (!thinPath(s, from, was) || !thinPath(s, to, now))
    return false;
  if (!before)
    was.clear();
  if (!after)
    now.clear();
  lines.add(was, now, kx, ky, client);
  return true;
}

// As addPathChange for a line drawn in both views, noted to be settled from the owners of the
// kept image's pixels.
bool addOwnedPathChange(OwnedLineChanges &lines, int position, TQShape &s, const ViewMapping &from,
                        const ViewMapping &to, int kx, int ky, const QRect &client) {
  static thread_local std::vector<QPoint> was, now;
  if (!thinPath(s, from, was) || !thinPath(s, to, now))
    return false;
  lines.add(position, &s, was, now, kx, ky, client);
  return true;
}

} // namespace

void TTarvikCanvas::noteViewPan() {
  PaintCache &pc = *paintCache_;
  const std::uint64_t marks = BackBufferDirty.settings();
  // The pan's own marking must be the only one since the last paint or the pan before.
  const bool onlyPans =
      pc.recorded && (marks == pc.cleanMarks + 1 || (pc.panOnly && marks == pc.panMarks + 1));
  pc.panMarks = marks;
  int kx = 0, ky = 0;
  const canvas::ViewFrame now = canvas::currentViewFrame(*this);
  if (!onlyPans || !wholePixelShift(pc.frame, now, kx, ky)) {
    pc.panOnly = false;
    return;
  }
  // What was noted in pixels since follows the drawing across the client.
  const QRect client(0, 0, std::max(width(), 1), std::max(height(), 1));
  for (QRect &r : pc.damage)
    r = shifted(r, kx, ky).intersected(client);
  std::erase_if(pc.damage, [](const QRect &r) { return r.isEmpty(); });
  if (pc.lastPointX != -9999 || pc.lastPointY != -9999) {
    pc.lastPointX += kx;
    pc.lastPointY += ky;
  }
  for (DrawnText &t : pc.texts)
    t.reach = shifted(t.reach, kx, ky);
  pc.textIndex.forget();
  pc.shiftX += kx;
  pc.shiftY += ky;
  pc.frame = now;
  pc.panOnly = true;
}

bool TTarvikCanvas::scrollCache(QRegion &damage) {
  PaintCache &pc = *paintCache_;
  const canvas::ViewFrame from = pc.settings.view;
  const canvas::ViewFrame to = canvas::currentViewFrame(*this);
  int kx = 0, ky = 0;
  if (!wholePixelShift(from, to, kx, ky) || kx != pc.shiftX || ky != pc.shiftY || !(to == pc.frame))
    return false;
  // What a host draws below the shapes is its own: nothing here knows which of it crosses an
  // edge, so a view it draws into is drawn whole.
  if (pc.capReached || pc.unmovable || pc.overhang > maxPartialOverhang ||
      BackBuffer.depth() != 32 || !canvas::finiteView(*this) || (GridVisible && GridMode == 1) ||
      OnDrawBelowShapes)
    return false;
  // A point is kept or left out by its anchor's distance from the last point drawn. Anchors
  // moved by a fraction of a pixel change those distances by a pixel here and there, so any
  // point in the view may be decided anew: every point is then walked again.
  const bool anchorsMove = anchorsMoveWithPan(from, to, kx, ky);
  const int w = to.width, h = to.height;
  const canvas::ViewMapping mFrom(from.left, from.right, from.top, from.bottom, w, h);
  const canvas::ViewMapping mTo(to.left, to.right, to.top, to.bottom, w, h);
  const long long pad = pc.overhang + 2;
  const QRect client(0, 0, w, h);
  QRegion d;
  // Strips along shapes drawn anew, joined into d at once: a region grown a rectangle at a time
  // costs the square of their number.
  std::vector<QRect> strips;
  LinePixelChanges changedLines;
  // Shapes on top of the kept image below the topmost shapes change the back buffer alone: what
  // they change is noted apart, and the image is not drawn anew there.
  std::vector<QRect> topStrips;
  LinePixelChanges topLines;
  const auto onTop = [&](int i) { return pc.baseValid && i >= pc.baseCount; };
  // A line below the topmost shapes, drawn in both views, whose pixels change in place is
  // settled on the kept image from the owners of its pixels, when the image has them: only what
  // they cannot tell is drawn there anew. (The back buffer takes every pixel that changes.)
  OwnedLineChanges ownedLines;
  const bool settles = pc.baseValid && pc.ownersValid && pc.owners.size() == BackBuffer.size() &&
                       pc.base.size() == BackBuffer.size();
  const double halfPixel = (to.right - to.left) / std::max(to.width, 1) * 0.5;
  const auto addStayingLine = [&](int i, TQShape &s) {
    const bool drawn = s.ShapeType == ShapeKind::Rectangle ||
                       !(s.MaxX - s.MinX < halfPixel && s.MaxY - s.MinY < halfPixel);
    if (settles && drawn && i < pc.baseCount &&
        addOwnedPathChange(ownedLines, i, s, mFrom, mTo, kx, ky, client))
      return true;
    return addPathChange(onTop(i) ? topLines : changedLines, s, true, true, mFrom, mTo, kx, ky,
                         client);
  };

  // Shapes near the edges that moved, looked up in bands along them as wide as a shape may
  // reach past its bounds. A shape coming into the view or leaving it puts or leaves pixels
  // within its own reach of its bounds by the edge, but points and texts also change what
  // others show: thinning decides each point by the last one drawn, and texts lie over
  // everything in their order. Those are noted here and settled further down. A shape across the
  // left or top edge has coordinates below 0 in one view, which truncation moves by a pixel: it
  // is drawn anew wherever it reaches, a line along itself. A shape arriving must reach no
  // farther than any drawn (the look-ups of what lies near the damage go that far), its picture
  // able to move with the view. Every other shape's pixels move with the view.
  const LayerFlags layers(Layers, NextLayerIndex);
  const bool xMoved = from.left != to.left || from.right != to.right;
  const bool yMoved = from.top != to.top || from.bottom != to.bottom;
  const double padX = static_cast<double>(pad + 1) / mTo.scaleX;
  const double padY = static_cast<double>(pad + 1) / mTo.scaleY;
  const double xLo = std::min(from.left, to.left) - padX,
               xHi = std::max(from.right, to.right) + padX;
  const double yLo = std::min(from.bottom, to.bottom) - padY,
               yHi = std::max(from.top, to.top) + padY;
  struct Band {
    WorldRect r;
    bool across; // shapes meeting it may reach below pixel 0
  };
  std::vector<Band> bands;
  if (xMoved) {
    bands.push_back(
        {{std::min(from.left, to.left) - padX, yLo, std::max(from.left, to.left) + padX, yHi},
         true});
    bands.push_back(
        {{std::min(from.right, to.right) - padX, yLo, std::max(from.right, to.right) + padX, yHi},
         false});
  }
  if (yMoved) {
    bands.push_back(
        {{xLo, std::min(from.top, to.top) - padY, xHi, std::max(from.top, to.top) + padY}, true});
    bands.push_back({{xLo, std::min(from.bottom, to.bottom) - padY, xHi,
                      std::max(from.bottom, to.bottom) + padY},
                     false});
  }
  // Texts are drawn only by the navigation variant's texts pass or the editor's when it is not
  // interacting; the editor's texts give way to each other across the whole view, which only a
  // full redraw decides.
  const bool textsDrawn = NavigationVariant || !FInteracting;
  std::vector<int> pointEdits;
  // Shapes whose outline the painter strokes that a client edge cuts in either view: the cut
  // lays a pixel or two of the outline otherwise, found by drawing them in both views.
  std::vector<TQShape *> cutBelow, cutOnTop;
  const AnchorMapping anchorFrom(from), anchorTo(to);
  std::vector<std::pair<int, TQText *>> textsIn;
  std::unordered_set<std::int32_t> textsOut;
  long long coming = 0, arriving = 0;
  std::vector<int> going;
  const double halfBefore = (from.right - from.left) / std::max(from.width, 1) * 0.5;
  // Walking more shapes than half of what a full redraw draws costs about as much as one.
  long long walked = 0;
  const long long mostWalked = pc.drawn / 2 + 1024;
  // A line that neither comes nor goes moves with the view unless an end's pixel number crosses
  // the first column or row, or lies too far out to be moved: the others are left out of the
  // look-ups unread, which spares most of the long lines crossing a band.
  struct BandLook {
    const ViewFrame &from, &to;
    const ViewMapping &m;
    int kx, ky;
    bool across;
  } look{from, to, mTo, kx, ky, false};
  const BoundsFilter linesThatMayChange{
      [](const void *context, double x0, double y0, double x1, double y1, int kind) {
        if (kind == BoundsFilter::anyShape)
          return true;
        const auto &b = *static_cast<const BandLook *>(context);
        const double off = 2 * singleRounding(x0, y0, x1, y1);
        if (!(off < 1e300))
          return true;
        const auto between = [&](double v, double p, double q) {
          return v >= std::min(p, q) - off && v <= std::max(p, q) + off;
        };
        if (between(x1, b.from.left, b.to.left) || between(x0, b.from.right, b.to.right) ||
            between(y1, b.from.bottom, b.to.bottom) || between(y0, b.from.top, b.to.top))
          return true;
        if (!b.across)
          return false;
        const double slackX = std::abs(b.kx) + 2 + off * b.m.scaleX;
        const double slackY = std::abs(b.ky) + 2 + off * b.m.scaleY;
        // Near the first column or row, far out, or not a number.
        const auto mayNotMove = [](double p, double slack) {
          return !(std::fabs(p) >= slack && std::fabs(p) < (1 << 19));
        };
        return mayNotMove((x0 - b.m.left) * b.m.scaleX, slackX) ||
               mayNotMove((x1 - b.m.left) * b.m.scaleX, slackX) ||
               mayNotMove((b.m.top - y0) * b.m.scaleY, slackY) ||
               mayNotMove((b.m.top - y1) * b.m.scaleY, slackY);
      },
      &look};
  for (const Band &band : bands) {
    look.across = band.across;
    if (!ShapePositionsNear(band.r.minX, band.r.minY, band.r.maxX, band.r.maxY, pc.nearby,
                            linesThatMayChange,
                            static_cast<std::size_t>(std::max(mostWalked - walked, 0LL))))
      return false;
    walked += static_cast<long long>(pc.nearby.size());
    if (walked > mostWalked)
      return false;
    for (std::size_t k = 0; k < pc.nearby.size(); ++k) {
      prefetchListed(*this, pc.nearby, k);
      const int i = pc.nearby[k];
      if (i < 0 || i >= Shapes.size())
        continue;
      TQShape *s = Shapes[i];
      if (!s->Visible || !layers.drawn(s->Layer))
        continue;
      std::vector<QRect> &shapeStrips = onTop(i) ? topStrips : strips;
      LinePixelChanges &lines = onTop(i) ? topLines : changedLines;
      const bool before = !missesFrame(from, *s), after = !missesFrame(to, *s);
      if (!before && !after)
        continue;
      const bool point = s->ShapeType == ShapeKind::Point && isPoint(*s);
      const bool placed = s->ShapeType == ShapeKind::Text || point;
      if (before != after) {
        ++coming;
        // What the view draws now: shapes that came in count, shapes drawn that left no
        // longer do (points and texts stay counted: whether they were drawn is not told here).
        if (after)
          ++arriving;
        else if (!placed && s->ShapeType != ShapeKind::Point &&
                 (s->ShapeType == ShapeKind::Rectangle ||
                  !(s->MaxX - s->MinX < halfBefore && s->MaxY - s->MinY < halfBefore)))
          going.push_back(i);
        if (point) {
          // A point of a larger size than any drawn reaches past the bands and the look-ups.
          if (overhangOf(*s, mTo) > pc.overhang || reachesPastNoted(pc, *s, mTo))
            return false;
          pointEdits.push_back(i);
        } else if (s->ShapeType == ShapeKind::Text && textsDrawn) {
          auto *text = dynamic_cast<TQText *>(s);
          if (!NavigationVariant || !text)
            return false;
          if (before)
            textsOut.insert(s->ShapeNumber);
          else if (std::none_of(textsIn.begin(), textsIn.end(),
                                [&](const auto &t) { return t.first == i; }))
            textsIn.emplace_back(i, text);
        } else if (s->ShapeType != ShapeKind::Text) {
          if (after && (overhangOf(*s, mTo) > pc.overhang || reachesPastNoted(pc, *s, mTo) ||
                        unmovable(*s, mTo)))
            return false;
          // Its pixels come or go: where they lie now, or where they lay, moved with the view;
          // a line's along itself, not over the box around it.
          const ViewMapping &m = after ? mTo : mFrom;
          if (addPathChange(lines, *s, before, after, mFrom, mTo, kx, ky, client))
            continue;
          const std::size_t first = shapeStrips.size();
          addChangedShape(shapeStrips, *s, m, reachOf(*s, m) + 2, client);
          if (!after)
            for (std::size_t k = first; k < shapeStrips.size(); ++k)
              shapeStrips[k] = shifted(shapeStrips[k], kx, ky).intersected(client);
        }
      }
      if (band.across && point && before == after) {
        const auto &p = *static_cast<const TQPoint *>(s);
        const Pixel o = anchorFrom(p.X, p.Y), q = anchorTo(p.X, p.Y);
        if (o.x + kx != q.x || o.y + ky != q.y || mFrom.toX(p.X) + kx != mTo.toX(p.X) ||
            mFrom.toY(p.Y) + ky != mTo.toY(p.Y))
          pointEdits.push_back(i);
      }
      // The painter strokes a curve's or a polygon's outline a little differently wherever the
      // client's edge cuts it: one cut in either view is drawn anew along its outline.
      if (before && after && strokedByPainter(*s) &&
          (cutByClientEdge(*s, mFrom, w, h) || cutByClientEdge(*s, mTo, w, h)))
        (onTop(i) ? cutOnTop : cutBelow).push_back(s);
      if (!band.across || placed)
        continue;
      const double x0 = (s->MinX - to.left) * mTo.scaleX, x1 = (s->MaxX - to.left) * mTo.scaleX;
      const double y0 = (to.top - s->MaxY) * mTo.scaleY, y1 = (to.top - s->MinY) * mTo.scaleY;
      constexpr double far = 1 << 20;
      if (!(std::fabs(x0) < far && std::fabs(x1) < far && std::fabs(y0) < far &&
            std::fabs(y1) < far))
        return false;
      // A shape whose pixel numbers all move by the pan's pixels is drawn as before, moved: the
      // move uncovers the rest of it. A curve's control points are truncated from sums of those
      // numbers, which may change sign at the first row or column: it is drawn anew.
      const bool curve = curvedPolylineKind(s->ShapeType);
      if (!curve && movesWithPicture(*s, from, to, kx, ky))
        continue;
      if (!addStayingLine(i, *s))
        addChangedShape(shapeStrips, *s, mTo, reachOf(*s, mTo) + 2, client);
    }
  }

  // Anywhere in the view, a shape with a pixel number within a hair of a whole pixel may land a
  // pixel off the pan, the view's edges being rounded: those noted as such are tested one by
  // one, and the few that did not follow the pan are drawn anew (points decided anew). The hair
  // must stay wider than the pans have drifted since the last full redraw.
  {
    const double ww0 = from.right - from.left, wh0 = from.top - from.bottom;
    const double fx = (from.left - to.left) * (w / ww0), fy = (to.top - from.top) * (h / wh0);
    const double scaleMoved =
        std::fabs(mTo.scaleX / mFrom.scaleX - 1.0) + std::fabs(mTo.scaleY / mFrom.scaleY - 1.0);
    const double largest = std::max(
        {std::fabs(from.left), std::fabs(from.right), std::fabs(from.top), std::fabs(from.bottom)});
    constexpr double reach = 1 << 21; // pixels: beyond, shapes are not scrolled at all
    const double rounding = 64 * std::numeric_limits<double>::epsilon() *
                            (largest * std::max(mTo.scaleX, mTo.scaleY) + reach);
    pc.drift += std::fabs(fx - kx) + std::fabs(fy - ky) + scaleMoved * reach + rounding;
    if (!(pc.drift < pixelEdgeTolerance / 4))
      return false;
  }
  for (auto it = pc.nearEdge.begin(); it != pc.nearEdge.end();) {
    const TQShape *s = it->first;
    // A shape the list holds at its last place is alive, and its number can be read.
    int i = it->second.position;
    if (i < 0 || i >= Shapes.size() || Shapes[i] != s || s->ShapeNumber != it->second.number)
      i = Shapes.indexOfNumber(it->second.number);
    if (i < 0 || Shapes[i] != s) {
      it = pc.nearEdge.erase(it); // gone: what it left was noted when it went
      continue;
    }
    it->second.position = i;
    ++it;
    if (!s->Visible || !layers.drawn(s->Layer) || missesFrame(from, *s) || missesFrame(to, *s))
      continue; // arriving or leaving: the bands take it
    if (movesWithPicture(*s, from, to, kx, ky))
      continue;
    if (s->ShapeType == ShapeKind::Point && isPoint(*s))
      pointEdits.push_back(i);
    else if (!addStayingLine(i, *Shapes[i]))
      addChangedShape(onTop(i) ? topStrips : strips, *s, mTo, reachOf(*s, mTo) + 2, client);
  }

  // A shape in two bands counts once.
  for (std::vector<TQShape *> *cut : {&cutBelow, &cutOnTop}) {
    std::sort(cut->begin(), cut->end());
    cut->erase(std::unique(cut->begin(), cut->end()), cut->end());
  }
  pc.cutOutlines.add(*this, cutBelow, from, to, kx, ky, strips);
  pc.cutOutlines.add(*this, cutOnTop, from, to, kx, ky, topStrips);
  d += canvas::unionOf(strips);
  if (!changedLines.empty())
    d += changedLines.region();
  // The lines settled from the owners change the back buffer only where they change the image
  // below the topmost shapes, which the settling tells; until then each may change every pixel
  // it notes.
  const long long mostSettled = ownedLines.count();
  QRegion settled;
  QRegion aboveBase = canvas::unionOf(topStrips);
  if (!topLines.empty())
    aboveBase += topLines.region();

  // Texts drawn stay where they were unless the move carried their anchor across an edge
  // beyond which texts are left out, or across the first pixel row or column (pixels are
  // truncated toward zero, so a coordinate moving from below 0 to above lands a pixel off):
  // those are drawn anew where they were and where they go. Texts that left the view are taken
  // off where they were. The editor's text boxes stand at the anchors' pixels by the horizontal
  // scale, which in a view whose pixels are not square move by other than the pan's pixels:
  // their choices hold while every anchor moves alike.
  std::optional<Pixel> boxShift;
  std::vector<DrawnText> texts;
  texts.reserve(pc.texts.size());
  for (std::size_t k = 0; k < pc.texts.size(); ++k) {
    // The texts lie scattered over the drawing: each, and its place in the list, is asked for a
    // few ahead (only a hint: an address no longer held is not read).
    if (k + prefetchAhead < pc.texts.size()) {
      const DrawnText &ahead = pc.texts[k + prefetchAhead];
      if (ahead.position >= 0 && ahead.position < Shapes.size())
        Shapes.prefetchSlot(ahead.position);
      if (ahead.text) {
        __builtin_prefetch(ahead.text);
        __builtin_prefetch(&ahead.text->X);
      }
    }
    const DrawnText &t = pc.texts[k];
    TQText *text = drawnText(*this, pc, t);
    if (!text)
      return false;
    // Its place now: shapes taken off below it moved it down.
    const int position = t.position >= 0 && t.position < Shapes.size() && Shapes[t.position] == text
                             ? t.position
                             : Shapes.indexOfNumber(t.number);
    if (position < 0)
      return false;
    if (textsOut.count(t.number)) {
      d += t.reach.intersected(client);
      continue;
    }
    const int ax = mFrom.toX(text->X), ay = mFrom.toY(text->Y);
    const int bx = mTo.toX(text->X), by = mTo.toY(text->Y);
    const auto left = [&](int x, int y) {
      return x < -500 || x > w + 500 || y < -100 || y > h + 100;
    };
    bool boxesMoveAlike = true;
    if (!NavigationVariant) {
      const Pixel p0 = anchorFrom(text->X, text->Y), p1 = anchorTo(text->X, text->Y);
      const Pixel moved{p1.x - p0.x, p1.y - p0.y};
      if (!boxShift)
        boxShift = moved;
      boxesMoveAlike = boxShift->x == moved.x && boxShift->y == moved.y;
    }
    if (bx != ax + kx || by != ay + ky || !boxesMoveAlike || left(ax, ay) != left(bx, by)) {
      if (!NavigationVariant)
        return false;
      d += t.reach.intersected(client);
      const QRect reach = reachNow(*this, *text, w, h);
      d += reach.intersected(client);
      texts.push_back(DrawnText{t.number, reach, text, position});
      continue;
    }
    texts.push_back(DrawnText{t.number, t.reach, text, position});
  }
  // Texts that came in take their place in the drawing order (the list keeps it).
  for (const auto &[i, text] : textsIn) {
    const QRect reach = reachNow(*this, *text, w, h);
    d += reach.intersected(client);
    std::size_t lo = 0, hi = texts.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (texts[mid].position < i)
        lo = mid + 1;
      else
        hi = mid;
    }
    texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(lo),
                 DrawnText{text->ShapeNumber, reach, text, i});
  }

  if (static_cast<long long>(pc.drawn) + coming + pc.reported >= maxDrawsPerPaint)
    return false;
  // The grid's lines and labels that change, kept apart from the rest: below the shapes, they
  // show only where the kept image shows the background.
  QRegion grid;
  if (GridVisible && GridMode == 0 && !canvas::gridScrollDamage(*this, from, to, kx, ky, grid))
    return false;
  grid &= QRegion(client);
  // What the move uncovers. Shapes that came or went put or left pixels by the edges, noted
  // above each where it reaches.
  d += QRegion(client) - QRegion(QRect(kx, ky, w, h));
  d &= QRegion(client);
  // A pan that must draw anew nearly all of the view costs more than drawing all of it once,
  // with the scroll's own work and the clip to the pieces on top. Judged on the damage as it
  // will be drawn: into the image below the topmost shapes as it is (the back buffer then takes
  // that image's pixels, which costs little); without that image, joined with the changes
  // noted since the last paint as the partial redraw joins them.
  if (pc.baseValid) {
    if ((pixelArea(d + grid + aboveBase) + mostSettled) * 8 > static_cast<long long>(w) * h * 7)
      return false;
  } else {
    QRegion drawn = d + grid + aboveBase;
    if (!ownedLines.empty())
      drawn += ownedLines.region();
    for (const QRect &r : pc.damage)
      drawn += r;
    if (canvas::drawsMostOfView(drawn, w, h))
      return false;
  }
  // Last of the tests that may still give up: what follows changes the recorded facts.
  std::sort(pointEdits.begin(), pointEdits.end());
  pointEdits.erase(std::unique(pointEdits.begin(), pointEdits.end()), pointEdits.end());
  if (anchorsMove) {
    if (!rethinPoints(*this, pc, from, to, kx, ky, pointEdits, pad, d))
      return false;
    keepListedPoints(*this, pc, to, pointEdits);
  } else if (pc.lastPointX != -9999 || pc.lastPointY != -9999 || !pointEdits.empty()) {
    // Points drawn, or coming in: without either, the view holds no point. Deciding a point
    // costs a small part of drawing a shape: the walk may take as many as were drawn.
    std::vector<QRect> rethinned;
    if (!rethinView(*this, pc, from, to, kx, ky, pad, pc.drawn + 1024, pointEdits, rethinned))
      return false;
    d += canvas::unionOf(rethinned);
  }
  pc.texts = std::move(texts);
  pc.textsRemovals = Shapes.removals();
  pc.textIndex.forget();

  pc.backStore.shift(BackBuffer, kx, ky);
  if (pc.baseValid) {
    if (pc.base.size() == BackBuffer.size() && pc.base.depth() == 32) {
      // The image below the topmost shapes moves too, with its owners, and is drawn anew where
      // the back buffer is, with the shapes below them; the lines settled from the owners only
      // where those cannot tell.
      pc.baseStore.shift(pc.base, kx, ky);
      GdiCanvas g(pc.base);
      QRegion below = d;
      // Of the grid's changes, the pixels a shape owns show that shape before and after, those
      // of unknown owners are drawn anew with the shapes, and those that show the background
      // (after the lines settled) take the backdrop alone.
      QRegion backdrop, backdropClip;
      if (pc.ownersValid && pc.owners.size() == pc.base.size()) {
        pc.ownersStore.shift(pc.owners, kx, ky);
        std::int32_t *owners = canvas::ownerTable(pc.owners);
        const qsizetype stride = canvas::ownerStride(pc.owners);
        g.SetOwners(owners, stride);
        const QRegion gridAlone = grid - d;
        below += canvas::rectsHolding(gridAlone, owners, stride, GdiCanvas::ownerUnknown);
        if (!ownedLines.empty()) {
          pc.elsewhere.set(below, w, h);
          if (!ownedLines.settle(*this, g, owners, stride, pc.elsewhere, pc.openPixels,
                                 pc.firstChangeAt, below, settled))
            return false;
        }
        const QRegion left = gridAlone - below;
        backdrop = canvas::pixelsOwnedBy(left, owners, stride, GdiCanvas::ownerBackground);
        // The backdrop is drawn aside over a few boxes around those pixels (scattered, they would
        // cut a clip into as many pieces), found now: drawing the shapes below may leave owners
        // unknown around what it draws.
        backdropClip = canvas::boxesOwnedBy(left, owners, stride, GdiCanvas::ownerBackground);
      } else {
        pc.ownersValid = false;
        if (!ownedLines.empty())
          settled = ownedLines.region();
        below += settled + grid;
      }
      // Every shape in the view before the pan was looked at since the last full redraw.
      if (!drawShapesNear(g, below, 0, pc.baseCount, &from))
        return false; // the full redraw that follows makes the image anew
      if (!backdrop.isEmpty()) {
        if (pc.backdrop.size() != pc.base.size() || pc.backdrop.format() != pc.base.format())
          pc.backdrop = QImage(pc.base.size(), pc.base.format());
        {
          GdiCanvas aside(pc.backdrop);
          canvas::drawBackgroundIn(*this, aside, backdropClip);
        }
        canvas::copyPixels(pc.base, pc.backdrop, backdrop);
        g.FillOwners(backdrop, GdiCanvas::ownerBackground); // again, after the shapes' boxes
      }
    } else {
      pc.baseValid = false;
      if (!ownedLines.empty())
        settled = ownedLines.region(); // drawn anew in the back buffer
    }
  }
  d += settled + grid + aboveBase;
  if (pc.labelledValid && pc.labelSettings.view == from &&
      pc.labelled.size() == BackBuffer.size()) {
    pc.labelledStore.shift(pc.labelled, kx, ky);
    pc.labelSettings.view = to;
    pc.labelDamage = canvas::depthLabelScrollDamage(*this, pc, from, to, kx, ky);
    pc.labelDamage += d;
  } else {
    pc.labelledValid = false;
  }
  // A shape may lie in two bands: each counts once.
  std::sort(going.begin(), going.end());
  const auto left = std::unique(going.begin(), going.end()) - going.begin();
  pc.drawn = static_cast<int>(std::max<long long>(pc.drawn + arriving - left, 0));
  pc.settings.view = to;
  pc.shiftX = pc.shiftY = 0;
  damage = d;
  return true;
}
