// Creating shapes, numbering them, finding and hit-testing them, and the per-shape attribute,
// transform and point operations.
#include "canvas/model/DrawingModel.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Numbers come from NextShapeNumber and go up by one per new shape. Erasing shape 2 straight from
// Shapes does not hand 2 out again, because the circle still gets 3. ShapeCount follows the list,
// reading 2 after the erase. ShapeAdd(1, 2) answers -1 and adds nothing.
TEST(ShapeCreation, NumbersStartAtOneAndAreNeverGivenTwice) {
  DrawingModel m;
  EXPECT_EQ(m.DrawLine(0, 0, 10, 10, 0), 1);
  EXPECT_EQ(m.DrawPoint(0, 0, 0), 2);
  // Shapes is erased by index, so indexOfNumber turns the shape number into a position first.
  m.Shapes.erase(m.Shapes.indexOfNumber(2));
  EXPECT_EQ(m.DrawCircle(0, 0, 1, 0), 3);
  EXPECT_EQ(m.ShapeCount, 2);
  EXPECT_EQ(m.NextShapeNumber, 4);
  EXPECT_EQ(m.ShapeAdd(1, 2), -1);
  EXPECT_EQ(m.ShapeCount, 2);
}

// After the largest int32 the counter starts again at 1 instead of overflowing. 1 is still held by
// the first point, so it is passed over: the next point gets 2 and the counter is left at 3.
TEST(ShapeCreation, NumberingGoesRoundWithoutOverflowOrReuse) {
  DrawingModel m;
  m.NextShapeNumber = 1;
  m.DrawPoint(0, 0, 0); // 1 stays in use
  m.NextShapeNumber = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(m.DrawPoint(0, 0, 0), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(m.DrawPoint(0, 0, 0), 2); // 1 is skipped: still in use
  EXPECT_EQ(m.NextShapeNumber, 3);
}

// Each creator is checked for its ShapeType code, its layer and its sorted bounds. The line
// (3,4)-(1,2) gives min (1,2) and max (3,4). The circle at (10,20) with radius 5 gives 5..15 by
// 15..25. The point grows 3 units each way, from 97 to 103. The three-letter text "abc" spans
// 0..30 by -10..10. A new shape is visible, unselected and at ZOrder 0.
TEST(ShapeCreation, EveryKindGetsItsClassTypeLayerAndBounds) {
  DrawingModel m;
  const int l = m.LayerOpen(QStringLiteral("L"));
  struct Case {
    std::int32_t number;
    int type;
    double minX, minY, maxX, maxY;
  };
  // The shapes are created in the order listed, so cases[8], the closed polyline, is the newest.
  const Case cases[] = {
      {m.DrawLine(3, 4, 1, 2, l), 3, 1, 2, 3, 4},
      {m.DrawCircle(10, 20, 5, l), 19, 5, 15, 15, 25},
      {m.DrawRectangle(5, 1, 2, 8, l), 1, 2, 1, 5, 8},
      {m.DrawPoint(100, 100, l), 17, 97, 97, 103, 103},
      {m.DrawTwoPointEllipse(0, 9, 4, 1, l), 20, 0, 1, 4, 9},
      {m.DrawThreePointArc(0, 0, 5, 7, 9, -2, l), 10, 0, -2, 9, 7},
      {m.TextAdd(l, QStringLiteral("abc"), 0, 0, 0), 11, 0, -10, 30, 10},
      {m.DrawPolyline({{1, 5}, {4, 2}, {3, 3}}, l, false), 5, 1, 2, 4, 5},
      {m.DrawPolyline({{0, 0}, {1, 1}}, l, true), 6, 0, 0, 1, 1},
  };
  for (const Case &c : cases) {
    const TQShape *s = m.FindShape(c.number);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ShapeType, c.type);
    EXPECT_EQ(m.GetShapeType(c.number), c.type);
    EXPECT_EQ(s->Layer, l);
    EXPECT_EQ(s->MinX, c.minX) << c.type;
    EXPECT_EQ(s->MinY, c.minY) << c.type;
    EXPECT_EQ(s->MaxX, c.maxX) << c.type;
    EXPECT_EQ(s->MaxY, c.maxY) << c.type;
    EXPECT_TRUE(s->Visible);
    EXPECT_FALSE(s->Selected);
    EXPECT_EQ(s->ZOrder, 0);
  }
  EXPECT_EQ(m.ShapeCount, 9);
  // New shapes are appended, so the last entry of Shapes is the one drawn on top.
  EXPECT_EQ(m.Shapes.back()->ShapeNumber, cases[8].number); // appended on top
  // A new rectangle has value 0, square corners and a corner radius of 10 ready for use. A new
  // point has size 0 and a pixel size of 3, which gives the ±3 bounds seen above.
  auto *r = dynamic_cast<TQRectangle *>(m.FindShape(cases[2].number));
  EXPECT_EQ(r->Value, 0.0);
  EXPECT_FALSE(r->Rounded);
  EXPECT_EQ(r->CornerRadius, 10.0);
  auto *p = dynamic_cast<TQPoint *>(m.FindShape(cases[3].number));
  EXPECT_EQ(p->Size, 0.0);
  EXPECT_EQ(p->PixelSize, 3);
  EXPECT_TRUE(dynamic_cast<TQPolyline *>(m.FindShape(cases[8].number))->Closed);
}

