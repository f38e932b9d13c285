#include "platform/GdiCanvas.h"
#include "platform/FillOnceMask.h"
#include "platform/LineSteps.h"
#include <cstdlib>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QRegion>
#include <QStaticText>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace platform {

int truncToInt(double value) noexcept {
  if (std::isnan(value))
    return 0;
  if (value >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (value <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(value);
}

int roundToInt(double value) noexcept {
  if (std::isnan(value))
    return 0;
  return truncToInt(value < 0 ? value - 0.5 : value + 0.5);
}

int fontPixelSize(int points) noexcept {
  // GDI picks a default height for 0; 12 points is what its mapper gives the usual faces.
  constexpr long long defaultPoints = 12;
  constexpr long long largest = 10000; // keeps absurd sizes from exhausting the glyph cache
  long long p = points == 0 ? defaultPoints : std::llabs(static_cast<long long>(points));
  long long pixels = (p * 96 * 2 + 72) / (72 * 2); // round(p * 96 / 72); never a tie
  if (pixels < 1)
    pixels = 1;
  return static_cast<int>(pixels > largest ? largest : pixels);
}

QFont makeFont(const QString &name, int points, bool bold, bool italic) {
  QFont font(name);
  font.setPixelSize(fontPixelSize(points));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

namespace {

// GDI's cosmetic dash patterns, in pixels (on, off, ...).
QList<qreal> dashPattern(TPenStyle style) {
  switch (style) {
  case psDash:
    return {18, 6};
  case psDot:
    return {3, 3};
  case psDashDot:
    return {9, 6, 3, 6};
  case psDashDotDot:
    return {9, 3, 3, 3, 3, 3};
  default:
    return {};
  }
}

Qt::BrushStyle qtBrushStyle(TBrushStyle style) {
  switch (style) {
  case bsSolid:
    return Qt::SolidPattern;
  case bsHorizontal:
    return Qt::HorPattern;
  case bsVertical:
    return Qt::VerPattern;
  case bsFDiagonal:
    return Qt::FDiagPattern; // down to the right in both libraries
  case bsBDiagonal:
    return Qt::BDiagPattern;
  case bsCross:
    return Qt::CrossPattern;
  case bsDiagCross:
    return Qt::DiagCrossPattern;
  case bsClear:
  default:
    return Qt::NoBrush;
  }
}

// Corners of boxes are kept within this many pixels of the origin, far outside any device, so
// that their sizes cannot overflow and Qt's fixed-point rasteriser stays within its range. A box
// keeps its visible part.
constexpr int boxLimit = 1 << 22;

int clampCoord(int v) { return std::clamp(v, -boxLimit, boxLimit); }

// GDI normalises the corners of Rectangle, Ellipse and RoundRect.
struct Box {
  int l, t, r, b;
  Box(int left, int top, int right, int bottom)
      : l(clampCoord(std::min(left, right))), t(clampCoord(std::min(top, bottom))),
        r(clampCoord(std::max(left, right))), b(clampCoord(std::max(top, bottom))) {}
  bool empty() const { return r - l < 1 || b - t < 1; }
  // The figure covers l..r-1 and t..b-1: Qt strokes a QRect of width w over w + 1 pixels.
  QRect outline() const { return QRect(l, t, r - l - 1, b - t - 1); }
  QRectF outlineAt(QPointF shift) const {
    return QRectF(l + shift.x(), t + shift.y(), r - l - 1, b - t - 1);
  }
};

// Wide pens and curves are filled as outlines, which Qt samples at pixel centres (x + 0.5);
// GDI puts a coordinate at the centre of its pixel, so such outlines move by half a pixel.
const QPointF pixelCentre(0.5, 0.5);

// Where a wide pen's outline goes. An odd width has its edges between pixels once moved half a
// pixel. An even width has them on pixel centres, which GDI fills on the top and left edge only
// (width 2 on x covers x-1 and x); Qt takes the other edge, so such an outline moves a sixteenth
// of a pixel less.
QPointF wideShift(int width) {
  return width % 2 == 1 ? pixelCentre : pixelCentre - QPointF(1.0 / 16, 1.0 / 16);
}

// Pixel by pixel, which pixels of a one-pixel line in that style are drawn (GDI counts the
// pattern in pixels along the line); solid is one pixel, always on.
const std::vector<bool> &patternBits(TPenStyle style) {
  static const std::array<std::vector<bool>, 6> table = [] {
    std::array<std::vector<bool>, 6> t;
    for (int st = psSolid; st <= psClear; ++st) {
      const QList<qreal> pattern = dashPattern(static_cast<TPenStyle>(st));
      for (qsizetype k = 0; k < pattern.size(); ++k)
        t[st].insert(t[st].end(), static_cast<std::size_t>(pattern[k]), k % 2 == 0);
      if (t[st].empty())
        t[st].push_back(true);
    }
    return t;
  }();
  return table[static_cast<std::size_t>(std::clamp<int>(style, psSolid, psClear))];
}

// The points moved by a wide pen's shift.
QPolygonF shifted(std::span<const QPoint> points, QPointF shift) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const QPoint &p : points)
    polygon << QPointF(p) + shift;
  return polygon;
}

// The cubic pieces of PolyBezier's points as a path, moved by `shift`.
QPainterPath bezierPath(std::span<const QPoint> points, QPointF shift) {
  QPainterPath path(QPointF(points[0]) + shift);
  for (std::size_t i = 1; i + 2 < points.size(); i += 3)
    path.cubicTo(QPointF(points[i]) + shift, QPointF(points[i + 1]) + shift,
                 QPointF(points[i + 2]) + shift);
  return path;
}

// The pixel a colour writes into a 32-bit image: what the painter takes from toQColor, without
// making a QColor.
QRgb opaque(TColor c) {
  if (isSystemColor(c))
    c = ColorToRGB(c);
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

// One-pixel lines are rasterised here rather than by Qt, whose cosmetic lines leave out the pixel
// with the larger coordinate whatever the direction: GDI always leaves out the end point. A pixel
// lies nearest the exact line (halves towards larger coordinates, the same both ways). Only the
// steps whose pixels lie in a clip rectangle are visited, so a line costs what it puts down
// there, however long it is. A line copied onto a 32-bit image is written straight into the
// pixels of each piece of the clip, its pattern's gaps too under an opaque brush; anything else
// is gathered and drawn by the painter.
// `phase` carries the dash pattern on from segment to segment of a polyline.
void GdiCanvas::rasterLine(QPoint from, QPoint to, long long &phase) {
  LineSteps line(from, to);
  const long long n = line.count();
  if (n == 0)
    return;
  const std::vector<bool> &pattern = patternBits(Pen.Style);
  const long long period = static_cast<long long>(pattern.size());
  const bool direct = writesThinLines();
  const QRgb colour = opaque(Pen.Color);
  // A pattern's gaps take the background colour under an opaque brush, as the painter's
  // points would lay them.
  const bool solid = Pen.Style == psSolid;
  const bool fillsGaps = Brush.Style == bsSolid;
  const QRgb gapColour = solid || !fillsGaps ? colour : opaque(Brush.Color);
  if (fillOnce_) {
    // Drawn from the topmost shape down: each open pixel is written and closed.
    if (!direct || !solid) {
      fillOnceMissed_ = true;
      return;
    }
    fillOnceLine(line, colour);
    return;
  }
  clip_.nearLine(from, to, nearPieces_);
  if (direct && solid) {
    // Straight into the pixels, with their owners: the loop a full redraw spends most of its
    // lines in, kept to locals.
    uchar *const pixels = pixels_;
    const qsizetype bytesPerLine = bytesPerLine_;
    std::int32_t *const owners = owners_;
    const qsizetype ownerStride = ownerStride_;
    const std::int32_t owner = owner_;
    for (const QRect *piece : nearPieces_) {
      long long first = 0, last = 0;
      bool fits = false;
      if (!line.within(*piece, first, last, fits))
        continue;
      LineSteps::Walk w = line.at(first, fits);
      for (; w.i <= last; w.next()) {
        const long long x = w.x(), y = w.y();
        reinterpret_cast<QRgb *>(pixels + y * bytesPerLine)[x] = colour;
        if (owners)
          owners[y * ownerStride + x] = owner;
      }
    }
    phase = (phase + n % period) % period;
    return;
  }
  // The pixel of a step.
  const auto put = [&](const LineSteps::Walk &w) {
    const int x = static_cast<int>(w.x());
    const int y = static_cast<int>(w.y());
    QRgb *pixel = direct ? reinterpret_cast<QRgb *>(pixels_ + y * bytesPerLine_) + x : nullptr;
    std::int32_t *owner = owners_ ? owners_ + y * ownerStride_ + x : nullptr;
    const bool on = pattern[static_cast<std::size_t>((phase % period + w.i % period) % period)];
    if (!pixel) {
      (on ? linePixels_ : gapPixels_).emplace_back(x, y);
      if (owner)
        *owner = ownerUnknown;
    } else if (on || fillsGaps) {
      *pixel = on ? colour : gapColour;
      if (owner)
        *owner = owner_;
    }
  };
  const auto visit = [&](const QRect &clip) {
    long long first = 0, last = 0;
    bool fits = false;
    if (!line.within(clip, first, last, fits))
      return;
    for (LineSteps::Walk w = line.at(first, fits); w.i <= last; w.next())
      put(w);
  };
  for (const QRect *piece : nearPieces_)
    visit(*piece);
  phase = (phase + n % period) % period;
}

namespace {

// A walk along a line's steps that writes the open pixels it meets and closes them.
struct OnceWalk {
  FillOnceMask &mask;
  LineSteps::Walk w;
  uchar *pixels;
  qsizetype bytesPerLine;
  QRgb colour;
  std::int32_t *owners;
  qsizetype ownerStride;
  std::int32_t owner;

  void put() {
    const long long x = w.x(), y = w.y();
    if (mask.isOpen(x, y)) {
      reinterpret_cast<QRgb *>(pixels + y * bytesPerLine)[x] = colour;
      if (owners)
        owners[y * ownerStride + x] = owner;
      mask.close(static_cast<int>(x), static_cast<int>(y));
    }
  }
  // The level's stretch of steps from here: passed over when the cells around its pixels hold
  // no open one, else walked as four stretches of the level below.
  template <int level> void stretch() {
    const LineSteps::Walk a = w.ahead(level);
    if (!mask.mayHold(level, std::min(w.x(), a.x()), std::min(w.y(), a.y()))) {
      w = a;
      return;
    }
    for (int k = 0; k < 4; ++k) {
      if constexpr (level == 0) {
        put();
        w.next();
      } else {
        stretch<level - 1>();
      }
    }
  }
  // Whole stretches of the level while they fit before `end`.
  template <int level> bool stretchesBefore(long long end) {
    while (end - w.i >= LineSteps::chunkSteps(level)) {
      stretch<level>();
      if (!mask.anyOpen())
        return false;
    }
    return true;
  }
};

} // namespace

void GdiCanvas::fillOnceLine(LineSteps &line, QRgb colour) {
  FillOnceMask &mask = *fillOnce_;
  const QRect device(0, 0, device_->width(), device_->height());
  for (const QRect &area : mask.openedAreas()) {
    long long first = 0, last = 0;
    bool fits = false;
    if (!mask.anyOpen())
      return;
    if (!line.within(area & device, first, last, fits))
      continue;
    OnceWalk walk{mask,    line.at(first, fits), pixels_, bytesPerLine_, colour,
                  owners_, ownerStride_,         owner_};
    const long long end = last + 1;
    // Stretches the cells can pass over at once, the longest first; the steps left one by one.
    if (fits) {
      static_assert(LineSteps::chunkLevels == 3 && FillOnceMask::levels == 3);
      line.prepareChunks();
      if (!walk.stretchesBefore<2>(end) || !walk.stretchesBefore<1>(end) ||
          !walk.stretchesBefore<0>(end))
        return;
    }
    for (; walk.w.i < end; walk.w.next())
      walk.put();
  }
}

void GdiCanvas::SetOwners(std::int32_t *table, qsizetype stride) {
  owners_ = table;
  ownerStride_ = stride;
}

void GdiCanvas::FillOwners(const QRect &r, std::int32_t owner) {
  if (!owners_ || !device_)
    return;
  const QRect within = r.intersected(QRect(0, 0, device_->width(), device_->height()));
  for (int y = within.top(); y <= within.bottom(); ++y)
    std::fill_n(owners_ + y * ownerStride_ + within.left(), within.width(), owner);
}

void GdiCanvas::FillOwners(const QRegion &region, std::int32_t owner) {
  for (const QRect &r : region)
    FillOwners(r, owner);
}

void GdiCanvas::SetFillOnce(FillOnceMask *mask) {
  fillOnce_ = mask;
  fillOnceMissed_ = false;
}

bool GdiCanvas::MergeOnce(QImage &scratch, const QRect &box) {
  if (!fillOnce_ || !pixels_ || !device_ ||
      scratch.format() != QImage::Format_ARGB32_Premultiplied ||
      scratch.width() != device_->width() || scratch.height() != device_->height())
    return false;
  const QRect r = box.intersected(QRect(0, 0, device_->width(), device_->height()));
  uchar *const scratchBits = scratch.bits();
  const qsizetype scratchLine = scratch.bytesPerLine();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    // Drawn clipped to the region the mask opened: nothing lies beyond its columns.
    const auto [opened, through] = fillOnce_->openedSpan(y);
    const int x0 = std::max(r.left(), opened), x1 = std::min(r.right(), through);
    auto *from = reinterpret_cast<QRgb *>(scratchBits + y * scratchLine);
    auto *to = reinterpret_cast<QRgb *>(pixels_ + y * bytesPerLine_);
    for (int x = x0; x <= x1; ++x) {
      if (from[x] == 0)
        continue;
      if (fillOnce_->isOpen(x, y)) {
        to[x] = from[x] | 0xFF000000u;
        if (owners_)
          owners_[y * ownerStride_ + x] = owner_;
        fillOnce_->close(x, y);
      }
      from[x] = 0;
    }
  }
  return true;
}

void GdiCanvas::thinPolyline(std::span<const QPoint> points) {
  long long phase = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    rasterLine(points[i], points[i + 1], phase);
  flushLinePixels();
}

void GdiCanvas::flushLinePixels() {
  if (linePixels_.empty() && gapPixels_.empty())
    return;
  painter_->setBrush(Qt::NoBrush);
  QPen pen(toQColor(Pen.Color), 1);
  pen.setCosmetic(true);
  painter_->setPen(pen);
  painter_->drawPoints(linePixels_.data(), static_cast<int>(linePixels_.size()));
  if (Brush.Style == bsSolid && !gapPixels_.empty()) { // opaque background fills the gaps
    pen.setColor(toQColor(Brush.Color));
    painter_->setPen(pen);
    painter_->drawPoints(gapPixels_.data(), static_cast<int>(gapPixels_.size()));
  }
  linePixels_.clear();
  gapPixels_.clear();
}

GdiCanvas::GdiCanvas() = default;

GdiCanvas::GdiCanvas(QPaintDevice &device) { begin(device); }

GdiCanvas::~GdiCanvas() { end(); }

void GdiCanvas::begin(QPaintDevice &device) {
  end();
  device_ = &device;
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&device)) {
    painter_.reset();
    device_ = nullptr;
    return;
  }
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (device.devType() == QInternal::Image) {
    // The painter has made the image's pixels its own; thin lines go straight into them.
    auto &image = static_cast<QImage &>(device);
    const QImage::Format f = image.format();
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
        f == QImage::Format_ARGB32_Premultiplied) {
      pixels_ = image.bits();
      bytesPerLine_ = image.bytesPerLine();
    }
  }
  setClipPieces(QRegion());
}

