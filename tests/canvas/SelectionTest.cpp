// Selection, deletion and drawing order of the drawing model, and abandoning an interactive
// drawing on the control.
#include "CountingModel.h"
#include "canvas/TarvikCanvas.h"
#include "canvas/model/DrawingModel.h"

#include <QGuiApplication>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Numbers = std::vector<std::int32_t>;

using testsupport::CountingModel;
using testsupport::flagged;

// Collects the shape numbers in the order Shapes holds them. The drawing-order cases expect a move
// to front to put a number last and a move to back to put it first.
Numbers order(const DrawingModel &m) {
  Numbers out;
  for (const TQShape *s : m.Shapes)
    out.push_back(s->ShapeNumber);
  return out;
}

// Turns the selection variant into a plain vector so it compares directly with Numbers. For an
// invalid variant, Qt's value() returns an empty list.
Numbers variantNumbers(const QVariant &v) {
  const auto list = v.value<QList<qint32>>();
  return Numbers(list.begin(), list.end());
}

// Six lines, numbers 1..6, on the layers A B A B C A; layer indexes 1, 2, 3.
struct SixShapes {
  // Declared before a, b and c because their initializers call LayerOpen on it, and members are
  // built in declaration order.
  CountingModel m;
  int a = m.LayerOpen(QStringLiteral("A"));
  int b = m.LayerOpen(QStringLiteral("B"));
  int c = m.LayerOpen(QStringLiteral("C"));
  SixShapes() {
    // Draws shapes 1 to 6 on the layers A, B, A, B, C and A. The cases below rely on this: A holds
    // 1, 3 and 6, B holds 2 and 4, and C holds 5.
    for (int layer : {a, b, a, b, c, a})
      m.DrawLine(0, 0, 10, 10, layer);
    // Drawing marks the back buffer dirty, so the flag is reset here. Each test's dirty check then
    // sees only the operation under test.
    m.BackBufferDirty = false;
  }
};

} // namespace

// Passing -1 as the layer clears every shape. Layers survive, the Default layer keeps index 0, and
// numbering starts over at 1.
TEST(Selection, ClearingEverythingRestartsNumberingAndKeepsLayers) {
  CountingModel m;
  const int tracks = m.LayerOpen(QStringLiteral("Tracks"));
  // Odd i goes to the Tracks layer and even i to layer 0, so the clear has to reach more than one
  // layer.
  for (int i = 0; i < 100; ++i)
    m.DrawPoint(i, i, i % 2 ? tracks : 0);
  m.CadSelectShapes();
  m.SelectedShapes.push_back(777); // a stale entry goes too
  m.BackBufferDirty = false;

  // One call must bring exactly one invalidation, however many shapes it removes.
  m.CadClearShapes(-1);

  EXPECT_TRUE(m.Shapes.empty());
  EXPECT_EQ(m.ShapeCount, 0);
  EXPECT_TRUE(m.SelectedShapes.empty());
  EXPECT_EQ(m.NextShapeNumber, 1);
  EXPECT_TRUE(m.BackBufferDirty);
  EXPECT_EQ(m.invalidations, 1);
  EXPECT_EQ(m.LayerFindByName(QStringLiteral("Default")), 0);
  EXPECT_EQ(m.LayerFindByName(QStringLiteral("Tracks")), tracks);
  // The first shape drawn after a full clear gets number 1 again, on a layer opened before the
  // clear.
  EXPECT_EQ(m.DrawLine(0, 0, 1, 1, tracks), 1);
}