// Each kind copies only some of its layer's attributes. Every kind here takes the pen colour and
// width. Only the polyline takes the pen style. Circle, rectangle and polyline take the brush.
// Whatever is not copied keeps the defaults: pen 0, width 1, style 0, and a white clear brush.
TEST(ShapeCreation, LayerAttributesCopiedPerKind) {
  DrawingModel m;
  const int l = m.LayerOpen(QStringLiteral("L"));
  TQLayer *layer = m.FindLayer(l);
  layer->PenFg = 0x123456;
  layer->PenWidth = 4;
  layer->PenStyle = 2;
  layer->BrushFg = 0x00FF00;
  layer->BrushStyle = bsSolid;
  struct Case {
    std::int32_t number;
    bool pen, penStyle, brush;
  };
  const Case cases[] = {
      {m.DrawLine(0, 0, 1, 1, l), true, false, false},
      {m.DrawCircle(0, 0, 1, l), true, false, true},
      {m.DrawRectangle(0, 0, 1, 1, l), true, false, true},
      {m.DrawPoint(0, 0, l), true, false, false},
      {m.DrawTwoPointEllipse(0, 0, 1, 1, l), true, false, false},
      {m.DrawThreePointArc(0, 0, 1, 1, 2, 0, l), true, false, false},
      {m.DrawPolyline({{0, 0}, {1, 1}}, l, false), true, true, true},
  };
  for (const Case &c : cases) {
    const TQShape *s = m.FindShape(c.number);
    EXPECT_EQ(s->PenFg, c.pen ? 0x123456u : 0u) << s->ShapeType;
    EXPECT_EQ(s->PenWidth, c.pen ? 4 : 1) << s->ShapeType;
    EXPECT_EQ(s->PenStyle, c.penStyle ? 2 : 0) << s->ShapeType;
    EXPECT_EQ(s->BrushFg, c.brush ? 0x00FF00u : 0xFFFFFFu) << s->ShapeType;
    EXPECT_EQ(s->BrushStyle, c.brush ? bsSolid : bsClear) << s->ShapeType;
  }
  // A text takes only the pen colour.
  const TQShape *t = m.FindShape(m.TextAdd(l, QStringLiteral("t"), 0, 0, 0));
  EXPECT_EQ(t->PenFg, 0x123456u);
  EXPECT_EQ(t->PenWidth, 1);
}

// LayerOpen makes the new layer current, so CurrentLayer is 1. A shape asked for on the missing
// layer 99 goes onto layer 0, and layer 0 becomes current.
TEST(ShapeCreation, MissingLayerPutsTheShapeOnDefaultAndMakesItCurrent) {
  DrawingModel m;
  m.LayerOpen(QStringLiteral("Other"));
  ASSERT_EQ(m.CurrentLayer, 1);
  const auto n = m.DrawLine(0, 0, 1, 1, 99);
  EXPECT_EQ(m.GetShapeOnLayer(n), 0);
  EXPECT_EQ(m.CurrentLayer, 0);
  // A polyline of one point is refused before any layer is looked at.
  m.LayerOpen(QStringLiteral("Other"));
  // The second LayerOpen of "Other" leaves layer 1 current. The refused polyline leaves it there,
  // so the refusal did not go through the missing-layer fallback.
  EXPECT_EQ(m.DrawPolyline({{1, 1}}, 99, false), -1);
  EXPECT_EQ(m.CurrentLayer, 1);
  // An empty point list is refused as well. ShapeCount stays 1, so neither refused polyline was
  // added.
  EXPECT_EQ(m.DrawPolyline({}, 0, false), -1);
  EXPECT_EQ(m.ShapeCount, 1);
}

