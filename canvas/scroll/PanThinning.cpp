// Point thinning decided again after a pan.
#include "canvas/scroll/PanThinning.h"

#include "canvas/model/WorldView.h"
#include "canvas/paint/PaintPasses.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace canvas;

namespace {

// Whether thinning decides the shape's fate: a point drawn at all, whatever its layer or colour.
bool thinnable(const TQShape &s, const LayerFlags &layers) {
  return s.ShapeType == ShapeKind::Point && s.Visible && layers.drawn(s.Layer) && isPoint(s);
}

// The place in the drawing from which shapes were put on after the view's points were listed:
// those a pan walks besides the listed points.
int listedPointsTop(const TTarvikCanvas &c, const PaintCache &pc) {
  // Every shape taken off since may have lain below the top: as many places lower, the shapes
  // put on in their place are still above it.
  const std::uint64_t removed = c.Shapes.removals() - pc.thinning.pointsRemovals;
  const long long top = static_cast<long long>(pc.thinning.pointsTop) -
                        static_cast<long long>(std::min<std::uint64_t>(removed, 1ULL << 40));
  return static_cast<int>(std::clamp<long long>(top, 0, c.Shapes.size()));
}

} // namespace

bool canvas::rethinPoints(TTarvikCanvas &c, PaintCache &pc, const ViewFrame &from,
                          const ViewFrame &to, int kx, int ky, const std::vector<int> &edits,
                          long long pad, QRegion &damage) {
  if (edits.empty())
    return true;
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
  constexpr long long mostSteps = 1 << 17;
  long long steps = 0;
  const Pixel none{-9999, -9999};
  // The last point drawn before position p and after position stop, by the old decisions (which
  // hold there); `otherwise` when there is none.
  const auto drawnBefore = [&](long long p, long long stop, Pixel otherwise) {
    for (long long q = std::min<long long>(p, n) - 1; q > stop && q >= 0 && steps < mostSteps;
         --q) {
      const TQShape *s = c.Shapes[static_cast<int>(q)];
      if (!thinnable(*s, layers))
        continue;
      ++steps;
      if (!missesFrame(to, *s) && !pc.thinning.isThinned(s))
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
    if (thinnable(*s, layers)) {
      if (++steps > mostSteps)
        return false;
      const auto &point = *static_cast<const TQPoint *>(s);
      const bool was = !missesFrame(from, *s), is = !missesFrame(to, *s);
      bool wasDrawn = false;
      if (was) {
        wasDrawn = !pc.thinning.isThinned(s);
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
        const bool thinned = thinnedBy(q, now);
        if (!thinned)
          now = q;
        if (!was || wasDrawn == thinned || moved) {
          noteNearEdge(pc, *s, mTo, anchorTo);
          if (thinned)
            pc.thinning.thinned[s] = s->ShapeNumber;
          else
            pc.thinning.thinned.erase(s);
          damage += shapePixels(*s, mTo, pad, w, h);
          if (moved)
            damage += shifted(shapePixels(*s, mFrom, pad, w, h), kx, ky);
        }
      } else if (was) {
        pc.thinning.thinned.erase(s);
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
    pc.thinning.lastPointX = now.x;
    pc.thinning.lastPointY = now.y;
  }
  return true;
}

void canvas::keepListedPoints(TTarvikCanvas &c, PaintCache &pc, const ViewFrame &to,
                              const std::vector<int> &edits) {
  if (!pc.thinning.viewPointsKept || edits.empty())
    return;
  const int count = c.Shapes.size();
  const int top = listedPointsTop(c, pc);
  const LayerFlags layers(c.Layers, c.NextLayerIndex);
  // One pass through the list and the edits together, both in the drawing order.
  const std::vector<ListedPoint> &list = pc.thinning.viewPoints;
  std::vector<ListedPoint> kept;
  kept.reserve(list.size() + edits.size());
  std::size_t k = 0;
  for (const int i : edits) {
    if (i < 0 || i >= count)
      continue;
    while (k < list.size() && list[k].position < i)
      kept.push_back(list[k++]);
    TQShape *s = c.Shapes[i];
    const bool in = thinnable(*s, layers) && !missesFrame(to, *s);
    if (k < list.size() && list[k].position == i && list[k].shape == s) {
      if (in)
        kept.push_back(list[k]);
      ++k;
    } else if (in && i < top) { // those above the top are walked anyway
      kept.push_back(ListedPoint{i, s, s->ShapeNumber});
    }
  }
  kept.insert(kept.end(), list.begin() + static_cast<std::ptrdiff_t>(k), list.end());
  pc.thinning.viewPoints = std::move(kept);
}

namespace {

// The positions of the view's listed points, the points put on top since, and `edits`, in the
// drawing order: false when a listed point is no longer where it was listed, or too many
// shapes lie on top.
bool listedPositions(TTarvikCanvas &c, const PaintCache &pc, const std::vector<int> &edits,
                     std::vector<int> &out) {
  constexpr int mostOnTop = 4096;
  out.clear();
  if (!pc.thinning.viewPointsKept)
    return false;
  const int count = c.Shapes.size();
  const std::vector<ListedPoint> &points = pc.thinning.viewPoints;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k + prefetchAhead < points.size()) {
      const ListedPoint &next = points[k + prefetchAhead];
      prefetchShape(next.shape);
      if (next.position >= 0 && next.position < count)
        c.Shapes.prefetchSlot(next.position);
    }
    const ListedPoint &p = points[k];
    // The shape at that place is alive: its number can be read.
    if (p.position < 0 || p.position >= count || c.Shapes[p.position] != p.shape ||
        p.shape->ShapeNumber != p.number)
      return false;
    out.push_back(p.position);
  }
  const int from = std::max(listedPointsTop(c, pc), out.empty() ? 0 : out.back() + 1);
  if (count - from > mostOnTop)
    return false;
  for (int i = from; i < count; ++i)
    if (c.Shapes[i]->ShapeType == ShapeKind::Point)
      out.push_back(i);
  const std::size_t listed = out.size();
  out.insert(out.end(), edits.begin(), edits.end());
  std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(listed), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

} // namespace

bool canvas::rethinView(TTarvikCanvas &c, PaintCache &pc, const ViewFrame &from,
                        const ViewFrame &to, int kx, int ky, long long pad, long long most,
                        const std::vector<int> &edits, std::vector<QRect> &damage) {
  const LayerFlags layers(c.Layers, c.NextLayerIndex);
  const int w = to.width, h = to.height;
  const ViewMapping mFrom(from.left, from.right, from.top, from.bottom, w, h);
  const ViewMapping mTo(to.left, to.right, to.top, to.bottom, w, h);
  const AnchorMapping anchorTo(to);
  const QRect client(0, 0, w, h);
  std::vector<int> &near = pc.nearby;
  const bool kept = listedPositions(c, pc, edits, near);
  if (!kept) {
    // A line is never a point: the look-up leaves lines out unread.
    const auto notALine = [](double, double, double, double, int kind) {
      return kind == BoundsFilter::anyShape;
    };
    const BoundsFilter noLines{notALine};
    c.ShapePositionsNear(std::min(from.left, to.left), std::min(from.bottom, to.bottom),
                         std::max(from.right, to.right), std::max(from.top, to.top), near, noLines);
  }
  if (static_cast<long long>(near.size()) > most)
    return false;
  std::vector<ListedPoint> listed;
  listed.reserve(pc.thinning.viewPoints.size() + 16);
  const int count = c.Shapes.size();
  Pixel last{-9999, -9999};
  // The points kept, checked at their places just now, are taken as they were kept: their
  // places in the list need not be read again.
  const std::vector<ListedPoint> &known = pc.thinning.viewPoints;
  std::size_t j = 0;
  for (std::size_t k = 0; k < near.size(); ++k) {
    const int i = near[k];
    while (kept && j < known.size() && known[j].position < i)
      ++j;
    const bool isKnown = kept && j < known.size() && known[j].position == i;
    if (!kept)
      prefetchListed(c, near, k);
    else if (j + prefetchAhead < known.size())
      prefetchShape(known[j + prefetchAhead].shape);
    if (i < 0 || i >= count)
      continue;
    const TQShape *s = isKnown ? known[j].shape : c.Shapes[i];
    if (!thinnable(*s, layers))
      continue;
    const bool was = !missesFrame(from, *s), is = !missesFrame(to, *s);
    if (!was && !is)
      continue;
    const auto &point = *static_cast<const TQPoint *>(s);
    const auto entry = pc.thinning.thinned.find(s);
    const bool thinnedBefore =
        entry != pc.thinning.thinned.end() && entry->second == s->ShapeNumber;
    const bool wasDrawn = was && !thinnedBefore;
    bool drawn = false;
    if (is) {
      // As the full redraw: against the last point drawn only, whatever its layer or colour.
      const Pixel q = anchorTo(point.X, point.Y);
      drawn = !thinnedBy(q, last);
      if (drawn)
        last = q;
      // The list of points left out changes only with a point's fate.
      if (drawn && entry != pc.thinning.thinned.end())
        pc.thinning.thinned.erase(entry);
      else if (!drawn && !thinnedBefore)
        pc.thinning.thinned[s] = s->ShapeNumber;
      if (!was)
        noteNearEdge(pc, *s, mTo, anchorTo);
      listed.push_back(ListedPoint{i, s, s->ShapeNumber});
    } else if (entry != pc.thinning.thinned.end()) {
      pc.thinning.thinned.erase(entry);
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
  pc.thinning.lastPointX = last.x;
  pc.thinning.lastPointY = last.y;
  pc.thinning.viewPoints = std::move(listed);
  pc.thinning.viewPointsKept = true;
  pc.thinning.pointsTop = count;
  pc.thinning.pointsRemovals = c.Shapes.removals();
  return true;
}
