// The pixels a pan changes along a thin line, against the line drawn by the platform's writer
// before the pan (moved with the picture) and after it.
#include "canvas/scroll/LinePixelChanges.h"
#include "platform/GdiCanvas.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

using canvas::LinePixelChanges;

namespace {

constexpr int W = 90, H = 60;

// The picture of a one-pixel polyline through the points, as the canvas draws it.
QImage drawn(const std::vector<QPoint> &points) {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (points.size() >= 2) {
    platform::GdiCanvas g;
    g.begin(image);
    g.Pen.Color = clBlack;
    g.Pen.Width = 1;
    g.Polyline(points);
    g.end();
  }
  return image;
}

std::vector<QPoint> moved(std::vector<QPoint> points, int kx, int ky) {
  for (QPoint &p : points)
    p += QPoint(kx, ky);
  return points;
}

struct Case {
  const char *name;
  std::vector<QPoint> was, now; // in the pixels of the view before and after the pan
  int kx, ky;
  bool alike = false; // whether the two pictures agree
};

class LinePixelChangesCases : public testing::TestWithParam<Case> {};

TEST_P(LinePixelChangesCases, AreThePixelsWhereThePicturesDiffer) {
  const Case &c = GetParam();
  const QImage before = drawn(moved(c.was, c.kx, c.ky));
  const QImage after = drawn(c.now);
  QRegion expected;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (before.pixel(x, y) != after.pixel(x, y))
        expected += QRect(x, y, 1, 1);
  ASSERT_EQ(expected.isEmpty(), c.alike);
  LinePixelChanges changes;
  changes.add(c.was, c.now, c.kx, c.ky, QRect(0, 0, W, H));
  EXPECT_EQ(changes.empty(), expected.isEmpty());
  const QRegion found = changes.region();
  EXPECT_TRUE((found ^ expected).isEmpty())
      << "missing " << (expected - found).rectCount() << " pieces, "
      << "extra " << (found - expected).rectCount();
}

INSTANTIATE_TEST_SUITE_P(
    Pans, LinePixelChangesCases,
    testing::Values(
        // Ends that followed the pan: the pictures agree.
        Case{"FollowedAlongX", {{-300, 10}, {400, 45}}, {{-301, 10}, {399, 45}}, -1, 0, true},
        // An end pinned at 0 by truncation (it was at -0.6, is at 0.4): the line turns.
        Case{"PinnedEndAlongX", {{0, 12}, {2000, 50}}, {{0, 12}, {2001, 50}}, 1, 0},
        Case{"PinnedEndAlongY", {{5, 0}, {80, 3000}}, {{5, 0}, {80, 3001}}, 0, 1},
        Case{"PinnedEndBothWays", {{0, 30}, {5000, -5}}, {{0, 31}, {4999, -4}}, -1, 1},
        Case{"SteepWithAPinnedTop", {{0, 0}, {60, 90}}, {{0, 0}, {60, 89}}, 0, -1},
        Case{"PolylineWithAPinnedCorner",
             {{-200, 5}, {0, 30}, {60, 59}, {80, 2}},
             {{-199, 5}, {0, 30}, {61, 59}, {81, 2}},
             1,
             0},
        // A line coming into the view has no picture before; one leaving none after.
        Case{"Coming", {}, {{3, 3}, {70, 50}}, 2, 0}, Case{"Going", {{3, 3}, {70, 50}}, {}, -3, 2},
        Case{"OutsideBoth", {{-50, -50}, {-10, -20}}, {{-49, -50}, {-9, -20}}, 1, 0, true}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(LinePixelChanges, GatherSeveralLinesIntoOneRegion) {
  LinePixelChanges changes;
  const QRect client(0, 0, W, H);
  const std::vector<QPoint> a0{{0, 10}, {3000, 40}}, a1{{0, 10}, {3001, 40}};
  const std::vector<QPoint> b0{{10, 0}, {50, 5000}}, b1{{10, 0}, {50, 5001}};
  changes.add(a0, a1, 1, 0, client);
  LinePixelChanges first;
  first.add(a0, a1, 1, 0, client);
  changes.add(b0, b1, 0, 1, client);
  LinePixelChanges second;
  second.add(b0, b1, 0, 1, client);
  EXPECT_TRUE((changes.region() ^ (first.region() + second.region())).isEmpty());
  EXPECT_FALSE(changes.region().isEmpty());
}

} // namespace
