// Point thinning decided again after a pan.
#include "canvas/PanThinning.h"

#include "canvas/PaintPasses.h"
#include "canvas/WorldView.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace canvas;

bool canvas::rethinPoints(TTarvikCanvas &c, PaintCache &pc, const ViewFrame &from,
                          const ViewFrame &to, int kx, int ky, std::vector<int> &edits,
                          long long pad, QRegion &damage) {
  if (edits.empty())
    return true;
  std::sort(edits.begin(), edits.end());
  edits.erase(std::unique(edits.begin(), edits.end()), edits.end());
  const int n = c.Shapes.size();
  const LayerFlags layers(c.Layers, c.NextLayerIndex);
  const AnchorMapping anchorFrom(from), anchorTo(to);
  const int w = to.width, h = to.height;
  const canvas::ViewMapping mFrom(from.left, from.right, from.top, from.bottom, w, h);
  const canvas::ViewMapping mTo(to.left, to.right, to.top, to.bottom, w, h);
  // The drawing is walked in its order (positions are shapes' places in it) from the first edit
  // on. Points are few among the shapes and the walk stops where the decisions meet the old
  // ones again, mostly a few points on: a look-up of the shapes near both views would cost more
  // than the walk.
  const auto counted = [&](const TQShape *s) {
    return s->ShapeType == 17 && s->Visible && layers.drawn(s->Layer) && isPoint(*s);
  };
  constexpr long long mostSteps = 1 << 17;
  long long steps = 0;
  const Pixel none{-9999, -9999};
  // The last point drawn before position p and after position stop, by the old decisions (which
  // hold there); `otherwise` when there is none.
  const auto drawnBefore = [&](long long p, long long stop, Pixel otherwise) {
    for (long long q = std::min<long long>(p, n) - 1; q > stop && q >= 0 && steps < mostSteps;
         --q) {
      const TQShape *s = c.Shapes[static_cast<int>(q)];
      if (!counted(s))
        continue;
      ++steps;
      if (!missesFrame(to, *s) && !pc.isThinned(s))
        return anchorTo(static_cast<const TQPoint *>(s)->X, static_cast<const TQPoint *>(s)->Y);
    }
    return otherwise;
  };
  const auto same = [](Pixel a, Pixel b) { return a.x == b.x && a.y == b.y; };

  long long p = edits.front();
  Pixel now = drawnBefore(p, -1, none);
  Pixel before = now; // the old decisions' last point drawn, in the pixels of `to`
  std::size_t e = 0;
  bool toTheEnd = true;
  while (p < n) {
    const int i = static_cast<int>(p++);
    if (i < 0)
      continue;
    while (e < edits.size() && edits[e] <= i)
      ++e;
    TQShape *s = c.Shapes[i];
    if (counted(s)) {
      if (++steps > mostSteps)
        return false;
      const auto &point = *static_cast<const TQPoint *>(s);
      const bool was = !missesFrame(from, *s), is = !missesFrame(to, *s);
      bool wasDrawn = false;
      if (was) {
        wasDrawn = !pc.isThinned(s);
        if (wasDrawn) {
          const Pixel q = anchorFrom(point.X, point.Y);
          before = Pixel{q.x + kx, q.y + ky};
        }
      }
      if (is) {
        const Pixel q = anchorTo(point.X, point.Y);
        // A point reaching in across the left or top edge may have its anchor or its pixel
        // land a pixel off the pan (truncation toward zero): it is decided and drawn anew.
        bool moved = false;
        if (was) {
          const Pixel o = anchorFrom(point.X, point.Y);
          moved = o.x + kx != q.x || o.y + ky != q.y ||
                  mFrom.toX(point.X) + kx != mTo.toX(point.X) ||
                  mFrom.toY(point.Y) + ky != mTo.toY(point.Y);
        }
        const int dx = q.x - now.x, dy = q.y - now.y;
        const bool thinned = -3 < dx && dx < 3 && -3 < dy && dy < 3;
        if (!thinned)
          now = q;
        if (!was || wasDrawn == thinned || moved) {
          noteNearEdge(pc, *s, mTo, anchorTo);
          if (thinned)
            pc.thinned[s] = s->ShapeNumber;
          else
            pc.thinned.erase(s);
          damage += shapePixels(*s, mTo, pad, w, h);
          if (moved)
            damage += shifted(shapePixels(*s, mFrom, pad, w, h), kx, ky);
        }
      } else if (was) {
        pc.thinned.erase(s);
        damage += shifted(shapePixels(*s, mFrom, pad, w, h), kx, ky);
      }
    }
    if (same(now, before)) {
      if (e >= edits.size()) {
        toTheEnd = false;
        break;
      }
      const long long next = edits[e];
      if (next > p) {
        now = before = drawnBefore(next, p - 1, now);
        p = next;
      }
    }
  }
  if (steps > mostSteps)
    return false;
  if (toTheEnd) {
    pc.lastPointX = now.x;
    pc.lastPointY = now.y;
  }
  return true;
}

