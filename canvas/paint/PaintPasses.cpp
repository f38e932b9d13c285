// The pieces of the passes over the shapes that every kind of redraw shares.
#include "canvas/paint/PaintPasses.h"

#include "canvas/paint/PainterOutlines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using platform::GdiCanvas;

namespace {

// Up to this many layer indexes get a flag each; beyond it (a drawing file may number its layers
// sparsely and high) the drawn indexes are kept in a set, which answers the same.
constexpr long long denseLayerFlags = 1 << 20;

} // namespace

canvas::LayerFlags::LayerFlags(const LayerList &layers, int nextLayerIndex)
    : last_(nextLayerIndex) {
  if (nextLayerIndex < 0)
    return;
  const long long count = static_cast<long long>(nextLayerIndex) + 1;
  dense_ = count <= denseLayerFlags;
  if (dense_)
    flags_.assign(static_cast<std::size_t>(count), 0);
  for (const TQLayer *layer : layers) {
    if (!layer->Visible || layer->Index < 0 || layer->Index > nextLayerIndex)
      continue;
    if (dense_)
      flags_[static_cast<std::size_t>(layer->Index)] = 1;
    else
      sparse_.insert(layer->Index);
  }
}

canvas::AnchorMapping::AnchorMapping(const ViewFrame &f) : left(f.left), top(f.top) {
  double ww = f.right - f.left;
  if (!(ww > 0.0))
    ww = 1.0;
  wpp = ww / std::max(f.width, 1);
}

void canvas::drawWithContrast(const TTarvikCanvas &c, TQShape &s, GdiCanvas &g, int w, int h) {
  const TColor own = s.PenFg;
  const TColor shown = c.GetContrastColor(own);
  s.PenFg = shown;
  s.Draw(g, c.WorldLeft, c.WorldRight, c.WorldTop, c.WorldBottom, w, h, c.NavigationVariant);
  s.PenFg = own;
}

// A wide pen is centred on the outline (its joins reach further), a point is drawn at a pixel
// size whatever the zoom, and a spline may swing past its points by up to a third of their
// spread. Texts are placed by their font, not their bounds; they are kept apart.
long long canvas::overhangOf(const TQShape &s, const ViewMapping &m) {
  const long long pen = std::llabs(static_cast<long long>(s.PenWidth)) + (s.Selected ? 2 : 0);
  if (s.ShapeType == canvas::ShapeKind::Point) {
    if (const auto *p = dynamic_cast<const TQPoint *>(&s))
      return std::llabs(static_cast<long long>(p->PixelSize)) + pen + 2;
  }
  long long reach = 2 * pen + 4;
  if (s.ShapeType == canvas::ShapeKind::Spline) {
    const double spread =
        (s.MaxX - s.MinX) * std::fabs(m.scaleX) + (s.MaxY - s.MinY) * std::fabs(m.scaleY);
    if (!(spread < 1e12))
      return std::numeric_limits<long long>::max() / 4;
    reach += static_cast<long long>(spread / 3.0) + 2;
  }
  return reach;
}

// A one-pixel pen's line lies within half a pixel of the path between its ends' truncated
// pixels, a rectangle, circle or ellipse within the box of its corners' truncated pixels (a
// circle's radius rounded to pixels), a fill within its outline. Arcs and splines swing past
// their points; points are drawn at their own size.
long long canvas::reachOf(const TQShape &s, const ViewMapping &m) {
  return reachOf(s, overhangOf(s, m));
}

long long canvas::reachOf(const TQShape &s, long long overhang) {
  constexpr long long thin = 3;
  if (outlineWithinCorners(s.ShapeType) && !s.Selected &&
      std::llabs(static_cast<long long>(s.PenWidth)) <= 1)
    return std::min(overhang, thin);
  return overhang;
}

