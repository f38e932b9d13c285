// A view moved by whole pixels scrolls what was drawn and draws only what the move uncovered or
// changed: after every pan the control must show exactly the pixels of a canvas built the same
// way whose back buffer is redrawn whole at every paint.
#include "PaintingTestSupport.h"
#include "canvas/paint/PaintSupport.h"

#include <QRegion>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace painttest;

namespace {

constexpr int W = 240;
constexpr int H = 180;
// World units per pixel; a view whose pixels are not square has `tallUnit` vertically.
constexpr double unit = 2.5;
constexpr double tallUnit = 1.5;

struct Layers {
  int base = 0;
  int vessel = 0;
  int dots = 0;
};

// Shapes inside the view and well beyond every edge, so that pans bring them in and take them
// out: long lines across the whole view, wide pens and circles on the edges, a spline, a
// filled polygon, points and texts.
Layers populate(TTarvikCanvas &c) {
  Layers l;
  l.base = c.LayerOpen(QStringLiteral("base"));
  l.vessel = c.LayerOpen(QStringLiteral("vessel"));
  l.dots = c.LayerOpen(QStringLiteral("dots"));
  for (int i = 0; i < 16; ++i) {
    c.DrawLine(-200 + i * 61.3, -150 + i * 7.1, 90 + i * 47.9, 620 - i * 13.7, l.base);
    c.DrawCircle(-40 + i * 47.3, 20 + (i % 4) * 130.9, 11 + i * 1.7, l.base);
  }
  for (int i = 0; i < 30; ++i)
    c.DrawLine(-80 + i * 26.1, 300 + (i % 7) * 9.3, -60 + i * 26.7, 310 + (i % 5) * 11.1, l.base);
  const std::int32_t wide = c.DrawLine(-30, 200, 680, 260, l.base);
  c.SetShapePenWidth(wide, 5);
  c.SetShapePenFg(wide, 0x00A000);
  const std::int32_t edge = c.DrawCircle(2, 230, 20, l.base);
  c.SetShapePenWidth(edge, 3);
  const std::int32_t box = c.DrawRectangle(150, 150, 260, 240, l.base);
  c.SetShapeBrushStyle(box, bsSolid);
  c.SetShapeBrushFg(box, 0xE0E0FF);
  c.DrawTwoPointEllipse(400, 60, 560, 160, l.base);
  c.DrawThreePointArc(-20, 380, 80, 420, 180, 380, l.base);
  const std::int32_t spline =
      c.DrawPolyline({{500, 300}, {580, 320}, {640, 420}, {560, 470}}, l.base, false);
  if (TQShape *s = c.FindShape(spline))
    s->ShapeType = 8;
  c.DrawPolyline({{250, 330}, {330, 370}, {290, 420}}, l.base, true);
  c.ShapeSelect(c.DrawLine(260, 30, 460, 80, l.base), false);
  for (int i = 0; i < 24; ++i)
    c.DrawPoint(230 + (i % 6) * 17.3 + (i / 6) * 0.9, 190 + (i / 6) * 21.7, l.dots);
  c.TextAdd(l.base, QStringLiteral("Harbour"), 300, 250, 0);
  c.TextAdd(l.base, QStringLiteral("Buoy 7"), 120, 380, 0);
  // Wide pens across the right and the bottom edge set how far shapes reach; more as wide wait
  // beyond those edges for the pans to bring them in (their pens reach into the view before
  // their bounds do), and a circle with a pen wider than any drawn arrives late.
  const auto widePen = [&](std::int32_t shape, int width) {
    c.SetShapePenWidth(shape, width);
    c.SetShapePenFg(shape, 0x806000);
  };
  widePen(c.DrawLine(640, 300, 790, 320, l.base), 6);
  widePen(c.DrawLine(420, 30, 470, 130, l.base), 4);
  for (int i = 0; i < 8; ++i) {
    widePen(c.DrawLine(703 + i * 9.7, 130 + i * 47, 706 + i * 9.7, 150 + i * 47, l.base), 6);
    widePen(c.DrawCircle(140 + i * 71, 97 - i * 7.3, 3, l.base), 5);
  }
  widePen(c.DrawCircle(785, 360, 10, l.base), 60);
  widePen(c.DrawCircle(400, 45, 5, l.base), 60);
  return l;
}

void drawVessel(TTarvikCanvas &c, const Layers &l, double x, double y) {
  c.CadClearShapes(l.vessel);
  c.SetLayerPenFg(l.vessel, 0x0000C0);
  c.SetLayerPenWidth(l.vessel, 2);
  c.DrawLine(x, y, x, y + 30, l.vessel);
  c.DrawLine(x, y + 30, x + 12, y - 15, l.vessel);
  c.DrawLine(x, y + 30, x - 12, y - 15, l.vessel);
  c.DrawCircle(x, y, 10, l.vessel);
}

struct Variant {
  bool navigation;
  bool grid;
  int gridMode;
  bool labels;
  double unitY = unit;
};

std::string describe(const Variant &s) {
  return std::string(s.navigation ? "navigation" : "editor") +
         (s.grid ? " grid mode " + std::to_string(s.gridMode) : " no grid") +
         (s.labels ? " labels" : "") + (s.unitY != unit ? " pixels not square" : "");
}

std::unique_ptr<TTarvikCanvas> build(const Variant &s, Layers &l) {
  auto c = makeCanvas(W, H, 100, 100 + H * s.unitY, 100 + W * unit, 100, s.navigation);
  c->GridVisible = s.grid;
  c->GridMode = s.gridMode;
  c->GridColor = 0x808080;
  l = populate(*c);
  if (s.labels) {
    c->SetDepthLabelSettings(true, 5.0, QStringLiteral("Arial"), 9, 0x800000);
    for (int i = 0; i < 90; ++i)
      c->AddDepthLabel(-50 + (i % 15) * 51.3, -40 + (i / 15) * 97.9, 3.0 + i * 0.7);
  }
  return c;
}

struct Pan {
  int px;
  int py; // pixels the view moves right and up
  bool vesselMoves;
};

// Single pixels and strips, both ways along both axes and slanted, past the dot period of the
// grid and not, with the boat moving between some of them.
const Pan pans[] = {
    {1, 0, true},   {0, 1, true},     {-1, 0, false}, {0, -1, true},  {3, 2, true},
    {-7, 5, false}, {6, -6, true},    {12, 0, true},  {0, -12, true}, {-25, -17, true},
    {40, 31, true}, {-2, 9, false},   {5, 5, true},   {-60, 0, true}, {0, 45, true},
    {1, 1, true},   {-90, -70, true}, {17, -3, true}, {-4, 22, true}, {2, -1, false},
};

// Pans both canvases the same world step `steps` times and compares the scrolled picture with a
// full repaint after each: false at the first difference.
bool panAlikeAndCompare(TTarvikCanvas &cached, TTarvikCanvas &full, double dx, double dy, int steps,
                        const std::string &name) {
  for (int step = 0; step < steps; ++step) {
    for (TTarvikCanvas *c : {&cached, &full})
      c->WorldPan(dx, dy);
    expectSame(render(cached), fullRepaint(full), name + ", pan " + std::to_string(step));
    if (::testing::Test::HasFailure())
      return false;
  }
  return true;
}

} // namespace