// With the layer list empty, asking for layer 0 opens a layer named "Default" under
// NextLayerIndex, here 5. The shape is placed on that layer.
TEST(ShapeCreation, MissingDefaultLayerIsOpenedAgain) {
  DrawingModel m;
  m.Layers.clear();
  m.NextLayerIndex = 5;
  const auto n = m.DrawPoint(1, 1, 0);
  EXPECT_EQ(m.GetShapeOnLayer(n), 5);
  EXPECT_EQ(m.FindLayer(5)->Name, QStringLiteral("Default"));
}

TEST(ShapeCreation, PolylinePointsAreStoredAsFloats) {
  DrawingModel m;
  const auto n = m.DrawPolyline({{500000.3, 4500000.3}, {500000.25, 4500000.2}}, 0, false);
  EXPECT_EQ(m.ShapePointGetX(n, 0), 500000.3125);
  EXPECT_EQ(m.ShapePointGetY(n, 0), 4500000.5);
  EXPECT_EQ(m.ShapePointGetX(n, 1), 500000.25);
  EXPECT_EQ(m.ShapePointGetY(n, 1), 4500000.0);
  EXPECT_EQ(m.FindShape(n)->MaxX, 500000.3125);
  // Lines keep doubles.
  const auto l = m.DrawLine(500000.3, 0, 0, 0, 0);
  EXPECT_EQ(dynamic_cast<TQLine *>(m.FindShape(l))->X1, 500000.3);
  // Out-of-float-range coordinates are held at the largest float, not converted undefined.
  const auto big = m.DrawPolyline({{1e300, -1e300}, {0, 0}}, 0, false);
  EXPECT_EQ(m.ShapePointGetX(big, 0), static_cast<double>(std::numeric_limits<float>::max()));
  EXPECT_EQ(m.ShapePointGetY(big, 0), -static_cast<double>(std::numeric_limits<float>::max()));
}

// "Courier,12,B" opens a font with name Courier, height 12 and bold. Index -1, and an index equal
// to Fonts.size(), both fall back to Arial at height 10, not bold. The out-of-range index is still
// kept in FontIndex. New texts copy the model's TextAlignH.
TEST(ShapeCreation, TextTakesFontFromTheTableOrFallsBack) {
  DrawingModel m;
  const int f12 = m.FontOpen(QStringLiteral("Courier,12,B"), 0);
  m.TextAlignH = 2; // only the reset writes these in the programs; new texts copy them
  const auto a = m.TextAdd(0, QStringLiteral("x"), 1, 2, f12);
  const auto b = m.TextAdd(0, QStringLiteral("y"), 1, 2, -1);
  const auto c = m.TextAdd(0, QStringLiteral("z"), 1, 2, static_cast<int>(m.Fonts.size()));
  auto *ta = dynamic_cast<TQText *>(m.FindShape(a));
  EXPECT_EQ(ta->FontName, QStringLiteral("Courier"));
  EXPECT_EQ(ta->Height, 12.0);
  EXPECT_TRUE(ta->Bold);
  EXPECT_EQ(ta->AlignH, 2);
  EXPECT_EQ(ta->DisplayText, QStringLiteral("x"));
  EXPECT_EQ(ta->Text, QStringLiteral("x"));
  EXPECT_EQ(ta->Angle, 0.0);
  for (auto n : {b, c}) {
    auto *t = dynamic_cast<TQText *>(m.FindShape(n));
    EXPECT_EQ(t->FontName, QStringLiteral("Arial"));
    EXPECT_EQ(t->Height, 10.0);
    EXPECT_FALSE(t->Bold);
  }
  EXPECT_EQ(dynamic_cast<TQText *>(m.FindShape(c))->FontIndex, static_cast<int>(m.Fonts.size()));
}

// Creating a shape only sets BackBufferDirty, leaving the actual repaint for later.
TEST(ShapeCreation, CreationMarksDirtyAndDoesNotRepaint) {
  DrawingModel m;
  m.BackBufferDirty = false;
  m.DrawPoint(0, 0, 0);
  EXPECT_TRUE(m.BackBufferDirty);
}

