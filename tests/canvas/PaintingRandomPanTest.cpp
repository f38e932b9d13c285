// Random pans over a drawing where every kind of shape crosses every edge of the view: after
// each pan the scrolled picture must equal, pixel for pixel, that of a twin canvas whose back
// buffer is redrawn whole. Shapes sit within 45 pixels either side of each edge, so that pans of
// one to forty pixels carry them across it both ways.
#include "PaintingTestSupport.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace painttest;

namespace {

struct View {
  const char *name;
  int w, h;
  double unitY; // world units a pixel vertically; one horizontally
  bool navigation;
  bool grid;    // the grid's dotted lines under the shapes
  bool hatches; // hatched fills, which no pan may scroll
  bool curves;  // splines, which may swing far past their points: pans draw much anew
};

// A corner off whole pixels, in survey coordinates.
constexpr double left0 = 4521.37, top0 = 7310.61;

struct Placer {
  const View &v;
  std::mt19937 &rng;
  double real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  int whole(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
  // A pixel position `across` pixels from edge e (0 left, 1 right, 2 top, 3 bottom) inward
  // (outward when negative), somewhere along it, in world units.
  std::pair<double, double> nearEdge(int e, double across) {
    const double along = real(-20, (e < 2 ? v.h : v.w) + 20);
    double px = 0, py = 0;
    switch (e) {
    case 0:
      px = across, py = along;
      break;
    case 1:
      px = v.w - across, py = along;
      break;
    case 2:
      px = along, py = across;
      break;
    default:
      px = along, py = v.h - across;
      break;
    }
    return {left0 + px, top0 - py * v.unitY};
  }
};

// Every kind of shape, several times across each edge and some inside; returns how many.
int populate(TTarvikCanvas &c, const View &v, unsigned seed) {
  std::mt19937 rng(seed);
  Placer p{v, rng};
  const int layer = c.LayerOpen(QStringLiteral("chart"));
  const double uy = v.unitY;
  int count = 0;
  const auto colour = [&] { return static_cast<TColor>(p.whole(0, 0xFFFFFF) & 0xC0C0C0); };
  const auto style = [&](std::int32_t id, bool fillable) {
    ++count;
    c.SetShapePenFg(id, colour());
    const int pen = p.whole(0, 9);
    c.SetShapePenWidth(id, pen < 5 ? 1 : pen < 7 ? 0 : pen - 4); // mostly one pixel
    if (fillable && p.whole(0, 2) == 0) {
      c.SetShapeBrushStyle(id, bsSolid);
      c.SetShapeBrushFg(id, colour() | 0x202020);
    }
    if (v.hatches && fillable && p.whole(0, 3) == 0) {
      c.SetShapeBrushStyle(id, p.whole(0, 1) == 0 ? bsCross : bsBDiagonal);
      c.SetShapeBrushFg(id, colour());
    }
    if (p.whole(0, 19) == 0)
      c.ShapeSelect(id, true);
  };
  for (int e = -1; e < 4; ++e)
    for (int copy = 0; copy < 2; ++copy) {
      // Anchored a few pixels either side of the edge (or anywhere for e = -1), reaching a
      // random way and length.
      const auto at = [&] {
        if (e < 0)
          return std::pair{left0 + p.real(0, v.w), top0 - p.real(0, v.h) * uy};
        return p.nearEdge(e, p.real(-45, 45));
      };
      const auto reach = [&](double most) {
        return std::pair{p.real(-most, most), p.real(-most, most) * uy};
      };
      auto [x, y] = at();
      auto [dx, dy] = reach(150);
      style(c.DrawLine(x, y, x + dx, y + dy, layer), false);
      std::tie(x, y) = at();
      std::tie(dx, dy) = reach(60);
      style(c.DrawRectangle(x, y, x + dx, y + dy, layer), true);
      std::tie(x, y) = at();
      std::tie(dx, dy) = reach(50);
      const std::int32_t rounded = c.DrawRectangle(x, y, x + dx, y + dy, layer);
      style(rounded, true);
      auto *r = dynamic_cast<TQRectangle *>(c.FindShape(rounded));
      r->Rounded = true;
      r->CornerRadius = p.real(2, 15);
      std::tie(x, y) = at();
      std::tie(dx, dy) = reach(70);
      style(c.DrawTwoPointEllipse(x, y, x + dx, y + dy, layer), true);
      std::tie(x, y) = at();
      style(c.DrawCircle(x, y, p.real(1, 60), layer), true);
      std::tie(x, y) = at();
      std::tie(dx, dy) = reach(50);
      style(c.DrawThreePointArc(x, y, x + dx, y + dy, x + 2 * dx + p.real(-20, 20), y - dy, layer),
            false);
      for (const int kind : {0, 6, 8, 10}) {
        if (kind >= 8 && !v.curves)
          continue; // open, closed, spline, bent curve
        TPointPairVector points;
        std::tie(x, y) = at();
        for (int i = 0; i < (kind == 10 ? 3 : p.whole(3, 6)); ++i) {
          std::tie(dx, dy) = reach(40);
          points.push_back({x + dx, y + dy});
        }
        const std::int32_t id = c.DrawPolyline(points, layer, kind == 6);
        style(id, kind == 6);
        if (kind >= 8)
          c.FindShape(id)->ShapeType = static_cast<short>(kind);
      }
      std::tie(x, y) = at();
      const std::int32_t point = c.DrawPoint(x, y, layer);
      dynamic_cast<TQPoint *>(c.FindShape(point))->PixelSize = p.whole(0, 9);
      ++count;
      std::tie(x, y) = at();
      const std::int32_t text = c.TextAdd(layer, QStringLiteral("Pier %1").arg(count), x, y, 0);
      dynamic_cast<TQText *>(c.FindShape(text))->Height = p.real(2, 30);
      ++count;
    }
  // Soundings' labels in a large font, anchored across the margin beyond each edge.
  c.SetDepthLabelSettings(true, 1.0, QStringLiteral("Arial"), 40, 0x800000);
  for (int e = 0; e < 4; ++e)
    for (int k = 0; k < 6; ++k) {
      const auto [x, y] = p.nearEdge(e, -p.real(10, 70));
      c.AddDepthLabel(x, y, p.real(1, 40));
    }
  // And some anchored either side of each edge, mostly inside, that pans carry in and out of the
  // client: one the client does not hold whole is left out.
  for (int e = 0; e < 4; ++e)
    for (int k = 0; k < 4; ++k) {
      const auto [x, y] = p.nearEdge(e, p.real(-20, 60));
      c.AddDepthLabel(x, y, p.real(1, 40));
    }
  return count;
}

std::unique_ptr<TTarvikCanvas> build(const View &v, unsigned seed) {
  auto c = makeCanvas(v.w, v.h, left0, top0, left0 + v.w, top0 - v.h * v.unitY, v.navigation);
  c->GridVisible = v.grid;
  c->GridMode = 0;
  c->GridColor = 0x808080;
  populate(*c, v, seed);
  return c;
}

} // namespace

// Each partial redraw drawn as usual, or from the topmost shape down as many shapes near the
// damage are.
class PaintingRandomPanDrawn : public testing::TestWithParam<bool> {};

TEST_P(PaintingRandomPanDrawn, EveryScrolledPictureEqualsAFullRedraw) {
  const bool topDown = GetParam();
  const View views[] = {
      {"wide, square pixels", 200, 150, 1.0, true, false, false, false},
      {"square client", 150, 150, 1.0, true, true, false, false},
      {"pixels not square", 200, 150, 1.37, true, false, false, false},
      {"the editor, with the grid", 200, 150, 1.0, false, true, false, false},
      {"splines", 200, 150, 1.0, true, false, false, true},
      {"hatched fills", 180, 140, 1.0, true, false, true, false},
  };
  for (const View &v : views) {
    const unsigned seed = 60 + static_cast<unsigned>(&v - views);
    auto cached = build(v, seed);
    auto full = build(v, seed);
    drawShapesFromTheTopDown(*cached, topDown);
    std::mt19937 rng(seed);
    render(*cached);
    const std::uint64_t before = cached->fullRedrawCount();
    int px = 0, py = 0; // where the view stands, in pixels from the start
    constexpr int steps = 48;
    for (int step = 0; step < steps; ++step) {
      // Mostly small pans, now and then up to forty pixels, along x, along y or both, turning
      // back towards the start beyond forty pixels from it.
      const auto amount = [&](int at) {
        const int most = step % 4 == 3 ? 40 : 3;
        int k = std::uniform_int_distribution<int>(1, most)(rng);
        if (at > 40 || (at > -40 && rng() % 2 == 0))
          k = -k;
        return k;
      };
      const int axis = step % 3;
      const int kx = axis != 1 ? amount(px) : 0, ky = axis != 0 ? amount(py) : 0;
      px += kx;
      py += ky;
      for (TTarvikCanvas *c : {cached.get(), full.get()})
        c->WorldPan(kx, ky * v.unitY);
      expectSame(render(*cached), fullRepaint(*full),
                 std::string(v.name) + ", pan " + std::to_string(step) + " by (" +
                     std::to_string(kx) + ", " + std::to_string(ky) + ")");
      if (HasFailure())
        return;
    }
    // Most pans were scrolls, not full redraws, but where hatches lie in the view or splines
    // reach far.
    if (!v.hatches && !v.curves) {
      EXPECT_LT(cached->fullRedrawCount() - before, static_cast<std::uint64_t>(steps / 2))
          << v.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AsUsual, PaintingRandomPanDrawn, testing::Values(false));
INSTANTIATE_TEST_SUITE_P(FromTheTopDown, PaintingRandomPanDrawn, testing::Values(true));

// One shape whose outline the painter strokes, alone, cut by one edge of the view by a part of a
// pixel to a few pixels, panned by one to three pixels across that edge and back: its outline
// is laid a little differently wherever the edge cuts it, so the scrolled picture may not keep
// it. A rectangle from (-1.02, 100.5) to (27.9, 60.2) in a 200 x 150 view at a unit a pixel,
// panned by two, was the first seen.
TEST(PaintingRandomPan, OutlinesCutByAnEdgeAreDrawnAsAFullRedrawDrawsThem) {
  constexpr int w = 200, h = 150;
  struct Kind {
    const char *name;
    std::int32_t (*draw)(TTarvikCanvas &c, double x, double y); // around (x, y), 28 x 40
  };
  const Kind kinds[] = {
      {"rectangle", [](TTarvikCanvas &c, double x,
                       double y) { return c.DrawRectangle(x, y + 20.3, x + 28.92, y - 19.8, 0); }},
      {"filled rectangle",
       [](TTarvikCanvas &c, double x, double y) {
         const std::int32_t id = c.DrawRectangle(x, y + 20.3, x + 28.92, y - 19.8, 0);
         c.SetShapeBrushStyle(id, bsSolid);
         c.SetShapeBrushFg(id, 0x40C0F0);
         return id;
       }},
      {"rounded rectangle",
       [](TTarvikCanvas &c, double x, double y) {
         const std::int32_t id = c.DrawRectangle(x, y + 20.3, x + 28.92, y - 19.8, 0);
         dynamic_cast<TQRectangle *>(c.FindShape(id))->Rounded = true;
         return id;
       }},
      {"ellipse",
       [](TTarvikCanvas &c, double x, double y) {
         return c.DrawTwoPointEllipse(x, y + 20.3, x + 28.92, y - 19.8, 0);
       }},
      {"circle",
       [](TTarvikCanvas &c, double x, double y) { return c.DrawCircle(x + 14.1, y, 17.7, 0); }},
      {"polygon",
       [](TTarvikCanvas &c, double x, double y) {
         return c.DrawPolyline({{x, y + 20.3}, {x + 28.92, y + 12.1}, {x + 17.3, y - 19.8}}, 0,
                               true);
       }},
      {"filled polygon",
       [](TTarvikCanvas &c, double x, double y) {
         const std::int32_t id = c.DrawPolyline(
             {{x, y + 20.3}, {x + 28.92, y + 12.1}, {x + 21.5, y - 19.8}, {x + 3.3, y - 7.1}}, 0,
             true);
         c.SetShapeBrushStyle(id, bsSolid);
         c.SetShapeBrushFg(id, 0x40F0C0);
         return id;
       }},
      {"large point",
       [](TTarvikCanvas &c, double x, double y) {
         const std::int32_t id = c.DrawPoint(x + 3.1, y, 0);
         dynamic_cast<TQPoint *>(c.FindShape(id))->PixelSize = 9;
         return id;
       }},
  };
  for (int edge = 0; edge < 4; ++edge)
    for (const Kind &k : kinds) {
      auto cached = makeCanvas(w, h, 0, h, w, 0, true);
      auto full = makeCanvas(w, h, 0, h, w, 0, true);
      // Just across the edge: the shape's near side a pixel or so beyond it.
      const double x = edge == 0 ? -1.02 : edge == 1 ? w - 27.1 : 80.3;
      const double y = edge == 2 ? h - 18.7 : edge == 3 ? 19.1 : 80.5;
      for (TTarvikCanvas *c : {cached.get(), full.get()})
        k.draw(*c, x, y);
      render(*cached);
      const std::uint64_t before = cached->fullRedrawCount();
      const std::string what = std::string(k.name) + " across edge " + std::to_string(edge);
      for (const int step : {2, -2, -1, 3, 1, -3, -2, 2, 1, 1, -1, -3}) {
        const double dx = edge < 2 ? step : 0.0, dy = edge < 2 ? 0.0 : step;
        for (TTarvikCanvas *c : {cached.get(), full.get()})
          c->WorldPan(dx, dy);
        expectSame(render(*cached), fullRepaint(*full), what + ", pan " + std::to_string(step));
        if (HasFailure())
          return;
      }
      EXPECT_EQ(cached->fullRedrawCount(), before) << what << ": the pans were not scrolls";
    }
}

// A depth label is written only once the client holds it whole. A label in a large font whose
// text comes wholly into the view by a pan of three pixels stands far below the strip the pan
// uncovers: the pan must draw it whole there, and the pan back take it away whole. The labels
// are found by the cells of a grid laid over them (399 more labels far below the view lay it).
TEST(PaintingRandomPan, ALargeDepthLabelComingWhollyIntoTheViewIsDrawnWhole) {
  constexpr int w = 200, h = 150;
  constexpr TColor colour = 0x800000;
  auto cached = makeCanvas(w, h, 0, h, w, 0, true);
  auto full = makeCanvas(w, h, 0, h, w, 0, true);
  // The label's pixels (its text cell and two more all round) reach two pixels above the view.
  platform::GdiCanvas measure;
  measure.Font.Name = QStringLiteral("Arial");
  measure.Font.Size = 60;
  const int fontHeight = measure.TextHeight(QString());
  ASSERT_LT(fontHeight + 8, h);
  const double labelY = h - fontHeight / 2 - 0.5;
  for (TTarvikCanvas *c : {cached.get(), full.get()}) {
    c->DrawLine(10.5, 20.5, 180.5, 130.5, 0); // something to scroll
    c->SetDepthLabelSettings(true, 1.0, QStringLiteral("Arial"), 60, colour);
    for (int row = 0; row < 4; ++row)
      for (int i = 0; i < 100; ++i)
        if (row + i > 0)
          c->AddDepthLabel(-25 + i * 2.5, labelY - 300 + row * 2, 5.0);
    c->AddDepthLabel(90.5, labelY, 3.4);
  }
  render(*cached);
  const std::uint64_t before = cached->fullRedrawCount();
  for (const int step : {3, -3, 3}) {
    for (TTarvikCanvas *c : {cached.get(), full.get()})
      c->WorldPan(0, step);
    const QImage expected = fullRepaint(*full);
    if (step > 0)
      EXPECT_GT(countColour(expected, QRect(0, 3, w, h), colour), 100) << "the label came in";
    else
      EXPECT_EQ(countColour(expected, expected.rect(), colour), 0) << "the label went out";
    expectSame(render(*cached), expected, "pan by " + std::to_string(step));
  }
  EXPECT_EQ(cached->fullRedrawCount(), before) << "the pans were not scrolls";
}

// Coordinates a whole number of pixels from the view's corner lie right on a pixel edge, and the
// sums that move the view's edges by whole pixels are rounded: anywhere in the view such a shape
// may be truncated a pixel off the pan, every kind by its own numbers (corners, centres, radii).
// Each kind alone, well inside the view, must land where a full redraw puts it.
TEST(PaintingRandomPan, EveryKindOnPixelEdgesLandsWhereAFullRedrawPutsIt) {
  constexpr int w = 200, h = 150;
  // The view's left edge below 2^19 metres and its right edge above: the two are rounded apart,
  // so its width, and every length in pixels, drifts too.
  constexpr double east = 524300.0, north = 6673790.0;
  struct Kind {
    const char *name;
    // At (x, y), reaching (a, b) right and down; all whole pixels.
    void (*draw)(TTarvikCanvas &c, double x, double y, double a, double b);
  };
  const Kind kinds[] = {
      {"line", [](TTarvikCanvas &c, double x, double y, double a,
                  double b) { c.DrawLine(x, y, x + a, y - b, 0); }},
      {"circle", [](TTarvikCanvas &c, double x, double y, double,
                    double b) { c.DrawCircle(x, y, b / 2, 0); }},
      {"circle off the pixel edges, its radius on them",
       [](TTarvikCanvas &c, double x, double y, double a, double b) {
         c.DrawCircle(x + a * 0.031, y - b * 0.043, b / 2, 0);
       }},
      {"rectangle", [](TTarvikCanvas &c, double x, double y, double a,
                       double b) { c.DrawRectangle(x, y, x + a, y - b, 0); }},
      {"rounded rectangle",
       [](TTarvikCanvas &c, double x, double y, double a, double b) {
         auto *r = dynamic_cast<TQRectangle *>(c.FindShape(c.DrawRectangle(x, y, x + a, y - b, 0)));
         r->Rounded = true;
         r->CornerRadius = b / 2;
       }},
      {"rounded rectangle off the pixel edges, its corners' radius on them",
       [](TTarvikCanvas &c, double x, double y, double a, double b) {
         auto *r = dynamic_cast<TQRectangle *>(c.FindShape(
             c.DrawRectangle(x + a * 0.029, y - b * 0.041, x + a * 1.033, y - b * 1.037, 0)));
         r->Rounded = true;
         r->CornerRadius = b / 2;
       }},
      {"ellipse", [](TTarvikCanvas &c, double x, double y, double a,
                     double b) { c.DrawTwoPointEllipse(x, y, x + a, y - b, 0); }},
      {"arc", [](TTarvikCanvas &c, double x, double y, double a,
                 double b) { c.DrawThreePointArc(x, y, x + a / 2, y - b, x + a, y, 0); }},
      {"polyline",
       [](TTarvikCanvas &c, double x, double y, double a, double b) {
         c.DrawPolyline({{x, y}, {x + a / 2, y - b}, {x + a, y - b / 2}}, 0, false);
       }},
      {"polygon",
       [](TTarvikCanvas &c, double x, double y, double a, double b) {
         c.DrawPolyline({{x, y}, {x + a / 2, y - b}, {x + a, y - b / 2}}, 0, true);
       }},
  };
  struct Pan {
    const char *name;
    int dx, dy; // pixels the view moves right and up at each pan
  };
  const Pan pans[] = {{"along x", 1, 0}, {"along y", 0, -1}, {"slanted", 2, 1}};
  for (const double px : {1.4, 0.3})
    for (const Kind &k : kinds)
      for (const Pan &pan : pans) {
        const double left = east - 160 * px, top = north + 120 * px;
        const auto make = [&] {
          return makeCanvas(w, h, left, top, left + w * px, top - h * px, true);
        };
        auto cached = make(), full = make();
        // Ten of a kind down the view, each of its own size (even, so that halves are whole).
        for (TTarvikCanvas *c : {cached.get(), full.get()})
          for (int i = 0; i < 10; ++i)
            k.draw(*c, left + (20 + i * 15) * px, top - (15 + i * 11) * px, (12 + 2 * (i % 4)) * px,
                   (6 + 2 * (i % 3)) * px);
        render(*cached);
        const std::string what = std::string(k.name) + " " + pan.name + ", " + std::to_string(px);
        for (int step = 0; step < 40; ++step) {
          for (TTarvikCanvas *c : {cached.get(), full.get()})
            c->WorldPan(pan.dx * px, pan.dy * px);
          expectSame(render(*cached), fullRepaint(*full), what + ", pan " + std::to_string(step));
          if (HasFailure())
            return;
        }
      }
}
