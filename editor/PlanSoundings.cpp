#include "editor/PlanSoundings.h"

#include "canvas/model/Shapes.h"
#include "canvas/model/WorldView.h"
#include "canvas/paint/PaintTextBoxes.h"
#include "editor/DirectLines.h"
#include "platform/Convert.h"
#include "platform/GdiCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

// The walk over every sounding calls these small steps a million times: no call for each.
#if defined(__GNUC__)
#define TARVIK_INLINE __attribute__((always_inline))
#else
#define TARVIK_INLINE
#endif

namespace {

// About this many soundings share a cell on average; a side has at most maxCells cells.
constexpr double soundingsPerCell = 8.0;
constexpr int maxCells = 2048;
// Past this share of the list near the view, the whole list is walked in order instead.
constexpr double walkShare = 1.0 / 3.0;

// Anchors this far outside the client, in pixels, still claim their labels' boxes in the
// thinning, though the view cuts those labels and leaves them out: the choice of the labels
// inside holds as the plan pans along its lines.
constexpr int labelReachX = 120;
constexpr int labelReachY = 30;

// The label box of the thinning: 7 pixels a character wide, 14 high, centred on the anchor,
// refused within 5 pixels sideways and 2 up and down of a box drawn before. The shortest
// label ("0.00") is 4 characters, so any anchor within these distances of a drawn box is
// refused whatever its text.
constexpr int boxHalfHeight = 7;
constexpr int shortestHalfWidth = 7 * 4 / 2;
constexpr int refusedX = 5 + shortestHalfWidth - 1;
constexpr int refusedY = 2 + boxHalfHeight - 1;

// The thinning and the test of the track under a label take every label as at least this many
// characters ("-12.34"): a height edited from "-9.99" to "-10.01" then leaves the choice of
// labels as it was, and the picture can be redrawn around the edit alone.
constexpr int minimumLabelCells = 6;

// No label of the height is shorter than this: its whole digits, the point and two decimals,
// and the minus sign of a height that rounds below zero. Rounding only lengthens it; heights of
// a million and more are not estimated.
int shortestLabel(double z) {
  double a = std::fabs(z);
  if (!(a < 1e6))
    return 4;
  const int sign = z <= -0.005 ? 1 : 0;
  if (a < 10)
    return 4 + sign;
  if (a < 100)
    return 5 + sign;
  int digits = 3;
  for (a /= 1000; a >= 1; a /= 10)
    ++digits;
  return digits + 3 + sign;
}

// The length of a height's label, as the text FloatToStrF gives it (fixed, 2 decimals), without
// writing it where the rounding to 2 decimals cannot carry into another digit or sign.
std::size_t labelLength(double z) {
  const double a = std::fabs(z);
  bool nearCarry = !(a < 999999.0) || a < 0.01;
  for (double p = 10.0; p <= 1e6 && !nearCarry; p *= 10.0)
    nearCarry = std::fabs(a - p) < 0.01;
  if (nearCarry)
    return platform::FloatToStrF(z, platform::ffFixed, 6, 2).size();
  std::size_t digits = 1;
  for (double p = 10.0; a >= p; p *= 10.0)
    ++digits;
  return (z < 0 ? 1 : 0) + digits + 3;
}

// Whether two heights' labels take boxes of different widths in the thinning.
bool labelCellsDiffer(double a, double b) {
  // No label of a height below 99 in size is longer than "-99.00".
  if (std::fabs(a) < 99 && std::fabs(b) < 99)
    return false;
  return std::max(labelLength(a), std::size_t(minimumLabelCells)) !=
         std::max(labelLength(b), std::size_t(minimumLabelCells));
}

int cellsFor(double span, double side) {
  if (!(span > 0) || !(side > 0))
    return 1;
  return static_cast<int>(std::clamp(std::ceil(span / side), 1.0, double(maxCells)));
}

// Consecutive track segments of one colour go down as one polyline; a vertex in the pixel of
// the one before adds nothing. Into an image of this drawing's own, one-pixel segments are
// written straight into it instead, with the same pixels.
class TrackRun {
public:
  TrackRun(platform::GdiCanvas &g, int width, bool direct, const QRect *clip)
      : g_(g), width_(width), lines_(prepare(g, width), direct ? clip : nullptr),
        direct_(direct && directAllowed(width)) {}
  ~TrackRun() { flush(); }

  TARVIK_INLINE void segment(std::size_t j, int ax, int ay, int bx, int by, TColor colour) {
    if (direct_) {
      if (colour != directColour_ || !directColourSet_) {
        lines_.setColour(colour);
        directColour_ = colour;
        directColourSet_ = true;
      }
      lines_.line(ax, ay, bx, by);
      return;
    }
    const QPoint a(ax, ay), b(bx, by);
    if (!points_.empty() && last_ + 1 == j && colour == colour_) {
      if (b != points_.back())
        points_.push_back(b);
    } else {
      flush();
      colour_ = colour;
      points_.push_back(a);
      if (b != a)
        points_.push_back(b);
    }
    last_ = j;
  }

  // Single pixels in the colour, after the lines before them.
  void points(const std::vector<QPoint> &at, TColor colour) {
    flush();
    if (!direct_) {
      for (const QPoint &p : at)
        g_.SetPixels(p.x(), p.y(), colour);
      return;
    }
    lines_.setColour(colour);
    directColour_ = colour;
    directColourSet_ = true;
    for (const QPoint &p : at)
      lines_.point(p.x(), p.y());
  }

  void flush() {
    if (points_.size() >= 2) {
      g_.Pen.Color = colour_;
      g_.Pen.Width = width_;
      g_.Pen.Style = psSolid;
      g_.Polyline(points_);
    }
    points_.clear();
  }

private:
  static bool directAllowed(int width) { return width >= 0 && width <= 1; }
  // The pen the direct lines take (the canvas's, for any line they hand back to it).
  static platform::GdiCanvas &prepare(platform::GdiCanvas &g, int width) {
    g.Pen.Width = width;
    g.Pen.Style = psSolid;
    g.Pen.Mode = pmCopy;
    return g;
  }

