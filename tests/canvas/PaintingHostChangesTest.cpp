// A host whose own drawing below the shapes changes (the editor's plan of soundings) says so
// with RefreshBelowShapes and tells at the paint where: only there is redrawn, with the shapes
// over it, and the canvas shows exactly what a full repaint shows, then and at the partial
// redraws of shape changes that follow (which take their pixels from the image kept below the
// topmost shapes).
#include "PaintingTestSupport.h"

#include <QRegion>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace painttest;

namespace {

constexpr int W = 240;
constexpr int H = 180;

// The host's drawing: filled boxes in world coordinates, and where they changed since the
// canvas last asked.
struct Boxes {
  struct Box {
    double left, top, right, bottom;
    TColor colour;
  };
  std::vector<Box> boxes;
  QRegion changed;
  bool canTell = true;
  int asked = 0;

  QRect pixels(const TTarvikCanvas &c, const Box &b) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    c.WorldToScreen(b.left, b.top, x0, y0);
    c.WorldToScreen(b.right, b.bottom, x1, y1);
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
  }
  void draw(const TTarvikCanvas &c, platform::GdiCanvas &g) const {
    for (const Box &b : boxes) {
      const QRect r = pixels(c, b);
      g.Brush.Color = b.colour;
      g.Brush.Style = bsSolid;
      g.FillRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
  }
  // Box k becomes `b`: its pixels before and after changed.
  void change(const TTarvikCanvas &c, std::size_t k, const Box &b) {
    changed += pixels(c, boxes[k]);
    boxes[k] = b;
    changed += pixels(c, boxes[k]);
  }
};

// Draws the boxes below the shapes; with `reporting` the canvas is told where they changed.
void hostBoxes(TTarvikCanvas &c, Boxes &boxes, bool reporting) {
  c.OnDrawBelowShapes = [&c, &boxes](platform::GdiCanvas &g, const QRect &) { boxes.draw(c, g); };
  if (reporting)
    c.OnBelowShapesChanges = [&boxes](QRegion &changed) {
      ++boxes.asked;
      changed += boxes.changed;
      boxes.changed = QRegion();
      return boxes.canTell;
    };
}

struct Look {
  std::string name;
  bool grid;
  int gridMode;
  int shapes; // lines crossing the boxes; past 32 some lie below the image kept under the top
};

std::unique_ptr<TTarvikCanvas> build(const Look &s, Boxes &boxes, bool reporting) {
  auto c = makeCanvas(W, H, 0, 180, 240, 0);
  c->GridVisible = s.grid;
  c->GridMode = s.gridMode;
  c->GridAutoScale = false;
  c->GridSpacingX = c->GridSpacingY = 40.0;
  c->GridColor = 0x808080;
  boxes.boxes = {
      {20, 160, 80, 120, 0x40C0FF}, {100, 100, 170, 40, 0xFFC040}, {180, 60, 230, 10, 0x80FF80}};
  hostBoxes(*c, boxes, reporting);
  for (int i = 0; i < s.shapes; ++i)
    c->DrawLine(5 + i * (230.0 / s.shapes), 175, 15 + i * (220.0 / s.shapes), 5, 0);
  c->TextAdd(0, QStringLiteral("Pier"), 130, 70, 0);
  return c;
}

// How a step is shown: nothing drawn anew, a part, or everything.
enum class Redraw { None, Part, Whole };

struct Step {
  std::string name;
  Redraw redraw;
  void (*apply)(TTarvikCanvas &, Boxes &);
};

const std::vector<Step> &steps() {
  static const std::vector<Step> all = {
      {"a box recoloured under the lines and the text", Redraw::Part,
       [](TTarvikCanvas &c, Boxes &b) {
         b.change(c, 1, {100, 100, 170, 40, 0xC000C0});
         c.RefreshBelowShapes();
       }},
      {"a box moved", Redraw::Part,
       [](TTarvikCanvas &c, Boxes &b) {
         b.change(c, 0, {30, 150, 95, 105, 0x40C0FF});
         c.RefreshBelowShapes();
       }},
      {"a line drawn over the boxes changed", Redraw::Part,
       [](TTarvikCanvas &c, Boxes &) { c.DrawLine(20, 130, 200, 60, 0); }},
      {"nothing changed after all", Redraw::None,
       [](TTarvikCanvas &c, Boxes &) { c.RefreshBelowShapes(); }},
      {"two boxes changed", Redraw::Part,
       [](TTarvikCanvas &c, Boxes &b) {
         b.change(c, 1, {110, 95, 160, 50, 0x0000FF});
         b.change(c, 2, {175, 65, 235, 15, 0x008000});
         c.RefreshBelowShapes();
       }},
      {"the host cannot tell", Redraw::Whole,
       [](TTarvikCanvas &c, Boxes &b) {
         b.change(c, 2, {180, 60, 230, 10, 0xFF0000});
         b.canTell = false;
         c.RefreshBelowShapes();
       }},
      {"a box changed with a pan", Redraw::Whole,
       [](TTarvikCanvas &c, Boxes &b) {
         b.canTell = true;
         b.change(c, 0, {20, 160, 80, 120, 0x000080});
         c.RefreshBelowShapes();
         c.WorldPan(5.0, -3.0);
       }},
      {"a box changed again after the pan", Redraw::Part,
       [](TTarvikCanvas &c, Boxes &b) {
         b.change(c, 0, {25, 155, 85, 115, 0x00FFFF});
         c.RefreshBelowShapes();
       }},
      {"a line drawn across the box since", Redraw::Part,
       [](TTarvikCanvas &c, Boxes &) { c.DrawLine(10, 150, 120, 110, 0); }},
  };
  return all;
}

TEST(PaintingHostChanges, OnlyTheHostsChangesAreRedrawnWithTheSamePixels) {
  const std::vector<Look> setups = {
      {"no grid, few shapes", false, 0, 6},  {"grid below the shapes", true, 0, 6},
      {"grid over the shapes", true, 1, 6},  {"shapes below the kept image", false, 0, 60},
      {"grid and many shapes", true, 0, 60},
  };
  for (const Look &s : setups) {
    Boxes shownBoxes, fullBoxes;
    auto shown = build(s, shownBoxes, true);
    auto full = build(s, fullBoxes, false);
    expectSame(render(*shown), fullRepaint(*full), s.name + ", start");
    for (const Step &step : steps()) {
      const std::uint64_t redraws = shown->fullRedrawCount();
      step.apply(*shown, shownBoxes);
      step.apply(*full, fullBoxes);
      expectSame(render(*shown), fullRepaint(*full), s.name + ", " + step.name);
      // The grid drawn over the shapes is never redrawn in part.
      // The grid drawn over the shapes is never redrawn in part.
      const Redraw expected =
          step.redraw == Redraw::Part && s.grid && s.gridMode == 1 ? Redraw::Whole : step.redraw;
      EXPECT_EQ(shown->fullRedrawCount() == redraws, expected != Redraw::Whole)
          << s.name << ", " << step.name;
      if (expected == Redraw::Whole)
        shownBoxes.changed = QRegion(); // drawn whole: nothing is left to tell
      EXPECT_TRUE(shownBoxes.changed.isEmpty()) << s.name << ", " << step.name << ": not asked";
    }
  }
}

// Without the event a host's change redraws everything, as Refresh does.
TEST(PaintingHostChanges, WithoutTheEventEverythingIsRedrawn) {
  Boxes boxes;
  auto c = build(Look{"plain", false, 0, 6}, boxes, false);
  render(*c);
  const std::uint64_t redraws = c->fullRedrawCount();
  boxes.boxes[1].colour = 0x0000FF;
  c->RefreshBelowShapes();
  const QImage shown = render(*c);
  EXPECT_EQ(c->fullRedrawCount(), redraws + 1);
  EXPECT_GT(countColour(shown, boxes.pixels(*c, boxes.boxes[1]), 0x0000FF), 0);
  expectSame(shown, fullRepaint(*c), "after the change");
}

} // namespace
