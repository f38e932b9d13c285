// What the plan's height labels must leave readable around them: no label is drawn cut by the
// view's edges, at any pan and alignment, while the choice of labels well inside holds; and no
// label's plate hides a deleted sounding's mark, in a fresh drawing and in the redraws of edits
// that delete soundings and bring them back.
#include "PlanPicture.h"

#include "canvas/model/WorldView.h"
#include "editor/PlanSoundings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

namespace {

// Lines `spacing` metres apart along x, sailed back and forth, a sounding every `step` metres,
// reaching `beyond` metres past the world rectangle (x0, y0)-(x1, y1) on every side; heights of
// every label length, with and without a sign.
SoundingList survey(double x0, double y0, double x1, double y1, double spacing, double step,
                    double beyond) {
  static const double heights[] = {-1.98, 0.18, 0.55, -12.34, 3.07, -0.45, -104.5, 12.0};
  SoundingList points;
  bool east = true;
  int k = 0;
  for (double y = y0 - beyond; y <= y1 + beyond; y += spacing) {
    const int count = static_cast<int>((x1 - x0 + 2 * beyond) / step);
    for (int i = 0; i <= count; ++i) {
      const double x = east ? x0 - beyond + i * step : x1 + beyond - i * step;
      points.push_back({x, y, heights[k++ % 8]});
    }
    east = !east;
  }
  return points;
}

bool isBorder(const QImage &image, int x, int y) {
  return x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
}

// Labels are blue on yellow plates over a black track on white: a pixel of a label or of its
// plate is any other than those two.
bool ofALabel(QRgb c) { return c != qRgb(255, 255, 255) && c != qRgb(0, 0, 0); }

// Pans of 1 to 16 pixels each way carry labels across every edge: no pixel of a label or its
// plate lies on the client's outermost rows and columns (a plate the edge cut would fill them up
// to the edge), labels come within three pixels of each edge at some pan, and a label anchored
// well inside the view in two pans along the lines is shown in both or in neither.
TEST(PlanLabelsEdges, NoLabelIsCutByTheViewsEdgesAtAnyPan) {
  constexpr int w = 300, h = 150;
  // One metre a pixel; lines 7 m apart, a sounding every 4 m.
  const SoundingList points = survey(0, 0, w, h, 7, 4, 60);
  const int pans[] = {0, 1, -2, 3, -5, 7, 11, -16, 16};
  int nearest[4] = {w, w, h, h}; // pixels of a label from the left, right, top and bottom edge
  for (const auto &[alignH, alignV] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}}) {
    PlanSoundings::Style style;
    style.label = 0xFF0000;      // blue
    style.background = 0x00FFFF; // yellow plates
    style.alignH = alignH;
    style.alignV = alignV;
    struct Shown {
      PlanSoundings::View view;
      std::set<std::uint32_t> labels;
    };
    std::vector<Shown> all;
    for (int dx : pans)
      for (int dy : pans) {
        const std::string what = "aligned " + std::to_string(alignH) + "," +
                                 std::to_string(alignV) + ", pan (" + std::to_string(dx) + ", " +
                                 std::to_string(dy) + ")";
        SCOPED_TRACE(what);
        const PlanSoundings::View v{double(dx), double(w + dx), double(h + dy), double(dy), w, h};
        PlanSoundings plan;
        plan.show(&points);
        const QImage image = editortest::painted(plan, v, style);
        ASSERT_GT(plan.labelsShown().size(), 20u);
        int onBorder = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            if (!ofALabel(image.pixel(x, y)))
              continue;
            onBorder += isBorder(image, x, y);
            nearest[0] = std::min(nearest[0], x);
            nearest[1] = std::min(nearest[1], w - 1 - x);
            nearest[2] = std::min(nearest[2], y);
            nearest[3] = std::min(nearest[3], h - 1 - y);
          }
        EXPECT_EQ(onBorder, 0) << "a label cut by an edge";
        all.push_back({v, {plan.labelsShown().begin(), plan.labelsShown().end()}});
      }
    // The choice of labels anchored 60 pixels and more inside both views holds between pans
    // along the lines. (Across them a pan changes which line comes first within the reach of
    // the thinning, and the lines after it may take their turns the other way.)
    const Shown &first = all.front();
    for (const Shown &other : all) {
      if (other.view.bottom != first.view.bottom)
        continue;
      auto inside = [&](const PlanSoundings::View &v, std::uint32_t i) {
        const canvas::ViewMapping m(v.left, v.right, v.top, v.bottom, v.width, v.height);
        const int x = m.toX(points[i].X), y = m.toY(points[i].Y);
        return x >= 60 && x < w - 60 && y >= 30 && y < h - 30;
      };
      for (std::uint32_t i = 0; i < points.size(); ++i)
        if (inside(first.view, i) && inside(other.view, i)) {
          EXPECT_EQ(first.labels.count(i), other.labels.count(i))
              << "sounding " << i << " at pan (" << other.view.left << ", " << other.view.bottom
              << ")";
        }
    }
  }
  // Left out are only the labels the edges cut: at some pan and alignment, labels stand right
  // up to every edge.
  for (int e = 0; e < 4; ++e)
    EXPECT_LE(nearest[e], 3) << "edge " << e;
}

