// The scroll cache: a view moved by whole pixels keeps the back buffer and its images, moved by
// those pixels, and draws only what the move uncovered or changed. A pan runs as stages over one
// plan (PanPlan), in the order TTarvikCanvas::scrollCache lists them; a stage that finds the
// scroll would not show what a full redraw shows, or would cost more than one, gives up with its
// reason (canvas/paint/PanGiveUp.h), which the paint counts.
#include "canvas/TarvikCanvas.h"
#include "canvas/model/SegmentClip.h"
#include "canvas/model/WorldView.h"
#include "canvas/paint/PaintCache.h"
#include "canvas/paint/PaintPasses.h"
#include "canvas/paint/PaintSupport.h"
#include "canvas/paint/PainterOutlines.h"
#include "canvas/paint/PanGiveUp.h"
#include "canvas/paint/TopDownPass.h"
#include "canvas/scroll/LinePixelChanges.h"
#include "canvas/scroll/OwnedLineChanges.h"
#include "canvas/scroll/OwnedPixels.h"
#include "canvas/scroll/PanThinning.h"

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
#include <utility>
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

// Adds where a shape that does not move with the view may change its pixels: a strip along
// each straight piece of an outline, or the box around the shape for anything that fills or
// curves.
void addChangedShape(std::vector<QRect> &d, const TQShape &s, const ViewMapping &m, long long pad,
                     const QRect &client) {
  const auto at = [&](double x, double y) { return QPointF(m.toX(x), m.toY(y)); };
  // The pixels within `within` of a straight piece: boxes along it a pixel wider.
  const auto strip = [&](QPointF a, QPointF b, long long within) {
    addBoxesAlong(d, a, b, static_cast<double>(within) + 1.0, client);
  };
  // A one-pixel pen lays its pixels within half a pixel of the path between the truncated
  // ends, which a pan moves by at most a pixel: its old and new pixels lie within two pixels of
  // the new path. A wider pen reaches as far as its own overhang.
  const long long along = !s.Selected && s.PenWidth <= 1 ? 2 : std::min(pad, overhangOf(s, m) + 2);
  if (const auto *l = dynamic_cast<const TQLine *>(&s)) {
    strip(at(l->X1, l->Y1), at(l->X2, l->Y2), along);
    return;
  }
  if (const auto *a = dynamic_cast<const TQArc *>(&s)) {
    strip(at(a->X1, a->Y1), at(a->X2, a->Y2), pad);
    strip(at(a->X2, a->Y2), at(a->X3, a->Y3), pad);
    return;
  }
  if (const auto *p = dynamic_cast<const TQPolyline *>(&s);
      p && !p->Closed && !curvedPolylineKind(s.ShapeType)) {
    for (std::size_t i = 0; i + 1 < p->Points.size(); ++i)
      strip(at(p->Points[i].X, p->Points[i].Y), at(p->Points[i + 1].X, p->Points[i + 1].Y), along);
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
  if (pc.thinning.lastPointX != -9999 || pc.thinning.lastPointY != -9999) {
    pc.thinning.lastPointX += kx;
    pc.thinning.lastPointY += ky;
  }
  for (DrawnText &t : pc.texts.list)
    t.reach = shifted(t.reach, kx, ky);
  pc.texts.index.forget();
  pc.shiftX += kx;
  pc.shiftY += ky;
  pc.frame = now;
  pc.panOnly = true;
}

namespace canvas {

// What a pan found so far, handed from stage to stage: the move, the damage by where it is
// drawn, and the shapes and texts that come, go or change.
struct PanPlan {
  PanPlan(const ViewFrame &from, const ViewFrame &to, int kx, int ky, long long overhang)
      : from(from), to(to), kx(kx), ky(ky), w(to.width), h(to.height),
        mFrom(from.left, from.right, from.top, from.bottom, w, h),
        mTo(to.left, to.right, to.top, to.bottom, w, h), anchorFrom(from), anchorTo(to),
        client(0, 0, w, h), pad(overhang + 2),
        halfBefore((from.right - from.left) / std::max(from.width, 1) * 0.5),
        halfNow((to.right - to.left) / std::max(to.width, 1) * 0.5) {}

  // ---- The move: what lay at pixel p of `from` lies at p + (kx, ky) in `to`.
  const ViewFrame from, to;
  const int kx, ky, w, h;
  const ViewMapping mFrom, mTo;
  const AnchorMapping anchorFrom, anchorTo;
  const QRect client;
  // How far past its bounds' pixels a drawn shape may reach, and two.
  const long long pad;
  // Half a pixel by the horizontal scale before and now: smaller shapes are left out.
  const double halfBefore, halfNow;
  // A point is kept or left out by its anchor's distance from the last point drawn. Anchors
  // moved by a fraction of a pixel change those distances by a pixel here and there, so any
  // point in the view may be decided anew: every point is then walked again.
  bool anchorsMove = false;
  // Lines below the topmost shapes are settled from the owners of the kept image's pixels.
  bool settles = false;
  // Texts are drawn: by the navigation variant's texts pass or the editor's when it is not
  // interacting (the editor's texts give way to each other across the whole view, which only a
  // full redraw decides).
  bool textsDrawn = false;

  // ---- The damage, by where it is drawn
  // Drawn anew in the back buffer and the image below the topmost shapes.
  QRegion damage;
  // Strips along shapes drawn anew, joined into the damage at once: a region grown a rectangle
  // at a time costs the square of their number.
  std::vector<QRect> strips;
  LinePixelChanges changedLines;
  // Shapes on top of the kept image below the topmost shapes change the back buffer alone: what
  // they change is noted apart, and the image is not drawn anew there.
  std::vector<QRect> topStrips;
  LinePixelChanges topLines;
  QRegion aboveBase;
  // A line below the topmost shapes, drawn in both views, whose pixels change in place is
  // settled on the kept image from the owners of its pixels, when the image has them: only what
  // they cannot tell is drawn there anew. (The back buffer takes every pixel that changes.)
  OwnedLineChanges ownedLines;
  long long mostSettled = 0;
  QRegion settled;
  // The grid's lines and labels that change, kept apart from the rest: below the shapes, they
  // show only where the kept image shows the background.
  QRegion grid;
  // Shapes whose outline the painter strokes that a client edge cuts in either view: the cut
  // lays a pixel or two of the outline otherwise, found by drawing them in both views.
  std::vector<TQShape *> cutBelow, cutOnTop;

  // ---- Shapes and texts that come, go or change
  std::vector<int> pointEdits;
  std::vector<std::pair<int, TQText *>> textsIn;
  std::unordered_set<std::int32_t> textsOut;
  // Shapes that came or went, those that came, and the positions of the drawn ones that went.
  long long coming = 0, arriving = 0;
  std::vector<int> going;
  // The texts drawn after the pan, in drawing order.
  std::vector<DrawnText> texts;
};

// The stages of a pan over its plan, in the order the scroll cache runs them. Each gives the
// reason it gives up, or PanGiveUp::None.
class PanStages {
public:
  PanStages(TTarvikCanvas &c, PaintCache &pc, PanPlan &plan) : c_(c), pc_(pc), p_(plan) {}

  PanGiveUp shapesAlongMovedEdges();
  PanGiveUp driftOffPixels();
  PanGiveUp shapesNearPixelEdges();
  PanGiveUp joinShapeDamage();
  PanGiveUp textsAfterMove();
  PanGiveUp judgeDamage();
  PanGiveUp decidePointsAgain();
  PanGiveUp shiftKeptImages();

private:
  // A band of the world along an edge that moved.
  struct Band {
    WorldRect r;
    bool across; // shapes meeting it may reach below pixel 0
  };
  std::vector<Band> bandsAlongMovedEdges() const;
  PanGiveUp shapeComingOrGoing(int i, TQShape &s, bool before, bool after, bool point, bool placed,
                               bool &alongItself);
  PanGiveUp shapeAcrossFirstPixel(int i, TQShape &s);
  bool onTop(int i) const { return pc_.below.valid && i >= pc_.below.count; }
  bool addStayingLine(int i, TQShape &s);

  TTarvikCanvas &c_;
  PaintCache &pc_;
  PanPlan &p_;
};

// A line that neither comes nor goes moves with the view unless an end's pixel number crosses
// the first column or row, or lies too far out to be moved: the others are left out of the
// look-ups along the bands unread, which spares most of the long lines crossing a band.
struct LinesThatMayChange {
  const PanPlan &p;
  bool across = false; // the band's shapes may reach below pixel 0

  bool operator()(double x0, double y0, double x1, double y1, int kind) const {
    if (kind == BoundsFilter::anyShape)
      return true;
    const double off = 2 * singleRounding(x0, y0, x1, y1);
    if (!(off < 1e300))
      return true;
    const auto between = [&](double v, double a, double b) {
      return v >= std::min(a, b) - off && v <= std::max(a, b) + off;
    };
    if (between(x1, p.from.left, p.to.left) || between(x0, p.from.right, p.to.right) ||
        between(y1, p.from.bottom, p.to.bottom) || between(y0, p.from.top, p.to.top))
      return true;
    if (!across)
      return false;
    const ViewMapping &m = p.mTo;
    const double slackX = std::abs(p.kx) + 2 + off * m.scaleX;
    const double slackY = std::abs(p.ky) + 2 + off * m.scaleY;
    // Near the first column or row, far out, or not a number.
    const auto mayNotMove = [](double v, double slack) {
      return !(std::fabs(v) >= slack && std::fabs(v) < (1 << 19));
    };
    return mayNotMove((x0 - m.left) * m.scaleX, slackX) ||
           mayNotMove((x1 - m.left) * m.scaleX, slackX) ||
           mayNotMove((m.top - y0) * m.scaleY, slackY) ||
           mayNotMove((m.top - y1) * m.scaleY, slackY);
  }
};

} // namespace canvas

using canvas::PanGiveUp;
using canvas::PanPlan;
using canvas::PanStages;

namespace {

// Whether the view can be scrolled at all, and by how many pixels.
PanGiveUp whyNotScrollable(const TTarvikCanvas &c, const PaintCache &pc, int &kx, int &ky) {
  const canvas::ViewFrame to = canvas::currentViewFrame(c);
  if (!wholePixelShift(pc.settings.view, to, kx, ky) || kx != pc.shiftX || ky != pc.shiftY ||
      !(to == pc.frame))
    return PanGiveUp::NotWholePixels;
  if (pc.capReached)
    return PanGiveUp::DrawCapReached;
  if (pc.unmovable)
    return PanGiveUp::UnmovableShape;
  if (pc.overhang > maxPartialOverhang)
    return PanGiveUp::WideOverhang;
  if (c.BackBuffer.depth() != 32)
    return PanGiveUp::BackBufferFormat;
  if (!canvas::finiteView(c))
    return PanGiveUp::ViewNotFinite;
  if (c.GridVisible && c.GridMode == 1)
    return PanGiveUp::GridOverShapes;
  // What a host draws below the shapes is its own: nothing here knows which of it crosses an
  // edge, so a view it draws into is drawn whole.
  if (c.OnDrawBelowShapes)
    return PanGiveUp::HostDrawsBelow;
  return PanGiveUp::None;
}

} // namespace

canvas::PanGiveUp TTarvikCanvas::scrollCache(QRegion &damage) {
  PaintCache &pc = *paintCache_;
  int kx = 0, ky = 0;
  if (const PanGiveUp why = whyNotScrollable(*this, pc, kx, ky); why != PanGiveUp::None)
    return why;
  PanPlan plan(pc.settings.view, canvas::currentViewFrame(*this), kx, ky, pc.overhang);
  plan.anchorsMove = anchorsMoveWithPan(plan.from, plan.to, kx, ky);
  plan.settles = pc.below.valid && pc.below.ownersValid &&
                 pc.below.owners.size() == BackBuffer.size() &&
                 pc.below.image.size() == BackBuffer.size();
  plan.textsDrawn = NavigationVariant || !FInteracting;
  PanStages pan(*this, pc, plan);
  using Stage = PanGiveUp (PanStages::*)();
  constexpr Stage stages[] = {
      // Shapes near the edges that moved: coming, going, or across the first row or column.
      &PanStages::shapesAlongMovedEdges,
      // How far the pans since the last full redraw drifted off whole pixels.
      &PanStages::driftOffPixels,
      // Shapes anywhere near a pixel edge that landed a pixel off the pan.
      &PanStages::shapesNearPixelEdges,
      &PanStages::joinShapeDamage,
      // Texts that came, went or moved other than with the pan.
      &PanStages::textsAfterMove,
      // The uncovered pixels and the grid; whether a full redraw costs less.
      &PanStages::judgeDamage,
      // From here on the kept facts change: a give-up after this leaves them half moved, and
      // the full redraw that follows records them anew.
      &PanStages::decidePointsAgain,
      &PanStages::shiftKeptImages,
  };
  for (const Stage stage : stages)
    if (const PanGiveUp why = (pan.*stage)(); why != PanGiveUp::None)
      return why;
  damage = std::move(plan.damage);
  return PanGiveUp::None;
}

// Shapes near the edges that moved, looked up in bands along them as wide as a shape may reach
// past its bounds. A shape coming into the view or leaving it puts or leaves pixels within its
// own reach of its bounds by the edge, but points and texts also change what others show:
// thinning decides each point by the last one drawn, and texts lie over everything in their
// order. Those are noted here and settled further down. A shape across the left or top edge has
// coordinates below 0 in one view, which truncation moves by a pixel: it is drawn anew wherever
// it reaches, a line along itself. A shape arriving must reach no farther than any drawn (the
// look-ups of what lies near the damage go that far), its picture able to move with the view.
// Every other shape's pixels move with the view.
PanGiveUp PanStages::shapesAlongMovedEdges() {
  const LayerFlags layers(c_.Layers, c_.NextLayerIndex);
  // Walking more shapes than half of what a full redraw draws costs about as much as one.
  long long walked = 0;
  const long long mostWalked = pc_.drawn / 2 + 1024;
  LinesThatMayChange mayChange{p_};
  const BoundsFilter linesThatMayChange{mayChange};
  for (const Band &band : bandsAlongMovedEdges()) {
    mayChange.across = band.across;
    if (!c_.ShapePositionsNear(band.r.minX, band.r.minY, band.r.maxX, band.r.maxY, pc_.nearby,
                               linesThatMayChange,
                               static_cast<std::size_t>(std::max(mostWalked - walked, 0LL))))
      return PanGiveUp::BandsTooCrowded;
    walked += static_cast<long long>(pc_.nearby.size());
    if (walked > mostWalked)
      return PanGiveUp::BandsTooCrowded;
    for (std::size_t k = 0; k < pc_.nearby.size(); ++k) {
      prefetchListed(c_, pc_.nearby, k);
      const int i = pc_.nearby[k];
      if (i < 0 || i >= c_.Shapes.size())
        continue;
      TQShape *s = c_.Shapes[i];
      if (!s->Visible || !layers.drawn(s->Layer))
        continue;
      const bool before = !missesFrame(p_.from, *s), after = !missesFrame(p_.to, *s);
      if (!before && !after)
        continue;
      const bool point = s->ShapeType == ShapeKind::Point && isPoint(*s);
      const bool placed = s->ShapeType == ShapeKind::Text || point;
      if (before != after) {
        bool alongItself = false;
        if (const PanGiveUp why =
                shapeComingOrGoing(i, *s, before, after, point, placed, alongItself);
            why != PanGiveUp::None)
          return why;
        if (alongItself)
          continue;
      }
      if (band.across && point && before == after) {
        const auto &q = *static_cast<const TQPoint *>(s);
        const Pixel o = p_.anchorFrom(q.X, q.Y), n = p_.anchorTo(q.X, q.Y);
        if (o.x + p_.kx != n.x || o.y + p_.ky != n.y ||
            p_.mFrom.toX(q.X) + p_.kx != p_.mTo.toX(q.X) ||
            p_.mFrom.toY(q.Y) + p_.ky != p_.mTo.toY(q.Y))
          p_.pointEdits.push_back(i);
      }
      // The painter strokes a curve's or a polygon's outline a little differently wherever the
      // client's edge cuts it: one cut in either view is drawn anew along its outline.
      if (before && after && strokedByPainter(*s) &&
          (cutByClientEdge(*s, p_.mFrom, p_.w, p_.h) || cutByClientEdge(*s, p_.mTo, p_.w, p_.h)))
        (onTop(i) ? p_.cutOnTop : p_.cutBelow).push_back(s);
      if (!band.across || placed)
        continue;
      if (const PanGiveUp why = shapeAcrossFirstPixel(i, *s); why != PanGiveUp::None)
        return why;
    }
  }
  return PanGiveUp::None;
}

std::vector<PanStages::Band> PanStages::bandsAlongMovedEdges() const {
  const ViewFrame &from = p_.from, &to = p_.to;
  const bool xMoved = from.left != to.left || from.right != to.right;
  const bool yMoved = from.top != to.top || from.bottom != to.bottom;
  const double padX = static_cast<double>(p_.pad + 1) / p_.mTo.scaleX;
  const double padY = static_cast<double>(p_.pad + 1) / p_.mTo.scaleY;
  const double xLo = std::min(from.left, to.left) - padX,
               xHi = std::max(from.right, to.right) + padX;
  const double yLo = std::min(from.bottom, to.bottom) - padY,
               yHi = std::max(from.top, to.top) + padY;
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
  return bands;
}

// A shape in one view and not the other. `alongItself` tells a line whose pixels were noted
// along itself: nothing more is to be found about it.
PanGiveUp PanStages::shapeComingOrGoing(int i, TQShape &s, bool before, bool after, bool point,
                                        bool placed, bool &alongItself) {
  ++p_.coming;
  // What the view draws now: shapes that came in count, shapes drawn that left no longer do
  // (points and texts stay counted: whether they were drawn is not told here).
  if (after)
    ++p_.arriving;
  else if (!placed && s.ShapeType != ShapeKind::Point &&
           (s.ShapeType == ShapeKind::Rectangle ||
            !(s.MaxX - s.MinX < p_.halfBefore && s.MaxY - s.MinY < p_.halfBefore)))
    p_.going.push_back(i);
  if (point) {
    // A point of a larger size than any drawn reaches past the bands and the look-ups.
    if (overhangOf(s, p_.mTo) > pc_.overhang || reachesPastNoted(pc_, s, p_.mTo))
      return PanGiveUp::PointTooLarge;
    p_.pointEdits.push_back(i);
  } else if (s.ShapeType == ShapeKind::Text && p_.textsDrawn) {
    auto *text = dynamic_cast<TQText *>(&s);
    if (!c_.NavigationVariant || !text)
      return PanGiveUp::EditorTextAtEdge;
    if (before)
      p_.textsOut.insert(s.ShapeNumber);
    else if (std::none_of(p_.textsIn.begin(), p_.textsIn.end(),
                          [&](const auto &t) { return t.first == i; }))
      p_.textsIn.emplace_back(i, text);
  } else if (s.ShapeType != ShapeKind::Text) {
    if (after && (overhangOf(s, p_.mTo) > pc_.overhang || reachesPastNoted(pc_, s, p_.mTo) ||
                  unmovable(s, p_.mTo)))
      return PanGiveUp::ShapeReachesFar;
    // Its pixels come or go: where they lie now, or where they lay, moved with the view; a
    // line's along itself, not over the box around it.
    const ViewMapping &m = after ? p_.mTo : p_.mFrom;
    alongItself = addPathChange(onTop(i) ? p_.topLines : p_.changedLines, s, before, after,
                                p_.mFrom, p_.mTo, p_.kx, p_.ky, p_.client);
    if (alongItself)
      return PanGiveUp::None;
    std::vector<QRect> &shapeStrips = onTop(i) ? p_.topStrips : p_.strips;
    const std::size_t first = shapeStrips.size();
    addChangedShape(shapeStrips, s, m, reachOf(s, m) + 2, p_.client);
    if (!after)
      for (std::size_t k = first; k < shapeStrips.size(); ++k)
        shapeStrips[k] = shifted(shapeStrips[k], p_.kx, p_.ky).intersected(p_.client);
  }
  return PanGiveUp::None;
}

// A shape met by a band along the left or top edge, whose pixel numbers may cross 0.
PanGiveUp PanStages::shapeAcrossFirstPixel(int i, TQShape &s) {
  const ViewFrame &to = p_.to;
  const double x0 = (s.MinX - to.left) * p_.mTo.scaleX, x1 = (s.MaxX - to.left) * p_.mTo.scaleX;
  const double y0 = (to.top - s.MaxY) * p_.mTo.scaleY, y1 = (to.top - s.MinY) * p_.mTo.scaleY;
  constexpr double far = 1 << 20;
  if (!(std::fabs(x0) < far && std::fabs(x1) < far && std::fabs(y0) < far && std::fabs(y1) < far))
    return PanGiveUp::ShapeFarOff;
  // A shape whose pixel numbers all move by the pan's pixels is drawn as before, moved: the
  // move uncovers the rest of it. A curve's control points are truncated from sums of those
  // numbers, which may change sign at the first row or column: it is drawn anew.
  const bool curve = curvedPolylineKind(s.ShapeType);
  if (!curve && movesWithPicture(s, p_.from, to, p_.kx, p_.ky))
    return PanGiveUp::None;
  if (!addStayingLine(i, s))
    addChangedShape(onTop(i) ? p_.topStrips : p_.strips, s, p_.mTo, reachOf(s, p_.mTo) + 2,
                    p_.client);
  return PanGiveUp::None;
}

// A line drawn in both views whose pixels change in place: settled from the owners when below
// the topmost shapes and the image has them, else drawn anew where its pixels differ. False for
// a shape that is not such a line.
bool PanStages::addStayingLine(int i, TQShape &s) {
  const bool drawn = s.ShapeType == ShapeKind::Rectangle ||
                     !(s.MaxX - s.MinX < p_.halfNow && s.MaxY - s.MinY < p_.halfNow);
  if (p_.settles && drawn && i < pc_.below.count &&
      addOwnedPathChange(p_.ownedLines, i, s, p_.mFrom, p_.mTo, p_.kx, p_.ky, p_.client))
    return true;
  return addPathChange(onTop(i) ? p_.topLines : p_.changedLines, s, true, true, p_.mFrom, p_.mTo,
                       p_.kx, p_.ky, p_.client);
}

// Anywhere in the view, a shape with a pixel number within a hair of a whole pixel may land a
// pixel off the pan, the view's edges being rounded: those noted as such are tested one by one
// (shapesNearPixelEdges). The hair must stay wider than the pans have drifted since the last
// full redraw.
PanGiveUp PanStages::driftOffPixels() {
  const ViewFrame &from = p_.from, &to = p_.to;
  const double ww0 = from.right - from.left, wh0 = from.top - from.bottom;
  const double fx = (from.left - to.left) * (p_.w / ww0), fy = (to.top - from.top) * (p_.h / wh0);
  const double scaleMoved = std::fabs(p_.mTo.scaleX / p_.mFrom.scaleX - 1.0) +
                            std::fabs(p_.mTo.scaleY / p_.mFrom.scaleY - 1.0);
  const double largest = std::max(
      {std::fabs(from.left), std::fabs(from.right), std::fabs(from.top), std::fabs(from.bottom)});
  constexpr double reach = 1 << 21; // pixels: beyond, shapes are not scrolled at all
  const double rounding = 64 * std::numeric_limits<double>::epsilon() *
                          (largest * std::max(p_.mTo.scaleX, p_.mTo.scaleY) + reach);
  pc_.drift += std::fabs(fx - p_.kx) + std::fabs(fy - p_.ky) + scaleMoved * reach + rounding;
  if (!(pc_.drift < pixelEdgeTolerance / 4))
    return PanGiveUp::DriftTooLarge;
  return PanGiveUp::None;
}

// The shapes noted near a pixel edge that did not follow the pan are drawn anew (points decided
// anew).
PanGiveUp PanStages::shapesNearPixelEdges() {
  const LayerFlags layers(c_.Layers, c_.NextLayerIndex);
  for (auto it = pc_.nearEdge.begin(); it != pc_.nearEdge.end();) {
    const TQShape *s = it->first;
    // A shape the list holds at its last place is alive, and its number can be read.
    int i = it->second.position;
    if (i < 0 || i >= c_.Shapes.size() || c_.Shapes[i] != s || s->ShapeNumber != it->second.number)
      i = c_.Shapes.indexOfNumber(it->second.number);
    if (i < 0 || c_.Shapes[i] != s) {
      it = pc_.nearEdge.erase(it); // gone: what it left was noted when it went
      continue;
    }
    it->second.position = i;
    ++it;
    if (!s->Visible || !layers.drawn(s->Layer) || missesFrame(p_.from, *s) ||
        missesFrame(p_.to, *s))
      continue; // arriving or leaving: the bands take it
    if (movesWithPicture(*s, p_.from, p_.to, p_.kx, p_.ky))
      continue;
    if (s->ShapeType == ShapeKind::Point && isPoint(*s))
      p_.pointEdits.push_back(i);
    else if (!addStayingLine(i, *c_.Shapes[i]))
      addChangedShape(onTop(i) ? p_.topStrips : p_.strips, *s, p_.mTo, reachOf(*s, p_.mTo) + 2,
                      p_.client);
  }
  return PanGiveUp::None;
}

// The strips and lines found so far joined into regions, with the cut outlines' changes.
PanGiveUp PanStages::joinShapeDamage() {
  // A shape in two bands counts once.
  for (std::vector<TQShape *> *cut : {&p_.cutBelow, &p_.cutOnTop}) {
    std::sort(cut->begin(), cut->end());
    cut->erase(std::unique(cut->begin(), cut->end()), cut->end());
  }
  pc_.cutOutlines.add(c_, p_.cutBelow, p_.from, p_.to, p_.kx, p_.ky, p_.strips);
  pc_.cutOutlines.add(c_, p_.cutOnTop, p_.from, p_.to, p_.kx, p_.ky, p_.topStrips);
  p_.damage += unionOf(p_.strips);
  if (!p_.changedLines.empty())
    p_.damage += p_.changedLines.region();
  // The lines settled from the owners change the back buffer only where they change the image
  // below the topmost shapes, which the settling tells; until then each may change every pixel
  // it notes.
  p_.mostSettled = p_.ownedLines.count();
  p_.aboveBase = unionOf(p_.topStrips);
  if (!p_.topLines.empty())
    p_.aboveBase += p_.topLines.region();
  return PanGiveUp::None;
}

// Texts drawn stay where they were unless the move carried their anchor across an edge beyond
// which texts are left out, or across the first pixel row or column (pixels are truncated
// toward zero, so a coordinate moving from below 0 to above lands a pixel off): those are drawn
// anew where they were and where they go. Texts that left the view are taken off where they
// were. The editor's text boxes stand at the anchors' pixels by the horizontal scale, which in
// a view whose pixels are not square move by other than the pan's pixels: their choices hold
// while every anchor moves alike.
PanGiveUp PanStages::textsAfterMove() {
  const int w = p_.w, h = p_.h;
  std::optional<Pixel> boxShift;
  std::vector<DrawnText> &texts = p_.texts;
  texts.reserve(pc_.texts.list.size());
  for (std::size_t k = 0; k < pc_.texts.list.size(); ++k) {
    // The texts lie scattered over the drawing: each, and its place in the list, is asked for a
    // few ahead (only a hint: an address no longer held is not read).
    if (k + prefetchAhead < pc_.texts.list.size()) {
      const DrawnText &ahead = pc_.texts.list[k + prefetchAhead];
      if (ahead.position >= 0 && ahead.position < c_.Shapes.size())
        c_.Shapes.prefetchSlot(ahead.position);
      if (ahead.text) {
        __builtin_prefetch(ahead.text);
        __builtin_prefetch(&ahead.text->X);
      }
    }
    const DrawnText &t = pc_.texts.list[k];
    TQText *text = drawnText(c_, pc_, t);
    if (!text)
      return PanGiveUp::TextLost;
    // Its place now: shapes taken off below it moved it down.
    const int position =
        t.position >= 0 && t.position < c_.Shapes.size() && c_.Shapes[t.position] == text
            ? t.position
            : c_.Shapes.indexOfNumber(t.number);
    if (position < 0)
      return PanGiveUp::TextLost;
    if (p_.textsOut.count(t.number)) {
      p_.damage += t.reach.intersected(p_.client);
      continue;
    }
    const int ax = p_.mFrom.toX(text->X), ay = p_.mFrom.toY(text->Y);
    const int bx = p_.mTo.toX(text->X), by = p_.mTo.toY(text->Y);
    const auto left = [&](int x, int y) {
      return x < -500 || x > w + 500 || y < -100 || y > h + 100;
    };
    bool boxesMoveAlike = true;
    if (!c_.NavigationVariant) {
      const Pixel p0 = p_.anchorFrom(text->X, text->Y), p1 = p_.anchorTo(text->X, text->Y);
      const Pixel moved{p1.x - p0.x, p1.y - p0.y};
      if (!boxShift)
        boxShift = moved;
      boxesMoveAlike = boxShift->x == moved.x && boxShift->y == moved.y;
    }
    if (bx != ax + p_.kx || by != ay + p_.ky || !boxesMoveAlike || left(ax, ay) != left(bx, by)) {
      if (!c_.NavigationVariant)
        return PanGiveUp::EditorTextMoved;
      p_.damage += t.reach.intersected(p_.client);
      const QRect reach = reachNow(c_, *text, w, h);
      p_.damage += reach.intersected(p_.client);
      texts.push_back(DrawnText{t.number, reach, text, position});
      continue;
    }
    texts.push_back(DrawnText{t.number, t.reach, text, position});
  }
  // Texts that came in take their place in the drawing order (the list keeps it).
  for (const auto &[i, text] : p_.textsIn) {
    const QRect reach = reachNow(c_, *text, w, h);
    p_.damage += reach.intersected(p_.client);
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
  return PanGiveUp::None;
}

// Whether the pan's damage is drawn cheaper than the whole view, with what the move uncovers
// and the grid's changes.
PanGiveUp PanStages::judgeDamage() {
  const int w = p_.w, h = p_.h;
  if (static_cast<long long>(pc_.drawn) + p_.coming + pc_.reported >= maxDrawsPerPaint)
    return PanGiveUp::TooManyDraws;
  if (c_.GridVisible && c_.GridMode == 0 &&
      !gridScrollDamage(c_, p_.from, p_.to, p_.kx, p_.ky, p_.grid))
    return PanGiveUp::GridChanged;
  p_.grid &= QRegion(p_.client);
  // What the move uncovers. Shapes that came or went put or left pixels by the edges, noted
  // above each where it reaches.
  QRegion &d = p_.damage;
  d += QRegion(p_.client) - QRegion(QRect(p_.kx, p_.ky, w, h));
  d &= QRegion(p_.client);
  // A pan that must draw anew nearly all of the view costs more than drawing all of it once,
  // with the scroll's own work and the clip to the pieces on top. Judged on the damage as it
  // will be drawn: into the image below the topmost shapes as it is (the back buffer then takes
  // that image's pixels, which costs little); without that image, joined with the changes
  // noted since the last paint as the partial redraw joins them.
  if (pc_.below.valid) {
    if ((pixelArea(d + p_.grid + p_.aboveBase) + p_.mostSettled) * 8 >
        static_cast<long long>(w) * h * 7)
      return PanGiveUp::MostOfViewDamaged;
  } else {
    QRegion drawn = d + p_.grid + p_.aboveBase;
    if (!p_.ownedLines.empty())
      drawn += p_.ownedLines.region();
    for (const QRect &r : pc_.damage)
      drawn += r;
    if (drawsMostOfView(drawn, w, h))
      return PanGiveUp::MostOfViewDamaged;
  }
  return PanGiveUp::None;
}

// Thinning decided again for the points the pan moved off their anchors' pixels, or for every
// point when the anchors moved other than with the pan.
PanGiveUp PanStages::decidePointsAgain() {
  std::vector<int> &edits = p_.pointEdits;
  std::sort(edits.begin(), edits.end());
  edits.erase(std::unique(edits.begin(), edits.end()), edits.end());
  if (p_.anchorsMove) {
    if (!rethinPoints(c_, pc_, p_.from, p_.to, p_.kx, p_.ky, edits, p_.pad, p_.damage))
      return PanGiveUp::PointsTooMany;
    keepListedPoints(c_, pc_, p_.to, edits);
  } else if (pc_.thinning.lastPointX != -9999 || pc_.thinning.lastPointY != -9999 ||
             !edits.empty()) {
    // Points drawn, or coming in: without either, the view holds no point. Deciding a point
    // costs a small part of drawing a shape: the walk may take as many as were drawn.
    std::vector<QRect> rethinned;
    if (!rethinView(c_, pc_, p_.from, p_.to, p_.kx, p_.ky, p_.pad, pc_.drawn + 1024, edits,
                    rethinned))
      return PanGiveUp::PointsTooMany;
    p_.damage += unionOf(rethinned);
  }
  return PanGiveUp::None;
}

// The back buffer and the kept images moved with the view; the image below the topmost shapes
// drawn anew where the pan damaged it, and the recorded facts brought to the view now.
PanGiveUp PanStages::shiftKeptImages() {
  const int kx = p_.kx, ky = p_.ky, w = p_.w, h = p_.h;
  QRegion &d = p_.damage;
  pc_.texts.list = std::move(p_.texts);
  pc_.texts.removals = c_.Shapes.removals();
  pc_.texts.index.forget();

  pc_.backStore.shift(c_.BackBuffer, kx, ky);
  if (pc_.below.valid) {
    if (pc_.below.image.size() == c_.BackBuffer.size() && pc_.below.image.depth() == 32) {
      // The image below the topmost shapes moves too, with its owners, and is drawn anew where
      // the back buffer is, with the shapes below them; the lines settled from the owners only
      // where those cannot tell.
      pc_.below.store.shift(pc_.below.image, kx, ky);
      GdiCanvas g(pc_.below.image);
      QRegion below = d;
      // Of the grid's changes, the pixels a shape owns show that shape before and after, those
      // of unknown owners are drawn anew with the shapes, and those that show the background
      // (after the lines settled) take the backdrop alone.
      QRegion backdrop, backdropClip;
      if (pc_.below.ownersValid && pc_.below.owners.size() == pc_.below.image.size()) {
        pc_.below.ownersStore.shift(pc_.below.owners, kx, ky);
        std::int32_t *owners = ownerTable(pc_.below.owners);
        const qsizetype stride = ownerStride(pc_.below.owners);
        g.SetOwners(owners, stride);
        const QRegion gridAlone = p_.grid - d;
        below += rectsHolding(gridAlone, owners, stride, GdiCanvas::ownerUnknown);
        if (!p_.ownedLines.empty()) {
          pc_.elsewhere.set(below, w, h);
          if (!p_.ownedLines.settle(c_, g, owners, stride, pc_.elsewhere, pc_.openPixels,
                                    pc_.firstChangeAt, below, p_.settled))
            return PanGiveUp::OwnersUnsettled;
        }
        const QRegion left = gridAlone - below;
        backdrop = pixelsOwnedBy(left, owners, stride, GdiCanvas::ownerBackground);
        // The backdrop is drawn aside over a few boxes around those pixels (scattered, they
        // would cut a clip into as many pieces), found now: drawing the shapes below may leave
        // owners unknown around what it draws.
        backdropClip = boxesOwnedBy(left, owners, stride, GdiCanvas::ownerBackground);
      } else {
        pc_.below.dropOwners();
        if (!p_.ownedLines.empty())
          p_.settled = p_.ownedLines.region();
        below += p_.settled + p_.grid;
      }
      // Every shape in the view before the pan was looked at since the last full redraw.
      if (!c_.drawShapesNear(g, below, 0, pc_.below.count, &p_.from))
        return PanGiveUp::BelowTooCrowded; // the full redraw that follows makes the image anew
      if (!backdrop.isEmpty()) {
        if (pc_.backdrop.size() != pc_.below.image.size() ||
            pc_.backdrop.format() != pc_.below.image.format())
          pc_.backdrop = QImage(pc_.below.image.size(), pc_.below.image.format());
        {
          GdiCanvas aside(pc_.backdrop);
          drawBackgroundIn(c_, aside, backdropClip);
        }
        copyPixels(pc_.below.image, pc_.backdrop, backdrop);
        g.FillOwners(backdrop, GdiCanvas::ownerBackground); // again, after the shapes' boxes
      }
    } else {
      pc_.below.drop();
      if (!p_.ownedLines.empty())
        p_.settled = p_.ownedLines.region(); // drawn anew in the back buffer
    }
  }
  d += p_.settled + p_.grid + p_.aboveBase;
  if (pc_.labels.valid && pc_.labels.settings.view == p_.from &&
      pc_.labels.image.size() == c_.BackBuffer.size()) {
    pc_.labels.store.shift(pc_.labels.image, kx, ky);
    pc_.labels.settings.view = p_.to;
    pc_.labels.damage = depthLabelScrollDamage(c_, pc_, p_.from, p_.to, kx, ky);
    pc_.labels.damage += d;
  } else {
    pc_.labels.drop();
  }
  // A shape may lie in two bands: each counts once.
  std::sort(p_.going.begin(), p_.going.end());
  const auto left = std::unique(p_.going.begin(), p_.going.end()) - p_.going.begin();
  pc_.drawn = static_cast<int>(std::max<long long>(pc_.drawn + p_.arriving - left, 0));
  pc_.settings.view = p_.to;
  pc_.shiftX = pc_.shiftY = 0;
  return PanGiveUp::None;
}
