// What the canvas keeps between paints so that a paint costs what changed, not the drawing's
// size: the settings of the last full redraw with the facts it found (draw count, point
// thinning, texts drawn and where they reach), the pixel rectangles changed since, and the image
// of the back buffer with the depth labels over it.
#pragma once

#include "canvas/TarvikCanvas.h"
#include "canvas/paint/LabelGrid.h"
#include "canvas/paint/OutlineChanges.h"
#include "canvas/paint/PaintSupport.h"
#include "canvas/paint/PanGiveUp.h"
#include "canvas/paint/ScrollingImage.h"
#include "canvas/paint/TextIndex.h"
#include "platform/FillOnceMask.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QStaticText>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace canvas {

ViewFrame currentViewFrame(const TTarvikCanvas &c);

// Everything besides the shapes that a full redraw of the back buffer depends on.
struct PaintSettings {
  ViewFrame view;
  TColor backColor = 0;
  bool gridVisible = false;
  bool gridAutoScale = false;
  double gridSpacingX = 0.0;
  double gridSpacingY = 0.0;
  TColor gridColor = 0;
  int gridMode = 0;
  bool interacting = false;
  int nextLayerIndex = 0;
  // Index and visibility of every layer, in list order.
  std::vector<std::pair<int, bool>> layers;

  bool operator==(const PaintSettings &) const = default;
};

PaintSettings currentPaintSettings(const TTarvikCanvas &c);

// The owners held in the pixels of a 32-bit image, a row of them every `ownerStride` numbers.
inline std::int32_t *ownerTable(QImage &owners) {
  return reinterpret_cast<std::int32_t *>(owners.bits());
}
inline qsizetype ownerStride(const QImage &owners) { return owners.bytesPerLine() / 4; }

// A shape known by its address and number together: a freed shape's address taken by a new
// shape never matches, as the new one has another number.
struct ShapeKey {
  const TQShape *shape = nullptr;
  std::int32_t number = 0;
};

// A point by its place in the drawing, with its address and number there: it is still the
// shape at that place while the drawing holds that address there with that number.
struct ListedPoint {
  int position = 0;
  const TQShape *shape = nullptr;
  std::int32_t number = 0;
};

// What the depth-label image was made for.
struct LabelSettings {
  ViewFrame view;
  QString fontName;
  int fontSize = 0;
  TColor colour = 0;

  bool operator==(const LabelSettings &) const = default;
};

// A label's text and its width in the label font, and for depth labels the text laid out once
// in that font.
struct LabelText {
  QString text;
  int width = 0;
  QStaticText shaped;
  // The pixels the text may touch, written with its top-left at (0, 0); when empty, a line
  // height all round its box is taken.
  QRect ink;
};

// The back buffer as it stood before the topmost shapes were drawn, with the owner of each of its
// pixels. Made by every full redraw (keep): a partial redraw then copies the damaged pixels from
// it and draws only the shapes from `count` up over them, valid while no shape below changes
// (spoil) and the pans move it along (drop when they cannot).
struct BelowTopImage {
  QImage image;
  bool valid = false;
  int count = 0;
  // The shapes at `count` and up when the image was made, and those put on top since.
  std::unordered_map<const TQShape *, std::int32_t> above;
  // Partial redraws done without the image since the last full redraw, and how many wait for
  // one to be made (more each time one was spoilt).
  int partialsWithout = 0;
  int wait = 4;
  // Which shape each pixel of that image shows, by its position in the drawing (or the
  // background, or unknown: platform::GdiCanvas's owners), made with it by the full redraw and
  // kept by the pans: a line below the topmost shapes whose pixels a pan moves other than with
  // the view is settled from them, without drawing the many shapes that may cross it. 32-bit
  // numbers held as the pixels of an image, so that a pan moves them as it moves the image.
  QImage owners;
  bool ownersValid = false;
  // Where the image and its owners keep their pixels, so that a pan moves them without copying.
  ScrollingImage store, ownersStore;