void canvas::noteReach(PaintCache &pc, const TQShape &s, long long overhang) {
  const long long reach = reachOf(s, overhang);
  pc.reach = std::max(pc.reach, reach);
  if (boundsKind(s) != BoundsFilter::anyShape)
    pc.lineReach = std::max(pc.lineReach, reach);
}

bool canvas::reachesPastNoted(const PaintCache &pc, const TQShape &s, const ViewMapping &m) {
  const long long reach = reachOf(s, m);
  return reach > pc.reach || (boundsKind(s) != BoundsFilter::anyShape && reach > pc.lineReach);
}

bool canvas::unmovable(const TQShape &s, const ViewMapping &m) {
  constexpr double far = 1 << 20;
  const double x0 = (s.MinX - m.left) * m.scaleX, x1 = (s.MaxX - m.left) * m.scaleX;
  const double y0 = (m.top - s.MaxY) * m.scaleY, y1 = (m.top - s.MinY) * m.scaleY;
  if (!(std::fabs(x0) < far && std::fabs(x1) < far && std::fabs(y0) < far && std::fabs(y1) < far))
    return true;
  return s.BrushStyle != bsSolid && s.BrushStyle != bsClear;
}

void canvas::noteDrawn(PaintCache &pc, const TQShape &s, const ViewMapping &m) {
  if (s.ShapeType != canvas::ShapeKind::Text) {
    const long long overhang = overhangOf(s, m);
    pc.overhang = std::max(pc.overhang, overhang);
    noteReach(pc, s, overhang);
  }
  if (unmovable(s, m))
    pc.unmovable = true;
}

QRect canvas::textReach(const TTarvikCanvas &c, const TQText &t, const GdiCanvas &g, int w, int h) {
  if (t.DisplayText.isEmpty())
    return QRect();
  const ViewMapping m(c.WorldLeft, c.WorldRight, c.WorldTop, c.WorldBottom, w, h);
  const long long sx = m.toX(t.X);
  const long long sy = m.toY(t.Y);
  if (sx < -500 || sx > static_cast<long long>(w) + 500 || sy < -100 ||
      sy > static_cast<long long>(h) + 100)
    return QRect();
  const auto clampInt = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30));
  };
  if (c.NavigationVariant && clampToPixel(m.scaleY * t.Height * 0.8) < 4) {
    // The stand-in box, outlined one pixel wide.
    const double n = static_cast<double>(t.DisplayText.size());
    const int bw = std::clamp(clampToPixel(m.scaleX * n * t.Height * 0.6), 4, 100);
    const int bh = std::clamp(clampToPixel(m.scaleY * t.Height * 0.8), 2, 20);
    return QRect(QPoint(clampInt(sx - 2), clampInt(sy - bh - 2)),
                 QPoint(clampInt(sx + bw + 2), clampInt(sy + 2)));
  }
  // Any alignment and any angle keep the cell within twice its diagonal of the anchor; a line
  // height more covers glyphs that overhang their cell.
  const long long tw = std::llabs(static_cast<long long>(g.TextWidth(t.DisplayText)));
  const long long th = std::llabs(static_cast<long long>(g.TextHeight(t.DisplayText)));
  const long long reach = 2 * (tw + th) + th + 4;
  return QRect(QPoint(clampInt(sx - reach), clampInt(sy - reach)),
               QPoint(clampInt(sx + reach), clampInt(sy + reach)));
}

// The text is drawn onto a one-pixel image (nothing of it lands there) for the font its draw
// chooses, then measured.
QRect canvas::reachNow(const TTarvikCanvas &c, TQText &t, int w, int h) {
  QImage scratch(1, 1, QImage::Format_RGB32);
  GdiCanvas g(scratch);
  drawWithContrast(c, t, g, w, h);
  return textReach(c, t, g, w, h);
}