TEST(PaintingScroll, EveryPanShowsTheSamePixelsAsAFullRepaint) {
  std::vector<Variant> setups;
  for (bool navigation : {true, false})
    for (int grid : {-1, 0, 1})
      for (bool labels : {false, true})
        setups.push_back(Variant{navigation, grid >= 0, std::max(grid, 0), labels});
  for (bool navigation : {true, false})
    setups.push_back(Variant{navigation, true, 0, true, tallUnit});
  // Each partial redraw drawn as usual, and from the topmost shape down as many shapes near
  // the damage are.
  for (const bool topDown : {false, true})
    for (const Variant &s : setups) {
      Layers lc, lf;
      auto cached = build(s, lc);
      auto full = build(s, lf);
      const std::string how = drawShapesFromTheTopDown(*cached, topDown);
      double bx = 300, by = 280;
      drawVessel(*cached, lc, bx, by);
      drawVessel(*full, lf, bx, by);
      expectSame(render(*cached), fullRepaint(*full), describe(s) + ", start");
      int step = 0;
      for (const Pan &p : pans) {
        const std::string what = describe(s) + how + ", pan " + std::to_string(step++) + " (" +
                                 std::to_string(p.px) + ", " + std::to_string(p.py) + ")";
        for (TTarvikCanvas *c : {cached.get(), full.get()}) {
          c->WorldPan(p.px * unit, p.py * s.unitY);
          if (p.vesselMoves)
            drawVessel(*c, c == cached.get() ? lc : lf, bx + p.px * unit, by + p.py * s.unitY);
        }
        if (p.vesselMoves) {
          bx += p.px * unit;
          by += p.py * s.unitY;
        }
        expectSame(render(*cached), fullRepaint(*full), what);
        if (HasFailure())
          return;
      }
    }
}

// The topmost shapes are drawn over the image of what lies below them, by every kind of
// paint: a hatched fill and a wide pen among them that a pan brings in must not be scrolled
// with the picture afterwards (a hatch is held to the client's corner) nor cut at the band.
TEST(PaintingScroll, TopmostShapesArrivingByAPanStayWhole) {
  for (const double unitY : {unit, tallUnit}) {
    const Variant s{true, true, 0, false, unitY};
    Layers lc, lf;
    auto cached = build(s, lc);
    auto full = build(s, lf);
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      const Layers &l = c == cached.get() ? lc : lf;
      const std::int32_t fill = c->DrawRectangle(712, 200, 760, 260, l.vessel);
      c->SetShapeBrushStyle(fill, bsDiagCross);
      c->SetShapeBrushFg(fill, 0x00A0A0);
      const std::int32_t ring = c->DrawCircle(300, 92, 4, l.vessel);
      c->SetShapePenWidth(ring, 24);
    }
    expectSame(render(*cached), fullRepaint(*full), describe(s) + ", start");
    // Put on top inside the view, drawn by a partial redraw.
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      const Layers &l = c == cached.get() ? lc : lf;
      const std::int32_t inside = c->DrawRectangle(420, 300, 470, 340, l.vessel);
      c->SetShapeBrushStyle(inside, bsBDiagonal);
      c->SetShapeBrushFg(inside, 0xA000A0);
    }
    expectSame(render(*cached), fullRepaint(*full), describe(s) + ", a hatch put on top");
    for (int step = 0; step < 20; ++step) {
      const double px = step < 10 ? 3 : -2, py = step % 2 == 0 ? -2 : 1;
      for (TTarvikCanvas *c : {cached.get(), full.get()})
        c->WorldPan(px * unit, py * unitY);
      expectSame(render(*cached), fullRepaint(*full),
                 describe(s) + ", pan " + std::to_string(step));
      if (HasFailure())
        return;
    }
  }
}

