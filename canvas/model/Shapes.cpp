// Geometry of the shapes: construction, bounds, hit tests, transforms and polyline points.
#include "canvas/model/Shapes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace canvas {

float toStoredFloat(double value) {
  // NaN fails every comparison below and would be clamped by none of them, so it is passed through
  // first. Infinities are also passed through here, so they stay infinite instead of becoming
  // FLT_MAX.
  if (std::isnan(value) || std::isinf(value))
    return static_cast<float>(value);
  // The range is checked before the cast, because a finite double beyond the float range has no
  // float to convert to. For example, 1e39 gives FLT_MAX and -1e39 gives -FLT_MAX.
  if (value > static_cast<double>(FLT_MAX))
    return FLT_MAX;
  if (value < -static_cast<double>(FLT_MAX))
    return -FLT_MAX;
  return static_cast<float>(value);
}

} // namespace canvas

namespace {

constexpr double kPi = 3.141592653589793;

// The cosine and sine are computed once, so that rotating several points of a shape costs only
// multiplications per point.
struct Rotation {
  double c;
  double s;
  double cx;
  double cy;
  // The angle is in degrees. In a y-up frame, a positive angle turns points counterclockwise: 90
  // degrees about (0, 0) takes (1, 0) to about (6e-17, 1), since the cosine of a right angle in
  // double precision is not exactly zero.
  Rotation(double angle, double centreX, double centreY)
      : c(std::cos(angle * kPi / 180.0)), s(std::sin(angle * kPi / 180.0)), cx(centreX),
        cy(centreY) {}
  void apply(double &x, double &y) const {
    // Both offsets are taken before either coordinate is written. The new y needs the old x, which
    // the next line overwrites.
    const double dx = x - cx;
    const double dy = y - cy;
    x = cx + c * dx - s * dy;
    y = cy + s * dx + c * dy;
  }
};

// Each axis is scaled about its own centre coordinate. For example, x = 3, cx = 1, sx = 2 gives 1
// + 2 * 2 = 5. A negative factor mirrors the point across the centre.
void scalePoint(double &x, double &y, double sx, double sy, double cx, double cy) {
  x = cx + (x - cx) * sx;
  y = cy + (y - cy) * sy;
}

// Lines, boxes and ellipses are defined by two points (X1, Y1) and (X2, Y2).
template <class TwoPointShape> void translateTwoPoints(TwoPointShape &s, double dx, double dy) {
  s.X1 += dx;
  s.Y1 += dy;
  s.X2 += dx;
  s.Y2 += dy;
  s.UpdateBounds();
}

template <class TwoPointShape>
void scaleTwoPoints(TwoPointShape &s, double sx, double sy, double cx, double cy) {
  // A negative factor can swap which point is the lesser, so the bounds are recomputed from both
  // points rather than scaled.
  scalePoint(s.X1, s.Y1, sx, sy, cx, cy);
  scalePoint(s.X2, s.Y2, sx, sy, cx, cy);
  s.UpdateBounds();
}

// Distance test of a point against a segment; a zero-length segment is its start point.
bool nearSegment(double x, double y, double x1, double y1, double x2, double y2, double t) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  double nx = x1;
  double ny = y1;
  if (len2 > 0.0) {
    // u is the position along the segment of the point's perpendicular foot, with 0 at the start
    // and 1 at the end. Clamping it to that range makes an end the nearest spot beyond the
    // segment. For example, segment (0,0)-(10,0) and point (12,3) give u = 1.2, which is clamped
    // to 1, so the distance is sqrt(4 + 9), about 3.6.
    double u = ((x - x1) * dx + (y - y1) * dy) / len2;
    // Written as !(u > 0) so that a NaN parameter also lands at the start point.
    if (!(u > 0.0))
      u = 0.0;
    else if (u > 1.0)
      u = 1.0;
    nx = x1 + u * dx;
    ny = y1 + u * dy;
  }
  const double ex = x - nx;
  const double ey = y - ny;
  return std::sqrt(ex * ex + ey * ey) <= t;
}

