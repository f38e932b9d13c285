// Picking a region's pixels by the owners of the kept image: each pixel read once, the region
// given back in a form a region keeps (bands of rows, rectangles apart).
#include "canvas/scroll/OwnedPixels.h"

#include <QRect>
#include <QRegion>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int W = 8, H = 4;
constexpr std::int32_t U = -2, B = -1; // unknown, background

// The owners, one row a line: 'u' unknown, 'b' background, a digit a shape.
std::vector<std::int32_t> owners(const char *const (&rows)[H]) {
  std::vector<std::int32_t> o;
  for (const char *row : rows)
    for (int x = 0; x < W; ++x)
      o.push_back(row[x] == 'u' ? U : row[x] == 'b' ? B : row[x] - '0');
  return o;
}

std::string picture(const QRegion &r) {
  std::string s;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x)
      s += r.contains(QPoint(x, y)) ? '#' : '.';
    s += '\n';
  }
  return s;
}

} // namespace

TEST(OwnedPixels, PixelsBoxesAndRectanglesPickedByOwner) {
  const std::vector<std::int32_t> o = owners({"bbu11ubb", //
                                              "b1u11ub1", //
                                              "uuu2bbbb", //
                                              "b2b2b2b2"});
  // Two rectangles in one band, a third below: the band is walked a row at a time.
  QRegion region(QRect(0, 0, 3, 3));
  region += QRect(5, 0, 3, 3);
  region += QRect(0, 3, 8, 1);
  struct Case {
    const char *what;
    QRegion picked;
    const char *expected;
  };
  const Case cases[] = {
      {"background pixels", canvas::pixelsOwnedBy(region, o.data(), W, B),
       "##....##\n"
       "#.....#.\n"
       ".....###\n"
       "#.#.#.#.\n"},
      {"unknown pixels", canvas::pixelsOwnedBy(region, o.data(), W, U),
       "..#..#..\n"
       "..#..#..\n"
       "###.....\n"
       "........\n"},
      {"boxes around the unknown pixels of each rectangle",
       canvas::boxesOwnedBy(region, o.data(), W, U),
       "###..#..\n"
       "###..#..\n"
       "###.....\n"
       "........\n"},
      {"rectangles holding a shape's pixel", canvas::rectsHolding(region, o.data(), W, 1),
       "###..###\n"
       "###..###\n"
       "###..###\n"
       "........\n"},
      {"rectangles holding another's", canvas::rectsHolding(region, o.data(), W, 2),
       "........\n"
       "........\n"
       "........\n"
       "########\n"},
  };
  for (const Case &k : cases)
    EXPECT_EQ(picture(k.picked), k.expected) << k.what;
}
