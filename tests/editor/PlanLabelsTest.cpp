// The plan's height labels read whole wherever they are shown: over track lines of any spacing
// crossing their first, middle or last character, beside a solid block of track, and clear of
// the grid's labels at the plan's edges.
#include "EditorTestSupport.h"
#include "PlanPicture.h"

#include "canvas/TarvikCanvas.h"
#include "canvas/model/WorldView.h"
#include "canvas/paint/PaintSupport.h"
#include "editor/PlanSoundings.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using editortest::Editor;

namespace {

// One metre a pixel, 300 x 150 pixels.
const PlanSoundings::View view{0, 300, 150, 0, 300, 150};
const canvas::ViewMapping mapping(view.left, view.right, view.top, view.bottom, view.width,
                                  view.height);

double worldX(int px) { return view.left + (px + 0.5); }
double worldY(int py) { return view.top - (py + 0.5); }

// The probe's label is the first claimed: it stands at pixel (100, 70), its track apart.
SoundingList probeAlone() {
  SoundingList points;
  points.push_back({worldX(100), worldY(70), -12.17});
  points.push_back({0.0, 0.0, 0.0}); // no segment from the probe to what follows
  return points;
}

// Vertical lines at the given pixel columns from row y0 to row y1, joined back and forth at
// their ends as a survey sails them.
void addStripes(SoundingList &points, const std::vector<int> &columns, int y0, int y1) {
  bool down = true;
  for (int x : columns) {
    points.push_back({worldX(x), worldY(down ? y0 : y1), -9.5});
    points.push_back({worldX(x), worldY(down ? y1 : y0), -9.5});
    down = !down;
  }
}

QImage draw(PlanSoundings &plan, const PlanSoundings::Style &style) {
  QImage image(view.width, view.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  platform::GdiCanvas g(image);
  plan.draw(g, view, style);
  g.end();
  return image;
}

PlanSoundings::Style blueLabels() {
  PlanSoundings::Style style;
  style.label = 0xFF0000; // blue, the track black
  return style;
}

QRect inkOf(const QImage &image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255))
        ink |= QRect(x, y, 1, 1);
  return ink;
}

bool shown(const PlanSoundings &plan, std::uint32_t index) {
  const auto &l = plan.labelsShown();
  return std::find(l.begin(), l.end(), index) != l.end();
}

// Track lines 1 to 6 pixels apart crossing the label's first, middle or last character: the
// label is left out, or every pixel of its text and the pixel around it is as on a blank plan,
// the minus sign first. Lines 3 pixels apart and more leave it shown.
TEST(PlanLabels, ReadWholeOverStripedTrack) {
  SoundingList alone = probeAlone();
  PlanSoundings reference;
  reference.show(&alone);
  const QImage blank = draw(reference, blueLabels());
  const QRect ink = inkOf(blank);
  ASSERT_TRUE(ink.width() > 25 && ink.height() > 5) << "the label is drawn alone";
  const QRect around = ink.adjusted(-1, -1, 1, 1);
  struct Where {
    const char *name;
    int centre;
  };
  for (const Where where : {Where{"first", ink.left() + 2}, Where{"middle", ink.center().x()},
                            Where{"last", ink.right() - 2}}) {
    for (int spacing = 1; spacing <= 6; ++spacing) {
      SCOPED_TRACE(std::string(where.name) + " character, lines " + std::to_string(spacing) +
                   " px apart");
      SoundingList points = probeAlone();
      std::vector<int> columns;
      for (int x = where.centre - 3; x <= where.centre + 3; x += spacing)
        columns.push_back(x);
      addStripes(points, columns, ink.top() - 40, ink.bottom() + 40);
      PlanSoundings plan;
      plan.show(&points);
      const QImage image = draw(plan, blueLabels());
      if (spacing >= 3) {
        ASSERT_TRUE(shown(plan, 0)) << "a label over lines this far apart can be shown";
      }
      if (!shown(plan, 0))
        continue;
      int differing = 0;
      for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
          differing += image.pixel(x, y) != blank.pixel(x, y);
      EXPECT_EQ(differing, 0) << "a track line shows within the label's text";
    }
  }
}

