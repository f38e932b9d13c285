// A pan that leaves an end of a thin line at the first column or row changes its picture along
// its length. Over lines of one colour and of others crossing it every way, above and below,
// texts blended on top, and the image below the topmost shapes kept for the redraws that follow,
// every picture must equal a full redraw.
#include "PaintingTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace painttest;

namespace {

constexpr int W = 200, H = 150;
constexpr double left0 = 5000.0, top0 = 3000.0;
constexpr TColor track = 0x00A06040, other = 0x000070D0;

// Lines with an end within a pixel of the first column or of the first row, crossed by lines of
// their colour and of another, above and below them; texts over some crossings; points of each
// size, rectangles empty and filled, circles small and large and triangles among them, above some
// lines and below others. The topmost shapes (those the image below them leaves out) are long lines
// of the tracks' colour.
std::vector<std::int32_t> populate(TTarvikCanvas &c, unsigned seed) {
  std::mt19937 rng(seed);
  const auto real = [&](double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
  };
  const int layer = c.LayerOpen(QStringLiteral("lines"));
  const auto line = [&](double x0, double y0, double x1, double y1, TColor colour) {
    const std::int32_t id = c.DrawLine(left0 + x0, top0 - y0, left0 + x1, top0 - y1, layer);
    c.SetShapePenFg(id, colour);
    return id;
  };
  for (int i = 0; i < 60; ++i) {
    const TColor colour = i % 4 == 3 ? other : track;
    const double pinned = real(-0.95, 0.95);
    if (i % 2 == 0)
      line(pinned, real(-20, H + 20), real(W + 10, W + 300), real(-200, H + 200), colour);
    else
      line(real(-20, W + 20), pinned, real(-200, W + 200), real(H + 10, H + 300), colour);
    line(real(-50, W + 50), real(-50, H + 50), real(-50, W + 50), real(-50, H + 50),
         i % 3 == 0 ? other : track);
    const double x = real(0, W), y = real(0, H);
    const std::int32_t point = c.DrawPoint(left0 + x, top0 - y, layer);
    dynamic_cast<TQPoint *>(c.FindShape(point))->PixelSize = 1 + i % 5;
    if (i % 3 == 0) {
      const std::int32_t r = c.DrawRectangle(left0 + x + 2, top0 - y - 3, left0 + x + real(6, 30),
                                             top0 - y - real(6, 30), layer);
      if (i / 3 % 2 == 1) {
        c.SetShapeBrushStyle(r, bsSolid);
        c.SetShapeBrushFg(r, 0x40C0F0);
      }
    }
    if (i % 5 == 0)
      c.DrawCircle(left0 + real(0, W), top0 - real(0, H), i % 2 == 0 ? real(4, 15) : real(35, 70),
                   layer);
    if (i % 7 == 0)
      c.DrawPolyline({{left0 + x, top0 - y},
                      {left0 + x + real(40, 90), top0 - y - real(-20, 20)},
                      {left0 + x + real(0, 60), top0 - y - real(40, 90)}},
                     layer, true);
    if (i % 10 == 0)
      c.TextAdd(layer, QStringLiteral("12.3"), left0 + real(10, W - 30), top0 - real(10, H - 10),
                0);
  }
  std::vector<std::int32_t> topmost;
  for (int i = 0; i < 20; ++i)
    topmost.push_back(
        line(real(-100, -10), real(-50, H + 50), real(W + 10, W + 100), real(-50, H + 50), track));
  return topmost;
}

} // namespace

class PaintingPinnedLines : public testing::TestWithParam<bool> {};

TEST_P(PaintingPinnedLines, PinnedLinesAmongOthersShowWhatAFullRedrawShows) {
  for (unsigned seed : {1u, 2u, 3u}) {
    auto cached = makeCanvas(W, H, left0, top0, left0 + W, top0 - H, true);
    auto full = makeCanvas(W, H, left0, top0, left0 + W, top0 - H, true);
    const std::string how = drawShapesFromTheTopDown(*cached, GetParam());
    const std::vector<std::int32_t> topmost = populate(*cached, seed);
    populate(*full, seed);
    render(*cached);
    const std::uint64_t redraws = cached->fullRedrawCount();
    int step = 0;
    const auto compare = [&](const std::string &what) {
      expectSame(render(*cached), fullRepaint(*full),
                 "seed " + std::to_string(seed) + how + ", " + what + " " + std::to_string(step++));
      return !testing::Test::HasFailure();
    };
    for (const auto &[dx, dy] : {std::pair{1.0, 0.0},
                                 {-1.0, 0.0},
                                 {-1.0, 0.0},
                                 {1.0, 0.0},
                                 {0.0, 1.0},
                                 {0.0, -1.0},
                                 {0.0, -1.0},
                                 {0.0, 1.0}}) {
      for (TTarvikCanvas *c : {cached.get(), full.get()})
        c->WorldPan(dx, dy);
      if (!compare("pan"))
        return;
    }
    EXPECT_EQ(cached->fullRedrawCount(), redraws) << "the pans were scrolled";
    // The topmost shapes taken off show what the kept image below them holds.
    for (std::size_t k = 0; k < topmost.size(); k += 2)
      for (TTarvikCanvas *c : {cached.get(), full.get()})
        c->ShapeDelete(topmost[k]);
    if (!compare("topmost taken off"))
      return;
    for (TTarvikCanvas *c : {cached.get(), full.get()})
      c->WorldPan(0.0, 1.0);
    if (!compare("pan after"))
      return;
  }
}

