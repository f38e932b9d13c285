// The ranges of changed soundings the redraws and the undo history follow: widened in any
// order they cover every sounding named; a Delete Selection of soundings far apart leaves the
// plan and the profile as a drawing made afresh shows them.
#include "EditorTestSupport.h"

#include "canvas/TarvikCanvas.h"
#include "editor/ChangedRange.h"
#include "editor/PlanSoundings.h"

#include <gtest/gtest.h>

using editortest::Editor;

namespace {

TEST(ChangedRange, WidenedInAnyOrderCoversEveryRange) {
  struct Case {
    const char *name;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t from, to;
  };
  const Case cases[] = {
      {"ascending", {{10, 11}, {5000, 5001}, {900000, 900001}}, 10, 900001},
      {"descending", {{900000, 900001}, {5000, 5001}, {10, 11}}, 10, 900001},
      {"interleaved", {{5000, 5001}, {10, 11}, {900000, 900001}, {20, 30}}, 10, 900001},
      {"inside", {{100, 200}, {150, 160}}, 100, 200},
      {"empty ranges change nothing", {{30, 30}, {7, 9}, {50, 40}}, 7, 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ChangedRange r;
    EXPECT_TRUE(r.none());
    for (const auto &[from, to] : c.ranges)
      r.widen(from, to);
    EXPECT_EQ(r.begin(1000000), c.from);
    EXPECT_EQ(r.end(1000000), c.to);
    // Merged into another range, the same.
    ChangedRange merged;
    merged.widen(c.to - 1, c.to);
    merged.widen(r);
    EXPECT_EQ(merged.begin(1000000), c.from);
    EXPECT_EQ(merged.end(1000000), c.to);
  }
}

// Delete Selection walks the selection downward; soundings 10, 5 000 and 900 000, each raised
// out of the line so that its segments show, are deleted at once. The profile and the plan then
// show what a drawing of the same soundings made afresh shows.
TEST(ChangedRange, DeleteSelectionOfSoundingsFarApartShowsAsAFreshDrawing) {
  constexpr int n = 900100;
  const std::size_t chosen[] = {10, 5000, 900000};
  std::string text = "Easting,Northing,Elevation\n";
  text.reserve(static_cast<std::size_t>(n) * 28);
  for (int i = 0; i < n; ++i) {
    const bool raised = i == 10 || i == 5000 || i == 900000;
    text += std::to_string(500000 + i / 1000) + "," + std::to_string(4400000 + (raised ? 300 : 0)) +
            "," + (raised ? "-2.50" : "-10.50") + "\n";
  }
  auto pictures = [&](Editor &ed) {
    ed.e().redrawIfChanged();
    QApplication::processEvents();
    return std::make_pair(ed.e().iMain->bitmap().copy(), ed.w.fPlanView->qcanvas->grab().toImage());
  };
  Editor edited;
  edited.open("far.txt", text);
  TfEditing &e = edited.e();
  ASSERT_EQ(e.points.size(), std::size_t(n));
  e.displayMainLoop->stop();
  pictures(edited);
  for (std::size_t i : chosen)
    e.points[i].selected = 1;
  e.graph.selStart = 10;
  e.graph.selEnd = 900000;
  e.graph.hasSelection = true;
  e.graph.selectedCount = 3;
  e.graph.bandY1 = 0;
  e.graph.bandY2 = e.imageHeight();
  e.pointsChanged();
  pictures(edited);
  e.DeleteSelection1Click();
  e.displayMainLoop->stop();
  EXPECT_EQ(e.graph.deletedCount, 3);
  const auto after = pictures(edited);

  Editor fresh;
  fresh.open("far.txt", text);
  TfEditing &f = fresh.e();
  f.displayMainLoop->stop();
  for (std::size_t i : chosen) {
    f.points[i].selected = 1;
    f.points[i].deleted = 1;
  }
  f.graph.selStart = 10;
  f.graph.selEnd = 900000;
  f.graph.hasSelection = true;
  f.graph.selectedCount = 3;
  f.graph.deletedCount = 3;
  f.graph.bandY1 = 0;
  f.graph.bandY2 = f.imageHeight();
  f.pointsChanged();
  const auto expected = pictures(fresh);
  EXPECT_TRUE(after.first == expected.first) << "the profile";
  EXPECT_TRUE(after.second == expected.second) << "the plan";
}

} // namespace

namespace {

// Ranges kept apart: each sounding named is covered, the gaps between far ranges are not, and
// past the most ranges kept the two closest are joined, never a far one.
TEST(ChangedSpans, KeepFarRangesApartAndJoinTheClosestPastTheMost) {
  using Spans = std::vector<std::pair<std::size_t, std::size_t>>;
  struct Case {
    const char *name;
    Spans widened;
    Spans kept;
  };
  Spans many;
  for (std::size_t k = 0; k < ChangedSpans::most; ++k)
    many.push_back({k * 1000, k * 1000 + 10});
  many.push_back({3015, 3020}); // closest to 3000..3010
  Spans manyKept;
  for (std::size_t k = 0; k < ChangedSpans::most; ++k)
    manyKept.push_back({k * 1000, k == 3 ? 3020 : k * 1000 + 10});
  const Case cases[] = {
      {"descending",
       {{900000, 900001}, {5000, 5001}, {10, 11}},
       {{10, 11}, {5000, 5001}, {900000, 900001}}},
      {"touching ranges join", {{10, 20}, {20, 30}, {5, 10}}, {{5, 30}}},
      {"one across several",
       {{10, 20}, {40, 50}, {70, 80}, {15, 75}, {500, 501}},
       {{10, 80}, {500, 501}}},
      {"inside", {{100, 200}, {150, 160}}, {{100, 200}}},
      {"empty ranges change nothing", {{30, 30}, {50, 40}, {7, 9}}, {{7, 9}}},
      {"past the most", many, manyKept},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ChangedSpans s;
    EXPECT_TRUE(s.none());
    for (const auto &[from, to] : c.widened)
      s.widen(from, to);
    EXPECT_EQ(s.spans, c.kept);
    Spans walked;
    s.forEach(1000000, [&](std::size_t from, std::size_t to) { walked.push_back({from, to}); });
    EXPECT_EQ(walked, c.kept);
    EXPECT_EQ(s.hull().begin(1000000), c.kept.front().first);
    EXPECT_EQ(s.hull().end(1000000), c.kept.back().second);
  }
  // Every sounding, and the walk within a shorter list.
  ChangedSpans all = ChangedSpans::whole();
  all.widen(5, 6);
  Spans walked;
  all.forEach(40, [&](std::size_t from, std::size_t to) { walked.push_back({from, to}); });
  EXPECT_EQ(walked, (Spans{{0, 40}}));
  ChangedSpans cut;
  cut.widen(10, 20);
  cut.widen(30, 50);
  walked.clear();
  cut.forEach(35, [&](std::size_t from, std::size_t to) { walked.push_back({from, to}); });
  EXPECT_EQ(walked, (Spans{{10, 20}, {30, 35}}));
}

} // namespace
