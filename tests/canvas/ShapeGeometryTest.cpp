// Shape geometry: bounds, hit tests with their tolerance, transforms and polyline points.
#include "canvas/model/Shapes.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// One row of the hit-test table: make builds a fresh shape for each run, the point (x, y) is
// tested with tolerance t against the expected hit, and what labels any failure.
struct HitCase {
  const char *what;
  std::function<std::unique_ptr<TQShape>()> make;
  double x, y, t;
  bool hit;
};

class HitTable : public ::testing::TestWithParam<HitCase> {};

// Each row builds its own shape through make, so no state carries over from one row to the next.
TEST_P(HitTable, HitTest) {
  const HitCase &c = GetParam();
  EXPECT_EQ(c.make()->HitTest(c.x, c.y, c.t), c.hit) << c.what;
}

// Corners (0,0), (10,0), (10,10), (0,10) in that order; the edge from (0,10) back to (0,0) at x =
// 0 is the closing edge, which the rows below expect never to be hit, open or closed.
std::unique_ptr<TQShape> square(bool closed) {
  auto p = std::make_unique<TQPolyline>(closed ? 6 : 5, closed, 0);
  p->AddPoint(0, 0);
  p->AddPoint(10, 0);
  p->AddPoint(10, 10);
  p->AddPoint(0, 10);
  return p;
}

// Worked rows: (3,4) is exactly 5 from the point, so a tolerance of 5 counts; (13,4) is 5 from the
// line's end (10,0); (0,11) is 1 outside the circle of radius 10; the text box runs x 0..30, so
// 30.1 misses.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTable,
    ::testing::Values(
        HitCase{"point at tolerance", [] { return std::make_unique<TQPoint>(0, 0, 0, 0); }, 3, 4, 5,
                true},
        HitCase{"point beyond", [] { return std::make_unique<TQPoint>(0, 0, 0, 0); }, 3, 4.01, 5,
                false},
        HitCase{"line middle", [] { return std::make_unique<TQLine>(0, 0, 10, 0, 0); }, 5, 2, 2,
                true},
        HitCase{"line past end uses end point",
                [] { return std::make_unique<TQLine>(0, 0, 10, 0, 0); }, 13, 4, 5, true},
        HitCase{"line past end too far", [] { return std::make_unique<TQLine>(0, 0, 10, 0, 0); },
                13, 4.1, 5, false},
        HitCase{"zero-length line", [] { return std::make_unique<TQLine>(2, 2, 2, 2, 0); }, 2, 3, 1,
                true},
        HitCase{"circle ring", [] { return std::make_unique<TQCircle>(0, 0, 10, 0); }, 0, 11, 1,
                true},
        HitCase{"circle inside", [] { return std::make_unique<TQCircle>(0, 0, 10, 0); }, 0, 0, 1,
                false},
        HitCase{"rectangle inside counts",
                [] { return std::make_unique<TQRectangle>(10, 10, 0, 0, 0, 0); }, 5, 5, 0, true},
        HitCase{"rectangle widened",
                [] { return std::make_unique<TQRectangle>(0, 0, 10, 10, 0, 0); }, -1, 11, 1, true},
        HitCase{"rectangle outside",
                [] { return std::make_unique<TQRectangle>(0, 0, 10, 10, 0, 0); }, -1.1, 5, 1,
                false},
        HitCase{"ellipse outline", [] { return std::make_unique<TQEllipse>(0, 0, 20, 10, 0); }, 20,
                5, 0.1, true},
        HitCase{"ellipse centre", [] { return std::make_unique<TQEllipse>(0, 0, 20, 10, 0); }, 10,
                5, 0.1, false},
        HitCase{"flat ellipse never", [] { return std::make_unique<TQEllipse>(0, 5, 20, 5, 0); },
                10, 5, 100, false},
        HitCase{"arc box widened", [] { return std::make_unique<TQArc>(0, 0, 5, 5, 10, 0, 0); },
                10.5, 5.5, 0.5, true},
        HitCase{"text box", [] { return std::make_unique<TQText>(0, 0, "abc", 0, 0); }, 30, -10, 0,
                true},
        HitCase{"text box missed", [] { return std::make_unique<TQText>(0, 0, "abc", 0, 0); }, 30.1,
                0, 0, false},
        HitCase{"polyline edge", [] { return square(false); }, 10, 5, 0.5, true},
        HitCase{"open polyline has no closing edge", [] { return square(false); }, 0, 5, 0.5,
                false},
        HitCase{"closed polygon's closing edge is not tested", [] { return square(true); }, 0, 5,
                0.5, false},
        HitCase{"zero-length segment never hits",
                [] {
                  // Two equal points make one segment of zero length, expected to miss even at
                  // distance 0 with tolerance 10.
                  auto p = std::make_unique<TQPolyline>(5, false, 0);
                  p->AddPoint(1, 1);
                  p->AddPoint(1, 1);
                  return p;
                },
                1, 1, 10, false},
        HitCase{"one-point polyline never hits",
                [] {
                  // A single point leaves no segment at all to test.
                  auto p = std::make_unique<TQPolyline>(5, false, 0);
                  p->AddPoint(1, 1);
                  return p;
                },
                1, 1, 10, false},
        HitCase{"NaN tolerance hits nothing",
                [] { return std::make_unique<TQLine>(0, 0, 10, 0, 0); }, 5, 0,
                std::numeric_limits<double>::quiet_NaN(), false}));