  // At the start of a full redraw: nothing kept holds.
  void forget() {
    valid = false;
    above.clear();
    partialsWithout = 0;
  }
  // The full redraw took the image before the shapes from `at` up (of the drawing's `n`).
  template <class Shapes> void keep(const Shapes &shapes, int at, int n) {
    ownersValid = owners.size() == image.size();
    valid = true;
    count = at;
    for (int i = at; i < n; ++i)
      above.emplace(shapes[i], shapes[i]->ShapeNumber);
  }
  // A shape below the topmost ones changed: the image waits longer before it is made again.
  void spoil() {
    valid = false;
    wait = std::min(wait * 2, 1024);
  }
  void drop() { valid = false; }
  void dropOwners() { ownersValid = false; }
};

// Point thinning as the last full redraw decided it, kept by the pans and partial redraws since.
struct Thinning {
  // Points that thinning left out, by address, with their numbers.
  std::unordered_map<const TQShape *, std::int32_t> thinned;
  // The pixel of the last point drawn, in drawing order (thinning compares with it).
  int lastPointX = -9999;
  int lastPointY = -9999;
  // Points appended since, with thinning already decided for them.
  std::unordered_map<const TQShape *, std::int32_t> appendedPoints;
  // Every point whose bounds meet the view, drawn or not, in drawing order: what a pan that
  // decides thinning again walks, rather than looking the view up. Found by the full redraw and
  // kept by the pans since. Points change in place only by ways that redraw whole; a shape taken
  // off below a listed point moves it from its place, which sends the walk to the look-up.
  // Shapes at `pointsTop` and up were not looked at; the removals are the drawing's when that
  // was set, so that shapes taken off the top since and those put on in their place are found.
  std::vector<ListedPoint> viewPoints;
  bool viewPointsKept = false;
  int pointsTop = 0;
  std::uint64_t pointsRemovals = 0;
  // Points reported since the last paint that must still be in the drawing for the thinning
  // above to hold.
  std::vector<ShapeKey> pointsToCheck;

  bool isThinned(const TQShape *s) const {
    const auto it = thinned.find(s);
    return it != thinned.end() && it->second == s->ShapeNumber;
  }
  // At the start of a full redraw.
  void forget() {
    thinned.clear();
    appendedPoints.clear();
    viewPointsKept = false;
    lastPointX = lastPointY = -9999;
  }
  // The full redraw's walk ended at the last point drawn; a walk cut short by the cap has not
  // seen every point. The drawing held `top` shapes after `removals`.
  void walked(int lastX, int lastY, bool capped, int top, std::uint64_t removals) {
    lastPointX = lastX;
    lastPointY = lastY;
    viewPointsKept = !capped;
    pointsTop = top;
    pointsRemovals = removals;
  }
};

// The texts the last full redraw drew, with the reach of each, brought along by the pans.
struct DrawnTexts {
  std::vector<DrawnText> list;
  // The drawing's removals when the texts' addresses were noted.
  std::uint64_t removals = 0;
  TextIndex index;

  // At the start of a full redraw, and whenever the texts' reaches change.
  void forget() {
    list.clear();
    index.forget();
  }
};

// The back buffer with the depth labels over it, and what they were drawn with: made whole or
// brought up to date by the paint that shows them (keep), dropped when it cannot follow.
struct LabelledImage {
  QImage image;
  bool valid = false;
  LabelSettings settings;
  std::vector<TTarvikCanvas::DepthLabel> drawn;
  // Where those lie, for the paints that draw or move only some of them.
  LabelGrid grid;
  ScrollingImage store;
  // Pixels of the image to compose again at the next paint (labels a scroll moved across the
  // edges where labels are left out).
  QRegion damage;
  // Label texts by depth, for the font named here; formatted and measured once.
  std::unordered_map<std::uint64_t, LabelText> texts;
  QString textFont;
  int textSize = 0;

  void keep(const LabelSettings &now) {
    settings = now;
    valid = true;
  }
  void drop() { valid = false; }
};

struct PaintCache {
  // Full redraws of the back buffer since the canvas was made, and those after pans by reason
  // (benchmarks and tests read them).
  std::uint64_t fullRedraws = 0;
  PanGiveUpCounts panGiveUps{};