void GdiCanvas::end() {
  if (painter_ && painter_->isActive())
    painter_->end();
  painter_.reset();
  device_ = nullptr;
  pixels_ = nullptr;
  owners_ = nullptr;
  clip_.clear();
}

void GdiCanvas::setClipPieces(const QRegion &region) {
  clip_.set(region, QRect(0, 0, device_->width(), device_->height()));
}

bool GdiCanvas::isActive() const { return painter_ && painter_->isActive(); }

const QFontMetrics &GdiCanvas::metrics() const {
  const FontKey key{Font.Name, Font.Size, Font.Bold, Font.Italic};
  if (!fontKey_ || !(*fontKey_ == key)) {
    font_ = makeFont(Font.Name, Font.Size, Font.Bold, Font.Italic);
    metrics_.emplace(font_);
    fontKey_ = key;
  }
  return *metrics_;
}

QFont GdiCanvas::qFont() const {
  metrics();
  return font_;
}

void GdiCanvas::applyPen() {
  if (Pen.Style == psClear) {
    painter_->setPen(Qt::NoPen);
    return;
  }
  const QColor color = toQColor(Pen.Color);
  if (Pen.Width <= 1) {
    QPen pen(color, 1);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap); // leaves out a line's last pixel, as GDI does
    pen.setJoinStyle(Qt::MiterJoin);
    const QList<qreal> pattern = dashPattern(Pen.Style);
    if (!pattern.isEmpty())
      pen.setDashPattern(pattern);
    painter_->setPen(pen);
    return;
  }
  // GDI draws wide styled pens solid.
  painter_->setPen(QPen(color, Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void GdiCanvas::applyBrush() {
  const Qt::BrushStyle style = qtBrushStyle(Brush.Style);
  painter_->setBrush(style == Qt::NoBrush ? QBrush() : QBrush(toQColor(Brush.Color), style));
  painter_->setBrushOrigin(0, 0);
}

void GdiCanvas::applyMode() {
  painter_->setCompositionMode(Pen.Mode == pmXor ? QPainter::RasterOp_SourceXorDestination
                                                 : QPainter::CompositionMode_SourceOver);
  // A solid brush makes the background opaque in its colour (the gaps of dotted lines and the
  // cells of text); any other brush leaves the background alone.
  if (Brush.Style == bsSolid) {
    painter_->setBackgroundMode(Qt::OpaqueMode);
    painter_->setBackground(QBrush(toQColor(Brush.Color)));
  } else {
    painter_->setBackgroundMode(Qt::TransparentMode);
  }
}

bool GdiCanvas::widePen() const { return Pen.Width > 1 && Pen.Style != psClear; }

void GdiCanvas::applyForShape() {
  applyPen();
  applyBrush();
  applyMode();
}

void GdiCanvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

bool GdiCanvas::writesThinLines() const {
  return pixels_ && Pen.Style != psClear && Pen.Mode == pmCopy;
}

void GdiCanvas::LineTo(int x, int y) {
  const QPoint to(x, y);
  if (isActive()) {
    // A thin line written into the pixels needs nothing of the painter's state.
    if (Pen.Width > 1 || !writesThinLines())
      applyMode();
    if (Pen.Width > 1) {
      applyPen();
      const QPointF shift = wideShift(Pen.Width);
      painter_->drawLine(QPointF(penPos_) + shift, QPointF(to) + shift);
    } else if (Pen.Style != psClear) {
      thinPolyline(std::array{penPos_, to});
    }
  }
  penPos_ = to;
}

void GdiCanvas::Rectangle(int left, int top, int right, int bottom) {
  const Box box(left, top, right, bottom);
  if (!isActive() || box.empty())
    return;
  applyForShape();
  if (widePen()) {
    painter_->drawRect(box.outlineAt(wideShift(Pen.Width)));
    return;
  }
  if (Pen.Style == psClear) {
    painter_->drawRect(box.outline());
    return;
  }
  // The painter's own one-pixel outline loses its last corner when the box starts two or more
  // pixels left of the device, and so would differ from the same box drawn further right: the
  // fill is the painter's, the outline the line rules', which put every corner down once.
  if (Brush.Style != bsClear) {
    painter_->setPen(Qt::NoPen);
    painter_->drawRect(box.outline());
    if (owners_ && Brush.Style == bsSolid && !painter_->hasClipping())
      FillOwners(box.outline(), owner_);
  }
  const QPoint corners[] = {{box.l, box.t},
                            {box.r - 1, box.t},
                            {box.r - 1, box.b - 1},
                            {box.l, box.b - 1},
                            {box.l, box.t}};
  thinPolyline(corners);
}

void GdiCanvas::FillRect(int left, int top, int right, int bottom) {
  if (!isActive() || right <= left || bottom <= top || Brush.Style == bsClear)
    return;
  left = clampCoord(left);
  top = clampCoord(top);
  right = clampCoord(right);
  bottom = clampCoord(bottom);
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->setBrushOrigin(0, 0);
  painter_->fillRect(QRect(left, top, right - left, bottom - top),
                     QBrush(toQColor(Brush.Color), qtBrushStyle(Brush.Style)));
  if (owners_ && Brush.Style == bsSolid && !painter_->hasClipping())
    FillOwners(QRect(left, top, right - left, bottom - top), owner_);
}

void GdiCanvas::Ellipse(int left, int top, int right, int bottom) {
  const Box box(left, top, right, bottom);
  if (!isActive() || box.empty())
    return;
  applyForShape();
  // Qt rasterises curves with pixel centres at +0.5: a thin outline moves half a pixel too.
  painter_->drawEllipse(box.outlineAt(widePen() ? wideShift(Pen.Width) : pixelCentre));
}

void GdiCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth,
                          int cornerHeight) {
  const Box box(left, top, right, bottom);
  if (!isActive() || box.empty())
    return;
  applyForShape();
  const qreal rx = std::min(std::abs(double(cornerWidth)), double(box.r - box.l)) / 2.0;
  const qreal ry = std::min(std::abs(double(cornerHeight)), double(box.b - box.t)) / 2.0;
  if (widePen())
    painter_->drawRoundedRect(box.outlineAt(wideShift(Pen.Width)), rx, ry, Qt::AbsoluteSize);
  else
    painter_->drawRoundedRect(box.outline(), rx, ry, Qt::AbsoluteSize);
}

void GdiCanvas::Polygon(std::span<const QPoint> points) {
  if (!isActive() || points.size() < 2)
    return;
  applyForShape();
  if (widePen()) {
    painter_->drawPolygon(shifted(points, wideShift(Pen.Width)), Qt::OddEvenFill);
    return;
  }
  painter_->drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
}

void GdiCanvas::Polyline(std::span<const QPoint> points) {
  if (!isActive() || points.size() < 2)
    return;
  if (Pen.Style == psClear)
    return;
  if (Pen.Width <= 1 && writesThinLines()) {
    thinPolyline(points);
    return;
  }
  applyPen();
  applyMode();
  if (Pen.Width <= 1)
    thinPolyline(points);
  else
    painter_->drawPolyline(shifted(points, wideShift(Pen.Width)));
}

void GdiCanvas::PolyBezier(std::span<const QPoint> points) {
  if (!isActive() || points.size() < 4 || (points.size() - 1) % 3 != 0 || Pen.Style == psClear)
    return;
  applyMode();
  if (Pen.Width <= 1) {
    // Flattened into a polyline through whole pixels, drawn by the line rules, as GDI does.
    std::vector<QPoint> flat;
    for (const QPolygonF &polygon : bezierPath(points, QPointF()).toSubpathPolygons())
      for (const QPointF &p : polygon) {
        const QPoint pixel(roundToInt(p.x()), roundToInt(p.y()));
        if (flat.empty() || flat.back() != pixel)
          flat.push_back(pixel);
      }
    thinPolyline(flat);
    return;
  }
  applyPen();
  painter_->setBrush(Qt::NoBrush);
  painter_->drawPath(bezierPath(points, wideShift(Pen.Width)));
}

TColor GdiCanvas::Pixels(int x, int y) const {
  if (!device_ || device_->devType() != QInternal::Image)
    return clrInvalid;
  const QImage &image = *static_cast<const QImage *>(device_);
  if (!image.valid(x, y))
    return clrInvalid;
  return fromQColor(QColor(image.pixel(x, y)));
}

void GdiCanvas::SetPixels(int x, int y, TColor color) {
  if (!isActive())
    return;
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (x < 0 || y < 0 || x >= device_->width() || y >= device_->height())
    return;
  painter_->fillRect(QRect(x, y, 1, 1), toQColor(color));
  if (owners_ && !painter_->hasClipping())
    owners_[y * ownerStride_ + x] = owner_;
}

void GdiCanvas::TextOut(int x, int y, const QString &text) {
  if (!isActive() || text.isEmpty() || clampCoord(x) != x || clampCoord(y) != y)
    return; // no text reaches the device from that far
  const QFontMetrics &fm = metrics();
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->translate(x, y);
  if (Font.Orientation != 0)
    painter_->rotate(-Font.Orientation / 10.0); // Qt turns clockwise on a y-down device
  if (Brush.Style == bsSolid)
    painter_->fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()), toQColor(Brush.Color));
  painter_->setFont(font_);
  painter_->setPen(toQColor(Font.Color));
  painter_->setBackgroundMode(Qt::TransparentMode);
  painter_->drawText(QPoint(0, fm.ascent()), text);
  painter_->restore();
}