  platform::GdiCanvas &g_;
  int width_;
  DirectLines lines_;
  bool direct_;
  bool directColourSet_ = false;
  TColor directColour_ = 0;
  std::vector<QPoint> points_;
  std::size_t last_ = 0;
  TColor colour_ = 0;

public:
  bool direct() const { return direct_; }
};

// A label is drawn only where it reads whole: it is left out where the track already fills at
// least half of the cell of any one of its characters (the box its text takes, 7 pixels a
// character wide and 15 high, placed by the alignment as the text is drawn). A line crossing
// the text leaves every character readable; a block of track under its sign or its leading
// digits would turn "-10.55" into "55" or a depth into a height, however little of the rest
// it covers.
bool trackHides(const QImage &track, QPoint anchor, qsizetype characters, int alignH, int alignV) {
  constexpr int cellWidth = 7, h = 15;
  const int count = static_cast<int>(std::min<qsizetype>(characters, 255));
  const int w = count * cellWidth;
  const int ox = alignH == 1 ? -(w / 2) : alignH == 2 ? -w : 0;
  const int oy = alignV == 1 ? -(h / 2) : alignV == 2 ? -h : 0;
  for (int c = 0; c < count; ++c) {
    const QRect cell = QRect(anchor.x() + ox + c * cellWidth, anchor.y() + oy, cellWidth, h)
                           .intersected(track.rect());
    if (cell.isEmpty())
      continue;
    int inked = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      const QRgb *row = reinterpret_cast<const QRgb *>(track.constScanLine(y));
      for (int x = cell.left(); x <= cell.right(); ++x)
        inked += qAlpha(row[x]) != 0;
    }
    if (2 * inked >= cell.width() * cell.height())
      return true;
  }
  return false;
}

// The pixels of a label's glyphs as TQText writes it at the anchor, and one more all round:
// the plate laid under it. The empty rows above and below the glyphs are left out, so that a
// label's own track line along its top edge stays whole.
QRect labelRect(platform::GdiCanvas &g, const PlanSoundings::Style &s, QPoint anchor,
                const QString &text) {
  g.Font.Name = s.fontName;
  g.Font.Size = 10;
  g.Font.Bold = s.bold;
  g.Font.Italic = s.italic;
  g.Font.Orientation = 0;
  const QFontMetrics fm(g.qFont());
  const int tw = g.TextWidth(text);
  const int th = g.TextHeight(text);
  const int ox = s.alignH == 1 ? -(tw / 2) : s.alignH == 2 ? -tw : 0;
  const int oy = s.alignV == 1 ? -(th / 2) : s.alignV == 2 ? -th : 0;
  return fm.tightBoundingRect(text)
      .translated(anchor.x() + ox, anchor.y() + oy + fm.ascent())
      .adjusted(-1, -1, 1, 1);
}

// How far a segment's pixels may lie outside the box of its ends' pixels: a one-pixel line
// none (a pixel for the rounding), a wider pen its half width and more at the corners of a
// square end, and a pixel for the rounding.
int penReach(int width) {
  const int w = std::abs(width);
  return w <= 1 ? 1 : w * 3 / 4 + 2;
}

// The pixels a label's text and plate may take at the anchor, with a margin for the edges of
// the glyphs.
QRect labelArea(platform::GdiCanvas &g, const PlanSoundings::Style &s, QPoint anchor,
                const QString &text) {
  const QRect plate = labelRect(g, s, anchor, text);
  const int tw = g.TextWidth(text);
  const int th = g.TextHeight(text);
  const int ox = s.alignH == 1 ? -(tw / 2) : s.alignH == 2 ? -tw : 0;
  const int oy = s.alignV == 1 ? -(th / 2) : s.alignV == 2 ? -th : 0;
  return (plate | QRect(anchor.x() + ox, anchor.y() + oy, tw, th)).adjusted(-4, -4, 4, 4);
}

} // namespace