// Every getter given an unknown number answers a fixed default. The brush style default here is
// bsSolid, while a newly created shape starts at bsClear. Every setter and geometry call given an
// unknown number leaves BackBufferDirty false.
TEST(ShapeAttributes, MissingShapeAnswersDefaultsAndSettersDoNothing) {
  DrawingModel m;
  m.DrawLine(0, 0, 1, 1, 0);
  m.BackBufferDirty = false;
  const std::int32_t missing = 77;
  EXPECT_EQ(m.GetShapeType(missing), 0);
  EXPECT_EQ(m.GetShapePenWidth(missing), 1);
  EXPECT_EQ(m.GetShapePenFg(missing), 0u);
  EXPECT_EQ(m.GetShapePenStyle(missing), 0);
  EXPECT_EQ(m.GetShapeBrushFg(missing), 0xFFFFFFu);
  EXPECT_EQ(m.GetShapeBrushStyle(missing), bsSolid);
  EXPECT_EQ(m.GetShapeBrushMode(missing), 0);
  EXPECT_EQ(m.GetShapeOnLayer(missing), -1);
  EXPECT_FALSE(m.GetShapeIsSelected(missing));
  EXPECT_TRUE(m.GetShapeText(missing).isEmpty());
  EXPECT_TRUE(m.GetShapeNotes(missing).isEmpty());
  EXPECT_EQ(m.GetShapeZOrder(missing), 0);
  EXPECT_EQ(m.ShapePointCount(missing), 0);
  EXPECT_EQ(m.ShapePointGetX(missing, 0), 0.0);
  m.SetShapePenWidth(missing, 5);
  m.SetShapePenFg(missing, 5);
  m.SetShapePenStyle(missing, 5);
  m.SetShapeBrushFg(missing, 5);
  m.SetShapeBrushStyle(missing, 5);
  m.SetShapeBrushMode(missing, 5);
  m.ShapeToLayer(missing, 5);
  m.SetShapeText(missing, QStringLiteral("t"));
  m.SetShapeNotes(missing, QStringLiteral("n"));
  m.SetShapeZOrder(missing, 5);
  m.ShapeTranslate(missing, 1, 1);
  m.ShapeScale(missing, 0, 0, 2, 2);
  m.ShapeRotate(missing, 90, 0, 0);
  m.ShapeReflect(missing, 0, 0, 0);
  m.ShapePointSet(missing, 0, 1, 1);
  m.ShapePointInsert(missing, 0, 1, 1);
  m.ShapePointDelete(missing, 0);
  EXPECT_FALSE(m.BackBufferDirty);
  EXPECT_EQ(m.FindShape(missing), nullptr);
}

// The check lambda clears BackBufferDirty, runs one setter and compares the flag with the expected
// value. Every setter marks the drawing dirty except SetShapeNotes.
TEST(ShapeAttributes, SettersStoreAndMarkDirtyExceptNotes) {
  DrawingModel m;
  const auto n = m.TextAdd(0, QStringLiteral("shown"), 0, 0, 0);
  auto check = [&](auto set, bool dirty) {
    m.BackBufferDirty = false;
    set();
    EXPECT_EQ(m.BackBufferDirty, dirty);
  };
  check([&] { m.SetShapePenWidth(n, 3); }, true);
  check([&] { m.SetShapePenFg(n, 9); }, true);
  check([&] { m.SetShapePenStyle(n, 2); }, true);
  check([&] { m.SetShapeBrushFg(n, 8); }, true);
  // Only the low byte of the brush style is kept, so 0x1206 is stored as 6.
  check([&] { m.SetShapeBrushStyle(n, 0x1206); }, true);
  check([&] { m.SetShapeBrushMode(n, 4); }, true);
  // ShapeToLayer stores 123 even though no such layer was opened.
  check([&] { m.ShapeToLayer(n, 123); }, true);
  // SetShapeText changes Text while DisplayText keeps "shown".
  check([&] { m.SetShapeText(n, QStringLiteral("free")); }, true);
  check([&] { m.SetShapeNotes(n, QStringLiteral("note")); }, false);
  check([&] { m.SetShapeZOrder(n, -3); }, true);
  EXPECT_EQ(m.GetShapePenWidth(n), 3);
  EXPECT_EQ(m.GetShapePenFg(n), 9u);
  EXPECT_EQ(m.GetShapePenStyle(n), 2);
  EXPECT_EQ(m.GetShapeBrushFg(n), 8u);
  EXPECT_EQ(m.GetShapeBrushStyle(n), static_cast<TBrushStyle>(6)); // low byte only
  EXPECT_EQ(m.GetShapeBrushMode(n), 4);
  EXPECT_EQ(m.GetShapeOnLayer(n), 123);
  EXPECT_EQ(m.GetShapeText(n), QStringLiteral("free"));
  EXPECT_EQ(dynamic_cast<TQText *>(m.FindShape(n))->DisplayText, QStringLiteral("shown"));
  EXPECT_EQ(m.GetShapeNotes(n), QStringLiteral("note"));
  EXPECT_EQ(m.GetShapeZOrder(n), -3);
}