void GdiCanvas::TextOut(int x, int y, const QStaticText &text) {
  if (!isActive() || text.text().isEmpty() || clampCoord(x) != x || clampCoord(y) != y)
    return;
  const QFontMetrics &fm = metrics();
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->translate(x, y);
  if (Font.Orientation != 0)
    painter_->rotate(-Font.Orientation / 10.0);
  if (Brush.Style == bsSolid)
    painter_->fillRect(QRect(0, 0, fm.horizontalAdvance(text.text()), fm.height()),
                       toQColor(Brush.Color));
  painter_->setFont(font_);
  painter_->setPen(toQColor(Font.Color));
  painter_->setBackgroundMode(Qt::TransparentMode);
  painter_->drawStaticText(QPointF(0, fm.ascent() - QFontMetricsF(font_).ascent()), text);
  painter_->restore();
}

void GdiCanvas::TextRect(int left, int top, int right, int bottom, int x, int y,
                         const QString &text) {
  if (!isActive() || right <= left || bottom <= top)
    return;
  const QRect clip(QPoint(clampCoord(left), clampCoord(top)),
                   QPoint(clampCoord(right) - 1, clampCoord(bottom) - 1));
  painter_->save();
  painter_->setClipRect(clip, Qt::IntersectClip);
  if (Brush.Style != bsClear) {
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->fillRect(clip, toQColor(Brush.Color));
  }
  const TBrushStyle brushStyle = Brush.Style;
  Brush.Style = bsClear; // the rectangle is already filled
  TextOut(x, y, text);
  Brush.Style = brushStyle;
  painter_->restore();
}