// The hit area is the shape's bounds grown by t on every side, interior included.
bool inWidenedBox(const TQShape &s, double x, double y, double t) {
  return x >= s.MinX - t && x <= s.MaxX + t && y >= s.MinY - t && y <= s.MaxY + t;
}

// The two defining points may be given in any order; the box is the same either way.
void setBox(TQShape &s, double x1, double y1, double x2, double y2) {
  s.MinX = std::min(x1, x2);
  s.MaxX = std::max(x1, x2);
  s.MinY = std::min(y1, y2);
  s.MaxY = std::max(y1, y2);
}

} // namespace

// ---- TQPoint

TQPoint::TQPoint() { ShapeType = canvas::ShapeKind::Point; }

TQPoint::TQPoint(double x, double y, double size, int layer) : X(x), Y(y), Size(size) {
  ShapeType = canvas::ShapeKind::Point;
  Layer = layer;
  UpdateBounds();
}

// Squared distances are compared, which avoids a square root. A negative tolerance acts as its
// absolute value.
bool TQPoint::HitTest(double x, double y, double t) const {
  return (x - X) * (x - X) + (y - Y) * (y - Y) <= t * t;
}

void TQPoint::UpdateBounds() {
  // The box reaches PixelSize world units each way from the point; Size plays no part in it.
  MinX = X - PixelSize;
  MaxX = X + PixelSize;
  MinY = Y - PixelSize;
  MaxY = Y + PixelSize;
}

void TQPoint::Translate(double dx, double dy) {
  X += dx;
  Y += dy;
  UpdateBounds();
}

void TQPoint::Scale(double sx, double sy, double cx, double cy) {
  scalePoint(X, Y, sx, sy, cx, cy);
  UpdateBounds();
}

void TQPoint::Rotate(double angle, double cx, double cy) {
  Rotation(angle, cx, cy).apply(X, Y);
  UpdateBounds();
}

// ---- TQLine

TQLine::TQLine() { ShapeType = canvas::ShapeKind::Line; }

TQLine::TQLine(double x1, double y1, double x2, double y2, int layer)
    : X1(x1), Y1(y1), X2(x2), Y2(y2) {
  ShapeType = canvas::ShapeKind::Line;
  Layer = layer;
  UpdateBounds();
}

bool TQLine::HitTest(double x, double y, double t) const {
  return nearSegment(x, y, X1, Y1, X2, Y2, t);
}

void TQLine::UpdateBounds() { setBox(*this, X1, Y1, X2, Y2); }

void TQLine::Translate(double dx, double dy) { translateTwoPoints(*this, dx, dy); }

void TQLine::Scale(double sx, double sy, double cx, double cy) {
  scaleTwoPoints(*this, sx, sy, cx, cy);
}

void TQLine::Rotate(double angle, double cx, double cy) {
  const Rotation r(angle, cx, cy);
  r.apply(X1, Y1);
  r.apply(X2, Y2);
  UpdateBounds();
}

// ---- TQCircle

TQCircle::TQCircle() { ShapeType = canvas::ShapeKind::Circle; }

TQCircle::TQCircle(double x, double y, double radius, int layer) : X(x), Y(y), Radius(radius) {
  ShapeType = canvas::ShapeKind::Circle;
  Layer = layer;
  UpdateBounds();
}

bool TQCircle::HitTest(double x, double y, double t) const {
  const double dx = x - X;
  const double dy = y - Y;
  // Only a ring of half-width t around the circumference hits, not the inside. For example, with
  // radius 5, the centre itself is a hit only when t is at least 5.
  return std::abs(std::sqrt(dx * dx + dy * dy) - Radius) <= t;
}

