// The profile commands with their worked figures, the edits with their undo walk, and the
// verbatim messages.
#include "EditorTestSupport.h"

#include "canvas/TarvikCanvas.h"
#include "platform/Convert.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

using editortest::Editor;

namespace {

// 300 soundings one metre apart, heights 2 to 8 in the first 200.
std::string profile() {
  return editortest::line(300, [](int i) { return 2 + (i % 7); });
}

TEST(EditorCommands, VerticalZoomAndPush) {
  Editor ed;
  ed.open("p.txt", profile());
  TfEditing &e = ed.e();
  e.graph.top = 10;
  e.graph.bottom = 0;
  e.toolGrowVerticalClick();
  EXPECT_DOUBLE_EQ(e.graph.top, 9);
  EXPECT_DOUBLE_EQ(e.graph.bottom, 1);
  e.graph.top = 10;
  e.graph.bottom = 0;
  e.toolSqueezeVerticalClick();
  EXPECT_DOUBLE_EQ(e.graph.top, 11);
  EXPECT_DOUBLE_EQ(e.graph.bottom, -1);
  e.graph.top = 10;
  e.graph.bottom = 0;
  e.graph.visibleCount = 200;
  e.toolPushUpClick();
  EXPECT_DOUBLE_EQ(e.graph.top, 8.8);
  EXPECT_DOUBLE_EQ(e.graph.bottom, -1.2);
  e.toolPushDownClick();
  EXPECT_DOUBLE_EQ(e.graph.top, 10);
  // With Fit to Screen down each says so, then acts all the same.
  e.toolToggleFTS->setChecked(true);
  ed.dialogs.answer(mrOk);
  e.toolGrowVerticalClick();
  ASSERT_EQ(ed.dialogs.messages().size(), 1u);
  EXPECT_EQ(ed.dialogs.messages()[0].text, "Fit to Screen is active!");
}

TEST(EditorCommands, HorizontalZoomAndTheThreeZoomsToSelection) {
  Editor ed;
  ed.open("p.txt", profile());
  TfEditing &e = ed.e();
  e.graph.pixelsPerPoint = 1.0;
  e.toolGrowHorizontalClick();
  e.toolSqueezeHorizontalClick();
  EXPECT_DOUBLE_EQ(e.graph.pixelsPerPoint, 1.1 * 0.9);
  e.graph.pixelsPerPoint = 0.1;
  e.toolSqueezeHorizontalClick();
  EXPECT_DOUBLE_EQ(e.graph.pixelsPerPoint, 0.1);

  e.graph.selStart = 10;
  e.graph.selEnd = 12;
  e.toolZoomToSelectionClick();
  EXPECT_EQ(e.graph.firstIndex, 9);
  EXPECT_DOUBLE_EQ(e.graph.pixelsPerPoint, 1000.0 / 3);
  e.graph.firstIndex = 0;
  e.graph.selEnd = 11;
  e.toolZoomToSelectionClick(); // a range of two points is not zoomed by the button
  EXPECT_EQ(e.graph.firstIndex, 0);
  e.ZoomtoSelection1Click();
  EXPECT_EQ(e.graph.firstIndex, 10);
  EXPECT_DOUBLE_EQ(e.graph.pixelsPerPoint, 1000.0);
  e.Zoomtofit1Click();
  EXPECT_EQ(e.graph.firstIndex, 0);
  EXPECT_DOUBLE_EQ(e.graph.pixelsPerPoint, 1000.0 / 300);
}

TEST(EditorCommands, KeysUndoFitAndZoomToSelection) {
  Editor ed;
  ed.open("p.txt", profile());
  TfEditing &e = ed.e();
  e.setFocus();
  // H without a selection says so.
  ed.dialogs.answer(mrOk);
  QTest::keyPress(&e, Qt::Key_H);
  QTest::keyRelease(&e, Qt::Key_H);
  ASSERT_EQ(ed.dialogs.messages().size(), 1u);
  EXPECT_EQ(ed.dialogs.messages()[0].text, "Select points first!");
  // Delete Point, then Ctrl+Z brings it back with the count.
  e.graph.cursorOffset = 5;
  e.DeletePoint2Click();
  EXPECT_EQ(e.graph.deletedCount, 1);
  QTest::keyPress(&e, Qt::Key_Control);
  QTest::keyPress(&e, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyRelease(&e, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyRelease(&e, Qt::Key_Control);
  EXPECT_EQ(e.points[5].deleted, 0);
  EXPECT_EQ(e.graph.deletedCount, 0);
}

TEST(EditorCommands, ThreeEditsThreeUndosAndAFourthDoingNothing) {
  Editor ed;
  ed.open("p.txt", profile());
  TfEditing &e = ed.e();
  const SoundingList original = e.points;
  e.graph.cursorOffset = 10;
  e.InterpolatePoint1Click(); // 10: between 2 + 9 % 7 = 4 and 2 + 11 % 7 = 6
  EXPECT_DOUBLE_EQ(e.points[10].Z, 5.0);
  EXPECT_EQ(e.points[10].processed, 1);
  e.graph.cursorOffset = 20;
  e.DeletePoint2Click();
  e.points[30].selected = 1;
  ed.w.fSettings->sSmoothingFactor->setValue(1);
  e.SmoothSelection1Click();
  EXPECT_EQ(e.points[30].processed, 1);
  for (int k = 0; k < 3; ++k)
    e.toolUndoClick();
  EXPECT_EQ(e.points, original);
  e.toolUndoClick();
  EXPECT_EQ(e.points, original);
  EXPECT_EQ(e.graph.deletedCount, 0);
}

// A sounding selected from the plan before the first edit after opening stays selected when
// that edit is undone: the state the undo gives back is the one the edit changed.
TEST(EditorCommands, UndoingTheFirstEditKeepsASelectionMadeBeforeIt) {
  Editor ed;
  ed.open("p.txt", profile());
  TfEditing &e = ed.e();
  ed.w.fPlanView->pickedX = e.points[40].X;
  ed.w.fPlanView->pickedY = e.points[40].Y;
  e.toolFindMeFromPlanVClick();
  ASSERT_EQ(e.points[40].selected, 1);
  const SoundingList selected = e.points;
  e.graph.cursorOffset = 40 - e.graph.firstIndex;
  e.DeletePoint2Click();
  ASSERT_EQ(e.points[40].deleted, 1);
  e.toolUndoClick();
  EXPECT_EQ(e.points, selected);
  EXPECT_EQ(e.graph.deletedCount, 0);
}

TEST(EditorCommands, DeleteAndRestoreSelectionInsideTheBand) {
  Editor ed;
  ed.open("p.txt", profile());
  TfEditing &e = ed.e();
  e.graph.top = 10;
  e.graph.bottom = 0;
  e.graph.unitsPerPixel = 0.025; // H 440
  for (int i = 0; i < 14; ++i)
    e.points[i].selected = 1;
  e.points[50].Z = 7.0; // inside the band but not selected
  e.graph.bandY1 = e.graph.rowOf(8.0, 440);
  e.graph.bandY2 = e.graph.rowOf(5.0, 440);
  e.DeleteSelection1Click();
  int deleted = 0;
  for (int i = 0; i < 300; ++i) {
    const bool expect = i < 14 && e.points[i].Z >= 5.0 && e.points[i].Z <= 8.0;
    EXPECT_EQ(e.points[i].deleted, expect ? 1 : 0) << i;
    deleted += expect;
  }
  EXPECT_EQ(e.graph.deletedCount, deleted);
  EXPECT_TRUE(e.displayMainLoop->isActive());
  e.RestoreSelection1Click();
  EXPECT_EQ(clGraph::countDeleted(e.points), 0);
  EXPECT_EQ(e.points[0].selected, 1); // the selection stays
}

TEST(EditorCommands, SmoothAllAsksFirstAndSmoothsOnlyTheInnerPoints) {
  Editor ed;
  ed.open("three.txt", "0,0,1\n1,0,9\n2,0,2\n");
  TfEditing &e = ed.e();
  ed.dialogs.answer(mrNo);
  EXPECT_THROW(e.SmoothAll1Click(), platform::EAbort);
  EXPECT_EQ(ed.dialogs.messages().back().text,
            "All vertical information will change! Do you wish to proceed?");
  EXPECT_EQ(e.undoStack.count(), 0u);
  ed.dialogs.answer(mrYes);
  e.SmoothAll1Click();
  EXPECT_DOUBLE_EQ(e.points[0].Z, 1);
  EXPECT_DOUBLE_EQ(e.points[1].Z, 9); // its only live neighbours in the window are ends
  EXPECT_DOUBLE_EQ(e.points[2].Z, 2);
  EXPECT_EQ(e.undoStack.count(), 1u);
  // A range that is no number: the conversion error, before any snapshot (the range decides
  // whether there is anything to change).
  ed.w.fSettings->eSmoothingRange->setText("abc");
  e.graph.cursorOffset = 1;
  EXPECT_THROW(e.Smoothpoint1Click(), platform::EConvertError);
  EXPECT_EQ(e.undoStack.count(), 1u);
}

TEST(EditorCommands, FindMeMarksThePointAndLocateFindsIt) {
  Editor ed;
  ed.open("p.txt", profile());
  TfEditing &e = ed.e();
  TfPlanView &plan = *ed.w.fPlanView;
  // Locate before any press looks for the sounding nearest to (0, 0): the first one.
  plan.bLocateClick();
  EXPECT_EQ(e.points[0].selected, 1);
  e.points[0].selected = 0;
  e.graph.firstIndex = 0;
  e.graph.cursorOffset = 150;
  e.PlanView1Click();
  TTarvikCanvas *c = plan.qcanvas;
  EXPECT_DOUBLE_EQ((c->WorldLeft + c->WorldRight) / 2, 500150.0);
  EXPECT_DOUBLE_EQ((c->WorldTop + c->WorldBottom) / 2, 4400000.0);
  const int layer = c->LayerFindByName("FindMeLayer");
  ASSERT_GT(layer, 0);
  const int shapes = c->ShapeCount;
  e.PlanView1Click(); // a second Find Me replaces the first marker
  EXPECT_EQ(c->ShapeCount, shapes);
  EXPECT_EQ(plan.pickedX, 500150.0);
  e.graph.visibleCount = 200;
  plan.bLocateClick();
  EXPECT_EQ(e.points[150].selected, 1);
  EXPECT_EQ(e.graph.firstIndex, 50);
}

// The cursor point needs a neighbour on each side; on the first or the last sounding, or
// outside the list, Interpolate Point must neither touch a sounding nor push an undo state. At
// either end it says why; outside the list there is no sounding to speak of.
TEST(EditorCommands, InterpolateWithoutBothNeighboursChangesNothing) {
  struct Case {
    int firstIndex;
    double cursorOffset;
    bool atEnd;
  } cases[] = {{0, 0, true},    {0, 0.9, true},  {290, 9, true}, {-1, 0, false},
               {-1, 0.5, true}, {0, 300, false}, {299, 5, false}};
  Editor ed;
  ed.open("p.txt", profile());
  TfEditing &e = ed.e();
  const SoundingList original = e.points;
  for (const Case &c : cases) {
    const std::size_t before = ed.dialogs.messages().size();
    if (c.atEnd)
      ed.dialogs.answer(mrOk);
    e.graph.firstIndex = c.firstIndex;
    e.graph.cursorOffset = c.cursorOffset;
    e.InterpolatePoint1Click();
    EXPECT_EQ(e.points, original) << c.firstIndex << " + " << c.cursorOffset;
    EXPECT_EQ(e.undoStack.count(), 0u) << c.firstIndex << " + " << c.cursorOffset;
    ASSERT_EQ(ed.dialogs.messages().size(), before + (c.atEnd ? 1 : 0));
    if (c.atEnd) {
      EXPECT_EQ(ed.dialogs.messages().back().text,
                "Interpolate Point changed nothing: it needs a sounding on each side, and the "
                "first and the last sounding have one on one side only.");
    }
  }
  // Next to either end it interpolates.
  e.graph.firstIndex = 0;
  e.graph.cursorOffset = 1;
  e.InterpolatePoint1Click();
  EXPECT_DOUBLE_EQ(e.points[1].Z, (original[0].Z + original[2].Z) / 2);
  EXPECT_EQ(e.undoStack.count(), 1u);
}

// Smoothing that can change nothing leaves the soundings and the undo history alone and says
// why: the soundings it looked at, counted by reason. One that can change something is silent.
TEST(EditorCommands, SmoothingThatCanChangeNothingSaysWhy) {
  // Soundings one metre apart, but 10 m from 20 to 21; 5 is deleted.
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += std::to_string(500000 + i + (i > 20 ? 9 : 0)) + ",4400000," +
            std::to_string(2 + i % 3) + "\n";
  const QString head = QStringLiteral("Smooth Selection changed nothing: it looked at ");
  const struct Case {
    std::vector<int> selected;
    const char *range;
    QString message; // empty: it smooths
  } cases[] = {
      {{}, "5", QStringLiteral("Smooth Selection changed nothing: no sounding is selected.")},
      {{0, 39},
       "5",
       head + "2 soundings, and none can be smoothed.\n- the first or the last sounding, with a "
              "neighbour "
              "on one side only: 2"},
      {{6},
       "5",
       head + "1 sounding, and none can be smoothed.\n- right after a deleted sounding: 1"},
      {{20, 21},
       "5",
       head +
           "2 soundings, and none can be smoothed.\n- a neighbour 5 or farther away (Max. Smooth. "
           "Dist.): 2"},
      {{3, 4, 6, 10},
       "1",
       head + "4 soundings, and none can be smoothed.\n- right after a deleted sounding: 1\n- a "
              "neighbour 1 "
              "or farther away (Max. Smooth. Dist.): 3"},
      {{0, 6, 10}, "5", QString()},
      {{39, 20, 21, 30}, "5", QString()},
  };
  for (const Case &c : cases) {
    Editor ed;
    ed.open("gap.txt", text);
    TfEditing &e = ed.e();
    e.points[5].deleted = 1;
    for (int i : c.selected)
      e.points[static_cast<std::size_t>(i)].selected = 1;
    ed.w.fSettings->eSmoothingRange->setText(c.range);
    ed.w.fSettings->sSmoothingFactor->setValue(1);
    const SoundingList before = e.points;
    if (!c.message.isEmpty())
      ed.dialogs.answer(mrOk);
    e.SmoothSelection1Click();
    const std::string what = c.message.toStdString();
    if (c.message.isEmpty()) {
      EXPECT_NE(e.points, before) << what;
      EXPECT_EQ(e.undoStack.count(), 1u) << what;
      EXPECT_TRUE(ed.dialogs.messages().empty()) << what;
      continue;
    }
    EXPECT_EQ(e.points, before) << what;
    EXPECT_EQ(e.undoStack.count(), 0u) << what;
    ASSERT_EQ(ed.dialogs.messages().size(), 1u) << what;
    EXPECT_EQ(ed.dialogs.messages()[0].text, c.message);
  }

  // Smooth point says the one reason; Smooth All counts them.
  Editor ed;
  ed.open("gap.txt", text);
  TfEditing &e = ed.e();
  e.points[5].deleted = 1;
  const struct {
    int index;
    const char *message;
  } points[] = {
      {0, "Smooth point changed nothing: the first and the last sounding have a neighbour on one "
          "side only."},
      {6, "Smooth point changed nothing: the sounding before it is deleted."},
      {21, "Smooth point changed nothing: a neighbour lies 5 or farther from it (Max. Smooth. "
           "Dist.)."},
  };
  const SoundingList before = e.points;
  for (const auto &p : points) {
    e.graph.firstIndex = p.index;
    e.graph.cursorOffset = 0;
    ed.dialogs.answer(mrOk);
    e.Smoothpoint1Click();
    EXPECT_EQ(ed.dialogs.messages().back().text, p.message);
  }
  EXPECT_EQ(e.points, before);
  EXPECT_EQ(e.undoStack.count(), 0u);
  ed.w.fSettings->eSmoothingRange->setText("0.5");
  ed.dialogs.answer(mrYes);
  ed.dialogs.answer(mrOk);
  e.SmoothAll1Click();
  EXPECT_EQ(
      ed.dialogs.messages().back().text,
      "Smooth All changed nothing: it looked at 38 soundings, and none can be smoothed.\n- right "
      "after a deleted sounding: 1\n- a neighbour 0.5 or farther away (Max. Smooth. "
      "Dist.): 37");
  EXPECT_EQ(e.points, before);
  EXPECT_EQ(e.undoStack.count(), 0u);
}

// Smooth Selection and Smooth All smooth each sounding in turn as Smooth point would, and leave
// those that cannot be smoothed as they are, before the first change as well as after it.
TEST(EditorCommands, SmoothingASelectionSmoothsEachSoundingInTurn) {
  // Soundings one metre apart, but 10 m from 20 to 21; 5 and 33 are deleted.
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += std::to_string(500000 + i + (i > 20 ? 9 : 0)) + ",4400000," +
            std::to_string(2 + i % 5) + "\n";
  const struct Case {
    std::vector<int> selected; // empty: Smooth All
    int factor;
  } cases[] = {
      {{0, 6, 7, 8, 20, 21, 22, 34, 39}, 1}, // blocked before, between and after
      {{2, 3, 4, 6, 20, 21, 30, 31, 32, 33, 34, 38, 39}, 1},
      {{1, 2, 3, 4, 6, 20, 21, 30, 31, 32, 33, 34, 38}, 3},
      {{}, 1},
      {{}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected.size() << " selected, factor " << c.factor);
    Editor ed;
    ed.open("gap.txt", text);
    TfEditing &e = ed.e();
    e.points[5].deleted = 1;
    e.points[33].deleted = 1;
    for (int i : c.selected)
      e.points[static_cast<std::size_t>(i)].selected = 1;
    ed.w.fSettings->sSmoothingFactor->setValue(c.factor);
    const SoundingList before = e.points;
    SoundingList expected = before;
    const clGraph graph;
    for (int i = 0; i < 40; ++i)
      if (c.selected.empty() || expected[static_cast<std::size_t>(i)].selected == 1)
        graph.smoothPoint(expected, i, c.factor, 5.0);
    if (c.selected.empty()) {
      e.displayMainLoop->start();
      ed.dialogs.answer(mrYes);
      e.SmoothAll1Click();
    } else {
      e.SmoothSelection1Click();
    }
    EXPECT_EQ(e.points, expected);
    EXPECT_NE(e.points, before);
    EXPECT_EQ(e.undoStack.count(), 1u);
    e.toolUndoClick();
    EXPECT_EQ(e.points, before);
  }
}

// A surveyor's cycles through the mouse: click (the selection cleared), drag a band, an edit;
// bands far apart, the edits walking their selections. The counts follow every step, a click
// leaves no selection flag anywhere, and the undos give back each state the edits found.
// The profile shows heights 0 to -20 over the whole image.
void showHeightsDownTo20(TfEditing &e) {
  e.graph.top = 0;
  e.graph.bottom = -20;
  e.graph.unitsPerPixel = 20.0 / e.imageHeight();
}

// The band selected, the click before it having cleared every flag.
void selectBand(TfEditing &e, int first, int count) {
  ASSERT_TRUE(editortest::selectBand(e, first, count));
  ASSERT_GT(e.graph.selectedCount, 0);
}

TEST(EditorCommands, SelectionCyclesCountAndUndoExactly) {
  Editor ed;
  ed.open("cycles.txt", editortest::line(3000, [](int i) { return -10.0 - (i % 23) * 0.2; }));
  TfEditing &e = ed.e();
  std::vector<SoundingList> states;
  showHeightsDownTo20(e);
  const struct {
    int first, count;
    void (TfEditing::*edit)();
  } cycles[] = {{2500, 300, &TfEditing::DeleteSelection1Click},
                {10, 200, &TfEditing::SmoothSelection1Click},
                {1200, 900, &TfEditing::DeleteSelection1Click},
                {2600, 100, &TfEditing::RestoreSelection1Click},
                {5, 100, &TfEditing::DeleteSelection1Click}};
  for (const auto &c : cycles) {
    selectBand(e, c.first, c.count);
    states.push_back(e.points);
    (e.*c.edit)();
    EXPECT_EQ(e.graph.deletedCount, clGraph::countDeleted(e.points));
  }
  EXPECT_GT(e.graph.deletedCount, 1000);
  for (std::size_t k = states.size(); k-- > 0;) {
    e.toolUndoClick();
    EXPECT_EQ(e.points, states[k]) << k;
    EXPECT_EQ(e.graph.deletedCount, clGraph::countDeleted(e.points)) << k;
  }
  // A click after the undos clears the selection the oldest state held, far from the last band.
  e.iMainClick();
  for (const strPoint &p : e.points)
    ASSERT_EQ(p.selected, 0);
}

// A history kept under a small ceiling drops its oldest steps: it says so once, and every step
// it keeps still gives its state back exactly, down to the oldest it holds.
TEST(EditorCommands, AnUndoHistoryThatDropsOldStepsSaysSoAndKeepsTheRestExact) {
  Editor ed;
  TfEditing &e = ed.e();
  e.undoStack = UndoHistory(16 * 1024);
  ed.open("ceiling.txt", editortest::line(3000, [](int i) { return -10.0 - (i % 23) * 0.2; }));
  showHeightsDownTo20(e);
  ed.dialogs.answer(mrOk); // the one message, when the first steps go
  std::vector<SoundingList> states;
  for (int k = 0; k < 24; ++k) {
    selectBand(e, 100 + k * 110, 300);
    states.push_back(e.points);
    if (k % 3 == 2)
      e.DeleteSelection1Click();
    else
      e.SmoothSelection1Click();
  }
  ASSERT_GT(e.undoStack.droppedStates(), 0u);
  ASSERT_EQ(ed.dialogs.messages().size(), 1u);
  EXPECT_EQ(ed.dialogs.messages()[0].text,
            "The undo history has reached its memory limit: the oldest undo steps were dropped.");
  const std::size_t kept = e.undoStack.count();
  ASSERT_LT(kept, states.size());
  for (std::size_t k = states.size(); k-- > states.size() - kept;) {
    e.toolUndoClick();
    EXPECT_EQ(e.points, states[k]) << k;
    EXPECT_EQ(e.graph.deletedCount, clGraph::countDeleted(e.points)) << k;
  }
  e.toolUndoClick(); // nothing older is held: the oldest state kept stays
  EXPECT_EQ(e.points, states[states.size() - kept]);
  EXPECT_EQ(ed.dialogs.messages().size(), 1u);
}

// The edits keep the deleted count by what they turn; a file opened after deletions in another
// counts its own, and the edits in it count on from there.
TEST(EditorCommands, TheDeletedCountIsTheOpenFilesOwn) {
  Editor ed;
  ed.open("first.txt", profile());
  TfEditing &e = ed.e();
  for (int k = 0; k < 5; ++k) {
    e.graph.cursorOffset = 10 + k;
    e.DeletePoint2Click();
  }
  ASSERT_EQ(e.graph.deletedCount, 5);
  ed.open("second.txt", editortest::line(50, [](int i) { return -i; }));
  EXPECT_EQ(e.graph.deletedCount, 0);
  e.graph.firstIndex = 0;
  e.graph.cursorOffset = 7;
  e.DeletePoint2Click();
  e.DeletePoint2Click(); // the same point again turns nothing
  EXPECT_EQ(e.graph.deletedCount, 1);
  e.toolUndoClick();
  e.toolUndoClick();
  EXPECT_EQ(e.graph.deletedCount, 0);
}

} // namespace