// With the default pixel size a point's box reaches 3 units each side (97..103); PixelSize 1
// narrows it to 99. Text bounds stay at x 0..30 and y -10..10 whatever the alignment, angle and
// height. An empty polyline keeps the bounds it had.
TEST(ShapeBounds, PerKind) {
  TQPoint p(100, 100, 0, 0);
  EXPECT_EQ(p.MinX, 97);
  EXPECT_EQ(p.MaxY, 103);
  p.PixelSize = 1;
  p.UpdateBounds();
  EXPECT_EQ(p.MinX, 99);
  TQText t(0, 0, QStringLiteral("abc"), 0, 0);
  t.AlignH = 2;
  t.Angle = 45;
  t.Height = 99;
  t.UpdateBounds();
  EXPECT_EQ(t.MinX, 0);
  EXPECT_EQ(t.MaxX, 30);
  EXPECT_EQ(t.MinY, -10);
  EXPECT_EQ(t.MaxY, 10);
  TQPolyline empty;
  empty.MinX = 4;
  empty.UpdateBounds();
  EXPECT_EQ(empty.MinX, 4);
}

// A 90 degree turn leaves a rectangle's and an ellipse's corners and bounds where they were. Text
// only gains the angle while its anchor stays put, and scaling by 2 moves X from 4 to 8 and takes
// Height to 10.
TEST(ShapeTransforms, RectangleEllipseAndTextRotation) {
  TQRectangle r(0, 0, 10, 5, 0, 0);
  r.Rotate(90, 0, 0);
  EXPECT_EQ(r.X2, 10);
  EXPECT_EQ(r.Y2, 5);
  EXPECT_EQ(r.MaxX, 10);
  TQEllipse e(0, 0, 10, 5, 0);
  e.Rotate(90, 3, 3);
  EXPECT_EQ(e.X2, 10);
  TQText t(4, 5, QStringLiteral("x"), 0, 0);
  t.Rotate(90, 100, 100);
  EXPECT_EQ(t.Angle, 90);
  EXPECT_EQ(t.X, 4);
  EXPECT_EQ(t.Y, 5);
  t.Scale(2, 2, 0, 0);
  EXPECT_EQ(t.X, 8);
  EXPECT_EQ(t.Height, 10);
}