// Shapes that come in one pixel at a time at the right or the bottom edge: a pen wider than any
// drawn reaches further into the view than the bands along the edges, and a hatch put on top
// inside the view is held to the client's corner; neither may be scrolled as it stands.
TEST(PaintingScroll, WidePensAndHatchesStayWholeOverSmallPans) {
  struct Case {
    const char *name;
    int px, py;      // the pan, pixels right and up
    bool hatchOnTop; // else a circle with a 40-pixel pen waits beyond the edge
  };
  const Case cases[] = {
      {"a wide pen at the right edge", 1, 0, false},
      {"a wide pen at the bottom edge", 0, -1, false},
      {"a hatch put on top, panned along x", 1, 0, true},
      {"a hatch put on top, panned along y", 0, 1, true},
  };
  for (const Case &k : cases) {
    auto cached = makeCanvas(W, H, 0, H * unit, W * unit, 0, true);
    auto full = makeCanvas(W, H, 0, H * unit, W * unit, 0, true);
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      for (int i = 0; i < 8; ++i)
        c->DrawLine(20 + i * 70, 30, 50 + i * 60, 420, 0);
      if (!k.hatchOnTop) // just beyond the edge the pan moves towards
        c->SetShapePenWidth(
            c->DrawCircle(k.px != 0 ? W * unit + 6 : 300, k.px != 0 ? 200 : -6, 4, 0), 40);
    }
    render(*cached);
    if (k.hatchOnTop)
      for (TTarvikCanvas *c : {cached.get(), full.get()}) {
        const std::int32_t box = c->DrawRectangle(200, 150, 330, 260, 0);
        c->SetShapeBrushStyle(box, bsFDiagonal);
        c->SetShapeBrushFg(box, 0x008080);
      }
    if (!panAlikeAndCompare(*cached, *full, k.px * unit, k.py * unit, 6, k.name))
      return;
  }
}

// A pan costs what enters the view: a one-pixel pan over long lines across the left and the
// top edge scrolls the picture, while a pan whose bands would cover most of the view draws it
// whole once.
TEST(PaintingScroll, APanRedrawsWholeOnlyWhenMostOfTheViewMustBeDrawn) {
  struct Case {
    const char *name;
    int pen;
    bool wholeRedraw;
  };
  const Case cases[] = {
      {"thin lines across every edge", 1, false},
      {"lines drawn anew at every pan with pens so wide that they cover most of the view", 60,
       true},
  };
  for (const Case &k : cases) {
    auto cached = makeCanvas(W, H, 0, H * tallUnit, W * unit, 0, true);
    auto full = makeCanvas(W, H, 0, H * tallUnit, W * unit, 0, true);
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      for (int i = 0; i < 12; ++i) {
        c->DrawLine(-5000 + i * 37.1, -3000, 6000 - i * 91.3, 4000 + i * 13.3, 0);
        c->DrawLine(-4000, 100 + i * 23.9, 5000, 160 + i * 11.7, 0);
        // Half a pixel inside the left edge or above the top edge: every pan carries the end
        // across the first column or row, and the line is drawn anew wherever its pen reaches.
        c->SetShapePenWidth(c->DrawLine(0.5 * unit, (10 + i * 14) * tallUnit, (W + 50) * unit,
                                        (H - i * 15) * tallUnit, 0),
                            k.pen);
        c->SetShapePenWidth(c->DrawLine((10 + i * 19) * unit, (H + 0.5) * tallUnit,
                                        (W - i * 20) * unit, -50 * tallUnit, 0),
                            k.pen);
      }
      c->TextAdd(0, QStringLiteral("Pier"), 300, 120, 0);
      c->SetShapePenWidth(c->DrawCircle(250, 130, 20, 0), k.pen);
    }
    render(*cached);
    const std::uint64_t before = cached->fullRedrawCount();
    for (const auto &[px, py] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
      for (TTarvikCanvas *c : {cached.get(), full.get()})
        c->WorldPan(px * unit, py * tallUnit);
      expectSame(render(*cached), fullRepaint(*full), k.name);
    }
    EXPECT_EQ(cached->fullRedrawCount() - before, k.wholeRedraw ? 4u : 0u) << k.name;
  }
}

// A pan is judged by the damage as it will be drawn. Level lines with 4-pixel pens, each end
// half a pixel inside the left edge, are drawn anew at every pan along x in a band about 32
// rows high. A line at the bottom of the drawing order, on a layer of its own, changes colour at
// every pan, so that no image of what lies below the topmost shapes holds and the partial
// redraw draws every shape in its damage. Two bands far apart are drawn in part. Four cover
// about 70 % of the view and the rectangle around them all of it: joined into that one
// rectangle, they would draw the whole view in part, which costs more than a full redraw.
TEST(PaintingScroll, APanIsJudgedByTheDamageAsItWillBeDrawn) {
  struct Case {
    const char *name;
    std::vector<int> rows;
    bool wholeRedraw;
  };
  const Case cases[] = {{"two bands far apart", {20, 155}, false},
                        {"four bands, joined into most of the view", {20, 65, 110, 155}, true}};
  for (const Case &k : cases) {
    auto cached = makeCanvas(W, H, 0, H * unit, W * unit, 0, true);
    auto full = makeCanvas(W, H, 0, H * unit, W * unit, 0, true);
    int below = 0;
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      below = c->LayerOpen(QStringLiteral("below"));
      const int shapes = c->LayerOpen(QStringLiteral("shapes"));
      c->DrawLine(100.3 * unit, 88.7 * unit, 130.2 * unit, 92.1 * unit, below);
      for (int i = 0; i < 40; ++i)
        c->DrawCircle((20 + i * 5.1) * unit, (H - 40 - i * 3.1) * unit, 6 * unit, shapes);
      for (int row : k.rows)
        c->SetShapePenWidth(
            c->DrawLine(0.5 * unit, (H - row) * unit, (W + 80) * unit, (H - row) * unit, shapes),
            4);
    }
    render(*cached);
    const std::uint64_t before = cached->fullRedrawCount();
    int step = 0;
    for (int sign : {1, -1, 1, -1}) {
      ++step;
      for (TTarvikCanvas *c : {cached.get(), full.get()}) {
        c->WorldPan(sign * unit, 0);
        c->SetLayerPenFg(below, step % 2 == 0 ? 0x0000C0 : 0x00C000);
      }
      expectSame(render(*cached), fullRepaint(*full), k.name);
    }
    EXPECT_EQ(cached->fullRedrawCount() - before, k.wholeRedraw ? 4u : 0u) << k.name;
  }
}

