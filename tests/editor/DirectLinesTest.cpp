// Lines written straight into an image are the canvas's lines, pixel for pixel: along a row or a
// column, slanted, in either direction, cut at the image's edges and at a clip rectangle.
#include "editor/DirectLines.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(DirectLines, AreTheCanvasLinesPixelForPixel) {
  const int W = 60, H = 40;
  struct Line {
    int x1, y1, x2, y2;
  };
  const Line lines[] = {
      {5, 7, 50, 7},     {50, 9, 5, 9},    {8, 3, 8, 30},    {10, 30, 10, 3},  // rows, columns
      {-20, 12, 90, 12}, {90, 14, 40, 14}, {20, -9, 20, 70}, {22, 70, 22, -9}, // past the edges
      {0, 0, 59, 39},    {59, 0, 0, 39},   {3, 5, 40, 11},   {40, 30, 35, 2},  // slanted
      {-30, -5, 80, 50}, {30, 38, 31, 39}, {12, 20, 12, 21}, {14, 20, 15, 20}, // short ones
      {-5, 39, 70, 39},  {59, -3, 59, 45}, {0, 0, 0, 0},     {61, 5, 61, 30},  // edges, none
  };
  const QRect clips[] = {QRect(), QRect(10, 5, 30, 20)};
  for (const QRect &clip : clips)
    for (const Line &l : lines) {
      SCOPED_TRACE(std::to_string(l.x1) + "," + std::to_string(l.y1) + " to " +
                   std::to_string(l.x2) + "," + std::to_string(l.y2) + " clipped " +
                   std::to_string(!clip.isNull()));
      QImage direct(W, H, QImage::Format_RGB32), drawn(W, H, QImage::Format_RGB32);
      direct.fill(Qt::white);
      drawn.fill(Qt::white);
      {
        platform::GdiCanvas c(direct);
        c.Pen.Color = clBlue;
        DirectLines lines(c, clip.isNull() ? nullptr : &clip);
        lines.line(l.x1, l.y1, l.x2, l.y2);
      }
      {
        platform::GdiCanvas c(drawn);
        c.Pen.Color = clBlue;
        c.MoveTo(l.x1, l.y1);
        c.LineTo(l.x2, l.y2);
      }
      if (!clip.isNull()) // the canvas draws everywhere: keep its pixels inside the clip only
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x)
            if (!clip.contains(x, y))
              drawn.setPixel(x, y, qRgb(255, 255, 255));
      int differ = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          differ += direct.pixel(x, y) != drawn.pixel(x, y);
      EXPECT_EQ(differ, 0);
    }
}

} // namespace
