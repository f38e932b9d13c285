// A deleted sounding keeps a red pixel at or beside its place in the plan whatever the track
// after it in the list does: where dozens of soundings share a pixel of a zoomed-out plan, where
// a later line is sailed back over it or across it, where the soundings around it all lie on its
// pixel; in a fresh drawing and in the redraws around the edits that delete it, which read as a
// fresh drawing does.
#include "PlanPicture.h"

#include "canvas/model/WorldView.h"
#include "editor/PlanSoundings.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Plan {
  const char *name;
  SoundingList points;
  PlanSoundings::View view;
  std::vector<std::size_t> deleted; // soundings to delete, in the view
};

// Lines `spacing` metres apart along x from (0, 10), sailed back and forth, `count` soundings
// each `step` metres apart.
void lines(SoundingList &points, int lineCount, int count, double step, double spacing) {
  for (int l = 0; l < lineCount; ++l)
    for (int k = 0; k < count; ++k) {
      const double along = (l % 2 == 0 ? k : count - 1 - k) * step;
      points.push_back({along, 10 + l * spacing, -10.0 - (k % 13) * 0.37});
    }
}

// 120 000 soundings a tenth of a metre apart on lines 3 m apart, 2.5 m a pixel: some 25 soundings
// of a line share each pixel, and the next line passes over the pixels beside. Every 9973rd
// sounding is deleted.
Plan dense(const char *name, double left, double right) {
  Plan p{name, {}, {left, right, 250, 0, static_cast<int>((right - left) / 2.5), 100}, {}};
  lines(p.points, 60, 2000, 0.1, 3);
  for (std::size_t i = 5000; i < p.points.size(); i += 9973)
    if (p.points[i].X > left + 5 && p.points[i].X < right - 5)
      p.deleted.push_back(i);
  return p;
}

// A line sailed east at y = 50 m, a sounding a metre, 1 m a pixel; then later lines over it.
Plan firstLine(const char *name) {
  Plan p{name, {}, {0, 200, 100, 0, 200, 100}, {}};
  for (int x = 10; x <= 190; ++x)
    p.points.push_back({double(x), 50, -3.5});
  p.deleted = {20, 50, 90, 140}; // at x = 30, 60, 100, 150
  return p;
}

Plan checkLine() {
  Plan p = firstLine("a check line sailed back over the line");
  for (int x = 190; x >= 10; --x)
    p.points.push_back({double(x), 50, -3.6});
  return p;
}

Plan crossingLines() {
  Plan p = firstLine("later lines crossing the line at its deleted soundings");
  for (double x : {29.0, 30.0, 31.0, 59.0, 60.0, 61.0, 99.0, 100.0, 101.0, 149.0, 150.0, 151.0}) {
    p.points.push_back({0, 0, 0}); // no position: the lines are not joined
    const bool north = static_cast<int>(x) % 2 == 0;
    for (int k = 0; k <= 90; k += 3)
      p.points.push_back({x, north ? 5.0 + k : 95.0 - k, -4.0});
  }
  return p;
}

// A sparse line (5 m between soundings, 1 m a pixel) with soundings whose neighbours all lie on
// their pixel: the boat stood still.
Plan stoodStill(const char *name, std::size_t at, bool endsThere) {
  Plan p{name, {}, {0, 200, 100, 0, 200, 100}, {at}};
  for (int x = 10; x <= 190; x += 5)
    p.points.push_back({double(x), 40, -2.0});
  // Soundings at..at+4 on one pixel (the pixel of (100.3, 40.3)).
  const std::size_t last = endsThere ? at : at + 2;
  for (std::size_t k = at - 2; k <= last; ++k)
    p.points[k] = {100.3 + 0.05 * double(k % 3), 40.3 + 0.05 * double(k % 2), -2.5};
  if (endsThere)
    p.points.resize(at + 1);
  return p;
}

