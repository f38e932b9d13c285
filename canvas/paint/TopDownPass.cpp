// Shapes drawn from the topmost down onto a region's open pixels.
#include "canvas/paint/TopDownPass.h"

#include "canvas/TarvikCanvas.h"
#include "canvas/model/Shapes.h"
#include "canvas/model/WorldView.h"
#include "canvas/paint/PaintCache.h"
#include "canvas/paint/PaintPasses.h"
#include "platform/FillOnceMask.h"
#include "platform/GdiCanvas.h"

#include <algorithm>

using platform::GdiCanvas;

bool canvas::drawListedShapesTopDown(TTarvikCanvas &c, PaintCache &pc, GdiCanvas &g,
                                     const std::vector<int> &positions, int from, int to,
                                     const QRegion &region, const ViewFrame *noted) {
  const ListedShapeRule rule(c, pc, from, to, noted);
  const ViewMapping &m = rule.mapping();
  const int w = rule.width(), h = rule.height();
  const int count = c.Shapes.size();

  platform::FillOnceMask &mask = pc.openPixels;
  mask.set(region, w, h);
  // Every pixel of the region takes the owner of the shape that closes it, or the background's;
  // one that nothing here tells of is left unknown.
  g.FillOwners(region, GdiCanvas::ownerUnknown);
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
    // Each listed shape is asked for a few ahead, and its place in the list before that, so
    // that the reads overlap.
    if (k >= 2 * prefetchAhead) {
      const int later = positions[k - 2 * prefetchAhead];
      if (later >= 0 && later < count)
        c.Shapes.prefetchSlot(later);
    }
    if (k >= prefetchAhead) {
      const int next = positions[k - prefetchAhead];
      if (next >= 0 && next < count)
        prefetchShape(c.Shapes[next]);
    }
    TQShape *s = rule.drawnAt(positions[k]);
    if (!s)
      continue;
    noteDrawn(pc, *s, m);
    if (!mask.anyOpen())
      continue;
    g.SetOwner(positions[k]);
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