// Lines across the whole view cross the strip of every line drawn anew at a pan. Four steep
// lines, each with an end half a pixel inside the left edge, are drawn anew at every pan along
// x. When 3000 level lines across the view cross them, every shape lies near the damage, and
// each drawn clipped to it costs more than drawing everything once: such a pan redraws whole.
// When the 3000 are short lines on the right, away from the four, the pan is drawn in part.
TEST(PaintingScroll, APanNearlyEveryShapeLiesNearRedrawsWhole) {
  struct Case {
    const char *name;
    bool crossing;
    bool wholeRedraw;
  };
  const Case cases[] = {{"short lines away from the lines drawn anew", false, false},
                        {"level lines across the whole view", true, true}};
  for (const Case &k : cases) {
    auto cached = makeCanvas(W, H, 0, H * unit, W * unit, 0, true);
    auto full = makeCanvas(W, H, 0, H * unit, W * unit, 0, true);
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      for (int i = 0; i < 3000; ++i) {
        // Places spread by golden-ratio walks, the same on both canvases.
        const double f = std::fmod(i * 0.6180339887, 1.0), g = std::fmod(i * 0.7548776662, 1.0);
        const double y0 = (10 + f * (H - 20)) * unit, y1 = (10 + g * (H - 20)) * unit;
        if (k.crossing) {
          c->DrawLine(-(20 + g * 300) * unit, y0, (W + 20 + f * 300) * unit, y1, 0);
        } else {
          const double x = (110 + f * 100) * unit;
          c->DrawLine(x, y0, x + (5 + g * 10) * unit, y0 + (g - 0.5) * 8 * unit, 0);
        }
      }
      for (int i = 0; i < 4; ++i)
        c->DrawLine(0.5 * unit, (H + 40) * unit, (15 + i * 12) * unit, -40 * unit, 0);
    }
    render(*cached);
    const std::uint64_t before = cached->fullRedrawCount();
    for (int sign : {1, -1, 1, -1}) {
      for (TTarvikCanvas *c : {cached.get(), full.get()})
        c->WorldPan(sign * unit, 0);
      expectSame(render(*cached), fullRepaint(*full), k.name);
    }
    EXPECT_EQ(cached->fullRedrawCount() - before, k.wholeRedraw ? 4u : 0u) << k.name;
  }
}

// Two pans in one turn of the event loop, a shape changed between them and a point that comes
// into view: each paint still shows what a full repaint shows.
TEST(PaintingScroll, PansChangesAndArrivingPointsBetweenPaints) {
  const Variant s{true, true, 0, true};
  Layers lc, lf;
  auto cached = build(s, lc);
  auto full = build(s, lf);
  render(*cached);
  for (int round = 0; round < 6; ++round) {
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      const Layers &l = c == cached.get() ? lc : lf;
      c->WorldPan(3 * unit, -2 * unit);
      drawVessel(*c, l, 320 + round * 10, 290 - round * 5);
      c->DrawLine(310 + round * 10, 290, 320 + round * 10, 285 - round * 5, l.base);
      c->WorldPan(-1 * unit, 4 * unit);
      if (round == 3)
        c->DrawPoint(100 + round * 3 * unit - 2, 300, l.dots); // just off the left edge
      if (round == 4)
        c->AddDepthLabel(330, 300, 9.5);
    }
    expectSame(render(*cached), fullRepaint(*full), "round " + std::to_string(round));
  }
}

// The scroll keeps what was drawn: a change nobody announced stays unseen after a pan by whole
// pixels (the shape moves with the view in its old colour), and shows after a pan by part of a
// pixel, which draws everything anew.
TEST(PaintingScroll, AWholePixelPanMovesWhatWasDrawn) {
  auto c = makeCanvas(W, H, 0, H, W, 0, true);
  const std::int32_t bar = c->DrawRectangle(100, 80, 140, 100, 0);
  c->SetShapeBrushStyle(bar, bsSolid);
  c->SetShapeBrushFg(bar, 0x00C000);
  c->SetShapePenWidth(bar, 0);
  render(*c);
  c->FindShape(bar)->BrushFg = 0xC00000; // not announced
  c->WorldPan(10, -5);                   // the drawing moves 10 left and 5 up
  const QImage scrolled = render(*c);
  EXPECT_EQ(pixel(scrolled, 110, 80), 0x00C000u);
  EXPECT_EQ(countColour(scrolled, QRect(90, 75, 40, 20), 0x00C000), 40 * 20);
  c->WorldPan(0.5, 0);
  const QImage redrawn = render(*c);
  EXPECT_EQ(countColour(redrawn, QRect(0, 0, W, H), 0x00C000), 0);
  EXPECT_NE(countColour(redrawn, QRect(0, 0, W, H), 0xC00000), 0);
}

// The count of shapes the view draws, which bounds what a pan may draw, follows the shapes that
// come and go: panned away and back, a drawing of lines and outlines counts what a full redraw
// of the view counts, however many times it went back and forth.
TEST(PaintingScroll, ShapesCountedAsDrawnFollowThePansBackAndForth) {
  auto c = makeCanvas(W, H, 0, H, W, 0, true);
  for (int i = 0; i < 40; ++i) {
    const double x = -60 + i * 9.7, y = 10 + (i % 8) * 20.3;
    if (i % 2 == 0)
      c->DrawLine(x, y, x + 25, y + 12, 0);
    else
      c->DrawRectangle(x, y, x + 14, y + 9, 0);
  }
  render(*c);
  const int counted = c->shapesDrawnCount();
  const std::uint64_t redraws = c->fullRedrawCount();
  for (int round = 0; round < 10; ++round) {
    for (int step = 0; step < 4; ++step) {
      c->WorldPan(15, 0);
      render(*c);
    }
    for (int step = 0; step < 4; ++step) {
      c->WorldPan(-15, 0);
      render(*c);
    }
  }
  EXPECT_EQ(c->fullRedrawCount(), redraws) << "the pans were scrolled";
  EXPECT_EQ(c->shapesDrawnCount(), counted);
  c->Refresh();
  render(*c);
  EXPECT_EQ(c->shapesDrawnCount(), counted) << "a full redraw of the same view";
}