canvas::WorldRect canvas::worldAround(const TTarvikCanvas &c, const ViewMapping &m, const QRect &r,
                                      long long pad) {
  const double p = static_cast<double>(pad);
  return WorldRect{
      c.WorldLeft + (r.left() - p) / m.scaleX, c.WorldTop - (r.bottom() + 1 + p) / m.scaleY,
      c.WorldLeft + (r.right() + 1 + p) / m.scaleX, c.WorldTop - (r.top() - p) / m.scaleY};
}

QRect canvas::shapePixels(const TQShape &s, const ViewMapping &m, long long pad, int w, int h) {
  const long long x0 = m.toX(s.MinX), x1 = m.toX(s.MaxX);
  const long long y0 = m.toY(s.MaxY), y1 = m.toY(s.MinY);
  return QRect(QPoint(static_cast<int>(std::clamp<long long>(std::min(x0, x1) - pad, -1, w + 1)),
                      static_cast<int>(std::clamp<long long>(std::min(y0, y1) - pad, -1, h + 1))),
               QPoint(static_cast<int>(std::clamp<long long>(std::max(x0, x1) + pad, -1, w + 1)),
                      static_cast<int>(std::clamp<long long>(std::max(y0, y1) + pad, -1, h + 1))))
      .intersected(QRect(0, 0, w, h));
}

TQText *canvas::drawnText(const TTarvikCanvas &c, const PaintCache &pc, const DrawnText &t) {
  // The address is read only once the drawing is known to hold the shape.
  const bool held = pc.texts.removals == c.Shapes.removals() ||
                    (t.position >= 0 && t.position < c.Shapes.size() &&
                     c.Shapes[t.position] == static_cast<const TQShape *>(t.text));
  if (t.text && held && t.text->ShapeNumber == t.number)
    return t.text;
  return dynamic_cast<TQText *>(c.FindShape(t.number));
}

double canvas::singleRounding(double a, double b, double c, double d) {
  // A float keeps 24 bits: a value is rounded by at most 2^-23 of itself.
  return std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)}) * 0x1p-23;
}

bool canvas::offeredLine(const ViewMapping &m, double minX, double minY, double maxX, double maxY,
                         int kind, double &ax, double &ay, double &bx, double &by) {
  if (kind != BoundsFilter::risingLine && kind != BoundsFilter::fallingLine)
    return false;
  const double off = singleRounding(minX, minY, maxX, maxY);
  if (!(off * std::max(m.scaleX, m.scaleY) <= 1.0))
    return false;
  ax = (minX - m.left) * m.scaleX;
  bx = (maxX - m.left) * m.scaleX;
  // Pixel rows run down from the top: a rising line goes from the bottom row up.
  const double low = (m.top - minY) * m.scaleY, high = (m.top - maxY) * m.scaleY;
  ay = kind == BoundsFilter::risingLine ? low : high;
  by = kind == BoundsFilter::risingLine ? high : low;
  return true;
}

bool canvas::drawnAsThinPieces(const TQShape &s) {
  if (s.Selected || s.PenWidth > 1)
    return false;
  if (dynamic_cast<const TQLine *>(&s))
    return true;
  const auto *p = dynamic_cast<const TQPolyline *>(&s);
  return p && !curvedPolylineKind(s.ShapeType) && !(p->Closed && p->Points.size() > 2);
}

bool canvas::ownsItsPixels(const TQShape &s) {
  if (s.ShapeType == canvas::ShapeKind::Point)
    if (const auto *p = dynamic_cast<const TQPoint *>(&s))
      return p->MarkReach() <= 4;
  if (s.ShapeType == canvas::ShapeKind::Rectangle)
    if (const auto *r = dynamic_cast<const TQRectangle *>(&s))
      return !r->Rounded && !s.Selected && s.PenWidth <= 1 &&
             (s.BrushStyle == bsClear || s.BrushStyle == bsSolid);
  return drawnAsThinPieces(s);
}

