// The open-pixel mask of top-down drawing against a plain pixel set: what it opens, closes,
// reports and hands back, and that its coarse cells never pass over an open pixel.
#include "platform/FillOnceMask.h"

#include <QRegion>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using platform::FillOnceMask;

namespace {

// One device of w by h pixels and the rectangles whose union is opened; a rectangle may reach past
// the device, and only the part inside is expected to open.
struct Case {
  const char *name;
  int w, h;
  std::vector<QRect> rects;
};

class FillOnceMaskCases : public testing::TestWithParam<Case> {};

TEST_P(FillOnceMaskCases, AgreesWithEveryPixelAsDrawingGoesOn) {
  const Case &c = GetParam();
  QRegion region;
  for (const QRect &r : c.rects)
    region += r;
  FillOnceMask mask;
  mask.set(region, c.w, c.h);
  // The plain reference, row-major at y*w+x, one char per pixel, 1 while the pixel is open.
  std::vector<char> open(static_cast<std::size_t>(c.w) * c.h, 0);
  const auto at = [&](int x, int y) -> char & {
    return open[static_cast<std::size_t>(y) * c.w + x];
  };
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      at(x, y) = region.contains(QPoint(x, y));

  // Each row's opened span runs from its first opened pixel to its last.
  for (int y = -1; y <= c.h; ++y) {
    // Starting at w and -1 keeps last negative for a row with nothing open, and for rows -1 and h
    // where the inner loop never runs; the mask must then give an empty span, opened past through.
    int first = c.w, last = -1;
    for (int x = 0; x < c.w && y >= 0 && y < c.h; ++x)
      if (at(x, y)) {
        first = std::min(first, x);
        last = x;
      }
    const auto [opened, through] = mask.openedSpan(y);
    if (last < 0) {
      EXPECT_GT(opened, through) << "row " << y;
    } else {
      EXPECT_EQ(opened, first) << "row " << y;
      EXPECT_EQ(through, last) << "row " << y;
    }
  }

  // A fixed seed, so every run closes the same pixels and a failure repeats.
  std::mt19937 random(7);
  // Both corners are inclusive and clamped to the device, so a box wholly off the device holds
  // nothing open.
  const auto openIn = [&](long long x0, long long y0, long long x1, long long y1) {
    for (long long y = std::max(y0, 0LL); y <= std::min<long long>(y1, c.h - 1); ++y)
      for (long long x = std::max(x0, 0LL); x <= std::min<long long>(x1, c.w - 1); ++x)
        if (at(static_cast<int>(x), static_cast<int>(y)))
          return true;
    return false;
  };
  // Closes pixels in bursts, as lines do, and checks everything after each burst.
  for (int round = 0; round < 12; ++round) {
    long long left = 0;
    for (char o : open)
      left += o;
    // Checked at the top of each round, so after the closing bursts, and at once in the empty
    // case, the mask must report nothing open.
    ASSERT_EQ(mask.anyOpen(), left > 0) << "round " << round;
    QRegion expected;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        ASSERT_EQ(mask.isOpen(x, y), at(x, y) != 0) << x << "," << y;
        if (at(x, y))
          expected += QRect(x, y, 1, 1);
      }
    // Rows are handed back as runs of their own: compare what they cover.
    EXPECT_TRUE((mask.openRegion() ^ expected).isEmpty()) << "round " << round;
    EXPECT_FALSE(mask.isOpen(-1, 0));
    EXPECT_FALSE(mask.isOpen(c.w, 0));
    EXPECT_FALSE(mask.isOpen(0, c.h));
    // Boxes of s+1 pixels a side, stepped by 3 from two cells before the device: one that holds an
    // open pixel must never be ruled out, while a yes over closed pixels is allowed.
    for (int level = 0; level < FillOnceMask::levels; ++level) {
      const int s = FillOnceMask::cellSize(level);
      for (int y0 = -2 * s; y0 < c.h + 2; y0 += 3)
        for (int x0 = -2 * s; x0 < c.w + 2; x0 += 3)
          if (openIn(x0, y0, x0 + s, y0 + s)) {
            ASSERT_TRUE(mask.mayHold(level, x0, y0))
                << "level " << level << " at " << x0 << "," << y0 << " round " << round;
          }
    }
    for (int k = 0; k < 200; ++k) {
      // x runs from -10 to w+9 and sizes from 1 to 40 by 1 to 30, so rectangles start off the
      // device and reach past it.
      const int x = static_cast<int>(random() % (c.w + 20)) - 10;
      const int y = static_cast<int>(random() % (c.h + 20)) - 10;
      const QRect r(x, y, static_cast<int>(random() % 40) + 1, static_cast<int>(random() % 30) + 1);
      ASSERT_EQ(mask.anyOpenIn(r), openIn(r.left(), r.top(), r.right(), r.bottom()))
          << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    // A line's worth of pixels, and a block.
    const int x = static_cast<int>(random() % c.w), y = static_cast<int>(random() % c.h);
    // One pixel right each step and one row down every third, wrapping at the edges: from 5,2 on
    // the 37 by 23 device, i = 33 gives 1,13.
    for (int i = 0; i < 60; ++i) {
      const int px = (x + i) % c.w, py = (y + i / 3) % c.h;
      // Only pixels still open are closed, in the mask and the reference alike.
      if (mask.isOpen(px, py)) {
        mask.close(px, py);
        at(px, py) = 0;
      }
    }
    // A 13 by 9 block from the same start, cut at the far edges rather than wrapped.
    for (int by = y; by < std::min(y + 9, c.h); ++by)
      for (int bx = x; bx < std::min(x + 13, c.w); ++bx)
        if (mask.isOpen(bx, by)) {
          mask.close(bx, by);
          at(bx, by) = 0;
        }
  }
}

// The last case puts runs over columns 63 to 64 and 127 to 128, with width 129 leaving one column
// past 128.
INSTANTIATE_TEST_SUITE_P(
    Regions, FillOnceMaskCases,
    testing::Values(
        Case{"WholeSmallDevice", 37, 23, {QRect(0, 0, 37, 23)}},
        Case{"StripsAlongTwoEdges", 150, 90, {QRect(0, 0, 2, 90), QRect(0, 89, 150, 1)}},
        Case{"RunsAlongALine",
             140,
             100,
             {QRect(3, 5, 9, 1), QRect(11, 6, 8, 1), QRect(18, 7, 8, 1), QRect(90, 60, 40, 3)}},
        Case{"ReachingPastTheDevice", 70, 50, {QRect(-20, -10, 40, 30), QRect(60, 40, 50, 50)}},
        Case{"Nothing", 40, 30, {}},
        Case{"RunsAcrossWordsOfBits",
             129,
             20,
             {QRect(60, 0, 10, 3), QRect(0, 5, 129, 1), QRect(63, 8, 2, 2), QRect(64, 12, 64, 1),
              QRect(127, 15, 2, 5)}}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// A second set forgets all of the first: the closed 5,5 and the open 25,25, now outside the 20 by
// 20 device, both read closed.
TEST(FillOnceMask, SetAgainOpensTheNewRegionAlone) {
  FillOnceMask mask;
  mask.set(QRegion(0, 0, 30, 30), 30, 30);
  mask.close(5, 5);
  mask.set(QRegion(10, 10, 4, 4), 20, 20);
  EXPECT_TRUE(mask.isOpen(10, 10));
  EXPECT_FALSE(mask.isOpen(5, 5));
  EXPECT_FALSE(mask.isOpen(25, 25));
  EXPECT_TRUE((mask.openRegion() ^ QRegion(10, 10, 4, 4)).isEmpty());
}

} // namespace

// A line is walked only across the areas the mask hands out: every opened pixel lies in one,
// and a region along two opposite edges gives the two bands rather than the whole client.
TEST(FillOnceMask, OpenedAreasHoldEveryOpenPixelInAFewBands) {
  // Full-width or full-height runs turn their edge into a band; the labels at rows 184 and 185
  // merge into one band from 184 to the bottom. Scattered pieces give one bounding box: x 5 to 251
  // is 247 wide, y 5 to 191 is 187 high.
  constexpr int W = 300, H = 200;
  struct AreaCase {
    const char *name;
    std::vector<QRect> rects;
    std::vector<QRect> areas;
  };
  const std::vector<AreaCase> cases = {
      {"a row uncovered by the top and labels by the bottom",
       {QRect(0, 0, W, 1), QRect(10, 185, 40, 15), QRect(90, 184, 40, 16)},
       {QRect(0, 0, W, 1), QRect(0, 184, W, 16)}},
      {"a column by the left and labels by the right",
       {QRect(0, 0, 1, H), QRect(260, 20, 40, 12), QRect(262, 60, 38, 12)},
       {QRect(0, 0, 1, H), QRect(260, 0, 40, H)}},
      {"pieces scattered everywhere",
       {QRect(5, 5, 2, 2), QRect(50, 40, 2, 2), QRect(100, 80, 2, 2), QRect(150, 120, 2, 2),
        QRect(200, 160, 2, 2), QRect(250, 190, 2, 2)},
       {QRect(5, 5, 247, 187)}},
      {"nothing", {}, {}},
  };
  for (const AreaCase &c : cases) {
    QRegion region;
    for (const QRect &r : c.rects)
      region += r;
    FillOnceMask mask;
    mask.set(region, W, H);
    // Compared exactly and in order, so the count and the order of the areas matter.
    EXPECT_EQ(mask.openedAreas(), c.areas) << c.name;
    // Each pixel of the region must lie in at least one area handed out.
    for (const QRect &r : region)
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          EXPECT_TRUE(std::any_of(mask.openedAreas().begin(), mask.openedAreas().end(),
                                  [&](const QRect &a) { return a.contains(x, y); }))
              << c.name << " " << x << "," << y;
  }
}