// The mean of 2 and 4 is 3, so the radius goes from 2 to 6, the centre from (1,1) to (2,4), and
// MaxX becomes 2 + 6 = 8.
TEST(ShapeTransforms, CircleScalesRadiusByTheMeanFactor) {
  TQCircle c(1, 1, 2, 0);
  c.Scale(2, 4, 0, 0);
  EXPECT_EQ(c.X, 2);
  EXPECT_EQ(c.Y, 4);
  EXPECT_EQ(c.Radius, 6);
  EXPECT_EQ(c.MaxX, 8);
  c.Rotate(180, 0, 0);
  EXPECT_NEAR(c.X, -2, 1e-12);
  EXPECT_EQ(c.Radius, 6);
}

// X3 starts at 2, so translating by 10 gives 12; scaling by 2 about (10,20) gives 10 + 2 * 2 = 14,
// and MaxY gives 20 + 2 * 1 = 22.
TEST(ShapeTransforms, EveryPointOfArcAndPolylineMoves) {
  TQArc a(0, 0, 1, 1, 2, 0, 0);
  a.Translate(10, 20);
  EXPECT_EQ(a.X3, 12);
  EXPECT_EQ(a.MinY, 20);
  a.Scale(2, 2, 10, 20);
  EXPECT_EQ(a.X3, 14);
  EXPECT_EQ(a.MaxY, 22);
  TQPolyline p(5, false, 0);
  p.AddPoint(500000, 0);
  p.AddPoint(0, 0);
  p.Translate(0.3, 0);
  // The result is stored as a float again.
  EXPECT_EQ(p.GetX(0), 500000.3125);
  // Turning about the origin sends (0.3125-rounded x, 0) to y = x, so the second point's y is the
  // float 0.3 and MaxY is the first point's new y.
  p.Rotate(90, 0, 0);
  EXPECT_NEAR(p.GetY(1), static_cast<double>(0.3f), 1e-6);
  EXPECT_EQ(p.MaxY, p.GetY(0));
}

// Indices -1 and 2 read as 0. SetPoint at index 2, one past the end, changes neither the count nor
// the bounds. A valid SetPoint refreshes the bounds: MaxX 9, MinY -9, and MaxY 2 from the point
// (1,2).
TEST(PolylinePoints, GetAndSetGuardTheirIndex) {
  TQPolyline p;
  p.AddPoint(1, 2);
  p.AddPoint(3, 4);
  EXPECT_EQ(p.GetX(-1), 0);
  EXPECT_EQ(p.GetX(2), 0);
  EXPECT_EQ(p.GetY(1), 4);
  p.SetPoint(2, 9, 9);
  EXPECT_EQ(p.Points.size(), 2u);
  EXPECT_EQ(p.MaxX, 3);
  p.SetPoint(1, 9, -9);
  EXPECT_EQ(p.MaxX, 9);
  EXPECT_EQ(p.MinY, -9);
  EXPECT_EQ(p.MaxY, 2);
}

// Near 4.5 million a float's step is 0.5, so 4500000.3 reads back as 4500000.5; 500000.25 is exact
// at a step of 1/32.
TEST(PolylinePoints, StoredAsFloats) {
  TQPolyline p;
  p.AddPoint(500000.25, 4500000.3);
  EXPECT_EQ(p.GetX(0), 500000.25);
  EXPECT_EQ(p.GetY(0), 4500000.5);
  // Infinity and NaN pass through float storage unchanged.
  p.AddPoint(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isinf(p.GetX(1)));
  EXPECT_TRUE(std::isnan(p.GetY(1)));
}

TEST(Blocks, BlockOwnsItsShapes) {
  // Run under the leak checker: a block frees what it holds.
  auto b = std::make_unique<TQBlock>();
  // The shapes are handed over as unique_ptr, so the block alone frees them when b goes.
  b->Shapes.push_back(std::make_unique<TQText>(0, 0, QStringLiteral("t"), 0, 0));
  b->Shapes.push_back(std::make_unique<TQPolyline>(5, false, 0));
  // A new block's BaseX starts at 0.
  EXPECT_EQ(b->BaseX, 0);
}

} // namespace