// What a scroll redraws is looked up by groups of pieces lying together: the bands along
// opposite edges stay apart (one look-up around both would take in the whole view), pieces
// that touch or nearly touch go together, a strip along a slanted line stays in pieces near
// it, and past the limit the region is cut by tiles, or is one rectangle when it covers most
// of the rectangle around it.
TEST(PaintingScroll, DamageIsLookedUpByGroupsOfPiecesLyingTogether) {
  std::vector<QRect> slanted;
  for (int i = 0; i < 20; ++i)
    slanted.push_back(QRect(i * 12, i * 12, 12, 12));
  // Grid labels held to the left edge, and the column a pan uncovers by the right one.
  std::vector<QRect> labels;
  for (int i = 0; i < 16; ++i)
    labels.push_back(QRect(0, 20 + i * 40, 58, 16));
  labels.push_back(QRect(1243, 0, 1, 688));
  struct Case {
    const char *name;
    std::vector<QRect> pieces;
    std::size_t most;
    std::vector<QRect> groups;
  };
  const std::vector<Case> cases = {
      {"bands along the top and the bottom",
       {QRect(0, 0, 1280, 13), QRect(0, 787, 1280, 13)},
       64,
       {QRect(0, 0, 1280, 13), QRect(0, 787, 1280, 13)}},
      {"two text boxes a few pixels apart",
       {QRect(600, 0, 40, 13), QRect(610, 20, 40, 12)},
       64,
       {QRect(600, 0, 50, 32)}},
      {"a text box below a band stays apart (the rectangle around both is mostly neither)",
       {QRect(0, 0, 1280, 13), QRect(600, 20, 40, 12)},
       64,
       {QRect(0, 0, 1280, 13), QRect(600, 20, 40, 12)}},
      {"bands along the left and the right",
       {QRect(0, 0, 14, 800), QRect(1266, 0, 14, 800)},
       64,
       {QRect(0, 0, 14, 800), QRect(1266, 0, 14, 800)}},
      {"a strip along a slanted line",
       slanted,
       64,
       {QRect(0, 0, 60, 60), QRect(60, 60, 60, 60), QRect(120, 120, 60, 60),
        QRect(180, 180, 60, 60)}},
      {"labels one above the other along an edge join into one strip",
       labels,
       8,
       {QRect(1243, 0, 1, 688), QRect(0, 20, 58, 616)}},
      {"more groups than allowed, far apart",
       {QRect(0, 0, 5, 5), QRect(500, 500, 5, 5), QRect(1000, 0, 5, 5)},
       2,
       {QRect(0, 0, 5, 5), QRect(1000, 0, 5, 5), QRect(500, 500, 5, 5)}},
      {"more groups than allowed, covering most of the rectangle around them",
       {QRect(0, 0, 200, 100), QRect(0, 250, 200, 100)},
       1,
       {QRect(0, 0, 200, 350)}},
  };
  for (const Case &c : cases) {
    QRegion region;
    for (const QRect &r : c.pieces)
      region += r;
    std::vector<QRect> groups = canvas::nearbyGroups(region, c.most);
    const auto order = [](const QRect &a, const QRect &b) {
      return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    };
    std::sort(groups.begin(), groups.end(), order);
    EXPECT_EQ(groups, c.groups) << c.name;
  }
}

// Grid coordinates a whole number of pixels from the view's corner lie right on a pixel edge;
// the sums that move the view's edges by whole pixels are rounded, so such a point, line end or
// circle centre may be truncated a pixel off the pan anywhere in the view, far from its edges.
// Each must then be drawn where a full redraw puts it, also with no line across the edges to
// redraw it by chance.
TEST(PaintingScroll, ShapesOnPixelEdgesLandWhereAFullRepaintPutsThem) {
  constexpr double east = 527720.0, north = 6673790.0, px = 1.4; // metres a pixel
  struct Case {
    const char *name;
    int dx, dy; // pixels the view moves right and up at each pan
  };
  const Case cases[] = {{"along x", 1, 0}, {"along y", 0, -1}, {"slanted", 2, 1}};
  for (const Case &k : cases) {
    const auto make = [&] {
      return makeCanvas(W, H, east - 224, north + 168, east - 224 + W * px, north + 168 - H * px,
                        true);
    };
    auto cached = make(), full = make();
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      // Whole multiples of a pixel from the corner, in the middle of the view.
      for (int i = 0; i < 6; ++i) {
        const double x = east - 224 + (40 + i * 30) * px, y = north + 168 - (30 + i * 20) * px;
        c->SetShapePenWidth(c->DrawPoint(x, y, 0), 3);
        c->DrawLine(x + 7 * px, y, x + 7 * px, y - 10 * px, 0);
        c->DrawCircle(x - 8 * px, y - 8 * px, 3 * px, 0);
      }
    }
    render(*cached);
    if (!panAlikeAndCompare(*cached, *full, k.dx * px, k.dy * px, 40, k.name))
      return;
  }
}