void TQCircle::UpdateBounds() {
  MinX = X - Radius;
  MaxX = X + Radius;
  MinY = Y - Radius;
  MaxY = Y + Radius;
}

void TQCircle::Translate(double dx, double dy) {
  X += dx;
  Y += dy;
  UpdateBounds();
}

void TQCircle::Scale(double sx, double sy, double cx, double cy) {
  scalePoint(X, Y, sx, sy, cx, cy);
  // A circle stays a circle under uneven scaling: its radius takes the mean of the two factors.
  // For example, sx = 2 and sy = 4 multiply it by 3.
  Radius = Radius * (sx + sy) / 2.0;
  UpdateBounds();
}

void TQCircle::Rotate(double angle, double cx, double cy) {
  // Only the centre turns; a circle looks the same at any angle.
  Rotation(angle, cx, cy).apply(X, Y);
  UpdateBounds();
}

// ---- TQRectangle

TQRectangle::TQRectangle() { ShapeType = canvas::ShapeKind::Rectangle; }

TQRectangle::TQRectangle(double x1, double y1, double x2, double y2, double value, int layer)
    : X1(x1), Y1(y1), X2(x2), Y2(y2), Value(value) {
  ShapeType = canvas::ShapeKind::Rectangle;
  Layer = layer;
  UpdateBounds();
}

bool TQRectangle::HitTest(double x, double y, double t) const {
  // Unlike the circle and ellipse tests, the whole filled box hits, widened by t.
  return x >= std::min(X1, X2) - t && x <= std::max(X1, X2) + t && y >= std::min(Y1, Y2) - t &&
         y <= std::max(Y1, Y2) + t;
}

void TQRectangle::UpdateBounds() { setBox(*this, X1, Y1, X2, Y2); }

void TQRectangle::Translate(double dx, double dy) { translateTwoPoints(*this, dx, dy); }

void TQRectangle::Scale(double sx, double sy, double cx, double cy) {
  scaleTwoPoints(*this, sx, sy, cx, cy);
}

// An axis-aligned box has no rotated form here: the geometry stays.
void TQRectangle::Rotate(double, double, double) { UpdateBounds(); }

// ---- TQEllipse

TQEllipse::TQEllipse() { ShapeType = canvas::ShapeKind::Ellipse; }

TQEllipse::TQEllipse(double x1, double y1, double x2, double y2, int layer)
    : X1(x1), Y1(y1), X2(x2), Y2(y2) {
  ShapeType = canvas::ShapeKind::Ellipse;
  Layer = layer;
  UpdateBounds();
}

bool TQEllipse::HitTest(double x, double y, double t) const {
  // The point is mapped into the unit-circle frame of the ellipse, where its outline satisfies u²
  // + v² = 1.
  const double cx = (X1 + X2) / 2.0;
  const double cy = (Y1 + Y2) / 2.0;
  const double a = std::abs(X2 - X1) / 2.0;
  const double b = std::abs(Y2 - Y1) / 2.0;
  // An ellipse with zero or NaN width or height never hits; the negated comparisons also reject
  // NaN.
  if (!(a > 0.0) || !(b > 0.0))
    return false;
  const double u = (x - cx) / a;
  const double v = (y - cy) / b;
  // Dividing t by the shorter half-axis turns a world distance into a band in the normalised
  // frame. For example, a = 10, b = 5, t = 1 allows 0.2, and the point (cx + 10, cy) gives exactly
  // 1, so it hits.
  return std::abs(u * u + v * v - 1.0) <= t / std::min(a, b);
}

void TQEllipse::UpdateBounds() { setBox(*this, X1, Y1, X2, Y2); }

void TQEllipse::Translate(double dx, double dy) { translateTwoPoints(*this, dx, dy); }

void TQEllipse::Scale(double sx, double sy, double cx, double cy) {
  scaleTwoPoints(*this, sx, sy, cx, cy);
}

void TQEllipse::Rotate(double, double, double) { UpdateBounds(); }