void PlanSoundings::show(const SoundingList *points) {
  points_ = points;
  ++revision_;
  // A new list is a new picture: nothing drawn for the last one may be kept or compared.
  pictureValid_ = false;
  shownZ_.clear();
  shownDeleted_.clear();
  shownLabels_.clear();
  candidates_.clear();
  changed_.markAll();
  order_.clear();
  cellStart_.clear();
  longSegments_.clear();
  any_ = false;
  cellsX_ = cellsY_ = 0;
  indexed_ = points ? points->size() : 0;
  if (!points)
    return;
  const std::size_t n = points->size();
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!placed(i))
      continue;
    const strPoint &p = (*points)[i];
    if (count == 0) {
      minX_ = maxX_ = p.X;
      minY_ = maxY_ = p.Y;
    } else {
      minX_ = std::min(minX_, p.X);
      maxX_ = std::max(maxX_, p.X);
      minY_ = std::min(minY_, p.Y);
      maxY_ = std::max(maxY_, p.Y);
    }
    ++count;
  }
  if (count == 0)
    return;
  any_ = true;
  const double w = maxX_ - minX_, h = maxY_ - minY_;
  const double cells = std::max(1.0, double(count) / soundingsPerCell);
  double side = 0;
  if (w > 0 && h > 0)
    side = std::sqrt(w * h / cells);
  else if (w > 0)
    side = w / cells;
  else if (h > 0)
    side = h / cells;
  cellsX_ = cellsFor(w, side);
  cellsY_ = cellsFor(h, side);
  cellW_ = w > 0 ? w / cellsX_ : 1.0;
  cellH_ = h > 0 ? h / cellsY_ : 1.0;

  // Counting sort by cell: within a cell the soundings stay in list order.
  const std::size_t total = static_cast<std::size_t>(cellsX_) * cellsY_;
  cellStart_.assign(total + 1, 0);
  auto cellOf = [&](std::size_t i) {
    const strPoint &p = (*points)[i];
    return static_cast<std::size_t>(cellY(p.Y)) * cellsX_ + cellX(p.X);
  };
  for (std::size_t i = 0; i < n; ++i)
    if (placed(i))
      ++cellStart_[cellOf(i) + 1];
  for (std::size_t c = 0; c < total; ++c)
    cellStart_[c + 1] += cellStart_[c];
  order_.resize(count);
  std::vector<std::uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t i = 0; i < n; ++i)
    if (placed(i))
      order_[next[cellOf(i)]++] = static_cast<std::uint32_t>(i);

  // The bounds of each run of runLength soundings, for zoomed-out drawings.
  runBoxes_.assign(n / runLength, RunBox{});
  for (std::size_t r = 0; r < runBoxes_.size(); ++r) {
    RunBox &b = runBoxes_[r];
    const strPoint &first = (*points)[r * runLength];
    b.minX = b.maxX = first.X;
    b.minY = b.maxY = first.Y;
    for (std::size_t i = r * runLength; i < (r + 1) * runLength; ++i) {
      const strPoint &p = (*points)[i];
      b.placed = b.placed && placed(i);
      b.minX = std::min(b.minX, p.X);
      b.maxX = std::max(b.maxX, p.X);
      b.minY = std::min(b.minY, p.Y);
      b.maxY = std::max(b.maxY, p.Y);
    }
  }
  runDeletedChanged_.markAll();

  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!placed(i) || !placed(i + 1))
      continue;
    const strPoint &a = (*points)[i], &b = (*points)[i + 1];
    if (std::abs(cellX(a.X) - cellX(b.X)) > 1 || std::abs(cellY(a.Y) - cellY(b.Y)) > 1)
      longSegments_.push_back(static_cast<std::uint32_t>(i));
  }
}

bool PlanSoundings::extent(double &minX, double &minY, double &maxX, double &maxY) const {
  if (!any_)
    return false;
  minX = minX_;
  minY = minY_;
  maxX = maxX_;
  maxY = maxY_;
  return true;
}

int PlanSoundings::cellX(double x) const {
  const double c = std::floor((x - minX_) / cellW_);
  return static_cast<int>(std::clamp(c, 0.0, double(cellsX_ - 1)));
}

int PlanSoundings::cellY(double y) const {
  const double c = std::floor((y - minY_) / cellH_);
  return static_cast<int>(std::clamp(c, 0.0, double(cellsY_ - 1)));
}

bool PlanSoundings::near(double minX, double minY, double maxX, double maxY,
                         std::vector<std::uint32_t> &out, bool runsMeeting) {
  out.clear();
  if (!(minX <= maxX) || !(minY <= maxY))
    return false;
  if (maxX < minX_ - cellW_ || minX > maxX_ + cellW_ || maxY < minY_ - cellH_ ||
      minY > maxY_ + cellH_) {
    marks_.assign((indexed_ + 63) / 64, 0);
    return true; // nothing near
  }
  const int x0 = std::max(cellX(minX) - 1, 0), x1 = std::min(cellX(maxX) + 1, cellsX_ - 1);
  const int y0 = std::max(cellY(minY) - 1, 0), y1 = std::min(cellY(maxY) + 1, cellsY_ - 1);
  // The cells of one row lie together in the order.
  auto rowFrom = [&](int y) { return cellStart_[static_cast<std::size_t>(y) * cellsX_ + x0]; };
  auto rowTo = [&](int y) { return cellStart_[static_cast<std::size_t>(y) * cellsX_ + x1 + 1]; };
  std::size_t count = 0;
  for (int y = y0; y <= y1; ++y)
    count += rowTo(y) - rowFrom(y);
  if (double(count) > walkShare * double(order_.size()))
    return false;
  // A band of the track (a selection edit) lies in few runs along the list, each near the
  // rectangle as a whole: walked run by run it costs less than listed cell by cell. Testing
  // every run's bounds pays where the cells hold more soundings than there are runs.
  if (runsMeeting && count > runBoxes_.size() && runBoxes_.size() == indexed_ / runLength) {
    std::size_t walked = indexed_ % runLength;
    for (const RunBox &b : runBoxes_)
      if (!(b.maxX < minX || b.minX > maxX || b.maxY < minY || b.minY > maxY))
        walked += runLength;
    if (2 * walked <= 3 * count)
      return false;
  }
  // A bit a sounding puts them back in list order at the cost of one pass over the bits.
  marks_.assign((indexed_ + 63) / 64, 0);
  for (int y = y0; y <= y1; ++y)
    for (std::uint32_t k = rowFrom(y); k < rowTo(y); ++k)
      marks_[order_[k] >> 6] |= std::uint64_t(1) << (order_[k] & 63);
  out.reserve(count);
  for (std::size_t w = 0; w < marks_.size(); ++w)
    for (std::uint64_t bits = marks_[w]; bits != 0; bits &= bits - 1)
      out.push_back(static_cast<std::uint32_t>(w * 64 + std::countr_zero(bits)));
  return true;
}