// A line whose end lies within a few pixels of the first column or row moves by other than the
// pan when that end crosses it (pixels are truncated toward zero): its pixels change along its
// whole length, with a thin pen or a wide one, and what is drawn anew must hold the old pixels
// and the new, in views whose pixels are square and not.
TEST(PaintingScroll, LinesWhoseEndCrossesTheFirstColumnOrRowAreDrawnAnew) {
  struct Case {
    const char *name;
    double unitY;
    int px, py; // pixels the view moves right and up at each pan
  };
  const Case cases[] = {{"along x", unit, 1, 0},
                        {"along y", unit, 0, 1},
                        {"along x, pixels not square", tallUnit, 1, 0},
                        {"along y, pixels not square", tallUnit, 0, 1}};
  for (const Case &k : cases) {
    const double left = 100, top = 100 + H * k.unitY;
    auto cached = makeCanvas(W, H, left, top, left + W * unit, 100, true);
    auto full = makeCanvas(W, H, left, top, left + W * unit, 100, true);
    for (TTarvikCanvas *c : {cached.get(), full.get()})
      for (int i = 0; i < 6; ++i) {
        const int pen = i % 3 == 0 ? 1 : i % 3 == 1 ? 4 : 9;
        const double f = 0.3 + 0.45 * i; // pixels from the first column or row
        c->SetShapePenWidth(c->DrawLine(left + f * unit, top - (20 + 25 * i) * k.unitY,
                                        left + (W + 30) * unit, top - (H - 10 - 20 * i) * k.unitY,
                                        0),
                            pen);
        c->SetShapePenWidth(c->DrawLine(left + (30 + 35 * i) * unit, top - f * k.unitY,
                                        left + (W - 20 - 30 * i) * unit, top - (H + 40) * k.unitY,
                                        0),
                            pen);
      }
    render(*cached);
    for (int sign : {-1, 1, 1, -1})
      if (!panAlikeAndCompare(*cached, *full, sign * k.px * unit, sign * k.py * k.unitY, 4, k.name))
        return;
  }
}

// The texts a pan keeps are held by their addresses only while the drawing loses no shape:
// shapes and texts deleted between pans, the texts drawn again after, show what a full repaint
// shows (and, under the address sanitizer, no freed text is read).
TEST(PaintingScroll, ShapesAndTextsDeletedBetweenPans) {
  auto cached = makeCanvas(W, H, 0, H * tallUnit, W * unit, 0, true);
  auto full = makeCanvas(W, H, 0, H * tallUnit, W * unit, 0, true);
  std::vector<std::int32_t> texts[2], lines[2];
  for (int n = 0; n < 2; ++n) {
    TTarvikCanvas &c = n == 0 ? *cached : *full;
    for (int i = 0; i < 12; ++i) {
      texts[n].push_back(
          c.TextAdd(0, QStringLiteral("T%1").arg(i), 20 + i * 45.3, 30 + i * 19.1, 0));
      lines[n].push_back(c.DrawLine(i * 51.7, -20, 30 + i * 43.1, 300, 0));
    }
  }
  render(*cached);
  for (int round = 0; round < 6; ++round) {
    for (int n = 0; n < 2; ++n) {
      TTarvikCanvas &c = n == 0 ? *cached : *full;
      c.ShapeDelete(round % 2 == 0 ? lines[n][round] : texts[n][round]);
      c.WorldPan(round % 2 == 0 ? unit : 0.0, round % 2 == 0 ? 0.0 : -tallUnit);
    }
    expectSame(render(*cached), fullRepaint(*full), "round " + std::to_string(round));
    if (!panAlikeAndCompare(*cached, *full, unit, tallUnit, 2, "round " + std::to_string(round)))
      return;
  }
}

// A shape with a wide pen that leaves the view by a pan takes with it the pixels its pen still
// laid inside the view, and puts them back when it comes in again: nothing else marks those
// pixels as changed.
TEST(PaintingScroll, WidePensLeavingAndComingBackByAnEdge) {
  struct Case {
    const char *name;
    double unitY;
    int px, py; // pixels the view moves right and up at each pan, away from the shapes
  };
  const Case cases[] = {{"by the left edge", unit, 1, 0},
                        {"by the right edge", unit, -1, 0},
                        {"by the bottom edge", unit, 0, 1},
                        {"by the top edge", unit, 0, -1},
                        {"by the bottom edge, pixels not square", tallUnit, 0, 1},
                        {"by the right edge, pixels not square", tallUnit, -1, 0}};
  for (const Case &k : cases) {
    auto cached = makeCanvas(W, H, 0, H * k.unitY, W * unit, 0, true);
    auto full = makeCanvas(W, H, 0, H * k.unitY, W * unit, 0, true);
    // Shapes whose bounds lie a pixel or two inside the edge the view moves away from.
    const double inset = 1.5;
    const double x = k.px > 0 ? inset * unit : k.px < 0 ? (W - inset) * unit : W * unit / 2;
    const double y = k.py > 0   ? inset * k.unitY
                     : k.py < 0 ? (H - inset) * k.unitY
                                : H * k.unitY / 2;
    // A ring and a bar along the edge, apart, so that neither's pixels hide the other's.
    const double ax = k.px != 0 ? 0.0 : 30 * unit, ay = k.py != 0 ? 0.0 : 30 * k.unitY;
    const double apartX = k.px != 0 ? 0.0 : W * unit / 4,
                 apartY = k.py != 0 ? 0.0 : H * k.unitY / 4;
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      for (int i = 0; i < 20; ++i)
        c->DrawLine(10 + i * 23.1, 5 + (i % 7) * 31, 40 + i * 19.3, 90 + (i % 5) * 37, 0);
      const std::int32_t ring = c->DrawCircle(x - apartX, y - apartY, 0.0, 0);
      c->SetShapePenWidth(ring, 24);
      c->SetShapePenFg(ring, 0x00A000);
      const double bx = x + apartX, by = y + apartY;
      const std::int32_t bar = c->DrawLine(bx - ax, by - ay, bx + ax, by + ay, 0);
      c->SetShapePenWidth(bar, 14);
      c->SetShapePenFg(bar, 0xA00000);
    }
    render(*cached);
    for (int sign : {1, -1})
      if (!panAlikeAndCompare(*cached, *full, sign * k.px * unit, sign * k.py * k.unitY, 4, k.name))
        return;
  }
}