// A line whose end crosses the first column as the view pans, under a shape filled solid, with
// more shapes on top of that than the image below the topmost shapes leaves out: the line's
// changes under the fill are settled from the owners of that image's pixels, which must tell
// that the fill, not the line, shows there (all of the fill, not only its outline).
TEST_P(PaintingPinnedLines, ALinePinnedUnderAFilledShapeStaysUnderIt) {
  struct Case {
    const char *filled;
    std::function<std::int32_t(TTarvikCanvas &, int layer)> draw;
  };
  const double x = left0 + 20, y = top0 - 75;
  const Case cases[] = {
      {"circle", [&](TTarvikCanvas &c, int l) { return c.DrawCircle(x, y, 14, l); }},
      {"ellipse", [&](TTarvikCanvas &c,
                      int l) { return c.DrawTwoPointEllipse(x - 16, y - 9, x + 18, y + 11, l); }},
      {"triangle",
       [&](TTarvikCanvas &c, int l) {
         return c.DrawPolyline({{x - 15, y - 12}, {x + 20, y - 2}, {x - 5, y + 14}}, l, true);
       }},
      {"large point",
       [&](TTarvikCanvas &c, int l) {
         const std::int32_t id = c.DrawPoint(x, y, l);
         dynamic_cast<TQPoint *>(c.FindShape(id))->PixelSize = 12;
         return id;
       }},
  };
  // One line at a time, of several slopes, from the first column through the fill.
  const std::pair<double, double> lines[] = {{-0.4, -30.0}, {0.6, -30.0}, {-0.7, 20.0},
                                             {0.2, -60.0},  {0.6, 45.0},  {-0.3, 5.0}};
  for (const Case &k : cases) {
    for (const auto &[pinned, rise] : lines) {
      auto cached = makeCanvas(W, H, left0, top0, left0 + W, top0 - H, true);
      auto full = makeCanvas(W, H, left0, top0, left0 + W, top0 - H, true);
      const std::string how = drawShapesFromTheTopDown(*cached, GetParam()) + ", line at " +
                              std::to_string(pinned) + " rising " + std::to_string(rise);
      for (TTarvikCanvas *c : {cached.get(), full.get()}) {
        const int layer = c->LayerOpen(QStringLiteral("lines"));
        const std::int32_t line =
            c->DrawLine(left0 + pinned, y + pinned, left0 + W + 40, y + rise, layer);
        c->SetShapePenFg(line, track);
        const std::int32_t fill = k.draw(*c, layer);
        c->SetShapeBrushStyle(fill, bsSolid);
        c->SetShapeBrushFg(fill, 0x40C0F0);
        c->SetShapePenFg(fill, other);
        // Above the fill, away from the line: the fill lies in the image below them.
        for (int i = 0; i < 40; ++i)
          c->DrawLine(left0 + 60 + 3 * i, top0 - 5, left0 + 62 + 3 * i, top0 - 20, layer);
      }
      render(*cached);
      const std::uint64_t redraws = cached->fullRedrawCount();
      int step = 0;
      for (const double dx : {1.0, -1.0, -1.0, 1.0, 1.0, 1.0, -1.0, -1.0}) {
        for (TTarvikCanvas *c : {cached.get(), full.get()})
          c->WorldPan(dx, 0.0);
        expectSame(render(*cached), fullRepaint(*full),
                   std::string(k.filled) + how + ", pan " + std::to_string(step++));
        if (testing::Test::HasFailure())
          return;
      }
      EXPECT_EQ(cached->fullRedrawCount(), redraws) << k.filled << how << ": the pans scrolled";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AsUsual, PaintingPinnedLines, testing::Values(false));
INSTANTIATE_TEST_SUITE_P(FromTheTopDown, PaintingPinnedLines, testing::Values(true));