struct Spacing {
  const char *name;
  double lines; // metres between lines
  double step;  // metres between soundings along a line
  double scale; // pixels a metre
  int deleted;  // soundings deleted, scattered over the view
};

// Lines closer than a label's height: wherever labels stand, every deleted sounding keeps a red
// pixel at its place, in a fresh drawing.
TEST(PlanLabelsEdges, EveryDeletedSoundingKeepsItsMark) {
  constexpr int w = 400, h = 200;
  for (const Spacing &t : {Spacing{"lines 2 m apart at 2 px/m", 2, 1, 2, 20},
                           Spacing{"lines 5 m apart at 0.8 px/m", 5, 2.5, 0.8, 98}}) {
    SCOPED_TRACE(t.name);
    const double ww = w / t.scale, wh = h / t.scale;
    SoundingList points = survey(0, 0, ww, wh, t.lines, t.step, 30);
    const PlanSoundings::View v{0, ww, wh, 0, w, h};
    const canvas::ViewMapping m(v.left, v.right, v.top, v.bottom, w, h);
    auto pixelOf = [&](std::size_t i) { return QPoint(m.toX(points[i].X), m.toY(points[i].Y)); };
    std::mt19937 rng(72);
    std::vector<std::size_t> deleted;
    while (deleted.size() < static_cast<std::size_t>(t.deleted)) {
      const std::size_t i = rng() % points.size();
      const QPoint p = pixelOf(i);
      if (p.x() >= 10 && p.x() < w - 10 && p.y() >= 10 && p.y() < h - 10 &&
          std::find(deleted.begin(), deleted.end(), i) == deleted.end())
        deleted.push_back(i);
    }
    for (std::size_t i : deleted)
      points[i].deleted = 1;
    PlanSoundings plan;
    plan.show(&points);
    const QImage image = editortest::painted(plan, v, PlanSoundings::Style());
    ASSERT_GT(plan.labelsShown().size(), 10u);
    int unmarked = 0;
    for (std::size_t i : deleted)
      unmarked += !editortest::markedRed(image, pixelOf(i));
    EXPECT_EQ(unmarked, 0) << "of " << deleted.size() << " deleted soundings";
  }
}

// The same soundings deleted one edit at a time and brought back one at a time: labels whose
// plates would hide a new mark go and come back as the marks do, each picture redrawn around the
// edit alone and reading as a drawing made afresh.
TEST(PlanLabelsEdges, LabelsGiveWayToMarksDeletedAndComeBackWithThem) {
  constexpr int w = 400, h = 200;
  SoundingList points = survey(0, 0, 200, 100, 2, 1, 30);
  const PlanSoundings::View v{0, 200, 100, 0, w, h};
  const canvas::ViewMapping m(v.left, v.right, v.top, v.bottom, w, h);
  const PlanSoundings::Style style;
  PlanSoundings plan;
  plan.show(&points);
  editortest::painted(plan, v, style);
  // Soundings just below shown labels' anchors, under their plates, and some elsewhere.
  std::vector<std::size_t> edits;
  const auto shown = plan.labelsShown();
  for (std::size_t k = 0; k < shown.size() && edits.size() < 12; k += 3) {
    const std::size_t i = shown[k];
    const QPoint a(m.toX(points[i].X), m.toY(points[i].Y));
    for (std::size_t j = 0; j < points.size(); ++j)
      if (QRect(a.x() + 10, a.y() + 6, 10, 4).contains(m.toX(points[j].X), m.toY(points[j].Y))) {
        edits.push_back(j);
        break;
      }
  }
  ASSERT_GE(edits.size(), 6u);
  edits.push_back(shown[1]); // a label's own sounding
  std::vector<std::size_t> order = edits;
  order.insert(order.end(), edits.rbegin(), edits.rend());
  int gone = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    SCOPED_TRACE("edit " + std::to_string(k) + " of sounding " + std::to_string(i));
    const int drawings = plan.drawings();
    const std::size_t before = plan.labelsShown().size();
    points[i].deleted = k < edits.size() ? 1 : 0;
    plan.changed(i, i + 1);
    const QImage after = editortest::painted(plan, v, style);
    EXPECT_EQ(plan.drawings(), drawings) << "redrawn around the edit";
    gone += plan.labelsShown().size() < before;
    PlanSoundings whole;
    whole.show(&points);
    EXPECT_TRUE(after == editortest::painted(whole, v, style));
    EXPECT_EQ(plan.labelsShown(), whole.labelsShown());
    if (HasFailure())
      return;
  }
  EXPECT_GT(gone, 3) << "labels gave way to deleted marks";
  EXPECT_EQ(plan.labelsShown(), shown) << "all came back";
}

} // namespace