// ---- TQArc

TQArc::TQArc() { ShapeType = canvas::ShapeKind::Arc; }

TQArc::TQArc(double x1, double y1, double x2, double y2, double x3, double y3, int layer)
    : X1(x1), Y1(y1), X2(x2), Y2(y2), X3(x3), Y3(y3) {
  ShapeType = canvas::ShapeKind::Arc;
  Layer = layer;
  UpdateBounds();
}

// The whole box of the three points, widened by t, counts as a hit, not only the lines through
// them.
bool TQArc::HitTest(double x, double y, double t) const { return inWidenedBox(*this, x, y, t); }

// Bounds come from the three defining points alone.
void TQArc::UpdateBounds() {
  MinX = std::min({X1, X2, X3});
  MaxX = std::max({X1, X2, X3});
  MinY = std::min({Y1, Y2, Y3});
  MaxY = std::max({Y1, Y2, Y3});
}

void TQArc::Translate(double dx, double dy) {
  X1 += dx;
  Y1 += dy;
  X2 += dx;
  Y2 += dy;
  X3 += dx;
  Y3 += dy;
  UpdateBounds();
}

void TQArc::Scale(double sx, double sy, double cx, double cy) {
  scalePoint(X1, Y1, sx, sy, cx, cy);
  scalePoint(X2, Y2, sx, sy, cx, cy);
  scalePoint(X3, Y3, sx, sy, cx, cy);
  UpdateBounds();
}

void TQArc::Rotate(double angle, double cx, double cy) {
  const Rotation r(angle, cx, cy);
  r.apply(X1, Y1);
  r.apply(X2, Y2);
  r.apply(X3, Y3);
  UpdateBounds();
}

// ---- TQText

TQText::TQText() { ShapeType = canvas::ShapeKind::Text; }

TQText::TQText(double x, double y, const QString &text, int fontIndex, int layer)
    : X(x), Y(y), DisplayText(text), FontIndex(fontIndex) {
  ShapeType = canvas::ShapeKind::Text;
  Layer = layer;
  Text = text;
  UpdateBounds();
}

bool TQText::HitTest(double x, double y, double t) const { return inWidenedBox(*this, x, y, t); }

void TQText::UpdateBounds() {
  MinX = X;
  // An estimate independent of Height, font and Angle: 10 units a character across from the
  // anchor, and 10 above and below it. For example, "abc" at (0, 0) gets [0, 30] x [-10, 10].
  MaxX = X + 10.0 * static_cast<double>(DisplayText.size());
  MinY = Y - 10.0;
  MaxY = Y + 10.0;
}

void TQText::Translate(double dx, double dy) {
  X += dx;
  Y += dy;
  UpdateBounds();
}

void TQText::Scale(double sx, double sy, double cx, double cy) {
  // Only the anchor moves; the text's size is not scaled.
  scalePoint(X, Y, sx, sy, cx, cy);
  UpdateBounds();
}

// A text turns about its own anchor: only its angle changes.
void TQText::Rotate(double angle, double, double) {
  // Angles accumulate without wrapping: 350 plus 20 gives 370.
  Angle += angle;
  UpdateBounds();
}

// ---- TQPolyline

TQPolyline::TQPolyline() { ShapeType = canvas::ShapeKind::Polyline; }

// The bounds are not computed here. They stay at zero until the first point is added.
TQPolyline::TQPolyline(int shapeType, bool closed, int layer) : Closed(closed) {
  ShapeType = shapeType;
  Layer = layer;
}

bool TQPolyline::HitTest(double x, double y, double t) const {
  // Only consecutive points are joined. With fewer than two points the loop never runs, so nothing
  // hits.
  for (std::size_t i = 1; i < Points.size(); ++i) {
    const double x1 = Points[i - 1].X;
    const double y1 = Points[i - 1].Y;
    const double x2 = Points[i].X;
    const double y2 = Points[i].Y;
    // Repeated points are skipped, so a polyline whose points all coincide never hits.
    if (x1 == x2 && y1 == y2)
      continue;
    if (nearSegment(x, y, x1, y1, x2, y2, t))
      return true;
  }
  return false;
}