// A solid block of track under any one character cell, the last as well as the first, leaves
// the label out: over a block it would be a patch of plates, not a reading.
TEST(PlanLabels, LeftOutWithAnyCharacterOnABlock) {
  for (const int character : {0, 2, 5}) { // "-12.17": the sign, a digit, the last digit
    SCOPED_TRACE(character);
    SoundingList points = probeAlone();
    std::vector<int> columns;
    for (int x = 100 + 7 * character; x < 100 + 7 * (character + 1); ++x)
      columns.push_back(x);
    addStripes(points, columns, 40, 110);
    PlanSoundings plan;
    plan.show(&points);
    draw(plan, blueLabels());
    EXPECT_FALSE(shown(plan, 0));
  }
  // Beside the block, clear of its cells, it stays.
  SoundingList points = probeAlone();
  std::vector<int> columns;
  for (int x = 150; x < 157; ++x)
    columns.push_back(x);
  addStripes(points, columns, 40, 110);
  PlanSoundings plan;
  plan.show(&points);
  draw(plan, blueLabels());
  EXPECT_TRUE(shown(plan, 0));
}

// A box kept clear (the grid's label) leaves out the labels that would cover it, whichever of
// their characters meets it, and only those.
TEST(PlanLabels, KeepClearOfTheBoxesGiven) {
  SoundingList alone = probeAlone();
  PlanSoundings reference;
  reference.show(&alone);
  const QRect ink = inkOf(draw(reference, blueLabels()));
  for (const QRect box :
       {QRect(ink.left() - 10, ink.top(), 11, 4), QRect(ink.right(), ink.top(), 10, 4),
        QRect(ink.center().x(), ink.bottom(), 2, 10)}) {
    PlanSoundings plan;
    plan.show(&alone);
    PlanSoundings::Style style = blueLabels();
    style.keepClear = {QRect(0, 0, 5, 5), box};
    draw(plan, style);
    EXPECT_FALSE(shown(plan, 0)) << box.x() << "," << box.y();
  }
  PlanSoundings plan;
  plan.show(&alone);
  PlanSoundings::Style style = blueLabels();
  style.keepClear = {QRect(ink.left(), ink.bottom() + 6, 40, 10)};
  draw(plan, style);
  EXPECT_TRUE(shown(plan, 0));
}

// In the window, the soundings of a line just above the grid's easting labels put no pixel into
// those labels' boxes: their labels, drawn below the anchors, are left out there.
TEST(PlanLabels, TheGridsLabelsAreNotOverprinted) {
  Editor ed;
  std::string text;
  for (int line = 0; line < 5; ++line)
    for (int k = 0; k <= 200; k += 2)
      text += std::to_string(500000 + (line % 2 ? 200 - k : k)) + "," +
              std::to_string(4400000 + 40 * line) + ",-1" + std::to_string(k % 10) + ".25\n";
  ed.open("lines.txt", text);
  TTarvikCanvas *c = ed.w.fPlanView->qcanvas;
  const int layer = c->LayerFindByName(QStringLiteral("Elevations"));
  ASSERT_GT(layer, 0);
  c->SetLayerPenFg(layer, 0xFF0000); // blue track and labels
  c->Refresh();
  QApplication::processEvents();
  const std::vector<QRect> boxes = canvas::gridLabelBoxes(*c);
  ASSERT_FALSE(boxes.empty());
  // The first line 6 pixels above the top of the bottom labels' boxes.
  int bottomBoxTop = c->height();
  for (const QRect &b : boxes)
    if (b.bottom() >= c->height() - 2)
      bottomBoxTop = std::min(bottomBoxTop, b.top() + 4);
  ASSERT_LT(bottomBoxTop, c->height());
  const double metresPerPixel = (c->WorldTop - c->WorldBottom) / c->height();
  const double shift = 4400000 - (c->WorldTop - (bottomBoxTop - 6) * metresPerPixel);
  c->WorldSet(c->WorldLeft + 0, c->WorldTop + shift, c->WorldRight, c->WorldBottom + shift);
  c->Refresh();
  QApplication::processEvents();
  const QImage image = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int blue = 0;
  for (const QRect &reach : canvas::gridLabelBoxes(*c)) {
    const QRect box = reach.adjusted(4, 4, -4, -4).intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        blue += qBlue(p) > 160 && qRed(p) < 140 && qGreen(p) < 140;
      }
  }
  EXPECT_EQ(blue, 0);
  EXPECT_GT(ed.w.fPlanView->soundings.labelsDrawn(), 0);
}

