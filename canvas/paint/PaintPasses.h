// The passes over the shapes that the full redraw, the partial redraws and the scroll cache
// share: which shapes are drawn, how far a drawn shape may reach past its bounds, what keeps its
// pixels from moving with the view, and the anchor pixel that point thinning and text boxes use.
#pragma once

#include "canvas/TarvikCanvas.h"
#include "canvas/model/WorldView.h"
#include "canvas/paint/PaintCache.h"
#include "canvas/paint/PaintSupport.h"

#include <QRect>
#include <QRegion>
#include <optional>
#include <unordered_set>
#include <vector>

namespace canvas {

// The most shapes one redraw draws, texts included.
constexpr int maxDrawsPerPaint = 500000;
// Shapes reaching further than this beyond their bounds make a partial redraw look at too
// much; the whole back buffer is redrawn instead.
constexpr long long maxPartialOverhang = 256;

// Which layer indexes are drawn: those of 0..NextLayerIndex that a visible layer has.
class LayerFlags {
public:
  LayerFlags(const LayerList &layers, int nextLayerIndex);
  bool drawn(int index) const {
    if (index < 0 || index > last_)
      return false;
    return dense_ ? flags_[static_cast<std::size_t>(index)] != 0 : sparse_.count(index) != 0;
  }

private:
  int last_;
  bool dense_ = true;
  std::vector<unsigned char> flags_;
  std::unordered_set<int> sparse_;
};

// Shapes live apart on the heap; asking for the next ones early hides most of the wait for
// memory when a large drawing is walked. Only a hint: nothing is read here.
constexpr int prefetchAhead = 8;

inline void prefetchShape(const TQShape *s) {
  __builtin_prefetch(s);
  __builtin_prefetch(&s->MinX);
}

// While the listed positions are walked at k: asks for the shape a few ahead, and for the place
// in the list that tells the one after those (the list is read at random too).
inline void prefetchListed(const TTarvikCanvas &c, const std::vector<int> &positions,
                           std::size_t k) {
  if (k + 2 * prefetchAhead < positions.size()) {
    const int later = positions[k + 2 * prefetchAhead];
    if (later >= 0 && later < c.Shapes.size())
      c.Shapes.prefetchSlot(later);
  }
  if (k + prefetchAhead < positions.size()) {
    const int next = positions[k + prefetchAhead];
    if (next >= 0 && next < c.Shapes.size())
      prefetchShape(c.Shapes[next]);
  }
}

inline bool missesFrame(const ViewFrame &f, const TQShape &s) {
  return s.MaxX < f.left || s.MinX > f.right || s.MaxY < f.bottom || s.MinY > f.top;
}

inline bool missesView(const TTarvikCanvas &c, const TQShape &s) {
  return s.MaxX < c.WorldLeft || s.MinX > c.WorldRight || s.MaxY < c.WorldBottom ||
         s.MinY > c.WorldTop;
}

inline bool isPoint(const TQShape &s) {
  return s.ShapeType == ShapeKind::Point && dynamic_cast<const TQPoint *>(&s) != nullptr;
}

struct Pixel {
  int x;
  int y;
};

// Whether thinning leaves out a point anchored at p, the last point drawn being anchored at
// `last`: within two pixels of it both ways.
inline bool thinnedBy(Pixel p, Pixel last) {
  const int dx = p.x - last.x, dy = p.y - last.y;
  return -3 < dx && dx < 3 && -3 < dy && dy < 3;
}

// The pixel of an anchor (a point's, a text's) by the view's horizontal scale in both
// directions, as point thinning and the editor's text boxes place it.
struct AnchorMapping {
  double left, top, wpp;
  explicit AnchorMapping(const ViewFrame &f);
  Pixel operator()(double x, double y) const {
    return Pixel{clampToPixel((x - left) / wpp), clampToPixel((top - y) / wpp)};
  }
};

// A number truncated to a pixel this close to a whole one may land a pixel off after pans by
// whole pixels; the shape is noted and followed at every pan. The pans' own drift off whole
// pixels must stay well below it.
constexpr double pixelEdgeTolerance = 1e-3;

// Notes the shape among those near a pixel edge in the view when any number its picture, its
// thinning (a point's anchor) or its being left out as too small depends on lies within
// `pixelEdgeTolerance` of a whole pixel. Texts are followed apart.
void noteNearEdge(PaintCache &pc, const TQShape &s, const ViewMapping &m,
                  const AnchorMapping &anchor);

// Whether what the shape shows in view `to` is what it showed in `from` moved by (kx, ky)
// pixels: its pixel numbers, a point's anchor, and whether it is too small to draw.
bool movesWithPicture(const TQShape &s, const ViewFrame &from, const ViewFrame &to, int kx, int ky);

// Draws a shape with its pen colour replaced by one that shows on the background.
void drawWithContrast(const TTarvikCanvas &c, TQShape &s, platform::GdiCanvas &g, int w, int h);

// How far, in pixels, a shape's drawing may reach beyond the pixels of its bounds.
long long overhangOf(const TQShape &s, const ViewMapping &m);

// As overhangOf, but as tight as the shape's kind tells: an unselected shape of a one-pixel pen
// lays its pixels within a pixel or two of its bounds' pixels. What the shapes near a region are
// looked up by.
long long reachOf(const TQShape &s, const ViewMapping &m);
// The same for a shape whose overhang is known.
long long reachOf(const TQShape &s, long long overhang);

// Notes the reach of a shape of that overhang in the cache: in any case, and apart for a line
// the look-ups test along itself.
void noteReach(PaintCache &pc, const TQShape &s, long long overhang);

// Whether a shape reaches farther than those noted: the look-ups would miss its pixels.
bool reachesPastNoted(const PaintCache &pc, const TQShape &s, const ViewMapping &m);

// Whether a shape drawn in this view fills with a hatch (held to the client's corner) or lies so
// far off the client that its pixel coordinates are clamped: its picture cannot move with the
// view.
bool unmovable(const TQShape &s, const ViewMapping &m);

// Notes in the cache what a shape drawn outside a full redraw brings: its overhang and reach,
// and whether its picture can move with the view.
void noteDrawn(PaintCache &pc, const TQShape &s, const ViewMapping &m);

// A rectangle the pixels of a drawn text stay within, or an empty one when its draw put
// nothing down. Called right after the draw, while the canvas still holds the text's font.
QRect textReach(const TTarvikCanvas &c, const TQText &t, const platform::GdiCanvas &g, int w,
                int h);

// A text drawn: held by its address while the drawing has lost no shape since it was noted,
// else found by its number (null when gone or no text).
TQText *drawnText(const TTarvikCanvas &c, const PaintCache &pc, const DrawnText &t);

// Where a text drawn now in the canvas's view puts its pixels.
QRect reachNow(const TTarvikCanvas &c, TQText &t, int w, int h);

// The world rectangle whose shapes may put pixels into a pixel rectangle.
struct WorldRect {
  double minX, minY, maxX, maxY;
};
WorldRect worldAround(const TTarvikCanvas &c, const ViewMapping &m, const QRect &r, long long pad);

// The pixels a shape's drawing may touch in a view: its bounds' pixels and `pad` around them,
// within the client.
QRect shapePixels(const TQShape &s, const ViewMapping &m, long long pad, int w, int h);

// Whether the shape puts down one-pixel solid straight pieces alone, all in one colour: a line
// or an open polyline of a thin pen. Those go straight into the pixels (onto the open ones when
// drawn from the topmost down), their owners with them; any other shape is drawn by the painter.
bool drawnAsThinPieces(const TQShape &s);
// Whether every pixel the shape puts down takes its owner, drawn onto a canvas that no clip
// holds: thin pieces, points marked by a pixel or a filled square, and square-cornered
// rectangles of a thin pen, empty or filled solid.
bool ownsItsPixels(const TQShape &s);
// After the shape was drawn through g with its owner set, leaves unknown the owners of the
// pixels the painter may have put down for it: along the outline of a curve or polygon it
// strokes over a clear brush (the inside keeps what lies below), else over its box.
void markUnknownOwners(platform::GdiCanvas &g, const TQShape &s, const ViewMapping &m, int w,
                       int h);

// A line a look-up's filter is offered (a diagonal of its bounds, those rounded outwards to
// single precision) as a straight piece in the mapping's pixels: false when the rounding may
// have moved it by more than a pixel, or it is no line.
bool offeredLine(const ViewMapping &m, double minX, double minY, double maxX, double maxY, int kind,
                 double &ax, double &ay, double &bx, double &by);
// The most that rounding a coordinate as large as any of these to single precision moves it.
double singleRounding(double a, double b, double c, double d);

// The union of the rectangles, joined pairwise.
QRegion unionOf(const std::vector<QRect> &rects);

// The pixels of the rectangles (of a region, or a list of them), each counted once per rectangle.
template <class Rects> long long pixelArea(const Rects &rects) {
  long long sum = 0;
  for (const QRect &r : rects)
    sum += static_cast<long long>(r.width()) * r.height();
  return sum;
}

inline QRect shifted(const QRect &r, int kx, int ky) {
  return r.isEmpty() ? r : r.translated(kx, ky);
}

// Fills the region with the background and draws the grid under the shapes there, onto a
// canvas over the back buffer or an image of it; the canvas is left clipped to the region.
void drawBackgroundIn(TTarvikCanvas &c, platform::GdiCanvas &g, const QRegion &region);

// Which listed shapes a partial redraw draws, as the full redraw decides them: those at
// positions from..to-1 of the drawing order, other than texts, shown, meeting the view, neither
// thinned away nor smaller than half a pixel.
class ListedShapeRule {
public:
  // `noted`, when given, is a frame every shape meeting which was looked at since the last full
  // redraw (the view before a pan): its place against the pixel edges is known.
  ListedShapeRule(TTarvikCanvas &c, PaintCache &pc, int from, int to,
                  const ViewFrame *noted = nullptr);
  // The shape at position i when it is drawn, else null; a shape it looks at is noted near a
  // pixel edge where it lies.
  TQShape *drawnAt(int i) const;
  const ViewMapping &mapping() const { return m_; }
  int width() const { return w_; }
  int height() const { return h_; }

private:
  TTarvikCanvas &c_;
  PaintCache &pc_;
  int w_, h_;
  ViewMapping m_;
  LayerFlags layers_;
  double half_;
  AnchorMapping anchor_;
  int count_, from_, to_;
  std::optional<ViewFrame> noted_;
};

// Draws the listed shapes (positions in the drawing, ascending) that a full redraw draws in the
// first pass, leaving out the points it thinned, and notes each in the cache.
void drawListedShapes(TTarvikCanvas &c, PaintCache &pc, platform::GdiCanvas &g,
                      const std::vector<int> &positions, int from, int to,
                      const ViewFrame *noted = nullptr);

} // namespace canvas