void PlanSoundings::drawWithin(platform::GdiCanvas &g, const View &v, const Style &s,
                               const QRect *only, const QImage *track) {
  if (!only) {
    ++drawings_;
    labelsDrawn_ = 0;
    shownLabels_.clear();
    candidates_.clear();
  }
  lastLookedAt_ = 0;
  if (!points_ || v.width <= 0 || v.height <= 0)
    return;
  if (points_->size() != indexed_)
    show(points_); // a list of another length: its positions are indexed again
  if (!any_)
    return;
  const SoundingList &pts = *points_;
  const std::size_t n = pts.size();
  const canvas::ViewMapping m(v.left, v.right, v.top, v.bottom, v.width, v.height);
  // The world rectangle drawn: the view, or the part of it under `only`.
  double vx0 = std::min(v.left, v.right), vx1 = std::max(v.left, v.right);
  double vy0 = std::min(v.bottom, v.top), vy1 = std::max(v.bottom, v.top);
  if (only) {
    const double ax = v.left + only->left() / m.scaleX,
                 bx = v.left + (only->right() + 1) / m.scaleX;
    const double ay = v.top - only->top() / m.scaleY, by = v.top - (only->bottom() + 1) / m.scaleY;
    vx0 = std::min(ax, bx);
    vx1 = std::max(ax, bx);
    vy0 = std::min(ay, by);
    vy1 = std::max(ay, by);
  }
  const double perPixelX = 1.0 / std::fabs(m.scaleX), perPixelY = 1.0 / std::fabs(m.scaleY);

  // Segments this far from the rectangle drawn may still put pixels into it: two pixels for
  // the whole picture, the pen's reach for a part of it (which is cut at its edges).
  const double pad = only ? penReach(s.trackWidth) : 2;
  const double padX = pad * perPixelX, padY = pad * perPixelY;
  // One look-up serves the track and the labels reaching in from outside. A part of the
  // picture takes its labels from the last whole drawing: only the track near it is looked at.
  const double reachX = only ? padX : labelReachX * perPixelX;
  const double reachY = only ? padY : labelReachY * perPixelY;
  const bool indexed =
      near(vx0 - reachX, vy0 - reachY, vx1 + reachX, vy1 + reachY, found_, only != nullptr);
  lastLookedAt_ = indexed ? found_.size() : n;

  // The track: segment (j, j + 1) joins two placed soundings; it takes the deleted colour when
  // either end is deleted. Segments away from the view are left out, unless all lies in it.
  // Those of the deleted colour are kept back and drawn over the live track, and each deleted
  // sounding's own pixel over them (a sounding whose neighbours share its pixel has segments
  // of no length): no live segment later in the list, on a line crossing it or on the pixels
  // of a zoomed-out plan that dozens of soundings share, hides a deleted sounding.
  TrackRun run(g, s.trackWidth, track != nullptr, only);
  heldBack_.clear();
  deletedPixels_.clear();
  const QRect marked =
      only ? *only & QRect(0, 0, v.width, v.height) : QRect(0, 0, v.width, v.height);
  const bool allInView = minX_ >= vx0 && maxX_ <= vx1 && minY_ >= vy0 && maxY_ <= vy1;
  auto pixelOf = [&](std::size_t i)
                     TARVIK_INLINE { return QPoint(m.toX(pts[i].X), m.toY(pts[i].Y)); };
  // Pixels go as two numbers, never as a point: a point built in memory from its halves and
  // read whole stalls the walk at every sounding.
  const bool direct = run.direct();
  auto segment = [&](std::size_t j, int ax, int ay, int bx, int by) TARVIK_INLINE {
    // Written straight into the image, a segment of no length (most of a zoomed-out plan's)
    // puts no pixel down: it is not looked at further.
    if (direct && ax == bx && ay == by)
      return;
    const strPoint &p = pts[j], &q = pts[j + 1];
    if (!allInView && (std::max(p.X, q.X) < vx0 - padX || std::min(p.X, q.X) > vx1 + padX ||
                       std::max(p.Y, q.Y) < vy0 - padY || std::min(p.Y, q.Y) > vy1 + padY))
      return;
    if (p.deleted || q.deleted)
      heldBack_.push_back(HeldSegment{static_cast<std::uint32_t>(j), ax, ay, bx, by});
    else
      run.segment(j, ax, ay, bx, by, s.track);
  };
  // The segment (j, j + 1) from the pixel of j given.
  auto segmentOn = [&](std::size_t j, int ax, int ay) TARVIK_INLINE {
    segment(j, ax, ay, m.toX(pts[j + 1].X), m.toY(pts[j + 1].Y));
  };

  // The labels, in list order, each where no label before it stands too close; drawn after
  // the whole track so that no line crosses them.
  const int gw = v.width + 2 * labelReachX + 1, gh = v.height + 2 * labelReachY + 1;
  std::vector<std::uint8_t> refused;
  if (s.labels && !only)
    refused.assign(static_cast<std::size_t>(gw) * gh, 0);
  canvas::ClaimedTextBoxes boxes;
  struct Label {
    std::uint32_t index;
    QString text;
    QRect plate = QRect();
  };
  // A whole drawing with labels chooses them, and counts the deleted soundings on each pixel as
  // the walk passes them.
  const bool choosing = s.labels && !only;
  if (choosing)
    clearDeletedCounts(v);
  std::vector<Label> labels;
  auto claim = [&](std::size_t i, QPoint at) TARVIK_INLINE {
    const int ax = at.x(), ay = at.y();
    if (ax < -labelReachX || ax > v.width + labelReachX || ay < -labelReachY ||
        ay > v.height + labelReachY)
      return;
    // Refused at this pixel are the labels of this many characters or more (0: none yet).
    std::uint8_t &refusedFrom =
        refused[static_cast<std::size_t>(ay + labelReachY) * gw + (ax + labelReachX)];
    if (refusedFrom == 1 ||
        (refusedFrom != 0 && std::max(shortestLabel(pts[i].Z), minimumLabelCells) >= refusedFrom))
      return;
    QString text = QString::fromStdString(platform::FloatToStrF(pts[i].Z, platform::ffFixed, 6, 2));
    const int length =
        std::max(static_cast<int>(std::min<qsizetype>(text.size(), 255)), minimumLabelCells);
    if (refusedFrom != 0 && length >= refusedFrom)
      return;
    const std::int64_t half =
        7 * std::max(static_cast<std::int64_t>(text.size()), std::int64_t(minimumLabelCells)) / 2;
    const canvas::TextBox box{ax - half, ay - boxHalfHeight, ax + half, ay + boxHalfHeight};
    if (!boxes.tryClaim(box)) {
      // A longer label at the same anchor has a wider box, refused as well.
      refusedFrom = static_cast<std::uint8_t>(length);
      return;
    }
    const std::int64_t rx0 = std::max<std::int64_t>(box.left - refusedX + labelReachX, 0);
    const std::int64_t rx1 = std::min<std::int64_t>(box.right + refusedX + labelReachX, gw - 1);
    const std::int64_t ry0 = std::max<std::int64_t>(box.top - refusedY + labelReachY, 0);
    const std::int64_t ry1 = std::min<std::int64_t>(box.bottom + refusedY + labelReachY, gh - 1);
    for (std::int64_t y = ry0; y <= ry1 && rx0 <= rx1; ++y)
      std::memset(&refused[static_cast<std::size_t>(y) * gw + rx0], 1, // every length
                  static_cast<std::size_t>(rx1 - rx0 + 1));
    labels.push_back(Label{static_cast<std::uint32_t>(i), std::move(text)});
  };

  // Each sounding's pixel is taken once and handed on to the segment after it.
  std::size_t last = ~std::size_t(0);
  int lastX = 0, lastY = 0;
  auto visit = [&](std::size_t i) TARVIK_INLINE {
    if (!placed(i))
      return;
    const int ax = m.toX(pts[i].X), ay = m.toY(pts[i].Y);
    if (i > 0 && last == i - 1)
      segment(i - 1, lastX, lastY, ax, ay);
    else if (i > 0 && placed(i - 1))
      segment(i - 1, m.toX(pts[i - 1].X), m.toY(pts[i - 1].Y), ax, ay);
    // A band of deleted soundings zoomed out puts dozens in a row on one pixel: taken once.
    if (pts[i].deleted && ax >= marked.left() && ax <= marked.right() && ay >= marked.top() &&
        ay <= marked.bottom() &&
        (deletedPixels_.empty() || deletedPixels_.back().x() != ax ||
         deletedPixels_.back().y() != ay))
      deletedPixels_.push_back(QPoint(ax, ay));
    if (choosing) {
      claim(i, QPoint(ax, ay));
      if (pts[i].deleted)
        countDeleted(v, QPoint(ax, ay));
    }
    last = i;
    lastX = ax;
    lastY = ay;
  };
  if (indexed) {
    // Every segment with an end near the view, and those longer than a cell, in list order
    // as a walk over all of them draws them (where two cross, the later one shows).
    auto isFound = [&](std::size_t i) { return (marks_[i >> 6] >> (i & 63)) & 1; };
    std::size_t l = 0;
    auto longBefore = [&](std::size_t end) {
      for (; l < longSegments_.size() && longSegments_[l] < end; ++l) {
        const std::size_t j = longSegments_[l];
        if (!isFound(j) && !isFound(j + 1))
          segmentOn(j, m.toX(pts[j].X), m.toY(pts[j].Y));
      }
    };
    for (std::size_t k = 0; k < found_.size(); ++k) {
      const std::size_t i = found_[k];
      longBefore(i > 0 ? i - 1 : 0);
      visit(i);
      const bool nextFound = k + 1 < found_.size() && found_[k + 1] == i + 1;
      if (!nextFound && i + 1 < n && placed(i) && placed(i + 1))
        segmentOn(i, lastX, lastY);
    }
    longBefore(n);
  } else {
    // A run of soundings that all fall on one pixel, placed, live and near the view, is taken
    // whole: its segments have no length and its labels, all at one anchor, are refused at once
    // when a label stands there. Only where segments are written straight into the image.
    const bool runs = direct && runBoxes_.size() == n / runLength;
    if (runs)
      refreshRunDeleted();
    const std::uint8_t *refusedAt = nullptr;
    // For a part of the picture (no labels claimed), a run wholly away from it has no segment
    // to draw there: it is passed over, and the segment from its last sounding into the next
    // run is looked at from that run.
    const bool skipAway = only && !allInView && runBoxes_.size() == n / runLength;
    for (std::size_t i = 0; i < n;) {
      if (skipAway && i % runLength == 0 && i / runLength < runBoxes_.size()) {
        const RunBox &b = runBoxes_[i / runLength];
        if (b.maxX < vx0 - padX || b.minX > vx1 + padX || b.maxY < vy0 - padY ||
            b.minY > vy1 + padY) {
          i += runLength;
          continue;
        }
      }
      if (runs && i % runLength == 0 && i / runLength < runBoxes_.size()) {
        const RunBox &b = runBoxes_[i / runLength];
        const QPoint at = pixelOf(i);
        // Whether one is deleted is looked at last: only here, and only where it is not known.
        if (b.placed && m.toX(b.minX) == at.x() && m.toX(b.maxX) == at.x() &&
            m.toY(b.minY) == at.y() && m.toY(b.maxY) == at.y() &&
            (allInView || (b.minX >= vx0 - padX && b.maxX <= vx1 + padX && b.minY >= vy0 - padY &&
                           b.maxY <= vy1 + padY)) &&
            !runHasDeleted(i / runLength)) {
          visit(i);
          if (s.labels && !only) {
            const int ax = at.x(), ay = at.y();
            const bool inReach = ax >= -labelReachX && ax <= v.width + labelReachX &&
                                 ay >= -labelReachY && ay <= v.height + labelReachY;
            refusedAt =
                inReach
                    ? &refused[static_cast<std::size_t>(ay + labelReachY) * gw + (ax + labelReachX)]
                    : nullptr;
            if (refusedAt && *refusedAt != 1)
              for (std::size_t k = i + 1; k < i + runLength; ++k)
                claim(k, at);
          }
          last = i + runLength - 1;
          lastX = at.x();
          lastY = at.y();
          i += runLength;
          continue;
        }
      }
      visit(i);
      ++i;
    }
  }
  for (const HeldSegment &h : heldBack_)
    run.segment(h.j, h.ax, h.ay, h.bx, h.by, s.deleted);
  run.flush();
  // The boxes kept clear show what lies under the picture, as a plate under a label does.
  auto leaveKeptClear = [&] {
    if (track && !s.keepClear.empty())
      if (auto *image = dynamic_cast<QImage *>(g.device()))
        for (const QRect &k : s.keepClear) {
          const QRect r = k & image->rect() & (only ? *only : image->rect());
          for (int y = r.top(); y <= r.bottom(); ++y)
            std::memset(image->scanLine(y) + static_cast<std::size_t>(r.left()) * 4, 0,
                        static_cast<std::size_t>(r.width()) * 4);
        }
  };
  leaveKeptClear();

  if (only && s.labels) {
    // The labels chosen before that reach into the rectangle and are shown, as they read now.
    const QRect reach = only->adjusted(-labelReachX, -labelReachY, labelReachX, labelReachY);
    for (const Candidate &c : candidates_)
      if (c.shown && c.index < n && reach.contains(pixelOf(c.index)))
        labels.push_back(Label{
            c.index,
            QString::fromStdString(platform::FloatToStrF(pts[c.index].Z, platform::ffFixed, 6, 2)),
            c.plate});
  } else {
    if (track) {
      // Claimed in list order as the track was drawn; now that all of it is there, those with
      // a character on a block of it go.
      std::erase_if(labels, [&](const Label &l) {
        return trackHides(*track, pixelOf(l.index),
                          std::max<qsizetype>(l.text.size(), minimumLabelCells), s.alignH,
                          s.alignV);
      });
    }
    // The rest stand for the redraws of edits to come; those the view shows whole, clear of
    // what they must leave visible, are drawn.
    std::erase_if(labels, [&](Label &l) {
      l.plate = labelRect(g, s, pixelOf(l.index), l.text);
      Candidate c{l.index, l.plate, false};
      c.shown = labelShows(c, v, s);
      candidates_.push_back(c);
      return !c.shown;
    });
    for (const Label &l : labels)
      shownLabels_.push_back(l.index);
    labelsDrawn_ = static_cast<int>(labels.size());
  }

  // The deleted soundings' own pixels go down after the labels are chosen: the track alone
  // decides which labels it hides, whatever is deleted, as in the redraws of edits.
  if (!deletedPixels_.empty()) {
    run.points(deletedPixels_, s.deleted);
    leaveKeptClear();
  }

  TQText label;
  label.FontName = s.fontName;
  label.Bold = s.bold;
  label.Italic = s.italic;
  label.AlignH = s.alignH;
  label.AlignV = s.alignV;
  for (Label &l : labels) {
    const strPoint &p = pts[l.index];
    // The plate first: the track under the text gives way to the background.
    const QRect &plate = l.plate;
    g.Brush.Color = s.background;
    g.Brush.Style = bsSolid;
    g.FillRect(plate.left(), plate.top(), plate.right() + 1, plate.bottom() + 1);
    label.X = p.X;
    label.Y = p.Y;
    label.DisplayText = std::move(l.text);
    label.PenFg = p.deleted ? s.deleted : s.label;
    label.Draw(g, v.left, v.right, v.top, v.bottom, v.width, v.height, false);
  }
}

