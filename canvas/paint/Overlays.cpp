// Overlays painted over the copied back buffer at every paint: the distance measure, depth and
// event labels, the current-depth box and the GGA status box, with the operations that set them
// and the program-wide values the host writes for them.
#include "canvas/TarvikCanvas.h"
#include "canvas/model/WorldView.h"
#include "canvas/paint/PaintCache.h"
#include "canvas/paint/PaintPasses.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"

#include <QHash>
#include <QRegion>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using platform::GdiCanvas;

int EventLabelFontSize = 12;
TColor EventLabelColor = clRed;
std::string GGAOverlayText;
int GGAFixQuality = 0;

namespace {

// Labels kept at most; past it the oldest are dropped in one go.
constexpr std::size_t maxDepthLabels = 10000;
constexpr std::size_t droppedDepthLabels = 1000;

// A number with a fixed count of decimals, by the class library's rules and separator.
QString fixed(double value, int precision, int digits) {
  return platform::fromAnsi(platform::FloatToStrF(value, platform::ffFixed, precision, digits));
}

int plusSaturated(int value, int amount) {
  const long long v = static_cast<long long>(value) + amount;
  return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// (value + 1) modulo 4 with the sign of the dividend, without overflow at the largest int.
int nextCorner(int value) { return static_cast<int>((static_cast<long long>(value) + 1) % 4); }

void useFont(GdiCanvas &g, const QString &name, int size, bool bold, TColor colour) {
  g.Font.Name = name;
  g.Font.Size = size;
  g.Font.Bold = bold;
  g.Font.Italic = false;
  g.Font.Orientation = 0;
  g.Font.Color = colour;
}

// The pixels a label centred on (sx, sy) may touch, in a font h pixels high: its text's ink
// where that was measured, else its cell with a line height all round for glyphs that overhang
// it.
QRect labelCell(int sx, int sy, const canvas::LabelText &text, int h) {
  const int w = text.width;
  if (!text.ink.isEmpty())
    return text.ink.translated(sx - w / 2, sy - h / 2);
  const long long lineHeight = std::llabs(static_cast<long long>(h));
  const long long l = static_cast<long long>(sx) - w / 2 - lineHeight;
  const long long t = static_cast<long long>(sy) - h / 2 - lineHeight;
  const long long span = std::llabs(static_cast<long long>(w)) + 2 * lineHeight;
  return QRect(static_cast<int>(l), static_cast<int>(t),
               static_cast<int>(std::min<long long>(span, INT32_MAX / 2)),
               static_cast<int>(std::min<long long>(3 * lineHeight, INT32_MAX / 2)));
}

// Whether a label whose pixels are `cell` is written at all: only one the client holds whole. A
// label cut by an edge reads as another number ("2.5" for 12.5), so it waits until a pan brings
// it wholly into the view.
bool wholeInClient(const QRect &cell, int width, int height) {
  return QRect(0, 0, width, height).contains(cell);
}

// The world rectangle holding every point that a mapping anchors within the pixels of r (pixel
// numbers are truncated toward zero), a pixel wider all round and a hair more for rounding; the
// whole plane for a mapping that is not a plain one.
canvas::WorldRect worldOfAnchors(const canvas::ViewMapping &m, const QRect &r) {
  if (!(m.scaleX > 0.0 && m.scaleY > 0.0 && std::isfinite(m.scaleX) && std::isfinite(m.scaleY) &&
        std::isfinite(m.left) && std::isfinite(m.top)))
    return {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
  const double x0 = m.left + (r.left() - 2.0) / m.scaleX;
  const double x1 = m.left + (r.right() + 2.0) / m.scaleX;
  const double y0 = m.top - (r.bottom() + 2.0) / m.scaleY;
  const double y1 = m.top - (r.top() - 2.0) / m.scaleY;
  const double hair = 1e-9 * (std::fabs(x0) + std::fabs(x1) + std::fabs(y0) + std::fabs(y1));
  return {x0 - hair, y0 - hair, x1 + hair, y1 + hair};
}

// Writes each label's text centred on its pixel, skipping labels the client does not hold whole.
// The view's mapping is set up once for all labels (it is WorldToScreen's), and every text of one
// paint has the same font; `measure` gives a label's text with its width in that font. With a
// region, only labels that may put pixels into it are written (the canvas is clipped to it): the
// pixels there come out as if every label had been written.
template <class Measure> class CentredLabels {
public:
  CentredLabels(const TTarvikCanvas &c, GdiCanvas &g, Measure measure,
                const QRegion *within = nullptr)
      : g_(g), measure_(measure), within_(within), h_(g.TextHeight(QString())),
        view_(c.WorldLeft, c.WorldRight, c.WorldTop, c.WorldBottom, c.width(), c.height()),
        width_(c.width()), height_(c.height()), right_(static_cast<long long>(c.width()) + 50),
        bottom_(static_cast<long long>(c.height()) + 20),
        bound_(within ? within->boundingRect() : QRect()),
        reachX_(16 * std::llabs(static_cast<long long>(h_)) + 64),
        reachY_(2 * std::llabs(static_cast<long long>(h_)) + 8) {}

  // The pixels, anchors of labels, beyond which no label is written.
  QRect anchors() const {
    QRect r(QPoint(-50, -20), QPoint(static_cast<int>(right_), static_cast<int>(bottom_)));
    if (within_)
      r &= bound_.adjusted(static_cast<int>(-reachX_), static_cast<int>(-reachY_),
                           static_cast<int>(reachX_), static_cast<int>(reachY_));
    return r;
  }

  template <class Label> void operator()(const Label &label) {
    const int sx = view_.toX(label.X);
    const int sy = view_.toY(label.Y);
    if (sx < -50 || sx > right_ || sy < -20 || sy > bottom_)
      return;
    // Before a label's text is made: a depth's text is far shorter than 16 line heights.
    if (within_ && (sx < bound_.left() - reachX_ || sx > bound_.right() + reachX_ ||
                    sy < bound_.top() - reachY_ || sy > bound_.bottom() + reachY_))
      return;
    const canvas::LabelText &text = measure_(label);
    const int w = text.width;
    const QRect cell = labelCell(sx, sy, text, h_);
    if (!wholeInClient(cell, width_, height_))
      return;
    // The canvas is clipped to the region: its pieces answer at once.
    if (within_ && !g_.ClipMeets(cell))
      return;
    if (text.shaped.text().isEmpty())
      g_.TextOut(sx - w / 2, sy - h_ / 2, text.text);
    else
      g_.TextOut(sx - w / 2, sy - h_ / 2, text.shaped);
  }

private:
  GdiCanvas &g_;
  Measure measure_;
  const QRegion *within_;
  int h_;
  canvas::ViewMapping view_;
  int width_, height_;
  long long right_, bottom_;
  QRect bound_;
  long long reachX_, reachY_;
};

template <class It, class Measure>
void drawCentredLabels(const TTarvikCanvas &c, GdiCanvas &g, It first, It last, Measure measure,
                       const QRegion *within = nullptr) {
  CentredLabels<Measure> draw(c, g, measure, within);
  for (It it = first; it != last; ++it)
    draw(*it);
}

template <class Labels, class Measure>
void drawCentredLabels(const TTarvikCanvas &c, GdiCanvas &g, const Labels &labels,
                       Measure measure) {
  drawCentredLabels(c, g, labels.begin(), labels.end(), measure);
}

QString depthText(const TTarvikCanvas::DepthLabel &l) { return fixed(l.Depth, 6, 1); }

// A depth's label text in the font the canvas holds, formatted and measured once for all
// paints (soundings repeat their depths).
const canvas::LabelText &depthLabelText(canvas::PaintCache &pc, const GdiCanvas &g,
                                        const TTarvikCanvas::DepthLabel &l) {
  constexpr std::size_t mostTexts = 1 << 16;
  if (pc.labels.textFont != g.Font.Name || pc.labels.textSize != g.Font.Size ||
      pc.labels.texts.size() >= mostTexts) {
    pc.labels.texts.clear();
    pc.labels.textFont = g.Font.Name;
    pc.labels.textSize = g.Font.Size;
  }
  auto [it, fresh] = pc.labels.texts.try_emplace(std::bit_cast<std::uint64_t>(l.Depth));
  if (fresh) {
    it->second.text = depthText(l);
    it->second.width = g.TextWidth(it->second.text);
    it->second.shaped.setText(it->second.text);
    it->second.shaped.setTextFormat(Qt::PlainText);
    it->second.shaped.prepare(QTransform(), g.qFont());
    it->second.ink = g.TextInk(it->second.text);
  }
  return it->second;
}

bool sameLabel(const TTarvikCanvas::DepthLabel &a, const TTarvikCanvas::DepthLabel &b) {
  return a.X == b.X && a.Y == b.Y && a.Depth == b.Depth;
}

struct GgaBox {
  int x;
  int y;
  int w;
  int h;
};

// Where the GGA box's text stands for the canvas's size and corner.
GgaBox ggaBox(const TTarvikCanvas &c, const GdiCanvas &g, const QString &text) {
  const QSize size = g.TextExtent(text);
  GgaBox b{8, 8, size.width(), size.height()};
  switch (c.GGAOverlayPosition) {
  case 1:
    b.x = c.width() - b.w - 8;
    break;
  case 2:
    b.x = c.width() - b.w - 8;
    b.y = c.height() - b.h - 10;
    break;
  case 3:
    b.y = c.height() - b.h - 10;
    break;
  default:
    break;
  }
  return b;
}

void setGgaFont(GdiCanvas &g) { useFont(g, QStringLiteral("Consolas"), 12, true, clBlack); }

// Where the GGA box's text stands now, measured in its own font.
GgaBox measuredGgaBox(const TTarvikCanvas &c) {
  GdiCanvas g;
  setGgaFont(g);
  return ggaBox(c, g, platform::fromAnsi(GGAOverlayText));
}

} // namespace

// ---- Operations

void TTarvikCanvas::StartDistanceMeasure(double x, double y) {
  MeasureActive = true;
  MeasureStartX = MeasureEndX = x;
  MeasureStartY = MeasureEndY = y;
  MeasureDistance = 0.0;
  invalidateView();
}

void TTarvikCanvas::UpdateDistanceMeasure(double x, double y, double distance, double angle) {
  if (!MeasureActive)
    return;
  MeasureEndX = x;
  MeasureEndY = y;
  MeasureDistance = distance;
  MeasureAngle = angle;
  invalidateView();
}

void TTarvikCanvas::EndDistanceMeasure() {
  MeasureActive = false;
  invalidateView();
}

void TTarvikCanvas::AddDepthLabel(double x, double y, double depth) {
  for (const DepthLabel &l : DepthLabels)
    if (std::sqrt((x - l.X) * (x - l.X) + (y - l.Y) * (y - l.Y)) < DepthLabelSpacing)
      return;
  DepthLabels.push_back(DepthLabel{x, y, depth});
  if (DepthLabels.size() > maxDepthLabels) {
    DepthLabels.erase(DepthLabels.begin(),
                      DepthLabels.begin() + static_cast<std::ptrdiff_t>(droppedDepthLabels));
    invalidateView();
    return;
  }
  // A new label goes over what is shown: only its cell is painted again.
  if (!ShowDepthLabels || !canvas::finiteView(*this))
    return;
  GdiCanvas g;
  useFont(g, DepthLabelFontName, DepthLabelFontSize, false, DepthLabelColor);
  const canvas::ViewMapping view(WorldLeft, WorldRight, WorldTop, WorldBottom, width(), height());
  const DepthLabel &l = DepthLabels.back();
  invalidatePixels(labelCell(view.toX(l.X), view.toY(l.Y), depthLabelText(*paintCache_, g, l),
                             g.TextHeight(QString())));
}

void TTarvikCanvas::ClearDepthLabels() {
  DepthLabels.clear();
  invalidateView();
}

void TTarvikCanvas::SetDepthLabelSettings(bool show, double spacing, const QString &fontName,
                                          int fontSize, TColor colour) {
  // The host sets them at every tick: the same settings change nothing on the screen.
  if (ShowDepthLabels == show && DepthLabelSpacing == spacing && DepthLabelFontName == fontName &&
      DepthLabelFontSize == fontSize && DepthLabelColor == colour)
    return;
  ShowDepthLabels = show;
  DepthLabelSpacing = spacing;
  DepthLabelFontName = fontName;
  DepthLabelFontSize = fontSize;
  DepthLabelColor = colour;
  invalidateView();
}

void TTarvikCanvas::AddEventLabel(double x, double y, int eventNumber) {
  EventLabels.push_back(EventLabel{x, y, eventNumber});
  invalidateView();
}

void TTarvikCanvas::ClearEventLabels() {
  EventLabels.clear();
  invalidateView();
}

void TTarvikCanvas::SetCurrentDepth(double highDepth, double lowDepth, bool show) {
  if (CurrentDepthHF == highDepth && CurrentDepthLF == lowDepth && ShowCurrentDepth == show)
    return;
  CurrentDepthHF = highDepth;
  CurrentDepthLF = lowDepth;
  ShowCurrentDepth = show;
  // The box where the screen shows it and where it goes.
  invalidatePixels(paintCache_->depthBoxShown);
  invalidatePixels(currentDepthBox());
}

QString TTarvikCanvas::CurrentDepthText() const {
  QString text;
  // A sounder that measures only the low frequency has a low-frequency depth alone.
  if (ShowCurrentDepth && CurrentDepthHF > 0.0) {
    text = QStringLiteral("HF: ") + fixed(CurrentDepthHF, 10, 2) + QStringLiteral(" m");
    if (CurrentDepthLF > 0.0)
      text += QStringLiteral("  LF: ") + fixed(CurrentDepthLF, 10, 2) + QStringLiteral(" m");
  } else if (ShowCurrentDepth && CurrentDepthLF > 0.0) {
    text = QStringLiteral("LF: ") + fixed(CurrentDepthLF, 10, 2) + QStringLiteral(" m");
  }
  if (ShowCurrentSpeed) {
    if (!text.isEmpty())
      text += QStringLiteral("  ");
    text += fixed(CurrentSpeed, 10, 1) + QStringLiteral(" kn");
  }
  return text;
}

void TTarvikCanvas::SetCurrentSpeed(double speed, bool show) {
  if (CurrentSpeed == speed && ShowCurrentSpeed == show)
    return;
  CurrentSpeed = speed;
  ShowCurrentSpeed = show;
  invalidatePixels(paintCache_->depthBoxShown);
  invalidatePixels(currentDepthBox());
}

void TTarvikCanvas::invalidatePixels(const QRect &pixels) {
  const QRect r = pixels.intersected(rect());
  if (!r.isEmpty())
    QWidget::update(r);
}

void TTarvikCanvas::ToggleDepthSpeedDisplayMode() {
  DepthSpeedDisplayMode = nextCorner(DepthSpeedDisplayMode);
  invalidateView();
}

void TTarvikCanvas::ToggleGGAOverlayPosition() {
  GGAOverlayPosition = nextCorner(GGAOverlayPosition);
  invalidateView();
}

bool TTarvikCanvas::IsPointInGGAOverlay(int x, int y) {
  if (GGAOverlayText.empty())
    return false;
  const GgaBox b = measuredGgaBox(*this);
  const long long px = x, py = y;
  return static_cast<long long>(b.x) - 6 <= px && px <= static_cast<long long>(b.x) + b.w + 6 &&
         static_cast<long long>(b.y) - 6 <= py && py <= static_cast<long long>(b.y) + b.h + 6;
}

// ---- Painters

void TTarvikCanvas::DrawDistanceOverlay(GdiCanvas &g) {
  if (!MeasureActive)
    return;
  int s0x = 0, s0y = 0, s1x = 0, s1y = 0;
  WorldToScreen(MeasureStartX, MeasureStartY, s0x, s0y);
  WorldToScreen(MeasureEndX, MeasureEndY, s1x, s1y);
  const int dx = s1x - s0x;
  const int dy = s1y - s0y;
  const int r =
      platform::truncToInt(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));

  g.Pen.Color = clRed;
  g.Pen.Width = 2;
  g.Pen.Style = psSolid;
  g.Brush.Style = bsClear;
  if (r > 0)
    g.Ellipse(s0x - r, s0y - r, s0x + r, s0y + r);
  g.Brush.Color = clRed;
  g.Brush.Style = bsSolid;
  g.Ellipse(s0x - 4, s0y - 4, s0x + 4, s0y + 4);

  g.Pen.Color = clBlue;
  g.Pen.Width = 2;
  g.MoveTo(s0x, s0y);
  g.LineTo(s1x, s1y);
  g.MoveTo(s1x - 8, s1y);
  g.LineTo(s1x + 8, s1y);
  g.MoveTo(s1x, s1y - 8);
  g.LineTo(s1x, s1y + 8);

  // The face stays whatever the canvas holds; only size and style are set.
  g.Font.Size = 11;
  g.Font.Bold = true;
  const QString t1 = fixed(MeasureDistance, 10, 2) + QStringLiteral(" m");
  const QString t2 = fixed(MeasureAngle, 10, 1) + QChar(0x00B0);
  const int w1 = g.TextWidth(t1);
  const int w2 = g.TextWidth(t2);
  const int wm = std::max(w1, w2);
  const int h = g.TextHeight(t1);
  const int mx = s0x + dx / 2;
  const int ly = s0y + dy / 2 - 30;
  g.Brush.Color = clYellow;
  g.Brush.Style = bsSolid;
  g.Pen.Color = clBlack;
  g.Pen.Width = 1;
  g.Rectangle(mx - wm / 2 - 8, ly - 2, mx + wm / 2 + 8, ly + 2 * h + 6);
  g.Brush.Style = bsClear;
  g.Font.Color = clBlack;
  g.TextOut(mx - w1 / 2, ly, t1);
  g.Font.Color = clNavy;
  g.TextOut(mx - w2 / 2, ly + h + 2, t2);
  g.Font.Bold = false;
}

void TTarvikCanvas::DrawDepthLabelsOverlay(GdiCanvas &g) {
  if (!ShowDepthLabels || DepthLabels.empty())
    return;
  useFont(g, DepthLabelFontName, DepthLabelFontSize, false, DepthLabelColor);
  g.Brush.Style = bsClear;
  canvas::PaintCache &pc = *paintCache_;
  drawCentredLabels(*this, g, DepthLabels, [&](const DepthLabel &l) -> const canvas::LabelText & {
    return depthLabelText(pc, g, l);
  });
}

const QImage &TTarvikCanvas::labelledBuffer(const QRegion &backDamage) {
  canvas::PaintCache &pc = *paintCache_;
  // The back buffer's changes, and where a scroll moved labels across the edges.
  const QRegion damaged = backDamage + pc.labels.damage;
  pc.labels.damage = QRegion();
  const canvas::LabelSettings now{canvas::currentViewFrame(*this), DepthLabelFontName,
                                  DepthLabelFontSize, DepthLabelColor};
  const std::size_t had = pc.labels.drawn.size();
  const bool extends =
      pc.labels.valid && now == pc.labels.settings && pc.labels.image.size() == BackBuffer.size() &&
      DepthLabels.size() >= had &&
      std::equal(pc.labels.drawn.begin(), pc.labels.drawn.end(), DepthLabels.begin(), sameLabel);
  if (!extends) {
    if (pc.labels.image.size() != BackBuffer.size() ||
        pc.labels.image.format() != QImage::Format_RGB32)
      pc.labels.image = pc.labels.store.make(BackBuffer.size());
    canvas::copyPixels(pc.labels.image, BackBuffer, QRegion(BackBuffer.rect()));
    GdiCanvas g(pc.labels.image);
    DrawDepthLabelsOverlay(g);
  } else {
    // Labels added since go over everything drawn so far, as they come last; then the damaged
    // pixels take the back buffer's and every label that reaches into them, in order.
    GdiCanvas g(pc.labels.image);
    useFont(g, DepthLabelFontName, DepthLabelFontSize, false, DepthLabelColor);
    g.Brush.Style = bsClear;
    const auto measure = [&](const DepthLabel &l) -> const canvas::LabelText & {
      return depthLabelText(pc, g, l);
    };
    if (DepthLabels.size() > had)
      drawCentredLabels(*this, g, DepthLabels.begin() + static_cast<std::ptrdiff_t>(had),
                        DepthLabels.end(), measure);
    if (!damaged.isEmpty()) {
      // Only the damaged pixels are taken again: the rest holds.
      g.end();
      canvas::copyPixels(pc.labels.image, BackBuffer, damaged);
      g.begin(pc.labels.image);
      g.SetClipRegion(damaged);
      // The labels drawn before that lie near the damage, found by where they lie, then those
      // added since: in the order of the list.
      CentredLabels draw(*this, g, measure, &damaged);
      const canvas::WorldRect near = worldOfAnchors(
          canvas::ViewMapping(WorldLeft, WorldRight, WorldTop, WorldBottom, width(), height()),
          draw.anchors());
      pc.labels.grid.follow(pc.labels.drawn);
      for (const std::uint32_t i : pc.labels.grid.near(near.minX, near.minY, near.maxX, near.maxY))
        draw(DepthLabels[i]);
      for (std::size_t i = had; i < DepthLabels.size(); ++i)
        draw(DepthLabels[i]);
    }
  }
  // Labels added at the end join those kept: a sounding adds one at a time to thousands.
  if (!extends) {
    pc.labels.grid.clear();
    pc.labels.drawn = DepthLabels;
  } else {
    pc.labels.drawn.insert(pc.labels.drawn.end(),
                           DepthLabels.begin() + static_cast<std::ptrdiff_t>(had),
                           DepthLabels.end());
  }
  pc.labels.keep(now);
  return pc.labels.image;
}

void TTarvikCanvas::DrawEventLabelsOverlay(GdiCanvas &g) {
  if (EventLabels.empty())
    return;
  useFont(g, QStringLiteral("Arial"), EventLabelFontSize, true, EventLabelColor);
  g.Brush.Style = bsClear;
  QHash<int, canvas::LabelText> texts;
  drawCentredLabels(*this, g, EventLabels, [&](const EventLabel &l) -> const canvas::LabelText & {
    auto it = texts.find(l.EventNumber);
    if (it == texts.end()) {
      const QString text = QString::number(l.EventNumber);
      it = texts.insert(l.EventNumber,
                        canvas::LabelText{text, g.TextWidth(text), QStaticText(), g.TextInk(text)});
    }
    return *it;
  });
}

namespace {

// The current-depth box's text placed in its corner: its cell, in the font the canvas holds.
QRect depthBoxText(const TTarvikCanvas &c, const GdiCanvas &g, const QString &text) {
  const QSize size = g.TextExtent(text);
  const int w = size.width();
  const int h = size.height();
  int x = 10;
  int y = c.height() - h - 10;
  switch (c.DepthSpeedDisplayMode) {
  case 1:
    x = c.width() - w - 10;
    break;
  case 2:
    x = c.width() - w - 10;
    y = 10;
    break;
  case 3:
    y = 10;
    break;
  default:
    break;
  }
  return QRect(x, y, w, h);
}

void setDepthBoxFont(const TTarvikCanvas &c, GdiCanvas &g) {
  useFont(g, c.DepthLabelFontName, plusSaturated(c.DepthLabelFontSize, 4), true, c.DepthLabelColor);
}

// The pixels a rounded box drawn 6 pixels around the text cell may touch.
QRect aroundBox(const QRect &cell) { return cell.adjusted(-8, -8, 8, 8); }

} // namespace

QRect TTarvikCanvas::currentDepthBox() const {
  if (!ShowCurrentDepth && !ShowCurrentSpeed)
    return QRect();
  const QString text = CurrentDepthText();
  if (text.isEmpty())
    return QRect();
  GdiCanvas g;
  setDepthBoxFont(*this, g);
  return aroundBox(depthBoxText(*this, g, text));
}

QRect TTarvikCanvas::ggaStatusBox() const {
  if (GGAOverlayText.empty())
    return QRect();
  const GgaBox b = measuredGgaBox(*this);
  return aroundBox(QRect(b.x, b.y, b.w, b.h));
}

void TTarvikCanvas::DrawCurrentDepthOverlay(GdiCanvas &g) {
  paintCache_->depthBoxShown = QRect();
  if (!ShowCurrentDepth && !ShowCurrentSpeed)
    return;
  const QString text = CurrentDepthText();
  if (text.isEmpty())
    return;
  setDepthBoxFont(*this, g);
  const QRect cell = depthBoxText(*this, g, text);
  paintCache_->depthBoxShown = aroundBox(cell);
  const int x = cell.x(), y = cell.y(), w = cell.width(), h = cell.height();
  g.Brush.Color = clWhite;
  g.Brush.Style = bsSolid;
  g.Pen.Color = DepthLabelColor;
  g.Pen.Width = 1;
  g.Pen.Style = psSolid;
  g.RoundRect(x - 6, y - 6, x + w + 6, y + h + 6, 6, 6);
  g.Brush.Style = bsClear;
  g.TextOut(x, y, text);
}

// The speed is shown inside the current-depth box.
void TTarvikCanvas::DrawCurrentSpeedOverlay(GdiCanvas &) {}

void TTarvikCanvas::DrawGGAOverlay(GdiCanvas &g) {
  paintCache_->ggaBoxShown = QRect();
  if (GGAOverlayText.empty())
    return;
  const QString text = platform::fromAnsi(GGAOverlayText);
  TColor box = clYellow;
  TColor ink = clBlack;
  switch (GGAFixQuality) {
  case 1:
    box = clRed;
    ink = clWhite;
    break;
  case 2:
    box = clAqua;
    break;
  case 4:
  case 7:
    box = clLime;
    break;
  default:
    break;
  }
  setGgaFont(g);
  g.Font.Color = ink;
  const GgaBox b = ggaBox(*this, g, text);
  paintCache_->ggaBoxShown = aroundBox(QRect(b.x, b.y, b.w, b.h));
  g.Brush.Color = box;
  g.Brush.Style = bsSolid;
  g.Pen.Color = box;
  g.Pen.Width = 1;
  g.Pen.Style = psSolid;
  g.RoundRect(b.x - 6, b.y - 6, b.x + b.w + 6, b.y + b.h + 6, 6, 6);
  g.Brush.Style = bsClear;
  g.TextOut(b.x, b.y, text);
}

QRegion canvas::depthLabelScrollDamage(TTarvikCanvas &c, PaintCache &pc, const ViewFrame &from,
                                       const ViewFrame &to, int kx, int ky) {
  QRegion d;
  if (!c.ShowDepthLabels || c.DepthLabels.empty())
    return d;
  GdiCanvas g;
  useFont(g, c.DepthLabelFontName, c.DepthLabelFontSize, false, c.DepthLabelColor);
  const int h = g.TextHeight(QString());
  const ViewMapping before(from.left, from.right, from.top, from.bottom, from.width, from.height);
  const ViewMapping after(to.left, to.right, to.top, to.bottom, to.width, to.height);
  const long long right = static_cast<long long>(to.width) + 50;
  const long long bottom = static_cast<long long>(to.height) + 20;
  const auto leftOut = [&](int sx, int sy) {
    return sx < -50 || sx > right || sy < -20 || sy > bottom;
  };
  // As the labels are written: an anchor in the margins, and the client holding the text whole.
  const auto written = [&](int sx, int sy, const canvas::LabelText &text, int width, int height) {
    return !leftOut(sx, sy) && wholeInClient(labelCell(sx, sy, text, h), width, height);
  };
  // The labels in the labelled image, where they stand in either view: labels added since go
  // over it whole, and a list changed otherwise makes it anew.
  const QRect anchors(QPoint(-50, -20), QPoint(static_cast<int>(right), static_cast<int>(bottom)));
  const canvas::WorldRect a = worldOfAnchors(before, anchors), b = worldOfAnchors(after, anchors);
  pc.labels.grid.follow(pc.labels.drawn);
  for (const std::uint32_t i :
       pc.labels.grid.near(std::min(a.minX, b.minX), std::min(a.minY, b.minY),
                           std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY))) {
    const TTarvikCanvas::DepthLabel &l = pc.labels.drawn[i];
    const int ax = before.toX(l.X), ay = before.toY(l.Y);
    const int bx = after.toX(l.X), by = after.toY(l.Y);
    if (leftOut(ax, ay) && leftOut(bx, by))
      continue;
    const canvas::LabelText &text = depthLabelText(pc, g, l);
    const bool wasWritten = written(ax, ay, text, from.width, from.height);
    const bool isWritten = written(bx, by, text, to.width, to.height);
    if (wasWritten == isWritten && (!wasWritten || (bx == ax + kx && by == ay + ky)))
      continue;
    if (wasWritten)
      d += labelCell(ax + kx, ay + ky, text, h);
    if (isWritten)
      d += labelCell(bx, by, text, h);
  }
  return d & QRect(0, 0, to.width, to.height);
}