void canvas::markUnknownOwners(GdiCanvas &g, const TQShape &s, const ViewMapping &m, int w, int h) {
  if (s.BrushStyle == bsClear && s.ShapeType != canvas::ShapeKind::Point && strokedByPainter(s)) {
    static thread_local std::vector<QRect> outline; // kept from shape to shape
    outline.clear();
    addPainterOutline(outline, s, m, QRect(0, 0, w, h));
    for (const QRect &r : outline)
      g.FillOwners(r, GdiCanvas::ownerUnknown);
    return;
  }
  g.FillOwners(shapePixels(s, m, overhangOf(s, m), w, h), GdiCanvas::ownerUnknown);
}

void canvas::drawBackgroundIn(TTarvikCanvas &c, GdiCanvas &g, const QRegion &region) {
  g.SetClipRegion(region);
  g.FillOwners(region, GdiCanvas::ownerBackground);
  g.SetOwner(GdiCanvas::ownerBackground);
  g.Brush.Color = c.BackColor;
  g.Brush.Style = bsSolid;
  g.FillRect(0, 0, std::max(c.width(), 1), std::max(c.height(), 1));
  if (c.GridMode == 0)
    drawGridOn(c, g, &region);
}

canvas::ListedShapeRule::ListedShapeRule(TTarvikCanvas &c, PaintCache &pc, int from, int to,
                                         const ViewFrame *noted)
    : c_(c), pc_(pc), w_(std::max(c.width(), 1)), h_(std::max(c.height(), 1)),
      m_(c.WorldLeft, c.WorldRight, c.WorldTop, c.WorldBottom, w_, h_),
      layers_(c.Layers, c.NextLayerIndex), anchor_(currentViewFrame(c)), count_(c.Shapes.size()),
      from_(from), to_(to) {
  if (noted)
    noted_ = *noted;
  double ww = c.WorldRight - c.WorldLeft;
  if (!(ww > 0.0))
    ww = 1.0;
  half_ = ww / w_ * 0.5;
}

TQShape *canvas::ListedShapeRule::drawnAt(int i) const {
  if (i < from_ || i >= to_ || i < 0 || i >= count_)
    return nullptr;
  TQShape *s = c_.Shapes[i];
  if (s->ShapeType == canvas::ShapeKind::Text || !s->Visible || !layers_.drawn(s->Layer) ||
      missesView(c_, *s))
    return nullptr;
  // A pan moves every pixel number by whole pixels: a shape looked at before keeps its place
  // against the pixel edges, but for a point's anchor, which need not move so.
  if (!noted_ || s->ShapeType == canvas::ShapeKind::Point || missesFrame(*noted_, *s))
    noteNearEdge(pc_, *s, m_, anchor_);
  if (s->ShapeType == canvas::ShapeKind::Point && dynamic_cast<const TQPoint *>(s)) {
    if (pc_.thinning.isThinned(s))
      return nullptr;
  } else if (s->ShapeType != canvas::ShapeKind::Rectangle) {
    if (s->MaxX - s->MinX < half_ && s->MaxY - s->MinY < half_)
      return nullptr;
  }
  return s;
}

void canvas::drawListedShapes(TTarvikCanvas &c, PaintCache &pc, GdiCanvas &g,
                              const std::vector<int> &positions, int from, int to,
                              const ViewFrame *noted) {
  const ListedShapeRule rule(c, pc, from, to, noted);
  const ViewMapping &m = rule.mapping();
  // The listed shapes lie scattered over the drawing: each is asked for a few ahead, so that
  // their reads overlap.
  for (std::size_t k = 0; k < positions.size(); ++k) {
    prefetchListed(c, positions, k);
    TQShape *s = rule.drawnAt(positions[k]);
    if (!s)
      continue;
    // A shape whose pixels all lie outside the clip is not drawn (lines find the clip's
    // pieces along themselves as they are drawn).
    const auto box = [&] {
      return shapePixels(*s, m, overhangOf(*s, m), rule.width(), rule.height());
    };
    if (s->ShapeType == canvas::ShapeKind::Line || g.ClipMeets(box())) {
      g.SetOwner(positions[k]);
      drawWithContrast(c, *s, g, rule.width(), rule.height());
      if (g.HasOwners() && !drawnAsThinPieces(*s))
        markUnknownOwners(g, *s, m, rule.width(), rule.height());
    }
    // A shape drawn here for the first time (one a scroll brought into the view, or one put on
    // top) counts like those the full redraw drew.
    noteDrawn(pc, *s, m);
  }
}