// Wide pens by the edge a pan uncovers, below the topmost shapes. A line whose path runs well
// inside the view lays pixels in the uncovered strip from farther than a one-pixel line's pixels
// ever lie; a line whose bounds lie just beyond the edge comes in with the pan, its pen reaching
// well past the strip, and leaves again on the way back. Paths 6 to 18 pixels in from the edge
// and 1 to 3.5 pixels out, pens of 1 to 41 pixels; the view moves towards them and back.
TEST(PaintingScroll, WidePensNearTheEdgeAPanUncovers) {
  struct Case {
    const char *name;
    double unitY;
    int px, py; // the edge the lines run along: the view moves that way
  };
  const Case cases[] = {{"along the right edge", unit, 1, 0},
                        {"along the left edge", unit, -1, 0},
                        {"along the top edge", unit, 0, 1},
                        {"along the bottom edge", unit, 0, -1},
                        {"along the top edge, pixels not square", tallUnit, 0, 1},
                        {"along the right edge, pixels not square", tallUnit, 1, 0}};
  for (const Case &k : cases) {
    auto cached = makeCanvas(W, H, 0, H * k.unitY, W * unit, 0, true);
    auto full = makeCanvas(W, H, 0, H * k.unitY, W * unit, 0, true);
    // A slightly slanted line `in` pixels from the edge (beyond it when negative), along its
    // own piece of the edge.
    const auto alongEdge = [&](TTarvikCanvas &c, double in, double from, double to, int pen,
                               TColor colour) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (k.px != 0) {
        x0 = k.px > 0 ? (W - in) * unit : in * unit;
        x1 = x0 + k.px * 0.3 * unit;
        y0 = from * H * k.unitY;
        y1 = to * H * k.unitY;
      } else {
        y0 = k.py > 0 ? (H - in) * k.unitY : in * k.unitY;
        y1 = y0 + k.py * 0.3 * k.unitY;
        x0 = from * W * unit;
        x1 = to * W * unit;
      }
      const std::int32_t line = c.DrawLine(x0, y0, x1, y1, 0);
      c.SetShapePenWidth(line, pen);
      c.SetShapePenFg(line, colour);
    };
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      // Thin lines across the view, under the wide ones.
      for (int i = 0; i < 12; ++i)
        c->DrawLine(10 + i * 23.1, 5 + (i % 7) * 31, 40 + i * 19.3, 90 + (i % 5) * 37, 0);
      const int pens[] = {1, 9, 17, 25, 33, 41};
      for (int i = 0; i < 6; ++i) {
        const double from = 0.05 + 0.15 * i;
        alongEdge(*c, 6 + 2.4 * i, from, from + 0.12, pens[i], 0x2000A0 + 0x200000 * i);
        alongEdge(*c, -1 - 0.5 * i, from + 0.04, from + 0.1, pens[5 - i], 0x00A020 + 0x002000 * i);
      }
      // The topmost shapes are drawn over a kept image of those below: more lines on top, so
      // that the wide ones lie below.
      for (int i = 0; i < 40; ++i)
        c->DrawLine(20 + i * 5.3, 40 + (i % 9) * 17, 60 + i * 4.1, 70 + (i % 4) * 29, 0);
    }
    render(*cached);
    const std::uint64_t before = cached->fullRedrawCount();
    for (int sign : {1, -1})
      if (!panAlikeAndCompare(*cached, *full, sign * k.px * unit, sign * k.py * k.unitY, 5, k.name))
        return;
    EXPECT_EQ(cached->fullRedrawCount(), before) << k.name << ": the pans were not drawn in part";
  }
}

// A hatched fill put on top of the drawing is drawn by a partial redraw over the image of what
// lies below the topmost shapes. Its hatch is held to the client's corner, so the pans that
// follow may not scroll it: whatever draws it must note that, the partial redraw included.
TEST(PaintingScroll, AHatchPutOnTopIsNotScrolledByThePansAfterIt) {
  struct Case {
    const char *name;
    double x; // the fill's left edge: inside the view, or beyond its right edge
    int px, py;
  };
  const Case cases[] = {
      {"inside the view, pans along x", 120, 1, 0},
      {"inside the view, pans along y", 120, 0, -1},
      {"inside the view, slanted pans", 120, 2, 1},
      {"beyond the right edge, brought in by the pans", W * unit + 2, 3, 0},
  };
  for (const Case &k : cases) {
    auto cached = makeCanvas(W, H, 0, H * unit, W * unit, 0, true);
    auto full = makeCanvas(W, H, 0, H * unit, W * unit, 0, true);
    int top[2] = {0, 0};
    for (int n = 0; n < 2; ++n) {
      TTarvikCanvas &c = n == 0 ? *cached : *full;
      for (int i = 0; i < 40; ++i)
        c.DrawLine(10 + i * 13.1, 20 + (i % 7) * 50, 30 + i * 12.3, 60 + (i % 5) * 60, 0);
      top[n] = c.LayerOpen(QStringLiteral("marks"));
      c.SetLayerBrushStyle(top[n], bsDiagCross);
      c.SetLayerBrushFg(top[n], 0x00A0A0);
    }
    render(*cached);
    // New shapes take the layer's brush: nothing but the shape itself is announced.
    for (int n = 0; n < 2; ++n)
      (n == 0 ? *cached : *full).DrawRectangle(k.x, 150, k.x + 70, 260, top[n]);
    expectSame(render(*cached), fullRepaint(*full), std::string(k.name) + ", put on top");
    if (!panAlikeAndCompare(*cached, *full, k.px * unit, k.py * unit, 8, k.name))
      return;
  }
}

// Thinning places each point's anchor by the horizontal scale in both directions: in a view
// whose pixels are not square a pan by whole pixels along y moves the anchors by a fraction of
// a pixel, and a point two to three anchor pixels from the last one drawn may be kept or left
// out anew anywhere in the view, not only where points came or went. Every point is decided
// again, and only those whose fate changed are drawn anew.
TEST(PaintingScroll, ThinningDecidedAnewWhenAnchorsMoveByFractions) {
  for (const double unitY : {tallUnit, 4.1}) {
    auto cached = makeCanvas(W, H, 0, H * unitY, W * unit, 0, true);
    auto full = makeCanvas(W, H, 0, H * unitY, W * unit, 0, true);
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      // Tracks of points 2 to 3 anchor pixels apart down the view, slanting a little, and
      // one crossing the bottom edge so that points come and go.
      for (int t = 0; t < 8; ++t)
        for (int i = 0; i < 60; ++i)
          c->DrawPoint((20 + t * 27 + i * 0.11 * t) * unit,
                       (H * unitY) - (5 + i * (2.2 + 0.1 * t)) * unit, 0);
    }
    render(*cached);
    const std::string name = "unitY " + std::to_string(unitY);
    const std::uint64_t before = cached->fullRedrawCount();
    for (int sign : {1, -1})
      if (!panAlikeAndCompare(*cached, *full, 0.0, sign * unitY, 7, name))
        return;
    EXPECT_EQ(cached->fullRedrawCount(), before) << name << ": the pans were not drawn in part";
  }
}

