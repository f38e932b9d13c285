// The owners a canvas keeps beside an image's pixels: a thin line's pixels take its owner, with
// or without a fill-once mask; what the painter draws leaves the owners for the caller to fill.
#include "platform/FillOnceMask.h"
#include "platform/GdiCanvas.h"

#include <QImage>
#include <QRegion>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int W = 16, H = 6;

struct Surface {
  QImage image{W, H, QImage::Format_RGB32};
  std::vector<std::int32_t> owners = std::vector<std::int32_t>(W * H, GdiCanvas::ownerUnknown);
  GdiCanvas canvas;
  Surface() {
    image.fill(Qt::white);
    canvas.begin(image);
    canvas.SetOwners(owners.data(), W);
    canvas.Pen.Color = clBlack;
    canvas.Pen.Width = 1;
  }
  // One character an owner: '.' unknown, '-' background, else the owner's digit.
  std::string row(int y) const {
    std::string s;
    for (int x = 0; x < W; ++x) {
      const std::int32_t o = owners[static_cast<std::size_t>(y * W + x)];
      s += o == GdiCanvas::ownerUnknown      ? '.'
           : o == GdiCanvas::ownerBackground ? '-'
                                             : char('0' + o);
    }
    return s;
  }
  void line(int owner, int x0, int y0, int x1, int y1) {
    canvas.SetOwner(owner);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
  }
};

} // namespace

TEST(GdiCanvasOwners, ThinLinesTakeTheirOwnerAndThePainterLeavesOwnersAlone) {
  Surface s;
  s.canvas.FillOwners(QRect(0, 0, W, H), GdiCanvas::ownerBackground);
  s.line(3, 0, 1, 10, 1);
  s.line(5, 4, 0, 4, 5);
  EXPECT_EQ(s.row(1), "3333533333------");
  EXPECT_EQ(s.row(3), "----5-----------");
  // A wide pen goes through the painter: its pixels keep the owners they had.
  s.canvas.Pen.Width = 3;
  s.line(7, 0, 3, 15, 3);
  EXPECT_EQ(s.row(3), "----5-----------");
  // A dotted pen over a clear brush owns its dots, not its gaps.
  s.canvas.Pen.Width = 1;
  s.canvas.Pen.Style = psDot;
  s.canvas.Brush.Style = bsClear;
  s.line(8, 0, 5, 16, 5);
  const std::string dots = s.row(5);
  EXPECT_NE(dots.find('8'), std::string::npos);
  EXPECT_NE(dots.find('-'), std::string::npos);
  for (int x = 0; x < W; ++x)
    EXPECT_EQ(dots[x] == '8', s.image.pixel(x, 5) != qRgb(255, 255, 255)) << x;
}

TEST(GdiCanvasOwners, DrawnFromTheTopDownOnlyTheOpenPixelsTakeTheOwner) {
  Surface s;
  FillOnceMask mask;
  mask.set(QRegion(4, 0, 6, H), W, H);
  s.canvas.SetFillOnce(&mask);
  s.line(6, 0, 2, 15, 2); // topmost: takes the open pixels of its row
  s.line(2, 0, 2, 15, 2); // below: finds them closed
  s.line(1, 7, 0, 7, 6);
  // What a shape drew aside moves onto the open pixels with its owner.
  QImage aside(W, H, QImage::Format_ARGB32_Premultiplied);
  aside.fill(0);
  for (int x = 0; x < W; ++x)
    aside.setPixel(x, 4, qRgb(0, 0, 255));
  s.canvas.SetOwner(9);
  ASSERT_TRUE(s.canvas.MergeOnce(aside, QRect(0, 0, W, H)));
  s.canvas.SetFillOnce(nullptr);
  EXPECT_EQ(s.row(2), "....666666......");
  EXPECT_EQ(s.row(0), ".......1........");
  EXPECT_EQ(s.row(4), "....999199......");
}

// Marks and solid fills put down pixels the owners can tell exactly: each pixel drawn takes the
// owner, and none beside it. A hatch or a clip leaves the owners as they were.
namespace {

void solidRed(GdiCanvas &c) {
  c.Brush.Style = bsSolid;
  c.Brush.Color = clRed;
}

} // namespace

TEST(GdiCanvasOwners, MarksAndSolidFillsTakeTheirOwnerWhereTheyDraw) {
  struct Case {
    const char *name;
    void (*draw)(GdiCanvas &c);
    bool owned; // every pixel drawn takes the owner (else the owners stay as they were)
  };
  const Case cases[] = {
      {"a pixel", [](GdiCanvas &c) { c.SetPixels(3, 2, clRed); }, true},
      {"a pixel off the device", [](GdiCanvas &c) { c.SetPixels(W, 2, clRed); }, true},
      {"a solid square",
       [](GdiCanvas &c) {
         solidRed(c);
         c.FillRect(2, 1, 7, 4);
       },
       true},
      {"a solid square across the edge",
       [](GdiCanvas &c) {
         solidRed(c);
         c.FillRect(-3, -2, 2, 3);
       },
       true},
      {"a rectangle filled solid",
       [](GdiCanvas &c) {
         c.Pen.Color = clBlue;
         solidRed(c);
         c.Rectangle(1, 0, 9, 5);
       },
       true},
      {"an empty rectangle",
       [](GdiCanvas &c) {
         c.Pen.Color = clBlue;
         c.Brush.Style = bsClear;
         c.Rectangle(2, 1, 12, 6);
       },
       true},
      {"a hatched square",
       [](GdiCanvas &c) {
         c.Brush.Style = bsDiagCross;
         c.Brush.Color = clRed;
         c.FillRect(2, 0, 10, 6);
       },
       false},
      {"a clipped square",
       [](GdiCanvas &c) {
         c.SetClipRegion(QRegion(0, 0, 4, H));
         solidRed(c);
         c.FillRect(2, 1, 7, 4);
       },
       false},
      {"a clipped pixel",
       [](GdiCanvas &c) {
         c.SetClipRegion(QRegion(0, 0, 2, H));
         c.SetPixels(1, 1, clRed);
       },
       false},
  };
  for (const Case &k : cases) {
    Surface s;
    s.canvas.FillOwners(QRect(0, 0, W, H), GdiCanvas::ownerBackground);
    s.canvas.SetOwner(4);
    k.draw(s.canvas);
    bool drewAny = false;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool drawn = s.image.pixel(x, y) != qRgb(255, 255, 255);
        drewAny = drewAny || drawn;
        const char owner = s.row(y)[static_cast<std::size_t>(x)];
        if (k.owned)
          EXPECT_EQ(owner, drawn ? '4' : '-') << k.name << " at " << x << ", " << y;
        else
          EXPECT_EQ(owner, '-') << k.name << " at " << x << ", " << y;
      }
    EXPECT_TRUE(drewAny || std::string(k.name).find("off") != std::string::npos) << k.name;
  }
}