void PlanSoundings::clearDeletedCounts(const View &v) {
  const std::size_t size = static_cast<std::size_t>(v.width) * static_cast<std::size_t>(v.height);
  if (deletedAt_.size() != size)
    deletedAt_ = {}; // made at the first deleted sounding: most plans show none
  else if (deletedCounted_)
    std::fill(deletedAt_.begin(), deletedAt_.end(), 0);
  deletedCounted_ = false;
}

void PlanSoundings::countDeleted(const View &v, QPoint at) {
  if (at.x() < 0 || at.x() >= v.width || at.y() < 0 || at.y() >= v.height)
    return;
  const std::size_t size = static_cast<std::size_t>(v.width) * static_cast<std::size_t>(v.height);
  if (deletedAt_.size() != size)
    deletedAt_.assign(size, 0);
  ++deletedAt_[static_cast<std::size_t>(at.y()) * v.width + at.x()];
  deletedCounted_ = true;
}

bool PlanSoundings::labelShows(const Candidate &c, const View &v, const Style &s) const {
  // A pixel of the view all round: a plate cut by the edge, whatever it leaves, reads as
  // another number ("-1.98" as ".98", a depth as a height).
  if (!QRect(1, 1, v.width - 2, v.height - 2).contains(c.plate))
    return false;
  if (std::any_of(s.keepClear.begin(), s.keepClear.end(),
                  [&](const QRect &k) { return k.intersects(c.plate); }))
    return false;
  if (!deletedCounted_ || deletedAt_.size() != std::size_t(v.width) * std::size_t(v.height))
    return true;
  // The label's own deleted sounding shows in its colour.
  std::uint64_t under = 0;
  for (int y = c.plate.top(); y <= c.plate.bottom(); ++y) {
    const std::uint32_t *row = &deletedAt_[static_cast<std::size_t>(y) * v.width];
    for (int x = c.plate.left(); x <= c.plate.right(); ++x)
      under += row[x];
  }
  const strPoint &own = (*points_)[c.index];
  if (under != 0 && own.deleted && placed(c.index)) {
    const canvas::ViewMapping m(v.left, v.right, v.top, v.bottom, v.width, v.height);
    under -= c.plate.contains(QPoint(m.toX(own.X), m.toY(own.Y))) ? 1 : 0;
  }
  return under == 0;
}