namespace {

// The size below which a shape other than a rectangle or a point is left out: half a pixel by
// the horizontal scale.
double halfPixel(const canvas::ViewFrame &f) {
  double ww = f.right - f.left;
  if (!(ww > 0.0))
    ww = 1.0;
  return ww / std::max(f.width, 1) * 0.5;
}

bool sizeRuleApplies(const TQShape &s) { return !canvas::drawnAtAnySize(s.ShapeType); }

bool tooSmall(const TQShape &s, double half) {
  return s.MaxX - s.MinX < half && s.MaxY - s.MinY < half;
}

} // namespace

void canvas::noteNearEdge(PaintCache &pc, const TQShape &s, const ViewMapping &m,
                          const AnchorMapping &anchor) {
  if (s.ShapeType == canvas::ShapeKind::Text)
    return;
  bool near = s.nearPixelEdge(m, pixelEdgeTolerance);
  if (!near && s.ShapeType == canvas::ShapeKind::Point) {
    if (const auto *p = dynamic_cast<const TQPoint *>(&s)) {
      const auto close = [](double v) { return distanceToWhole(v) < pixelEdgeTolerance; };
      near = close((p->X - anchor.left) / anchor.wpp) || close((anchor.top - p->Y) / anchor.wpp);
    }
  }
  if (!near && sizeRuleApplies(s)) {
    const double half = anchor.wpp * 0.5, edge = pixelEdgeTolerance * anchor.wpp;
    near = std::fabs(s.MaxX - s.MinX - half) < edge || std::fabs(s.MaxY - s.MinY - half) < edge;
  }
  if (near)
    pc.nearEdge.insert_or_assign(&s, PaintCache::NearEdgeShape{s.ShapeNumber});
}

bool canvas::movesWithPicture(const TQShape &s, const ViewFrame &from, const ViewFrame &to, int kx,
                              int ky) {
  const ViewMapping mFrom(from.left, from.right, from.top, from.bottom, from.width, from.height);
  const ViewMapping mTo(to.left, to.right, to.top, to.bottom, to.width, to.height);
  if (!s.movesByPixels(mFrom, mTo, kx, ky))
    return false;
  if (sizeRuleApplies(s) && tooSmall(s, halfPixel(from)) != tooSmall(s, halfPixel(to)))
    return false;
  if (s.ShapeType == canvas::ShapeKind::Point) {
    if (const auto *p = dynamic_cast<const TQPoint *>(&s)) {
      const Pixel a = AnchorMapping(from)(p->X, p->Y), b = AnchorMapping(to)(p->X, p->Y);
      return a.x + kx == b.x && a.y + ky == b.y;
    }
  }
  return true;
}

QRegion canvas::unionOf(const std::vector<QRect> &rects) {
  // Each union costs about the pieces of both sides: joined a pair at a time, every rectangle
  // takes part in a number of unions that grows with the logarithm of their count.
  std::vector<QRegion> parts;
  parts.reserve(rects.size());
  for (const QRect &r : rects)
    if (!r.isEmpty())
      parts.emplace_back(r);
  while (parts.size() > 1) {
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
      parts[k++] = parts[i].united(parts[i + 1]);
    if (parts.size() % 2 == 1)
      parts[k++] = std::move(parts.back());
    parts.resize(k);
  }
  return parts.empty() ? QRegion() : parts.front();
}