Plan betweenUnplaced() {
  Plan p{"a sounding between two without position", {}, {0, 200, 100, 0, 200, 100}, {10}};
  for (int x = 10; x <= 190; x += 5)
    p.points.push_back({double(x), 60, -2.0});
  p.points[9] = p.points[11] = {0, 0, 0};
  return p;
}

std::vector<Plan> plans() {
  std::vector<Plan> all;
  all.push_back(dense("dense lines, all in view", 0, 250));
  all.push_back(dense("dense lines, the left part in view", 0, 100));
  all.push_back(checkLine());
  all.push_back(crossingLines());
  all.push_back(stoodStill("a sounding whose neighbours lie on its pixel", 20, false));
  all.push_back(stoodStill("the last sounding, its neighbour on its pixel", 20, true));
  all.push_back(betweenUnplaced());
  return all;
}

QPoint pixelOf(const Plan &p, std::size_t i) {
  const PlanSoundings::View &v = p.view;
  const canvas::ViewMapping m(v.left, v.right, v.top, v.bottom, v.width, v.height);
  return QPoint(m.toX(p.points[i].X), m.toY(p.points[i].Y));
}

// The deleted soundings of the plan without a red pixel at or beside their own.
int unmarked(const Plan &p, const QImage &image) {
  int count = 0;
  for (std::size_t i = 0; i < p.points.size(); ++i)
    if (p.points[i].deleted && image.rect().contains(pixelOf(p, i)))
      count += !editortest::markedRed(image, pixelOf(p, i));
  return count;
}

TEST(PlanDeletedMarks, EveryDeletedSoundingShowsItsMarkWhateverTheTrackAfterIt) {
  // With labels and without them (as while the plan is dragged), with a one-pixel track written
  // straight into the picture and a wider one the painter draws.
  const struct {
    bool labels;
    int width;
  } styles[] = {{true, 1}, {false, 1}, {true, 3}};
  for (Plan &p : plans())
    for (const auto &[labels, width] : styles) {
      SCOPED_TRACE(std::string(p.name) + (labels ? ", with labels" : ", without labels") +
                   ", track width " + std::to_string(width));
      ASSERT_FALSE(p.deleted.empty());
      for (std::size_t i : p.deleted)
        ASSERT_TRUE(QRect(2, 2, p.view.width - 4, p.view.height - 4).contains(pixelOf(p, i)));
      PlanSoundings::Style style;
      style.labels = labels;
      style.trackWidth = width;
      auto fresh = [&] {
        PlanSoundings plan;
        plan.show(&p.points);
        return editortest::painted(plan, p.view, style);
      };

      // Drawn with every sounding live, then the soundings deleted one edit at a time: each
      // picture redrawn around its edit alone.
      PlanSoundings edited;
      edited.show(&p.points);
      editortest::painted(edited, p.view, style);
      const int drawings = edited.drawings();
      QImage after;
      for (std::size_t i : p.deleted) {
        p.points[i].deleted = 1;
        edited.changed(i, i + 1);
        after = editortest::painted(edited, p.view, style);
      }
      EXPECT_EQ(edited.drawings(), drawings) << "redrawn around the edits";
      EXPECT_EQ(unmarked(p, after), 0) << "of " << p.deleted.size() << ", redrawn";
      const QImage whole = fresh();
      EXPECT_EQ(unmarked(p, whole), 0) << "of " << p.deleted.size() << ", drawn afresh";
      EXPECT_TRUE(after == whole) << "the redraws read as a fresh drawing";

      // Half of them brought back: the others keep their marks, and the picture reads as a
      // fresh drawing.
      for (std::size_t k = 0; k < p.deleted.size(); k += 2) {
        p.points[p.deleted[k]].deleted = 0;
        edited.changed(p.deleted[k], p.deleted[k] + 1);
      }
      after = editortest::painted(edited, p.view, style);
      EXPECT_EQ(edited.drawings(), drawings);
      EXPECT_EQ(unmarked(p, after), 0);
      EXPECT_TRUE(after == fresh());
      for (std::size_t i : p.deleted)
        p.points[i].deleted = 0;
    }
}

} // namespace