void PlanSoundings::relabel(platform::GdiCanvas &g, const View &v, const Style &s,
                            const std::vector<std::pair<std::size_t, double>> &edited,
                            const QRect &flipped, std::vector<QRect> &dirty) {
  const SoundingList &pts = *points_;
  const canvas::ViewMapping m(v.left, v.right, v.top, v.bottom, v.width, v.height);
  auto textOf = [](double z) {
    return QString::fromStdString(platform::FloatToStrF(z, platform::ffFixed, 6, 2));
  };
  shownLabels_.clear();
  auto e = edited.begin();
  for (std::size_t k = 0; k < candidates_.size(); ++k) {
    Candidate &c = candidates_[k];
    const bool isEdited = e != edited.end() && e->first == k;
    if (isEdited || c.plate.intersects(flipped)) {
      const QPoint at(m.toX(pts[c.index].X), m.toY(pts[c.index].Y));
      const bool was = c.shown;
      if (isEdited)
        c.plate = labelRect(g, s, at, textOf(pts[c.index].Z));
      c.shown = labelShows(c, v, s);
      if (isEdited || was != c.shown) {
        if (was)
          dirty.push_back(labelArea(g, s, at, textOf(isEdited ? e->second : pts[c.index].Z)));
        if (c.shown)
          dirty.push_back(labelArea(g, s, at, textOf(pts[c.index].Z)));
      }
    }
    if (isEdited)
      ++e;
    if (c.shown)
      shownLabels_.push_back(c.index);
  }
  labelsDrawn_ = static_cast<int>(shownLabels_.size());
}