int GdiCanvas::TextWidth(const QString &text) const { return metrics().horizontalAdvance(text); }

int GdiCanvas::TextHeight(const QString &) const { return metrics().height(); }

QSize GdiCanvas::TextExtent(const QString &text) const {
  return QSize(TextWidth(text), TextHeight(text));
}

QRect GdiCanvas::TextInk(const QString &text) const {
  const QFontMetrics &fm = metrics();
  // The metrics' bounds cover every pixel of the glyphs drawn at the baseline's origin; a pixel
  // more all round for the rounding of a text laid out once and placed at whole pixels.
  return (fm.boundingRect(text).translated(0, fm.ascent()) |
          QRect(0, 0, fm.horizontalAdvance(text), fm.height()))
      .adjusted(-2, -2, 2, 2);
}

void GdiCanvas::Draw(int x, int y, const QImage &image) {
  if (!isActive() || image.isNull() || clampCoord(x) != x || clampCoord(y) != y)
    return;
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->drawImage(QPoint(x, y), image);
}

bool GdiCanvas::Clipping() const { return isActive() && painter_->hasClipping(); }

void GdiCanvas::SetClipRegion(const QRegion &region) {
  if (!isActive())
    return;
  if (region.isEmpty())
    painter_->setClipping(false);
  else
    painter_->setClipRegion(region);
  setClipPieces(region);
}

} // namespace platform