// The hit tolerance is five pixels turned into world units: 5 × 1000 / 400 = 12.5. Where both
// lines pass through (500,500), the later one, upper, wins. A shape on a hidden layer is still
// found, but a shape whose own Visible is false is not. ShapeHitTest gives the same answers as
// GetShapeAt.
TEST(ShapeAttributes, HitSearchFindsTopmostVisibleWithinFivePixels) {
  DrawingModel m; // 400 px wide over 1000 units: tolerance 12.5
  const int hiddenLayer = m.LayerOpen(QStringLiteral("hidden"));
  m.FindLayer(hiddenLayer)->Visible = false;
  const auto lower = m.DrawLine(0, 500, 1000, 500, 0);
  const auto upper = m.DrawLine(500, 0, 500, 1000, 0);
  const auto onHiddenLayer = m.DrawPoint(100, 100, hiddenLayer);
  const auto hidden = m.DrawPoint(900, 900, 0);
  m.FindShape(hidden)->Visible = false;
  struct Case {
    double x, y;
    std::int32_t expected;
  };
  // The line y = 500 is hit from exactly 12.5 away at 512.5 and missed at 512.6.
  const Case cases[] = {{500, 500, upper},
                        {200, 512.5, lower},
                        {200, 512.6, -1},
                        {512.5, 200, upper},
                        {100, 100, onHiddenLayer},
                        {900, 900, -1},
                        {100 + 12.5, 100, onHiddenLayer}};
  for (const Case &c : cases) {
    EXPECT_EQ(m.GetShapeAt(c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(m.ShapeHitTest(c.x, c.y), c.expected);
  }
  // A zero-width client is taken as one pixel, so the tolerance becomes 5 × 1000 = 5000. The point
  // (5400,500) is 4900 from x = 500, so it hits upper, the topmost shape in range.
  m.setClientSize(0, 0); // an empty client counts as one pixel: tolerance 5000
  EXPECT_EQ(m.GetShapeAt(5400, 500), upper);
}

TEST(ShapeGeometryApi, ReflectScaleRotateTranslate) {
  DrawingModel m;
  auto line = [&](std::int32_t n) { return dynamic_cast<TQLine *>(m.FindShape(n)); };
  const auto a = m.DrawLine(0, 0, 2, 1, 0);
  // Axis 0 mirrors across the vertical line x = 5, so x becomes 10 - x: 0 goes to 10 and 2 goes to
  // 8.
  m.ShapeReflect(a, 0, 5, 0);
  EXPECT_EQ(line(a)->X1, 10);
  EXPECT_EQ(line(a)->Y1, 0);
  EXPECT_EQ(line(a)->X2, 8);
  EXPECT_EQ(line(a)->Y2, 1);
  const auto b = m.DrawLine(0, 0, 2, 1, 0);
  // Axis 1 mirrors across y = 5, so y becomes 10 - y: 0 goes to 10 and 1 goes to 9. X is left
  // alone.
  m.ShapeReflect(b, 1, 0, 5);
  EXPECT_EQ(line(b)->Y1, 10);
  EXPECT_EQ(line(b)->Y2, 9);
  EXPECT_EQ(line(b)->X2, 2);
  const auto c = m.DrawLine(1, 1, 2, 2, 0);
  m.BackBufferDirty = false;
  m.ShapeReflect(c, 7, 0, 0); // other axes change nothing but the bounds
  EXPECT_TRUE(m.BackBufferDirty);
  EXPECT_EQ(line(c)->X2, 2);
  // Scaling about (0,0) by (2,3) moves (1,1) to (2,3) and (2,2) to (4,6), and the bounds follow.
  m.ShapeScale(c, 0, 0, 2, 3);
  EXPECT_EQ(line(c)->X2, 4);
  EXPECT_EQ(line(c)->Y2, 6);
  EXPECT_EQ(m.FindShape(c)->MaxY, 6);
  // Translating by (-1,1) gives the ends (1,4) and (3,7).
  m.ShapeTranslate(c, -1, 1);
  EXPECT_EQ(line(c)->X1, 1);
  EXPECT_EQ(line(c)->Y1, 4);
  // A 90° turn about the origin maps (x,y) to (-y,x). So (1,4) goes to (-4,1) and (3,7) goes to
  // (-7,3), which makes MinX -7.
  m.ShapeRotate(c, 90, 0, 0);
  EXPECT_NEAR(line(c)->X1, -4, 1e-12);
  EXPECT_NEAR(line(c)->Y1, 1, 1e-12);
  EXPECT_NEAR(m.FindShape(c)->MinX, -7, 1e-12);
}

// Insert accepts an index from 0 to the point count inclusive, where the count itself appends. Any
// other index does nothing and leaves the flag clear. Set with a bad index changes nothing but
// still marks dirty. Get with a bad index answers 0. After the steps below the points are
// (-3,0.1f), (100,100), (10,10), (20,-5).
TEST(ShapePoints, InsertDeleteSetAndTheirLimits) {
  DrawingModel m;
  const auto n = m.DrawPolyline({{0, 0}, {10, 10}}, 0, false);
  EXPECT_EQ(m.ShapePointCount(n), 2);
  m.BackBufferDirty = false;
  m.ShapePointInsert(n, 3, 5, 5); // beyond the count: nothing
  EXPECT_FALSE(m.BackBufferDirty);
  m.ShapePointInsert(n, -1, 5, 5);
  EXPECT_EQ(m.ShapePointCount(n), 2);
  m.ShapePointInsert(n, 2, 20, -5); // at the count: appends
  EXPECT_TRUE(m.BackBufferDirty);
  EXPECT_EQ(m.ShapePointGetX(n, 2), 20);
  EXPECT_EQ(m.FindShape(n)->MinY, -5);
  m.ShapePointInsert(n, 0, -3, 0.1);
  EXPECT_EQ(m.ShapePointGetX(n, 0), -3);
  EXPECT_EQ(m.ShapePointGetY(n, 0), static_cast<double>(0.1f));
  EXPECT_EQ(m.FindShape(n)->MinX, -3);
  m.BackBufferDirty = false;
  m.ShapePointSet(n, 9, 1, 1); // out of range: unchanged but still marked dirty
  EXPECT_TRUE(m.BackBufferDirty);
  EXPECT_EQ(m.ShapePointCount(n), 4);
  m.ShapePointSet(n, 1, 100, 100);
  EXPECT_EQ(m.FindShape(n)->MaxX, 100);
  EXPECT_EQ(m.ShapePointGetX(n, -1), 0);
  EXPECT_EQ(m.ShapePointGetY(n, 4), 0);
  m.BackBufferDirty = false;
  m.ShapePointDelete(n, 4);
  EXPECT_FALSE(m.BackBufferDirty);
  // Deleting from the front leaves (20,-5) last, so the bounds shrink to x = 20. Deleting that
  // last point leaves the bounds where they were.
  while (m.ShapePointCount(n) > 0)
    m.ShapePointDelete(n, 0);
  // Without points the last bounds stay.
  EXPECT_EQ(m.FindShape(n)->MinX, 20);
  EXPECT_EQ(m.FindShape(n)->MaxX, 20);
}

// The point operations work only on polylines. On an arc they read 0, change nothing and leave
// BackBufferDirty clear.
TEST(ShapePoints, ArcIsNotAPolyline) {
  DrawingModel m;
  const auto n = m.DrawThreePointArc(0, 0, 1, 1, 2, 0, 0);
  m.BackBufferDirty = false;
  EXPECT_EQ(m.ShapePointCount(n), 0);
  EXPECT_EQ(m.ShapePointGetX(n, 0), 0);
  m.ShapePointSet(n, 0, 5, 5);
  m.ShapePointInsert(n, 0, 5, 5);
  m.ShapePointDelete(n, 0);
  EXPECT_FALSE(m.BackBufferDirty);
  EXPECT_EQ(dynamic_cast<TQArc *>(m.FindShape(n))->X1, 0);
}

// appendShape ignores the number already on the shape, here 999, and gives it the next free one,
// 2. It appends the shape on top, counts it and marks dirty. The layer 7 and the bounds set at
// construction are kept.
TEST(ShapeAppend, KeepsInvariantsForImporters) {
  DrawingModel m;
  m.DrawPoint(0, 0, 0);
  auto p = std::make_unique<TQPoint>(5, 5, 2.5, 7);
  p->PixelSize = 1; // the import sets this after construction and keeps the bounds
  p->ShapeNumber = 999;
  m.BackBufferDirty = false;
  const auto n = m.appendShape(std::move(p));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(m.NextShapeNumber, 3);
  EXPECT_EQ(m.ShapeCount, 2);
  EXPECT_TRUE(m.BackBufferDirty);
  EXPECT_EQ(m.FindShape(999), nullptr);
  const TQShape *s = m.FindShape(2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, m.Shapes.back());
  EXPECT_EQ(s->Layer, 7);
  EXPECT_EQ(s->MinX, 2); // 5 - 3, from construction
  // A null shape is refused with -1 and does not use up a number.
  EXPECT_EQ(m.appendShape(nullptr), -1);
  // A shape numbered in advance keeps its number.
  auto poly = std::make_unique<TQPolyline>(5, false, 0);
  // takeShapeNumber reserves 3, so the DrawPoint after it gets 4. appendNumberedShape keeps the
  // reserved 3 and still puts the polyline last.
  poly->ShapeNumber = m.takeShapeNumber();
  m.DrawPoint(1, 1, 0);
  m.appendNumberedShape(std::move(poly));
  EXPECT_EQ(m.FindShape(3), m.Shapes.back());
  EXPECT_EQ(m.ShapeCount, 4);
}

// A host that renumbers a shape of the drawing finds it under the new number at once, through
// every operation that looks shapes up by number.
TEST(ShapeAttributes, ARenumberedShapeIsFoundUnderItsNewNumber) {
  DrawingModel m;
  const std::int32_t line = m.DrawLine(0, 0, 10, 10, 0);
  const std::int32_t point = m.DrawPoint(5, 5, 0);
  // Lookup reads the ShapeNumber field of the listed shapes, so writing that field renumbers the
  // shape at once.
  m.FindShape(line)->ShapeNumber = 500;
  EXPECT_EQ(m.FindShape(500), m.Shapes[0]);
  EXPECT_EQ(m.FindShape(line), nullptr);
  m.SetShapePenFg(500, clRed);
  EXPECT_EQ(m.Shapes[0]->PenFg, clRed);
  EXPECT_EQ(m.GetShapeOnLayer(500), 0);
  EXPECT_EQ(m.GetShapeOnLayer(line), -1);
  // A copy of a listed shape lies in no list: numbering it changes nothing in the drawing.
  TQPoint copy = *dynamic_cast<TQPoint *>(m.FindShape(point));
  copy.ShapeNumber = 600;
  EXPECT_EQ(m.FindShape(600), nullptr);
  EXPECT_EQ(m.FindShape(point), m.Shapes[1]);
  m.ShapeDelete(500);
  EXPECT_EQ(m.FindShape(500), nullptr);
  EXPECT_EQ(m.ShapeCount, 1);
}

// FindBlock matches names exactly and with case. Of two blocks named "A" the first is returned,
// and "a" finds nothing.
TEST(Blocks, FindBlockByExactName) {
  DrawingModel m;
  for (const char *name : {"A", "B", "A"}) {
    auto b = std::make_unique<TQBlock>();
    b->Name = QString::fromUtf8(name);
    b->Shapes.push_back(std::make_unique<TQLine>(0, 0, 1, 1, 0));
    m.Blocks.push_back(std::move(b));
  }
  EXPECT_EQ(m.FindBlock(QStringLiteral("A")), m.Blocks[0].get());
  EXPECT_EQ(m.FindBlock(QStringLiteral("B")), m.Blocks[1].get());
  EXPECT_EQ(m.FindBlock(QStringLiteral("a")), nullptr);
}

} // namespace
