// A picture moved by shifting its view over a larger buffer shows what moving its pixels shows,
// through many moves that now and then run out of room, and whatever a copy of it did.
#include "canvas/paint/ScrollingImage.h"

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

// A picture made by a store beside one of the same pixels moved pixel by pixel, each move
// followed by fresh pixels where it uncovered them.
struct Pictures {
  std::mt19937 rng;
  ScrollingImage store;
  QImage picture, moved;
  Pictures(QSize size, unsigned seed)
      : rng(seed), picture(store.make(size)), moved(size, QImage::Format_RGB32) {
    redrawUncovered(picture, moved, size.width(), 0, rng);
  }
  void move(int kx, int ky) {
    store.shift(picture, kx, ky);
    canvas::movePixels(moved, kx, ky);
    redrawUncovered(picture, moved, kx, ky, rng);
  }
};

} // namespace

TEST(ScrollingImage, MovesShowWhatMovingThePixelsShows) {
  Pictures p(QSize(37, 23), 5);
  // Small moves one way run out of room and come back to the middle; some moves are larger than
  // the room, or than the picture.
  const int steps[][2] = {{1, 0},  {1, 0},   {0, -1}, {-1, -1}, {3, 2},   {-2, 5},  {40, 0},
                          {0, 24}, {-7, -3}, {5, 5},  {-36, 0}, {0, -22}, {12, -9}, {-1, 1}};
  for (int round = 0; round < 30; ++round)
    for (const auto &step : steps) {
      const int kx = step[0] * (round % 3 == 0 ? 1 : -1), ky = step[1];
      p.move(kx, ky);
      ASSERT_EQ(p.picture.size(), p.moved.size());
      for (int y = 0; y < p.moved.height(); ++y)
        for (int x = 0; x < p.moved.width(); ++x)
          ASSERT_EQ(p.picture.pixel(x, y), p.moved.pixel(x, y))
              << "round " << round << " move " << kx << "," << ky << " at " << x << "," << y;
    }
}

TEST(ScrollingImage, ACopyKeepsItsPixelsAndAPictureWrittenApartMovesItsOwn) {
  Pictures p(QSize(20, 10), 9);
  // A copy taken before a move keeps what it showed, however the picture is drawn on after.
  const QImage before = p.picture;
  const QImage kept = p.picture.copy();
  p.move(3, 1);
  p.picture.fill(qRgb(9, 9, 9));
  p.moved.fill(qRgb(9, 9, 9));
  EXPECT_EQ(before, kept);
  // Written to while a copy shares it, the picture holds pixels of its own: they are moved.
  const QImage shared = p.picture;
  p.picture.setPixel(0, 0, qRgb(1, 2, 3));
  p.moved.setPixel(0, 0, qRgb(1, 2, 3));
  p.move(-2, 2);
  EXPECT_EQ(p.picture, p.moved);
  // A buffer made anew leaves the copies of the old one whole.
  const QImage old = p.picture;
  const QImage oldPixels = p.picture.copy();
  p.picture = p.store.make(QSize(8, 8));
  EXPECT_EQ(old, oldPixels);
  EXPECT_TRUE(p.store.make(QSize(0, 5)).isNull());
}

// The picture is a view into a buffer with `margin` pixels of room on each side: however it is
// moved, each of its rows must lie within one row of that buffer, and its last row within the
// buffer. A view one pixel too far right runs into the next row's room, one row too far down
// past the buffer's end; pixels written and read back through the same view agree either way,
// so the view's place is checked, and every pixel is written at each place (which the address
// sanitizer watches).
TEST(ScrollingImage, TheViewStaysWithinItsBufferWhereverItIsMoved) {
  constexpr int w = 23, h = 11, m = ScrollingImage::margin;
  ScrollingImage store;
  QImage picture = store.make(QSize(w, h));
  ASSERT_FALSE(picture.isNull());
  const qsizetype stride = picture.bytesPerLine() / 4;
  ASSERT_EQ(stride, w + 2 * m);
  const uchar *start = picture.constBits() - (m * stride + m) * 4;
  const qsizetype rows = h + 2 * m;
  int moves = 0;
  // One pixel at a time each way, past the room on that side and back, then slanted.
  const int steps[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  for (const auto &step : steps)
    for (int i = 0; i < 2 * m + 3; ++i) {
      store.shift(picture, step[0], step[1]);
      ++moves;
      const qsizetype offset = (picture.constBits() - start) / 4;
      ASSERT_EQ((picture.constBits() - start) % 4, 0);
      ASSERT_GE(offset, 0) << "move " << moves;
      const qsizetype x = offset % stride, y = offset / stride;
      ASSERT_LE(x + w, stride) << "move " << moves << ": a row runs past its own";
      ASSERT_LE(y + h, rows) << "move " << moves << ": the last row runs past the buffer";
      const QRgb v = qRgb(moves & 255, 7, 9);
      picture.fill(v);
      ASSERT_EQ(picture.pixel(w - 1, h - 1), v);
      ASSERT_EQ(picture.pixel(0, 0), v);
    }
}