void TQPolyline::UpdateBounds() {
  // An empty polyline keeps whatever bounds it had.
  if (Points.empty())
    return;
  // Starting from the first point makes a single point give a zero-sized box at that point.
  double minX = Points[0].X;
  double maxX = minX;
  double minY = Points[0].Y;
  double maxY = minY;
  for (const TPointF &p : Points) {
    minX = std::min(minX, static_cast<double>(p.X));
    maxX = std::max(maxX, static_cast<double>(p.X));
    minY = std::min(minY, static_cast<double>(p.Y));
    maxY = std::max(maxY, static_cast<double>(p.Y));
  }
  MinX = minX;
  MaxX = maxX;
  MinY = minY;
  MaxY = maxY;
}

void TQPolyline::Translate(double dx, double dy) {
  for (TPointF &p : Points) {
    // Points are stored as floats, so a small move on large coordinates may round away. Near 1e8
    // floats lie 8 apart, so a dx of 1 leaves the point where it was.
    p.X = canvas::toStoredFloat(p.X + dx);
    p.Y = canvas::toStoredFloat(p.Y + dy);
  }
  UpdateBounds();
}

void TQPolyline::Scale(double sx, double sy, double cx, double cy) {
  for (TPointF &p : Points) {
    // The arithmetic is done in double and rounded to float only once, when storing.
    double x = p.X;
    double y = p.Y;
    scalePoint(x, y, sx, sy, cx, cy);
    p.X = canvas::toStoredFloat(x);
    p.Y = canvas::toStoredFloat(y);
  }
  UpdateBounds();
}

void TQPolyline::Rotate(double angle, double cx, double cy) {
  const Rotation r(angle, cx, cy);
  for (TPointF &p : Points) {
    double x = p.X;
    double y = p.Y;
    r.apply(x, y);
    p.X = canvas::toStoredFloat(x);
    p.Y = canvas::toStoredFloat(y);
  }
  UpdateBounds();
}

// The bounds are current before the append, so widening them by the new point gives what a
// full recomputation would, without walking every point again.
void TQPolyline::AddPoint(double x, double y) {
  const TPointF p{canvas::toStoredFloat(x), canvas::toStoredFloat(y)};
  Points.push_back(p);
  // The constructor leaves the bounds at zero. Widening those by a first point at (5, 5) would
  // give [0, 5], so the box is built from the point alone.
  if (Points.size() == 1) {
    UpdateBounds();
    return;
  }
  // The bounds are widened by the stored float value, not x itself, so they equal what
  // UpdateBounds would compute.
  MinX = std::min(MinX, static_cast<double>(p.X));
  MaxX = std::max(MaxX, static_cast<double>(p.X));
  MinY = std::min(MinY, static_cast<double>(p.Y));
  MaxY = std::max(MaxY, static_cast<double>(p.Y));
}

double TQPolyline::GetX(int index) const {
  // An index out of range reads as 0.0, the same as a point at zero.
  if (index < 0 || static_cast<std::size_t>(index) >= Points.size())
    return 0.0;
  return Points[static_cast<std::size_t>(index)].X;
}

double TQPolyline::GetY(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= Points.size())
    return 0.0;
  return Points[static_cast<std::size_t>(index)].Y;
}

void TQPolyline::SetPoint(int index, double x, double y) {
  // An index out of range changes nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= Points.size())
    return;
  Points[static_cast<std::size_t>(index)] = {canvas::toStoredFloat(x), canvas::toStoredFloat(y)};
  // The replaced point may have been the one that set a bound, so the bounds are recomputed from
  // every point rather than widened.
  UpdateBounds();
}
