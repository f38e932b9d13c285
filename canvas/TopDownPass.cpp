// Shapes drawn from the topmost down onto a region's open pixels.
#include "canvas/TopDownPass.h"

#include "canvas/PaintCache.h"
#include "canvas/PaintPasses.h"
#include "canvas/Shapes.h"
#include "canvas/TarvikCanvas.h"
#include "canvas/WorldView.h"
#include "platform/FillOnceMask.h"
#include "platform/GdiCanvas.h"

#include <algorithm>

using platform::GdiCanvas;

bool canvas::drawnAsThinPieces(const TQShape &s) {
  if (s.Selected || s.PenWidth > 1)
    return false;
  if (dynamic_cast<const TQLine *>(&s))
    return true;
  const auto *p = dynamic_cast<const TQPolyline *>(&s);
  return p && s.ShapeType != 8 && s.ShapeType != 10 && !(p->Closed && p->Points.size() > 2);
}

bool canvas::drawListedShapesTopDown(TTarvikCanvas &c, PaintCache &pc, GdiCanvas &g,
                                     const std::vector<int> &positions, int from, int to,
                                     const QRegion &region) {
  const int w = std::max(c.width(), 1);
  const int h = std::max(c.height(), 1);
  const ViewMapping m(c.WorldLeft, c.WorldRight, c.WorldTop, c.WorldBottom, w, h);
  const LayerFlags layers(c.Layers, c.NextLayerIndex);
  double ww = c.WorldRight - c.WorldLeft;
  if (!(ww > 0.0))
    ww = 1.0;
  const double half = ww / w * 0.5;
  const AnchorMapping anchor(currentViewFrame(c));
  const int count = c.Shapes.size();

  platform::FillOnceMask &mask = pc.openPixels;
  mask.set(region, w, h);
  // Shapes other than thin pieces are drawn onto a transparent image of the client, clipped as
  // they would be here, and their pixels moved over.
  if (pc.aside.size() != QSize(w, h) || pc.aside.format() != QImage::Format_ARGB32_Premultiplied) {
    pc.aside = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    pc.aside.fill(0);
  }
  GdiCanvas aside;
  bool asideBegun = false;
  bool whole = true;
  g.SetFillOnce(&mask);
  for (std::size_t k = positions.size(); k-- > 0;) {
    // Each listed shape is asked for a few ahead, so that the reads overlap.
    if (k >= prefetchAhead) {
      const int next = positions[k - prefetchAhead];
      if (next >= 0 && next < count)
        prefetchShape(c.Shapes[next]);
    }
    const int i = positions[k];
    if (i < from || i >= to || i < 0 || i >= count)
      continue;
    TQShape *s = c.Shapes[i];
    if (s->ShapeType == 11 || !s->Visible || !layers.drawn(s->Layer) || missesView(c, *s))
      continue;
    noteNearEdge(pc, *s, m, anchor);
    if (s->ShapeType == 17 && dynamic_cast<const TQPoint *>(s)) {
      if (pc.isThinned(s))
        continue;
    } else if (s->ShapeType != 1) {
      if (s->MaxX - s->MinX < half && s->MaxY - s->MinY < half)
        continue;
    }
    noteDrawn(pc, *s, m);
    if (!mask.anyOpen())
      continue;
    if (drawnAsThinPieces(*s)) {
      drawWithContrast(c, *s, g, w, h);
      continue;
    }
    const QRect box = shapePixels(*s, m, overhangOf(*s, m), w, h);
    if (!mask.anyOpenIn(box))
      continue;
    if (!asideBegun) {
      aside.begin(pc.aside);
      aside.SetClipRegion(region);
      asideBegun = true;
    }
    drawWithContrast(c, *s, aside, w, h);
    if (!g.MergeOnce(pc.aside, box)) {
      whole = false;
      break;
    }
  }
  g.SetFillOnce(nullptr);
  if (asideBegun)
    aside.end();
  if (!whole || g.FillOnceMissed()) {
    pc.aside.fill(0);
    return false;
  }
  // What no shape covers shows the background and the grid below the shapes.
  const QRegion open = mask.openRegion();
  if (!open.isEmpty())
    drawBackgroundIn(c, g, open);
  g.SetClipRegion(region);
  return true;
}
