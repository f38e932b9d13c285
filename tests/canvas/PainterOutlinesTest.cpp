// Where the painter's own outlines may lie: every pixel it strokes for a curve or polygon with a
// one-pixel pen must lie in the rectangles addPainterOutline gives, whatever the size, inside
// the client or cut by its edges (scrolls and the owners of the pixels rely on nothing lying
// beyond them).
#include "canvas/paint/PainterOutlines.h"
#include "PaintingTestSupport.h"
#include "canvas/model/Shapes.h"

#include <QImage>
#include <QRegion>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int W = 160;
constexpr int H = 120;
constexpr TColor background = 0xFFFFFF;

// The pixels the shape puts down outside the outline's rectangles, as "x,y" (none expected).
std::vector<std::string> strayPixels(TQShape &s) {
  QImage img = painttest::plain(W, H, background);
  {
    platform::GdiCanvas c(img);
    s.Draw(c, 0, W, H, 0, W, H, true);
  }
  const canvas::ViewMapping m(0, W, H, 0, W, H);
  std::vector<QRect> rects;
  canvas::addPainterOutline(rects, s, m, QRect(0, 0, W, H));
  QRegion outline;
  for (const QRect &r : rects)
    outline += r;
  std::vector<std::string> stray;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (painttest::pixel(img, x, y) != background && !outline.contains(QPoint(x, y)))
        stray.push_back(std::to_string(x) + "," + std::to_string(y));
  return stray;
}

TEST(PainterOutlines, HoldEveryPixelACurveOrPolygonStrokes) {
  std::mt19937 rng(1212);
  const auto real = [&](double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
  };
  // Centres inside the client and a little beyond each edge, sizes from a pixel to wider than
  // the client.
  for (int round = 0; round < 600; ++round) {
    const double x = real(-30, W + 30), y = real(-30, H + 30);
    const double size = round % 3 == 0   ? real(0.2, 8)
                        : round % 3 == 1 ? real(8, 60)
                                         : real(60, 300);
    std::unique_ptr<TQShape> s;
    switch (round % 4) {
    case 0:
      s = std::make_unique<TQCircle>(x, y, size, 0);
      break;
    case 1:
      s = std::make_unique<TQEllipse>(x - size, y - size * real(0.1, 1.5), x + size * real(0.1, 2),
                                      y + size * real(0.1, 1), 0);
      break;
    case 2: {
      auto r = std::make_unique<TQRectangle>(x, y, x + size * real(0.3, 2), y - size, 0.0, 0);
      r->Rounded = true;
      r->CornerRadius = real(1, 40);
      s = std::move(r);
      break;
    }
    default: {
      auto polygon = std::make_unique<TQPolyline>(6, true, 0);
      for (int k = 0; k < 5; ++k)
        polygon->AddPoint(x + real(-size, size), y + real(-size, size));
      s = std::move(polygon);
      break;
    }
    }
    s->PenFg = 0x000000;
    s->UpdateBounds();
    ASSERT_TRUE(canvas::strokedByPainter(*s)) << "round " << round;
    const std::vector<std::string> stray = strayPixels(*s);
    EXPECT_TRUE(stray.empty()) << "round " << round << ": " << stray.size()
                               << " pixels outside, the first at " << stray.front();
    if (HasFailure())
      return;
  }
}

} // namespace