// Clearing one layer removes only that layer's shapes. From the list it removes every entry of a
// removed shape, duplicates included, and keeps the rest. For example, clearing C removes shape 5
// and both 5 entries, leaving 3 2 99.
TEST(Selection, ClearingOneLayerKeepsOthersTheirSelectionAndTheNumbering) {
  struct Case {
    std::string name;
    std::function<int(const SixShapes &)> layer;
    Numbers shapesAfter;
    Numbers listAfter;
  };
  // Before: 2, 3, 5 selected; list 5 3 2 5 99 (a duplicate and a number without shape).
  const std::vector<Case> cases = {
      {"layer A", [](const SixShapes &f) { return f.a; }, {2, 4, 5}, {5, 2, 5, 99}},
      {"layer B", [](const SixShapes &f) { return f.b; }, {1, 3, 5, 6}, {5, 3, 5, 99}},
      {"layer C", [](const SixShapes &f) { return f.c; }, {1, 2, 3, 4, 6}, {3, 2, 99}},
      {"no such layer", [](const SixShapes &) { return -2; }, {1, 2, 3, 4, 5, 6}, {5, 3, 2, 5, 99}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SixShapes f;
    // Each additive select appends to the list, so selecting 5 twice lists it twice. The raw push
    // of 99 adds a number that has no shape.
    f.m.ShapeSelect(5, true);
    f.m.ShapeSelect(3, true);
    f.m.ShapeSelect(2, true);
    f.m.ShapeSelect(5, true);
    f.m.SelectedShapes.push_back(99);
    f.m.BackBufferDirty = false;

    // Number -2 matches no layer, so that case expects shapes and list unchanged, yet still one
    // invalidation and a dirty buffer.
    f.m.CadClearShapes(c.layer(f));

    EXPECT_EQ(order(f.m), c.shapesAfter);
    EXPECT_EQ(f.m.ShapeCount, static_cast<int>(c.shapesAfter.size()));
    EXPECT_EQ(f.m.SelectedShapes, c.listAfter);
    EXPECT_TRUE(f.m.BackBufferDirty);
    EXPECT_EQ(f.m.invalidations, 1);
    // A clear of one layer does not restart numbering: after six shapes the next one is 7, even
    // when shapes were removed.
    EXPECT_EQ(f.m.DrawLine(0, 0, 1, 1, f.a), 7);
    EXPECT_EQ(f.m.FindShape(7), f.m.Shapes.back());
  }
}

// Every way a number gets on the selection list counts: a shape listed once loses its number
// with its layer, also when its flag was cleared directly since; a shape never listed leaves
// the list as it is.
TEST(Selection, ClearingALayerTakesOffTheNumbersOfEveryListedShape) {
  // Each way of listing shape 4, which is on layer B; CadSelectShapes and the two layer selections
  // also list shape 2.
  const std::vector<std::pair<std::string, std::function<void(SixShapes &)>>> listings = {
      {"ShapeSelect", [](SixShapes &f) { f.m.ShapeSelect(4, true); }},
      {"CadSelectShapes", [](SixShapes &f) { f.m.CadSelectShapes(); }},
      {"LayerSelectShapes", [](SixShapes &f) { f.m.LayerSelectShapes(f.b, true); }},
      {"SelectShapesOnLayers", [](SixShapes &f) { f.m.SelectShapesOnLayers({f.b}); }},
  };
  for (const auto &[name, list] : listings) {
    SCOPED_TRACE(name);
    SixShapes f;
    list(f);
    // Clears the flag but leaves the number on the list. The clear must still drop it, so it goes
    // by the list, not the flag.
    f.m.FindShape(4)->Selected = false; // cleared directly, still listed
    f.m.CadClearShapes(f.b);
    EXPECT_EQ(std::count(f.m.SelectedShapes.begin(), f.m.SelectedShapes.end(), 4), 0);
    EXPECT_EQ(std::count(f.m.SelectedShapes.begin(), f.m.SelectedShapes.end(), 2), 0);
  }
  // With only shape 1 and the stray 99 listed, clearing B leaves the list exactly as it was.
  SixShapes f;
  f.m.ShapeSelect(1, true);
  f.m.SelectedShapes.push_back(99);
  f.m.CadClearShapes(f.b); // shapes 2 and 4, never listed
  EXPECT_EQ(f.m.SelectedShapes, (Numbers{1, 99}));
}

// These deletions remove shapes by their Selected flag: shape 1, flagged but never listed, goes,
// while shape 4, listed but unflagged, stays. Afterwards the list is emptied.
TEST(Selection, DeletingTheSelectionGoesByTheFlagsAlone) {
  using Op = std::function<void(DrawingModel &)>;
  struct Case {
    std::string name;
    Op op;
    bool emptyDrawing;
    Numbers listAfter;
    bool dirtyAfter;
    int invalidations;
  };
  const Op clearSelected = [](DrawingModel &m) { m.CadClearSelectedShapes(); };
  const Op selectDelete = [](DrawingModel &m) { m.ShapeSelectDelete(); };
  const Op deleteSelected = [](DrawingModel &m) { m.DeleteSelectedShapes(); };
  const std::vector<Case> cases = {
      {"CadClearSelectedShapes", clearSelected, false, {}, true, 1},
      {"ShapeSelectDelete", selectDelete, false, {}, true, 1},
      {"DeleteSelectedShapes", deleteSelected, false, {}, true, 1},
      {"CadClearSelectedShapes, empty drawing", clearSelected, true, {}, true, 1},
      {"ShapeSelectDelete, empty drawing", selectDelete, true, {4, 4}, false, 0},
      {"DeleteSelectedShapes, empty drawing", deleteSelected, true, {}, true, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SixShapes f;
    if (c.emptyDrawing) {
      // Empties the drawing, then lists 4 twice with no shape behind it. On an empty drawing,
      // ShapeSelectDelete leaves that list, the dirty flag and the invalidation count alone,
      // unlike the other two operations.
      f.m.CadClearShapes(-1);
      f.m.SelectedShapes = {4, 4};
    } else {
      f.m.ShapeSelect(2, true);
      f.m.ShapeSelect(4, true);
      f.m.ShapeSelect(6, true);
      f.m.FindShape(4)->Selected = false; // listed, but its flag was cleared directly
      f.m.FindShape(1)->Selected = true;  // flagged, but never listed
    }
    f.m.BackBufferDirty = false;
    // The counter is reset because the CadClearShapes that empties the drawing already counted one
    // invalidation.
    f.m.invalidations = 0;

    c.op(f.m);

    EXPECT_EQ(order(f.m), c.emptyDrawing ? Numbers{} : Numbers({3, 4, 5}));
    // ShapeCount must follow the real size of Shapes after every deletion.
    EXPECT_EQ(f.m.ShapeCount, f.m.Shapes.size());
    EXPECT_EQ(f.m.SelectedShapes, c.listAfter);
    EXPECT_EQ(f.m.BackBufferDirty, c.dirtyAfter);
    EXPECT_EQ(f.m.invalidations, c.invalidations);
    for (std::int32_t gone : {1, 2, 6})
      EXPECT_EQ(f.m.FindShape(gone), nullptr);
  }
}

// ShapeDelete removes every list entry of the given number, even when no shape has it, and marks
// the buffer dirty without an invalidation.
TEST(Selection, DeletingOneShapeUnlistsItsNumberEvenWithoutAShape) {
  struct Case {
    std::int32_t number;
    Numbers shapesAfter;
    Numbers listAfter;
  };
  const std::vector<Case> cases = {
      {3, {1, 2, 4, 5, 6}, {5}},       // selected twice: both entries go
      {5, {1, 2, 3, 4, 6}, {3, 3}},    // selected once
      {1, {2, 3, 4, 5, 6}, {3, 5, 3}}, // not selected: the list stays
      {42, {1, 2, 3, 4, 5, 6}, {3, 5, 3}},
      {9, {1, 2, 3, 4, 5, 6}, {3, 5, 3}}, // stale entry of a deleted shape
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.number);
    SixShapes f;
    f.m.ShapeSelect(3, true);
    f.m.ShapeSelect(5, true);
    f.m.ShapeSelect(3, true);
    // Adds a listed number whose shape is already gone. Deleting it then changes neither shapes
    // nor list, since the list never held it.
    if (c.number == 9)
      f.m.SelectedShapes.push_back(9);
    f.m.BackBufferDirty = false;

    f.m.ShapeDelete(c.number);

    EXPECT_EQ(order(f.m), c.shapesAfter);
    EXPECT_EQ(f.m.ShapeCount, static_cast<int>(c.shapesAfter.size()));
    EXPECT_EQ(f.m.SelectedShapes, c.listAfter);
    EXPECT_TRUE(f.m.BackBufferDirty);
    EXPECT_EQ(f.m.invalidations, 0);
  }
}

TEST(Selection, DeletingOneOfTwoShapesThatShareANumberTakesTheUpperOne) {
  DrawingModel m;
  for (double x : {1.0, 2.0, 3.0}) {
    auto p = std::make_unique<TQPoint>(x, 0.0, 0.0, 0);
    // The outer points share number 7 and the middle one has 8, so the two 7s lie at the bottom
    // and the top of the order.
    p->ShapeNumber = x == 2.0 ? 8 : 7;
    m.Shapes.push_back(std::move(p));
  }
  // Only one shape goes: the later one in Shapes (x 3). FindShape(7) then finds the earlier one,
  // at x 1.
  m.ShapeDelete(7);
  ASSERT_EQ(m.Shapes.size(), 2);
  EXPECT_EQ(static_cast<TQPoint *>(m.FindShape(7))->X, 1.0);
  EXPECT_EQ(static_cast<TQPoint *>(m.FindShape(8))->X, 2.0);
}

// Additive selects append every time and keep duplicates. One deselect removes every entry of its
// number. A replacing select clears flags and list first, so a missing number leaves both empty.
// Each case marks the buffer dirty without an invalidation.
TEST(Selection, SelectingAndDeselectingKeepTheListAsTheyFindIt) {
  using Op = std::function<void(DrawingModel &)>;
  struct Case {
    std::string name;
    Op op;
    Numbers flagsAfter;
    Numbers listAfter;
  };
  // Before: 2 and 4 selected, list 2 4.
  const std::vector<Case> cases = {
      {"select additive twice",
       [](DrawingModel &m) {
         m.ShapeSelect(5, true);
         m.ShapeSelect(5, true);
       },
       {2, 4, 5},
       {2, 4, 5, 5}},
      {"one deselect removes both entries",
       [](DrawingModel &m) {
         m.ShapeSelect(5, true);
         m.ShapeSelect(5, true);
         m.ShapeDeselect(5);
       },
       {2, 4},
       {2, 4}},
      {"select replacing", [](DrawingModel &m) { m.ShapeSelect(1, false); }, {1}, {1}},
      {"select a missing number replacing",
       [](DrawingModel &m) { m.ShapeSelect(99, false); },
       {},
       {}},
      {"select a missing number additively",
       [](DrawingModel &m) { m.ShapeSelect(99, true); },
       {2, 4},
       {2, 4}},
      {"deselect a missing but listed number",
       [](DrawingModel &m) {
         m.SelectedShapes.push_back(99);
         m.ShapeDeselect(99);
       },
       {2, 4},
       {2, 4}},
      {"select a selected shape again",
       [](DrawingModel &m) { m.ShapeSelect(2, true); },
       {2, 4},
       {2, 4, 2}},
      {"select all twice",
       [](DrawingModel &m) {
         // Select all appends all six numbers each time, after whatever the list already held.
         m.CadSelectShapes();
         m.CadSelectShapes();
       },
       {1, 2, 3, 4, 5, 6},
       {2, 4, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}},
      {"deselect all", [](DrawingModel &m) { m.CadDeselectShapes(); }, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SixShapes f;
    f.m.ShapeSelect(2, true);
    f.m.ShapeSelect(4, true);
    f.m.BackBufferDirty = false;

    c.op(f.m);

    EXPECT_EQ(flagged(f.m), c.flagsAfter);
    EXPECT_EQ(f.m.SelectedShapes, c.listAfter);
    EXPECT_TRUE(f.m.BackBufferDirty);
    EXPECT_EQ(f.m.invalidations, 0);
  }
}

// Select all ignores the Visible flags of both shapes and layers.
TEST(Selection, SelectAllTakesHiddenShapesAndHiddenLayers) {
  SixShapes f;
  f.m.FindShape(3)->Visible = false;
  f.m.FindLayer(f.c)->Visible = false;
  f.m.CadSelectShapes();
  EXPECT_EQ(flagged(f.m), (Numbers{1, 2, 3, 4, 5, 6}));
}

TEST(Selection, TheSelectionAsAVariant) {
  SixShapes f;
  // An empty selection yields an invalid variant, not a valid empty list.
  EXPECT_FALSE(f.m.GetShapeSelectNumbers().isValid());

  f.m.CadSelectShapes();
  f.m.CadSelectShapes();
  const QVariant twice = f.m.GetShapeSelectNumbers();
  ASSERT_TRUE(twice.canConvert<QList<qint32>>());
  const auto list = twice.value<QList<qint32>>();
  ASSERT_EQ(list.size(), 12); // bounds 0 and 2n - 1
  EXPECT_EQ(list.front(), 1);
  EXPECT_EQ(list.back(), 6);

  // Duplicates and numbers of shapes deleted behind the list's back stay; a proper delete drops.
  f.m.CadDeselectShapes();
  f.m.ShapeSelect(4, true);
  f.m.ShapeSelect(2, true);
  f.m.ShapeSelect(4, true);
  // Erases shape 2 straight from Shapes, leaving the list untouched, so 2 stays in the variant.
  f.m.Shapes.erase(f.m.Shapes.indexOfNumber(2));
  EXPECT_EQ(variantNumbers(f.m.GetShapeSelectNumbers()), (Numbers{4, 2, 4}));
  // A proper delete of 4 removes both of its entries, leaving only 2.
  f.m.ShapeDelete(4);
  EXPECT_EQ(variantNumbers(f.m.GetShapeSelectNumbers()), (Numbers{2}));

  f.m.CadDeselectShapes();
  EXPECT_FALSE(f.m.GetShapeSelectNumbers().isValid()); // empty, not an empty array
}

TEST(Selection, MovingTheSelectionMovesOnlyFlaggedShapes) {
  DrawingModel m;
  const std::int32_t line = m.DrawLine(0, 0, 5, 5, 0);
  const std::int32_t point = m.DrawPoint(1, 2, 0);
  const std::int32_t circle = m.DrawCircle(3, 4, 1, 0);
  m.ShapeSelect(line, true);
  m.ShapeSelect(circle, true);
  // Moves only flagged shapes. The line's points and its MinX bound shift together: 0 and 5 become
  // 10 and 15, and y stays 5. The circle's centre x goes from 3 to 13, and the point stays at 1.
  m.ShapeSelectMoveDelta(10, 0);
  const auto *l = static_cast<TQLine *>(m.FindShape(line));
  EXPECT_EQ(l->X1, 10.0);
  EXPECT_EQ(l->X2, 15.0);
  EXPECT_EQ(l->Y2, 5.0);
  EXPECT_EQ(l->MinX, 10.0);
  EXPECT_EQ(static_cast<TQCircle *>(m.FindShape(circle))->X, 13.0);
  EXPECT_EQ(static_cast<TQPoint *>(m.FindShape(point))->X, 1.0);

  m.CadDeselectShapes();
  m.BackBufferDirty = false;
  // With nothing selected no shape moves, yet the buffer is still marked dirty.
  m.ShapeSelectMoveDelta(1, 1);
  EXPECT_TRUE(m.BackBufferDirty);
  EXPECT_EQ(l->X1, 10.0);
}

// Reordering changes only positions in Shapes. In these cases any positive jump ends at the top
// and any negative one at the bottom, so 1 and 5 give the same order, as do -1 and -100. Only a
// jump of 0 leaves the buffer clean; moves of missing numbers still mark it dirty.
TEST(Selection, DrawingOrderMovesAndWhichOfThemMarkDirty) {
  using Op = std::function<void(DrawingModel &)>;
  struct Case {
    std::string name;
    Op op;
    Numbers orderAfter;
    bool dirtyAfter;
  };
  const std::vector<Case> cases = {
      {"to front", [](DrawingModel &m) { m.ShapeToFront(3); }, {1, 2, 4, 5, 6, 3}, true},
      {"to back", [](DrawingModel &m) { m.ShapeToBack(4); }, {4, 1, 2, 3, 5, 6}, true},
      {"topmost to front", [](DrawingModel &m) { m.ShapeToFront(6); }, {1, 2, 3, 4, 5, 6}, true},
      {"bottom-most to back", [](DrawingModel &m) { m.ShapeToBack(1); }, {1, 2, 3, 4, 5, 6}, true},
      {"missing to front", [](DrawingModel &m) { m.ShapeToFront(99); }, {1, 2, 3, 4, 5, 6}, true},
      {"missing to back", [](DrawingModel &m) { m.ShapeToBack(99); }, {1, 2, 3, 4, 5, 6}, true},
      {"jump 5", [](DrawingModel &m) { m.ShapeZOrderJump(2, 5); }, {1, 3, 4, 5, 6, 2}, true},
      {"jump 1", [](DrawingModel &m) { m.ShapeZOrderJump(2, 1); }, {1, 3, 4, 5, 6, 2}, true},
      {"jump -1", [](DrawingModel &m) { m.ShapeZOrderJump(5, -1); }, {5, 1, 2, 3, 4, 6}, true},
      {"jump -100", [](DrawingModel &m) { m.ShapeZOrderJump(5, -100); }, {5, 1, 2, 3, 4, 6}, true},
      {"jump 0", [](DrawingModel &m) { m.ShapeZOrderJump(2, 0); }, {1, 2, 3, 4, 5, 6}, false},
      {"jump missing", [](DrawingModel &m) { m.ShapeZOrderJump(99, 1); }, {1, 2, 3, 4, 5, 6}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SixShapes f;
    // Each ZOrder is set to ten times its number so the checks below can show that no move
    // rewrites ZOrder or ShapeNumber.
    for (TQShape *s : f.m.Shapes)
      s->ZOrder = s->ShapeNumber * 10;

    c.op(f.m);

    EXPECT_EQ(order(f.m), c.orderAfter);
    EXPECT_EQ(f.m.BackBufferDirty, c.dirtyAfter);
    EXPECT_EQ(f.m.invalidations, 0);
    for (std::int32_t n = 1; n <= 6; ++n) {
      ASSERT_NE(f.m.FindShape(n), nullptr);
      EXPECT_EQ(f.m.FindShape(n)->ShapeNumber, n);
      EXPECT_EQ(f.m.FindShape(n)->ZOrder, n * 10);
    }
  }
}

TEST(Selection, TheTopmostShapeIsPickedAfterAMoveToFront) {
  DrawingModel m;
  const std::int32_t lower = m.DrawRectangle(0, 0, 100, 100, 0);
  const std::int32_t upper = m.DrawRectangle(0, 0, 100, 100, 0);
  // Both rectangles contain the point on the shared top edge. The one later in Shapes wins: first
  // upper, then lower after its move to front, and upper again after lower goes back.
  EXPECT_EQ(m.GetShapeAt(50, 0), upper);
  m.ShapeToFront(lower);
  EXPECT_EQ(m.GetShapeAt(50, 0), lower);
  m.ShapeToBack(lower);
  EXPECT_EQ(m.GetShapeAt(50, 0), upper);
}

TEST(Selection, AbandoningADrawingDropsTheUnfinishedPolylineOnly) {
  TTarvikCanvas c(nullptr);
  c.DrawLine(0, 0, 1, 1, 0);
  c.DrawPoint(5, 5, 0);
  // The canvas is passed where order takes a DrawingModel, so its shapes are read the same way as
  // the model's.
  const Numbers before = order(c);
  c.DrawMode = 5;
  // The unfinished polyline is held only in PolylineUnderConstruction, not in Shapes. Dropping it
  // must leave both shapes and ShapeCount at 2.
  c.PolylineUnderConstruction = std::make_unique<TQPolyline>(5, false, 0);
  c.PolylineUnderConstruction->AddPoint(1, 1);
  c.PolylineUnderConstruction->AddPoint(2, 3);
  c.DrawingInProgress = true;
  c.RubberBandActive = true;
  c.SkipNextLeftPress = true;
  c.BackBufferDirty = false;
  // Sets an override cursor so the test can check that ClearDrawingState removes it, leaving none.
  QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));

  // Resets the drawing flags and the unfinished polyline while keeping DrawMode and the shapes. It
  // does not mark the back buffer dirty.
  c.ClearDrawingState();

  EXPECT_EQ(order(c), before);
  EXPECT_EQ(c.ShapeCount, 2);
  EXPECT_EQ(c.PolylineUnderConstruction, nullptr);
  EXPECT_FALSE(c.DrawingInProgress);
  EXPECT_FALSE(c.RubberBandActive);
  EXPECT_FALSE(c.SkipNextLeftPress);
  EXPECT_EQ(c.DrawMode, 5);
  EXPECT_FALSE(c.BackBufferDirty);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