  // ---- Found by the last full redraw (valid while `recorded`)
  bool recorded = false;
  PaintSettings settings;
  int drawn = 0;
  bool capReached = false;
  // How many pixels any drawn shape may reach beyond its bounds' pixels: at most (overhangOf),
  // and as its kind tells (reachOf).
  long long overhang = 0;
  long long reach = 0;
  // The reach of the straight lines drawn alone: the look-ups test those along themselves.
  long long lineReach = 0;
  // Shapes drawn or decided since with a pixel number (or a point's anchor, or a size against
  // the half pixel below which shapes are left out) within `pixelEdgeTolerance` of a whole pixel,
  // by address, with their numbers: rounding of the view's edges may put those a pixel off after
  // a pan by whole pixels, which every other shape follows exactly. Each keeps the place it was
  // last found at in the drawing (-1 before), tried first by the next pan.
  struct NearEdgeShape {
    std::int32_t number;
    int position = -1;
  };
  std::unordered_map<const TQShape *, NearEdgeShape> nearEdge;
  // How far, in pixels, the pans since the last full redraw may have moved the world off the
  // pixels they moved the picture by, summed over the pans.
  double drift = 0.0;
  // Whether the last full redraw found a quarter of the drawing or more in its view, and the
  // area of that view: a like view is walked shape by shape rather than looked up.
  bool wideView = false;
  double wideViewArea = 0.0;
  // A drawn shape whose pixels are clamped far off the client, or that fills with a hatch held
  // to the client's corner, does not move with the view: its picture cannot be scrolled (set
  // by every draw outside the full redraw too).
  bool unmovable = false;

  // ---- What the last full redraw kept, each part with its owner
  Thinning thinning;
  DrawnTexts texts;
  BelowTopImage below;
  LabelledImage labels;
  // Where the back buffer keeps its pixels, so that a pan moves them without copying.
  ScrollingImage backStore;

  // ---- Changes since (cleared by every paint)
  std::vector<QRect> damage;
  // Shapes reported since; each counts as one more possible draw.
  int reported = 0;
  // The host's drawing below the shapes changed where it tells at the paint
  // (TTarvikCanvas::RefreshBelowShapes).
  bool belowShapesChanged = false;

  // ---- Pans since the last paint
  // The view that every pixel position kept here (damage, last point, text reaches) refers to.
  ViewFrame frame;
  // BackBufferDirty's count of settings when the last paint ended, and after the last pan.
  std::uint64_t cleanMarks = 0;
  std::uint64_t panMarks = 0;
  // Only pans by whole pixels marked the drawing since the last paint; the images then move by
  // (shiftX, shiftY) pixels and only what that uncovers or changes is drawn.
  bool panOnly = false;
  int shiftX = 0;
  int shiftY = 0;

  // ---- The overlays' boxes
  // Where the last paint put the current-depth box and the GGA status box.
  QRect depthBoxShown;
  QRect ggaBoxShown;
  // What the last paint changed on the back buffer and its images, in pixels: all of it for a
  // full redraw or a scroll. A paint asked for fewer pixels asks for the rest.
  QRegion changedByPaint;

  // ---- Working memory reused from paint to paint (holds nothing between paints)
  // Drawing a region from the topmost shape down (canvas/paint/TopDownPass.h): from how many shapes
  // listed near it (tests lower it), the region's open pixels, and the transparent image that
  // shapes other than thin pieces are drawn on first.
  std::size_t topDownFrom = 4096;
  platform::FillOnceMask openPixels;
  QImage aside;
  // A pan's damage, against which the lines settled from the owners are looked up, and the
  // first of their changes at each pixel (canvas/scroll/OwnedLineChanges.h).
  platform::FillOnceMask elsewhere;
  std::vector<std::int32_t> firstChangeAt;
  // The painter's outlines that a pan's client edges cut, drawn in both views to find what the
  // pan changes in them (canvas/paint/OutlineChanges.h).
  OutlineChanges cutOutlines;
  // The background and the grid below the shapes, drawn where a pan's grid changes, for the
  // pixels of those changes that show them.
  QImage backdrop;
  std::vector<int> positions;
  std::vector<int> nearby;

  // Forgets the changes since the last paint.
  void clearChanges() {
    damage.clear();
    reported = 0;
    belowShapesChanged = false;
    thinning.pointsToCheck.clear();
    panOnly = false;
    shiftX = shiftY = 0;
  }
};

// Where the depth labels drawn for `to` differ from those drawn for `from` moved by (kx, ky)
// pixels: the cells of labels that crossed the edges beyond which labels are left out.
QRegion depthLabelScrollDamage(TTarvikCanvas &canvas, PaintCache &cache, const ViewFrame &from,
                               const ViewFrame &to, int kx, int ky);

} // namespace canvas