// A point that thinning left out was never drawn, so nothing drawn reached as far as it may:
// when a pan along y in a view whose pixels are not square brings it back, it is drawn whole,
// and the pans are drawn in part. Each pair is a one-pixel point and a large one 2.6 anchor
// pixels below it, which thinning keeps or leaves out as the anchors move by fractions.
TEST(PaintingScroll, APointThinningBringsBackIsDrawnAsLargeAsItIs) {
  auto cached = makeCanvas(W, H, 0, H * tallUnit, W * unit, 0, true);
  auto full = makeCanvas(W, H, 0, H * tallUnit, W * unit, 0, true);
  constexpr TColor large = 0x0000C0;
  for (TTarvikCanvas *c : {cached.get(), full.get()}) {
    for (int j = 0; j < 5; ++j) {
      const double x = (30 + j * 45) * unit;
      const double y = H * tallUnit - (40 + j * 25) * tallUnit - j * 0.07 * unit;
      auto *small = dynamic_cast<TQPoint *>(c->FindShape(c->DrawPoint(x, y, 0)));
      auto *big = dynamic_cast<TQPoint *>(c->FindShape(c->DrawPoint(x, y - 2.6 * unit, 0)));
      ASSERT_TRUE(small && big);
      small->PixelSize = 1;
      big->PixelSize = 12;
      big->PenFg = large;
    }
  }
  render(*cached);
  const std::uint64_t before = cached->fullRedrawCount();
  std::vector<int> shown;
  for (int sign : {1, -1})
    for (int step = 0; step < 8; ++step) {
      for (TTarvikCanvas *c : {cached.get(), full.get()})
        c->WorldPan(0.0, sign * tallUnit);
      const QImage expected = fullRepaint(*full);
      expectSame(render(*cached), expected, "pan " + std::to_string(step));
      if (::testing::Test::HasFailure())
        return;
      shown.push_back(countColour(expected, expected.rect(), large));
    }
  EXPECT_EQ(cached->fullRedrawCount(), before) << "the pans were not drawn in part";
  // The large points were left out in some views and drawn in others.
  EXPECT_NE(*std::min_element(shown.begin(), shown.end()),
            *std::max_element(shown.begin(), shown.end()));
}

// Pans along y in a view whose pixels are not square walk the view's points kept from pan to
// pan: points put on top between pans, the boat's shapes taken off the top and drawn again,
// points and lines taken off below others, and pans along x bringing points in and out.
TEST(PaintingScroll, ThinningFollowsPointsPutOnAndTakenOffBetweenPans) {
  auto cached = makeCanvas(W, H, 0, H * tallUnit, W * unit, 0, true);
  auto full = makeCanvas(W, H, 0, H * tallUnit, W * unit, 0, true);
  Layers l;
  int marks = 0;
  for (TTarvikCanvas *c : {cached.get(), full.get()}) {
    // Shapes below the points, taken off part way: the points then lie lower in the drawing.
    l.base = c->LayerOpen(QStringLiteral("base"));
    for (int i = 0; i < 5; ++i)
      c->DrawLine((20 + i * 40) * unit, 20 * tallUnit, (30 + i * 40) * unit, 60 * tallUnit, l.base);
    l.dots = c->LayerOpen(QStringLiteral("dots"));
    l.vessel = c->LayerOpen(QStringLiteral("vessel"));
    marks = c->LayerOpen(QStringLiteral("marks"));
    // Tracks 2 to 3 anchor pixels a step, reaching past the left and right edges.
    for (int t = 0; t < 6; ++t)
      for (int i = 0; i < 50; ++i)
        c->DrawPoint((-20 + i * (2.3 + 0.1 * t) + t * 3.1) * unit,
                     (H - 15 - t * 27 - i * 0.4) * tallUnit, l.dots);
    // More shapes above the points, far from the view.
    const int chart = c->LayerOpen(QStringLiteral("chart"));
    for (int i = 0; i < 20; ++i)
      c->DrawLine(-900 - i, -900, -890 - i, -880, chart);
  }
  render(*cached);
  // Pixels the view moves right and up.
  const int steps[][2] = {{0, 1}, {0, 1}, {1, 0},  {0, -1}, {0, 1}, {-1, 0}, {0, -1}, {2, 1},
                          {0, 1}, {0, 1}, {-3, 0}, {0, -1}, {0, 1}, {1, -1}, {0, -1}, {0, 1}};
  int step = 0;
  for (const auto &s : steps) {
    for (TTarvikCanvas *c : {cached.get(), full.get()}) {
      drawVessel(*c, l, (100 + step * 3) * unit, (90 + step) * tallUnit);
      // A mark and one 2.6 anchor pixels below it, which thinning keeps or leaves out.
      if (step % 3 == 1)
        for (const double below : {0.0, 2.6 * unit})
          c->DrawPoint((60 + step * 9) * unit, (40 + step * 7) * tallUnit - below, marks);
      if (step % 5 == 4)
        c->CadClearShapes(marks);
      if (step == 6)
        c->CadClearShapes(l.base);
      c->WorldPan(s[0] * unit, s[1] * tallUnit);
    }
    expectSame(render(*cached), fullRepaint(*full), "step " + std::to_string(step));
    if (::testing::Test::HasFailure())
      return;
    ++step;
  }
}