bool PlanSoundings::redrawChanged(const View &v, const Style &s, std::vector<QRect> &drawn) {
  if (!points_ || points_->size() != indexed_ || shownZ_.size() != indexed_ ||
      shownDeleted_.size() != indexed_ || !any_)
    return false;
  const SoundingList &pts = *points_;
  const std::size_t n = pts.size();
  // An edit changes a few soundings, a selection edit a band of them; past this share of the
  // list the whole picture is drawn again.
  const std::size_t fewChanges = std::max<std::size_t>(4096, n / 8);
  // The labels whose soundings changed, by their place among the candidates (which are in list
  // order), with the height they showed.
  std::vector<std::pair<std::size_t, double>> edited;
  std::size_t k = 0;
  changed_.forEach(n, [&](std::size_t from, std::size_t to) {
    for (; k < candidates_.size() && candidates_[k].index < to; ++k) {
      const std::size_t i = candidates_[k].index;
      if (i >= from && (pts[i].Z != shownZ_[i] || pts[i].deleted != shownDeleted_[i]))
        edited.emplace_back(k, shownZ_[i]);
    }
  });

  // One pass over the soundings that may have changed: those that did are taken as shown from
  // now on; those whose deleted flag changed bound, with their neighbours (the ends of their
  // segments), the track drawn again, and with labels the deleted counts follow their flags. A
  // height alone changes no pixel of the track, only labels, redrawn around themselves. A
  // return on the way leaves the picture to be drawn whole, which takes all of that anew.
  const canvas::ViewMapping m(v.left, v.right, v.top, v.bottom, v.width, v.height);
  constexpr int none = std::numeric_limits<int>::max();
  int x0 = none, y0 = none, x1 = -none, y1 = -none;
  int fx0 = none, fy0 = none, fx1 = -none, fy1 = -none; // around the deleted counts changed
  auto bound = [](int &l, int &t, int &r, int &b, int x, int y) TARVIK_INLINE {
    l = std::min(l, x);
    t = std::min(t, y);
    r = std::max(r, x);
    b = std::max(b, y);
  };
  auto add = [&](std::size_t j)
                 TARVIK_INLINE { bound(x0, y0, x1, y1, m.toX(pts[j].X), m.toY(pts[j].Y)); };
  const std::size_t pixels = static_cast<std::size_t>(v.width) * static_cast<std::size_t>(v.height);
  std::size_t count = 0;
  std::size_t after = n; // the placed neighbour after the last flag changed, if not added
  std::size_t last = n;  // the sounding whose flag changed last
  bool refused = false;
  changed_.forEach(n, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && !refused; ++i) {
      const strPoint &p = pts[i];
      const double was = shownZ_[i];
      const bool flagChanged = p.deleted != shownDeleted_[i];
      if (p.Z == was && !flagChanged)
        continue;
      // A label of another width in the thinning would change which labels can be read.
      if (++count > fewChanges || (p.Z != was && labelCellsDiffer(p.Z, was))) {
        refused = true;
        return;
      }
      shownZ_[i] = p.Z;
      shownDeleted_[i] = p.deleted;
      if (!flagChanged)
        continue;
      if (after != n && after != i)
        add(after);
      after = n;
      const bool before = last + 1 == i;
      last = i;
      if (!placed(i))
        continue;
      const int ax = m.toX(p.X), ay = m.toY(p.Y);
      bound(x0, y0, x1, y1, ax, ay);
      if (i > 0 && !before && placed(i - 1))
        add(i - 1);
      if (i + 1 < n && placed(i + 1))
        after = i + 1;
      if (s.labels) {
        bound(fx0, fy0, fx1, fy1, ax, ay);
        if (ax >= 0 && ax < v.width && ay >= 0 && ay < v.height) {
          if (deletedAt_.size() != pixels)
            deletedAt_.assign(pixels, 0);
          std::uint32_t &c = deletedAt_[static_cast<std::size_t>(ay) * v.width + ax];
          c = p.deleted ? c + 1 : c - 1;
          deletedCounted_ = true;
        }
      }
    }
  });
  if (refused)
    return false;
  if (after != n)
    add(after);

  // The rectangle around the changed soundings' segments, and one around each label that
  // changed or came or went, as it read and as it reads now.
  std::vector<QRect> dirty;
  if (s.labels) {
    platform::GdiCanvas g(picture_);
    const QRect flipped = fx0 <= fx1 ? QRect(QPoint(fx0, fy0), QPoint(fx1, fy1)) : QRect();
    relabel(g, v, s, edited, flipped, dirty);
  }
  const int pad = penReach(s.trackWidth);
  if (x0 <= x1)
    dirty.push_back(QRect(QPoint(x0 - pad, y0 - pad), QPoint(x1 + pad, y1 + pad)));
  // Each rectangle is cleared and drawn whole, so rectangles may overlap; two are drawn as
  // one where that covers no more pixels than both (each drawing walks the track near it, and
  // a label's box joined to a long strip of track would walk far more).
  auto area = [](const QRect &r) { return std::int64_t(r.width()) * r.height(); };
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t a = 0; a < dirty.size(); ++a)
      for (std::size_t b = a + 1; b < dirty.size();)
        if (dirty[a].intersects(dirty[b]) &&
            area(dirty[a] | dirty[b]) <= area(dirty[a]) + area(dirty[b])) {
          dirty[a] |= dirty[b];
          dirty[b] = dirty.back();
          dirty.pop_back();
          merged = true;
          b = a + 1; // the grown one may now meet those passed over
        } else {
          ++b;
        }
  }
  for (QRect r : dirty) {
    r &= picture_.rect();
    if (r.isEmpty())
      continue;
    {
      QPainter clear(&picture_);
      clear.setCompositionMode(QPainter::CompositionMode_Source);
      clear.fillRect(r, Qt::transparent);
    }
    platform::GdiCanvas part(picture_);
    part.SetClipRegion(QRegion(r));
    drawWithin(part, v, s, &r, &picture_);
    drawn.push_back(r);
  }
  return true;
}

