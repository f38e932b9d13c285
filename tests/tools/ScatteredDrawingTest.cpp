// The drawing maker's drawings: the shapes asked for, all within the area, the same every time,
// and a file the drawing reader takes back whole.
#include "tools/ScatteredDrawing.h"
#include "canvas/model/DrawingModel.h"
#include "canvas/model/Layers.h"
#include "canvas/model/Shapes.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

sim::ScatteredDrawing area(DrawingModel &m, int shapes) {
  sim::ScatteredDrawing d;
  d.centreEasting = 415900;
  d.centreNorthing = 4541000;
  d.size = 2000;
  d.shapes = shapes;
  sim::useDrawingLayers(m, d);
  return d;
}

} // namespace

TEST(ScatteredDrawing, HoldsTheShapesAskedForWithinTheArea) {
  DrawingModel m;
  const sim::ScatteredDrawing d = area(m, 3000);
  sim::addScatteredDrawing(m, d);
  ASSERT_EQ(m.ShapeCount, 3000);
  std::map<int, int> kinds;
  // Track lines walk up to 5 m a step from a point inside; circles reach 20 m out.
  const double reach = d.size / 2 + 200;
  for (int i = 0; i < m.Shapes.size(); ++i) {
    const TQShape &s = *m.Shapes[i];
    ++kinds[s.ShapeType];
    EXPECT_GT(s.MinX, d.centreEasting - reach);
    EXPECT_LT(s.MaxX, d.centreEasting + reach);
    EXPECT_GT(s.MinY, d.centreNorthing - reach);
    EXPECT_LT(s.MaxY, d.centreNorthing + reach);
    EXPECT_EQ(s.Layer, s.ShapeType == canvas::ShapeKind::Line ? d.trackLayer : d.markLayer);
  }
  // Lines, points, texts and circles, about 70, 20, 5 and 5 in a hundred.
  EXPECT_NEAR(kinds[3], 2100, 150);
  EXPECT_NEAR(kinds[17], 600, 100);
  EXPECT_NEAR(kinds[11], 150, 60);
  EXPECT_NEAR(kinds[19], 150, 60);
}

TEST(ScatteredDrawing, IsTheSameEveryTimeAndReadsBackWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  DrawingModel a, b;
  sim::addScatteredDrawing(a, area(a, 500));
  sim::addScatteredDrawing(b, area(b, 500));
  const QString path = dir.filePath(QStringLiteral("area.zrv"));
  ASSERT_TRUE(a.CadSave(path, 0));
  DrawingModel read;
  ASSERT_TRUE(read.CadLoad(path, -1, -1, 0));
  ASSERT_EQ(read.ShapeCount, 500);
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(a.Shapes[i]->MinX, b.Shapes[i]->MinX) << i;
    EXPECT_EQ(a.Shapes[i]->MaxY, b.Shapes[i]->MaxY) << i;
    EXPECT_EQ(read.Shapes[i]->ShapeType, a.Shapes[i]->ShapeType) << i;
    EXPECT_NEAR(read.Shapes[i]->MinX, a.Shapes[i]->MinX, 1e-6) << i;
    // On the maker's own layers, in their colours: none of the navigation program's layers
    // (its tracks', its user shapes'), which its clearing commands empty.
    const TQLayer *layer = read.FindLayer(read.Shapes[i]->Layer);
    ASSERT_NE(layer, nullptr) << i;
    EXPECT_TRUE(layer->Name == QLatin1String(sim::drawingLinesLayer) ||
                layer->Name == QLatin1String(sim::drawingMarksLayer))
        << i << " " << layer->Name.toStdString();
    EXPECT_NE(read.Shapes[i]->PenFg, 0) << i;
  }
}

// An eighth of the shapes are 6 km lines through the whole crossing view: both ends beyond its
// edges and the middle inside. The rest of every kind, within the area.
TEST(ScatteredDrawing, CrossingLinesCrossTheWholeView) {
  DrawingModel m;
  sim::ScatteredDrawing d = area(m, 4000);
  d.size = 5200;
  d.crossingLines = true;
  sim::addScatteredDrawing(m, d);
  ASSERT_EQ(m.ShapeCount, 4000);
  const double left = d.centreEasting - d.crossingWidth / 2,
               right = d.centreEasting + d.crossingWidth / 2;
  const double bottom = d.centreNorthing - d.crossingHeight / 2,
               top = d.centreNorthing + d.crossingHeight / 2;
  const auto outside = [&](double x, double y) {
    return x < left || x > right || y < bottom || y > top;
  };
  std::map<int, int> kinds;
  int crossing = 0;
  for (int i = 0; i < m.Shapes.size(); ++i) {
    const TQShape &s = *m.Shapes[i];
    ++kinds[s.ShapeType];
    EXPECT_EQ(s.Layer,
              s.ShapeType == canvas::ShapeKind::Line || s.ShapeType == canvas::ShapeKind::Polyline
                  ? d.trackLayer
                  : d.markLayer);
    const auto *l = dynamic_cast<const TQLine *>(&s);
    if (l && std::hypot(l->X2 - l->X1, l->Y2 - l->Y1) > 5000) {
      ++crossing;
      EXPECT_NEAR(std::hypot(l->X2 - l->X1, l->Y2 - l->Y1), 6000, 1e-6);
      EXPECT_TRUE(outside(l->X1, l->Y1) && outside(l->X2, l->Y2)) << i;
      EXPECT_FALSE(outside((l->X1 + l->X2) / 2, (l->Y1 + l->Y2) / 2)) << i;
      continue;
    }
    const double reach = d.size / 2 + 250;
    EXPECT_GT(s.MinX, d.centreEasting - reach) << i;
    EXPECT_LT(s.MaxX, d.centreEasting + reach) << i;
    EXPECT_GT(s.MinY, d.centreNorthing - reach) << i;
    EXPECT_LT(s.MaxY, d.centreNorthing + reach) << i;
  }
  EXPECT_NEAR(crossing, 500, 80);
  for (int type : {1, 5, 11, 17, 19})
    EXPECT_GT(kinds[type], 150) << type;
}
