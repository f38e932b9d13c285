// A picture moved by shifting its view over a larger buffer shows what moving its pixels shows,
// through many moves that now and then run out of room, and whatever a copy of it did.
#include "canvas/ScrollingImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <string>

using canvas::ScrollingImage;

namespace {

// Writes fresh pixels where a move uncovered the picture, as a partial redraw would, into both
// the picture and the one moved pixel by pixel.
void redrawUncovered(QImage &a, QImage &b, int kx, int ky, std::mt19937 &rng) {
  const int w = a.width(), h = a.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool uncovered = (kx > 0 && x < kx) || (kx < 0 && x >= w + kx) || (ky > 0 && y < ky) ||
                             (ky < 0 && y >= h + ky) || std::abs(kx) >= w || std::abs(ky) >= h;
      if (uncovered) {
        const QRgb v = qRgb(rng() & 255, rng() & 255, rng() & 255);
        a.setPixel(x, y, v);
        b.setPixel(x, y, v);
      }
    }
}

void fill(QImage &a, QImage &b, std::mt19937 &rng) { redrawUncovered(a, b, a.width(), 0, rng); }

} // namespace

TEST(ScrollingImage, MovesShowWhatMovingThePixelsShows) {
  std::mt19937 rng(5);
  ScrollingImage store;
  QImage picture = store.make(QSize(37, 23));
  QImage moved(picture.size(), QImage::Format_RGB32);
  fill(picture, moved, rng);
  // Small moves one way run out of room and come back to the middle; some moves are larger than
  // the room, or than the picture.
  const int steps[][2] = {{1, 0},  {1, 0},   {0, -1}, {-1, -1}, {3, 2},   {-2, 5},  {40, 0},
                          {0, 24}, {-7, -3}, {5, 5},  {-36, 0}, {0, -22}, {12, -9}, {-1, 1}};
  for (int round = 0; round < 30; ++round)
    for (const auto &step : steps) {
      const int kx = step[0] * (round % 3 == 0 ? 1 : -1), ky = step[1];
      store.shift(picture, kx, ky);
      canvas::movePixels(moved, kx, ky);
      redrawUncovered(picture, moved, kx, ky, rng);
      ASSERT_EQ(picture.size(), moved.size());
      for (int y = 0; y < moved.height(); ++y)
        for (int x = 0; x < moved.width(); ++x)
          ASSERT_EQ(picture.pixel(x, y), moved.pixel(x, y))
              << "round " << round << " move " << kx << "," << ky << " at " << x << "," << y;
    }
}

TEST(ScrollingImage, ACopyKeepsItsPixelsAndAPictureWrittenApartMovesItsOwn) {
  std::mt19937 rng(9);
  ScrollingImage store;
  QImage picture = store.make(QSize(20, 10));
  QImage moved(picture.size(), QImage::Format_RGB32);
  fill(picture, moved, rng);
  // A copy taken before a move keeps what it showed, however the picture is drawn on after.
  const QImage before = picture;
  const QImage kept = picture.copy();
  store.shift(picture, 3, 1);
  canvas::movePixels(moved, 3, 1);
  redrawUncovered(picture, moved, 3, 1, rng);
  picture.fill(qRgb(9, 9, 9));
  moved.fill(qRgb(9, 9, 9));
  EXPECT_EQ(before, kept);
  // Written to while a copy shares it, the picture holds pixels of its own: they are moved.
  QImage shared = picture;
  picture.setPixel(0, 0, qRgb(1, 2, 3));
  moved.setPixel(0, 0, qRgb(1, 2, 3));
  store.shift(picture, -2, 2);
  canvas::movePixels(moved, -2, 2);
  redrawUncovered(picture, moved, -2, 2, rng);
  EXPECT_EQ(picture, moved);
  // A buffer made anew leaves the copies of the old one whole.
  const QImage old = picture;
  const QImage oldPixels = picture.copy();
  picture = store.make(QSize(8, 8));
  EXPECT_EQ(old, oldPixels);
  EXPECT_TRUE(store.make(QSize(0, 5)).isNull());
}
