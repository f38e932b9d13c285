/*
 * Builds the tool-button icons by drawing each picture in code on a 20 x 20 grid. `icon` checks
 * the name against a fixed list and wraps it in a `GlyphEngine`. The engine maps the icon's
 * rectangle onto that grid and calls `draw` each time Qt asks for a picture. `draw` takes its
 * colours from `colorsFor`, which reads the application palette at that moment, so no image is
 * cached.
 */
#include "navigator/shared/CommandIcons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace navicons {

namespace {

// The accepted names; `icon` refuses any other. "folder" and "open" draw the same picture.
constexpr std::array<std::string_view, 23> names{
    "point",  "linechain", "rectangle", "polyline", "ellipse",    "polygon",     "spline", "arc",
    "circle", "zoomin",    "zoomout",   "extents",  "zoomwindow", "zoomdynamic", "pan",    "select",
    "exit",   "restart",   "compact",   "folder",   "offsets",    "open",        "save"};

// The colours one glyph is drawn in: the line ink comes from the palette, the accents are the
// picture's own and only fade towards the panel on a disabled button.
struct Colors {
  QColor ink;
  QColor panel;
  // True only for `QIcon::Disabled`; every other mode draws the accents at full colour.
  bool disabled;

  // On a disabled button each channel is the mean of the colour and the panel, and alpha is kept.
  // For example, accent (30, 120, 210) on a (240, 240, 240) panel becomes (135, 180, 225).
  QColor own(QColor c) const {
    if (!disabled)
      return c;
    return QColor((c.red() + panel.red()) / 2, (c.green() + panel.green()) / 2,
                  (c.blue() + panel.blue()) / 2, c.alpha());
  }
};

// Normal, Active and Selected modes all read the Active colour group; only Disabled reads the
// Disabled group.
Colors colorsFor(QIcon::Mode mode) {
  const QPalette palette = QGuiApplication::palette();
  const QPalette::ColorGroup group =
      mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
  return {palette.color(group, QPalette::ButtonText), palette.color(group, QPalette::Button),
          mode == QIcon::Disabled};
}

// Any sign other than "+" leaves just the horizontal bar, the minus.
void magnifier(QPainter &p, const char *sign) {
  p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  p.drawLine(QPointF(12, 12), QPointF(18, 18));
  p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
  if (sign[0] == '+')
    p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
}

// Draws the glyph of that name on the 20 x 20 square at the painter's origin.
void draw(QPainter &p, std::string_view name, const Colors &c) {
  // Pen and brush are set afresh here, so branches that change them need not undo it; `paint`
  // restores the caller's painter afterwards.
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = c.ink;
  const QColor accent = c.own(QColor(0x1e, 0x78, 0xd2));
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  if (name == "point") {
    p.setBrush(accent);
    p.drawEllipse(QPointF(10, 10), 3, 3);
  } else if (name == "linechain") {
    p.drawPolyline(QPolygonF({{2, 16}, {8, 6}, {12, 13}, {18, 4}}));
  } else if (name == "rectangle") {
    p.drawRect(QRectF(3, 5, 14, 10));
  } else if (name == "polyline") {
    p.drawPolyline(QPolygonF({{2, 12}, {6, 4}, {11, 16}, {18, 9}}));
    p.setBrush(accent);
    for (QPointF v : {QPointF(2, 12), QPointF(6, 4), QPointF(11, 16), QPointF(18, 9)})
      p.drawEllipse(v, 1.3, 1.3);
  } else if (name == "ellipse") {
    p.drawEllipse(QRectF(2, 5, 16, 10));
  } else if (name == "polygon") {
    p.setBrush(c.own(QColor(0x1e, 0x78, 0xd2, 70)));
    p.drawPolygon(QPolygonF({{3, 15}, {6, 4}, {16, 3}, {17, 13}, {10, 17}}));
  } else if (name == "spline") {
    QPainterPath path(QPointF(2, 15));
    path.cubicTo(QPointF(6, 0), QPointF(13, 20), QPointF(18, 5));
    p.drawPath(path);
  } else if (name == "arc") {
    // Qt arc angles are in sixteenths of a degree: the arc starts at 20° and spans 140°.
    p.drawArc(QRectF(3, 4, 14, 14), 20 * 16, 140 * 16);
    p.setBrush(accent);
    // The dots sit on the arc of radius 7 about (10, 11): at 20°, x = 10 + 7·cos 20° ≈ 16.6 and y
    // = 11 − 7·sin 20° ≈ 8.6; the others are at 90° and 160°.
    for (QPointF v : {QPointF(16.6, 8.6), QPointF(10, 4), QPointF(3.4, 8.6)})
      p.drawEllipse(v, 1.3, 1.3);
  } else if (name == "circle") {
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.drawPoint(QPointF(10, 10));
  } else if (name == "zoomin" || name == "zoomout") {
    magnifier(p, name == "zoomin" ? "+" : "-");
  } else if (name == "extents") {
    p.drawRect(QRectF(6, 6, 8, 8));
    // Each tuple is a screen corner and the inward direction, giving two 3-unit strokes per
    // corner, e.g. (18, 2) runs left to (15, 2) and down to (18, 5).
    for (auto [x, y, dx, dy] : {std::array{2, 2, 1, 1}, std::array{18, 2, -1, 1},
                                std::array{2, 18, 1, -1}, std::array{18, 18, -1, -1}}) {
      p.drawLine(QPointF(x, y), QPointF(x + 3 * dx, y));
      p.drawLine(QPointF(x, y), QPointF(x, y + 3 * dy));
    }
  } else if (name == "zoomwindow") {
    p.setPen(QPen(ink, 1.2, Qt::DashLine));
    p.drawRect(QRectF(2.5, 4.5, 15, 11));
    // This pen has Qt's default square caps, not the round ones the other glyphs use.
    p.setPen(QPen(ink, 1.6));
    p.drawEllipse(QRectF(7, 7, 6, 6));
  } else if (name == "zoomdynamic") {
    magnifier(p, "+");
    p.drawLine(QPointF(15, 2), QPointF(15, 7));
    p.drawLine(QPointF(13, 4), QPointF(15, 2));
    p.drawLine(QPointF(17, 4), QPointF(15, 2));
  } else if (name == "pan") {
    p.drawLine(QPointF(10, 2), QPointF(10, 18));
    p.drawLine(QPointF(2, 10), QPointF(18, 10));
    for (auto [a, b, c] : {std::array<QPointF, 3>{QPointF(7, 5), QPointF(10, 2), QPointF(13, 5)},
                           {QPointF(7, 15), QPointF(10, 18), QPointF(13, 15)},
                           {QPointF(5, 7), QPointF(2, 10), QPointF(5, 13)},
                           {QPointF(15, 7), QPointF(18, 10), QPointF(15, 13)}})
      p.drawPolyline(QPolygonF({a, b, c}));
  } else if (name == "select") {
    p.setBrush(c.own(Qt::white));
    p.drawPolygon(
        QPolygonF({{5, 2}, {5, 16}, {8.5, 12.5}, {11, 18}, {13, 17}, {10.5, 11.5}, {15, 11.5}}));
  } else if (name == "exit") {
    p.setPen(QPen(c.own(QColor(0xc0, 0x20, 0x20)), 2.2, Qt::SolidLine, Qt::RoundCap));
    // A 300° span from 120° leaves a 60° gap centred on the top, which the vertical stroke passes
    // through.
    p.drawArc(QRectF(3, 4, 14, 14), 120 * 16, 300 * 16);
    p.drawLine(QPointF(10, 2), QPointF(10, 10));
  } else if (name == "restart") {
    p.setPen(QPen(c.own(QColor(0x10, 0x80, 0x30)), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(3, 3, 14, 14), 60 * 16, 280 * 16);
    // The arrowhead sits at the arc's start at 60°, near (13.5, 3.9).
    p.drawPolyline(QPolygonF({{9, 1.5}, {14, 3.5}, {11, 7.5}}));
  } else if (name == "compact") {
    p.drawRect(QRectF(2.5, 3.5, 15, 13));
    p.setBrush(accent);
    p.drawRect(QRectF(2.5, 3.5, 15, 3));
  } else if (name == "folder" || name == "open") {
    p.setBrush(c.own(QColor(0xf0, 0xc0, 0x40)));
    p.drawPolygon(QPolygonF({{2, 5}, {8, 5}, {10, 7}, {18, 7}, {18, 16}, {2, 16}}));
  } else if (name == "save") {
    p.setBrush(c.own(QColor(0x40, 0x70, 0xc0)));
    p.drawRect(QRectF(3, 3, 14, 14));
    p.setBrush(c.own(Qt::white));
    p.drawRect(QRectF(6, 3, 8, 5));
  } else if (name == "offsets") {
    p.drawLine(QPointF(3, 16), QPointF(17, 16));
    p.drawLine(QPointF(10, 3), QPointF(10, 16));
    p.drawLine(QPointF(7, 6), QPointF(10, 3));
    p.drawLine(QPointF(13, 6), QPointF(10, 3));
  }
}

// Paints a glyph afresh each time it is asked for, in the application's palette of that moment,
// so a theme chosen while the program runs reaches every button.
class GlyphEngine final : public QIconEngine {
public:
  // The name is copied into a `std::string`, so the engine does not depend on the caller's string
  // storage.
  explicit GlyphEngine(std::string_view name) : name_(name) {}

  // A copy needs only the name, because colours are read again on every paint.
  QIconEngine *clone() const override { return new GlyphEngine(name_); }
  QString key() const override { return QStringLiteral("navicons"); }

  // With a 32 x 32 rectangle the scale is 1.6 in both directions, so glyph point (10, 10) lands at
  // (16, 16) from the rectangle's corner.
  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / 20.0, rect.height() / 20.0);
    draw(*painter, name_, colorsFor(mode));
    painter->restore();
  }

  QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    // The pixmap is sized in device pixels and painted in logical ones. For example, 20 x 20 at
    // scale 2 gives a 40 x 40 pixmap with ratio 2. A scale below 1 is treated as 1.
    QPixmap pixmap(size * std::max<qreal>(scale, 1));
    pixmap.setDevicePixelRatio(std::max<qreal>(scale, 1));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1);
  }

private:
  std::string name_;
};

} // namespace

// A null `QIcon` for an unknown name, so a button simply shows no picture.
QIcon icon(std::string_view name) {
  if (std::find(names.begin(), names.end(), name) == names.end())
    return {};
  return QIcon(new GlyphEngine(name));
}

} // namespace navicons