void PlanSoundings::paint(platform::GdiCanvas &g, const QRect &area, const View &v,
                          const Style &s) {
  if (!points_ || v.width <= 0 || v.height <= 0 || area.isEmpty())
    return;
  std::vector<QRect> drawn;
  if (!update(v, s, drawn)) {
    pictureValid_ = false;
    if (!drawPicture(picture_, v, s))
      return;
    // What it shows, for the edits to come (unchanged when only the view or the style did):
    // taken again where the soundings changed since it was last taken.
    const SoundingList &pts = *points_;
    if (shownRevision_ != revision_ || shownZ_.size() != pts.size()) {
      const bool whole = shownZ_.size() != pts.size() || shownDeleted_.size() != pts.size();
      shownZ_.resize(pts.size());
      shownDeleted_.resize(pts.size());
      (whole ? ChangedSpans::whole() : changed_)
          .forEach(pts.size(), [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
              shownZ_[i] = pts[i].Z;
              shownDeleted_[i] = pts[i].deleted;
            }
          });
      shownRevision_ = revision_;
    }
    changed_.clear();
    pictureValid_ = true;
    pictureView_ = v;
    pictureStyle_ = s;
    pictureRevision_ = revision_;
  }
  const QRect r = area.intersected(picture_.rect());
  if (r.isEmpty())
    return;
  const QImage part(picture_.constScanLine(r.y()) + static_cast<std::size_t>(r.x()) * 4, r.width(),
                    r.height(), picture_.bytesPerLine(), picture_.format());
  g.Draw(r.x(), r.y(), part);
}

bool PlanSoundings::update(const View &v, const Style &s, std::vector<QRect> &drawn) {
  if (!points_ || !pictureValid_ || !(pictureView_ == v) || !(pictureStyle_ == s))
    return false;
  if (pictureRevision_ == revision_)
    return true;
  if (!redrawChanged(v, s, drawn)) {
    pictureValid_ = false; // what it left half done is drawn whole
    return false;
  }
  pictureRevision_ = shownRevision_ = revision_;
  changed_.clear();
  return true;
}

void PlanSoundings::refreshRunDeleted() {
  const std::size_t runs = runBoxes_.size();
  const bool whole = runDeletedChanged_.all || runDeleted_.size() != runs;
  if (whole)
    runDeleted_.assign(runs, runDeletedUnknown);
  else
    runDeletedChanged_.forEach(points_->size(), [&](std::size_t first, std::size_t end) {
      const std::size_t from = std::min(first / runLength, runs);
      const std::size_t to = std::min((end + runLength - 1) / runLength, runs);
      std::fill(runDeleted_.begin() + static_cast<std::ptrdiff_t>(from),
                runDeleted_.begin() + static_cast<std::ptrdiff_t>(to), runDeletedUnknown);
    });
  runDeletedChanged_.clear();
}

bool PlanSoundings::runHasDeleted(std::size_t r) {
  std::uint8_t &known = runDeleted_[r];
  if (known == runDeletedUnknown) {
    const SoundingList &pts = *points_;
    std::uint8_t any = 0;
    for (std::size_t i = r * runLength; i < (r + 1) * runLength; ++i)
      any |= pts[i].deleted;
    known = any != 0;
  }
  return known != 0;
}

bool PlanSoundings::drawPicture(QImage &image, const View &v, const Style &s) {
  if (image.width() != v.width || image.height() != v.height ||
      image.format() != QImage::Format_ARGB32_Premultiplied)
    image = QImage(v.width, v.height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull())
    return false;
  image.fill(Qt::transparent);
  platform::GdiCanvas g(image);
  drawWithin(g, v, s, nullptr, &image);
  return true;
}

void PlanSoundings::draw(platform::GdiCanvas &canvas, const View &view, const Style &style) {
  // Drawn as a picture is, then put down: the same pixels, and the same labels left out.
  QImage image;
  if (view.width <= 0 || view.height <= 0 || !drawPicture(image, view, style)) {
    drawWithin(canvas, view, style, nullptr, nullptr);
    return;
  }
  canvas.Draw(0, 0, image);
}

void PlanSoundings::changed(std::size_t from, std::size_t to) {
  ++revision_;
  runDeletedChanged_.widen(from, to);
  changed_.widen(from, to);
}