bool canvas::rethinView(TTarvikCanvas &c, PaintCache &pc, const ViewFrame &from,
                        const ViewFrame &to, int kx, int ky, long long pad, long long most,
                        std::vector<QRect> &damage) {
  const LayerFlags layers(c.Layers, c.NextLayerIndex);
  const int w = to.width, h = to.height;
  const ViewMapping mFrom(from.left, from.right, from.top, from.bottom, w, h);
  const ViewMapping mTo(to.left, to.right, to.top, to.bottom, w, h);
  const AnchorMapping anchorTo(to);
  const QRect client(0, 0, w, h);
  // A line is never a point: the look-up leaves lines out unread.
  const BoundsFilter noLines{[](const void *, double, double, double, double, int kind) {
                               return kind == BoundsFilter::anyShape;
                             },
                             nullptr};
  std::vector<int> &near = pc.nearby;
  c.ShapePositionsNear(std::min(from.left, to.left), std::min(from.bottom, to.bottom),
                       std::max(from.right, to.right), std::max(from.top, to.top), near, noLines);
  if (static_cast<long long>(near.size()) > most)
    return false;
  const int count = c.Shapes.size();
  Pixel last{-9999, -9999};
  for (std::size_t k = 0; k < near.size(); ++k) {
    prefetchListed(c, near, k);
    const int i = near[k];
    if (i < 0 || i >= count)
      continue;
    TQShape *s = c.Shapes[i];
    if (s->ShapeType != 17 || !s->Visible || !layers.drawn(s->Layer) || !isPoint(*s))
      continue;
    const bool was = !missesFrame(from, *s), is = !missesFrame(to, *s);
    if (!was && !is)
      continue;
    const auto &point = *static_cast<const TQPoint *>(s);
    const bool wasDrawn = was && !pc.isThinned(s);
    bool drawn = false;
    if (is) {
      // As the full redraw: against the last point drawn only, whatever its layer or colour.
      const Pixel q = anchorTo(point.X, point.Y);
      const int dx = q.x - last.x, dy = q.y - last.y;
      drawn = !(-3 < dx && dx < 3 && -3 < dy && dy < 3);
      if (drawn) {
        last = q;
        pc.thinned.erase(s);
      } else {
        pc.thinned[s] = s->ShapeNumber;
      }
      if (!was)
        noteNearEdge(pc, *s, mTo, anchorTo);
    } else {
      pc.thinned.erase(s);
    }
    const bool moved = wasDrawn && drawn &&
                       (mFrom.toX(point.X) + kx != mTo.toX(point.X) ||
                        mFrom.toY(point.Y) + ky != mTo.toY(point.Y));
    if (wasDrawn == drawn && !moved)
      continue;
    if (drawn) {
      // A point left out until now may be larger than any drawn: its own reach is taken.
      const long long reach = std::max(pad, overhangOf(*s, mTo) + 2);
      damage.push_back(shapePixels(*s, mTo, reach, w, h));
    }
    if (wasDrawn)
      damage.push_back(shifted(shapePixels(*s, mFrom, pad, w, h), kx, ky).intersected(client));
  }
  pc.lastPointX = last.x;
  pc.lastPointY = last.y;
  return true;
}