// In the window, survey lines crossing the plan's bottom and left edges leave the grid's labels
// there as they are with the soundings hidden: the track passes under them as under a plate.
TEST(PlanLabels, TheTrackLeavesTheGridsLabelsWhole) {
  Editor ed;
  std::string text;
  // Lines north-south every 7 m and east-west every 7 m over 300 x 300 m, a sounding a metre.
  for (int line = 0; line <= 42; ++line)
    for (int k = 0; k <= 300; ++k) {
      const int along = line % 2 ? 300 - k : k;
      text += std::to_string(500000 + 7 * line) + "," + std::to_string(4400000 + along) + ",-3.5\n";
    }
  for (int line = 0; line <= 42; ++line)
    for (int k = 0; k <= 300; ++k) {
      const int along = line % 2 ? 300 - k : k;
      text += std::to_string(500000 + along) + "," + std::to_string(4400000 + 7 * line) + ",-4.5\n";
    }
  ed.open("grid.txt", text);
  TTarvikCanvas *c = ed.w.fPlanView->qcanvas;
  const int layer = c->LayerFindByName(QStringLiteral("Elevations"));
  ASSERT_GT(layer, 0);
  // The middle 150 m: lines cross every edge.
  const double height = 150.0 * c->height() / c->width();
  c->WorldSet(500075, 4400150 + height / 2, 500225, 4400150 - height / 2);
  c->Refresh();
  QApplication::processEvents();
  const QImage with = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const std::vector<QRect> boxes = canvas::gridLabelBoxes(*c);
  ASSERT_GE(boxes.size(), 4u);
  c->FindLayer(layer)->Visible = false;
  c->Refresh();
  QApplication::processEvents();
  const QImage without = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int differing = 0, crossed = 0;
  for (const QRect &box : boxes) {
    const QRect r = box.intersected(with.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        differing += with.pixel(x, y) != without.pixel(x, y);
    // The track reaches the box: it differs just outside it.
    const QRect ring = box.adjusted(-3, -3, 3, 3).intersected(with.rect());
    int outside = 0;
    for (int y = ring.top(); y <= ring.bottom(); ++y)
      for (int x = ring.left(); x <= ring.right(); ++x)
        outside += !box.contains(x, y) && with.pixel(x, y) != without.pixel(x, y);
    crossed += outside > 0;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GE(crossed, 4);
}

// The track crossing a box kept clear leaves the box as it was drawn below the plan (the grid's
// label there), whole picture or redrawn around an edit; around the box it is drawn.
TEST(PlanLabels, TheTrackLeavesTheBoxesKeptClear) {
  SoundingList points;
  std::vector<int> columns;
  for (int x = 20; x < 280; x += 6)
    columns.push_back(x);
  addStripes(points, columns, 10, 140);
  PlanSoundings::Style style = blueLabels();
  const QRect box(100, 120, 60, 20);
  style.keepClear = {box};
  auto paint = [&](PlanSoundings &plan) {
    QImage image(view.width, view.height, QImage::Format_RGB32);
    image.fill(QColor(0x80, 0x80, 0x80)); // what lies below: grey
    platform::GdiCanvas g(image);
    plan.paint(g, image.rect(), view, style);
    g.end();
    return image;
  };
  auto greyIn = [](const QImage &image, const QRect &r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        n += image.pixel(x, y) == qRgb(0x80, 0x80, 0x80);
    return n;
  };
  PlanSoundings plan;
  plan.show(&points);
  const QImage image = paint(plan);
  EXPECT_EQ(greyIn(image, box), box.width() * box.height());
  const QRect above(100, 90, 60, 20);
  EXPECT_LT(greyIn(image, above), above.width() * above.height() * 9 / 10) << "track above it";
  // An edit of a line through the box redraws around it, and the box stays clear.
  const int drawings = plan.drawings();
  points[2 * 14].deleted = 1; // the column at x = 104
  plan.changed(2 * 14, 2 * 14 + 1);
  const QImage edited = paint(plan);
  EXPECT_EQ(plan.drawings(), drawings);
  EXPECT_EQ(greyIn(edited, box), box.width() * box.height());
  PlanSoundings whole;
  whole.show(&points);
  EXPECT_TRUE(edited == paint(whole));
}

// Two labels on one row 39 to 41 pixels apart: the thinning takes each as six characters at
// least, so it shows only the first, whatever its length. One of them edited from -9.99 to -10.01
// and back, the redraw around the edit reads as a drawing made afresh; thinning by a label's real
// width would have shown both at first and left one out after the edit.
TEST(PlanLabels, TwoLabelsCloseOnARowKeepTheirChoiceThroughAnEditOfTheirLength) {
  for (const int apart : {39, 40, 41})
    for (const std::size_t edited : {std::size_t(0), std::size_t(1)}) {
      SCOPED_TRACE(std::to_string(apart) + " px apart, label " + std::to_string(edited));
      SoundingList points;
      points.push_back({worldX(100), worldY(70), -9.99});
      points.push_back({worldX(100 + apart), worldY(70), -9.99});
      const PlanSoundings::Style style;
      PlanSoundings plan;
      plan.show(&points);
      editortest::painted(plan, view, style);
      EXPECT_EQ(plan.labelsShown(), std::vector<std::uint32_t>{0});
      for (const double z : {-10.01, -9.99}) {
        const int drawings = plan.drawings();
        points[edited].Z = z;
        plan.changed(edited, edited + 1);
        const QImage after = editortest::painted(plan, view, style);
        EXPECT_EQ(plan.drawings(), drawings) << "redrawn around the edit";
        PlanSoundings whole;
        whole.show(&points);
        EXPECT_TRUE(after == editortest::painted(whole, view, style)) << z;
        EXPECT_EQ(plan.labelsShown(), whole.labelsShown()) << z;
      }
    }
}

// A smoothed height whose label grows or shrinks by a character ("-9.99" to "-10.01") leaves the
// choice of labels as it was: the picture is redrawn around the edit alone, and reads as a
// drawing made afresh.
TEST(PlanLabels, AHeightOneCharacterLongerIsRedrawnAroundItself) {
  SoundingList points;
  for (int i = 0; i < 3000; ++i)
    points.push_back({1000 + i * 0.7, 2000 + std::sin(i * 0.01) * 40, -9.99 + (i % 3) * 0.5});
  const PlanSoundings::View v{1000, 3200, 2700, 1300, 600, 380};
  const PlanSoundings::Style style;
  auto paint = [&](PlanSoundings &plan) { return editortest::painted(plan, v, style); };
  PlanSoundings edited;
  edited.show(&points);
  paint(edited);
  for (const auto &[i, z] : {std::make_pair(1500, -10.01), std::make_pair(1503, -10.02),
                             std::make_pair(1500, -9.5), std::make_pair(40, -0.5)}) {
    SCOPED_TRACE(i);
    const int drawings = edited.drawings();
    points[static_cast<std::size_t>(i)].Z = z;
    edited.changed(static_cast<std::size_t>(i), static_cast<std::size_t>(i) + 1);
    const QImage after = paint(edited);
    EXPECT_EQ(edited.drawings(), drawings) << "redrawn around the edit";
    PlanSoundings whole;
    whole.show(&points);
    EXPECT_TRUE(after == paint(whole));
  }
}

// Edits of soundings whose labels are shown and of soundings beside them (a height of the same
// length, a deletion, a deleted sounding restored), on tracks one pixel and six pixels wide:
// the picture is redrawn around the edits alone and reads as a drawing made afresh, each
// label's text, colour and plate included.
TEST(PlanLabels, EditsOfShownLabelsAreRedrawnAroundThemselves) {
  SoundingList points;
  for (int i = 0; i < 3000; ++i)
    points.push_back({1000 + i * 0.7, 2000 + std::sin(i * 0.01) * 40 + (i % 400) * 0.2,
                      -11.5 - (i % 11) * 0.31});
  const PlanSoundings::View v{1000, 3200, 2700, 1300, 600, 380};
  for (int width : {1, 6}) {
    SCOPED_TRACE(width);
    PlanSoundings::Style style;
    style.trackWidth = width;
    style.track = 0x808080;
    SoundingList edited = points;
    auto paint = [&](PlanSoundings &plan) { return editortest::painted(plan, v, style); };
    PlanSoundings plan;
    plan.show(&edited);
    paint(plan);
    ASSERT_GE(plan.labelsShown().size(), 6u);
    const std::uint32_t a = plan.labelsShown()[2], b = plan.labelsShown()[5];
    struct Edit {
      std::uint32_t i;
      double z;
      int deleted;
    };
    const Edit edits[] = {{a, -17.89, 0},     {a + 1, -13.01, 0}, {b, -12.34, 1},
                          {b - 1, -12.34, 1}, {b, -12.34, 0},     {a, -10.01, 1}};
    for (const Edit &e : edits) {
      SCOPED_TRACE(e.i);
      const int drawings = plan.drawings();
      edited[e.i].Z = e.z;
      edited[e.i].deleted = static_cast<std::uint8_t>(e.deleted);
      plan.changed(e.i, e.i + 1);
      const QImage after = paint(plan);
      EXPECT_EQ(plan.drawings(), drawings) << "redrawn around the edit";
      PlanSoundings whole;
      whole.show(&edited);
      EXPECT_TRUE(after == paint(whole));
    }
  }
}

} // namespace
