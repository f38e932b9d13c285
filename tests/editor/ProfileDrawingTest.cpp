// The profile's passes on a real image: rows of heights, the limit lines and their labels, the
// segments, dots and crosses of the points, and the dense drawing of a zoomed-out profile.
#include "editor/Graph.h"

#include "platform/Convert.h"
#include "platform/GdiCanvas.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace {

struct Surface {
  Surface(int w, int h) : image(w, h, QImage::Format_RGB32) {
    image.fill(Qt::white);
    canvas.begin(image);
  }
  ProfileImage profile(const SoundingList &points, const strCursor &cursor) {
    return ProfileImage{canvas,         image.width(), image.height(), image.width(),
                        image.height(), points,        cursor};
  }
  TColor at(int x, int y) { return canvas.Pixels(x, y); }
  QImage image;
  platform::GdiCanvas canvas;
};

// How many pixels of two surfaces differ, and how many of the reference's are of the colour.
struct PixelTally {
  int differ = 0;
  int ofColour = 0;
};
PixelTally tally(Surface &drawn, Surface &reference, TColor colour) {
  PixelTally t;
  for (int y = 0; y < reference.image.height(); ++y)
    for (int x = 0; x < reference.image.width(); ++x) {
      t.differ += drawn.at(x, y) != reference.at(x, y);
      t.ofColour += reference.at(x, y) == colour;
    }
  return t;
}

// The label written alone in the surface's font, 10 pixels from the left of an image of its
// own height and 20 pixels wider than it.
QImage labelAlone(Surface &s, const QString &label) {
  QImage whole(s.canvas.TextWidth(label) + 20, s.canvas.TextHeight(label), QImage::Format_RGB32);
  whole.fill(Qt::white);
  platform::GdiCanvas reference(whole);
  reference.Font = s.canvas.Font;
  reference.Brush.Style = bsClear;
  reference.TextOut(10, 0, label);
  reference.end();
  return whole;
}

// The pixels other than white in `height` rows from `top`, from column fromX on, leaving out
// row skipRow.
int inkIn(const QImage &image, int top, int height, int fromX = 0, int skipRow = -1) {
  int n = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = fromX; x < image.width() && y != skipRow; ++x)
      n += image.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}

TEST(ProfileDrawing, RowsAndLimitLabelsOfTheVerticalWindow) {
  Surface s(600, 440);
  SoundingList points;
  strCursor cursor;
  clGraph g;
  ProfileImage img = s.profile(points, cursor);
  g.updateScales(img);
  EXPECT_DOUBLE_EQ(g.unitsPerPixel, 0.025);
  EXPECT_DOUBLE_EQ(g.rowOf(0, 440), 440);
  EXPECT_DOUBLE_EQ(g.rowOf(10, 440), 40);
  g.clearProfile(img);
  g.drawLimitLines(img);
  EXPECT_EQ(g.topLineY, 20);
  EXPECT_EQ(g.bottomLineY, 420);
  EXPECT_EQ(platform::FloatToStrF(g.heightAt(g.topLineY, 440), platform::ffFixed, 15, 2,
                                  platform::FormatSettings::classic()),
            "10.50");
  EXPECT_EQ(platform::FloatToStrF(g.heightAt(g.bottomLineY, 440), platform::ffFixed, 15, 2,
                                  platform::FormatSettings::classic()),
            "0.50");
  EXPECT_EQ(s.at(0, 20), g.limitLineColor);
  EXPECT_EQ(s.at(548, 20), g.limitLineColor);
  EXPECT_EQ(s.at(551, 20), clWhite);
  EXPECT_EQ(s.at(300, 420), g.limitLineColor);
  // While the top line is dragged below the middle it is not drawn.
  g.draggingTop = true;
  cursor.mouseY = 300;
  g.clearProfile(img);
  g.drawLimitLines(img);
  EXPECT_EQ(s.at(10, 20), clWhite);
  EXPECT_EQ(s.at(10, 300), clWhite);
  cursor.mouseY = 100;
  g.drawLimitLines(img);
  EXPECT_EQ(s.at(10, 100), g.dragLineColor);
}

// The labels of the limit lines stand whole on the image, however wide the heights make them:
// each leaves as many pixels as the same text written where nothing cuts it.
TEST(ProfileDrawing, LimitLabelsAreNeverCutByTheRightEdge) {
  for (const double top : {10.0, -10.0, 1.1612813e15, -9.87654321e14}) {
    SCOPED_TRACE(top);
    Surface s(600, 440);
    SoundingList points;
    strCursor cursor;
    clGraph g;
    g.top = top;
    g.bottom = top - 100;
    ProfileImage img = s.profile(points, cursor);
    g.updateScales(img);
    g.clearProfile(img);
    g.drawLimitLines(img);
    const QString label = QString::fromStdString(
        platform::FloatToStrF(g.heightAt(g.topLineY, 440), platform::ffFixed, 15, 2));
    // The top label's rows, but for the line's own row.
    const int height = s.canvas.TextHeight(label);
    const QImage whole = labelAlone(s, label);
    s.canvas.end();
    const int expected = inkIn(whole, 0, height, 0, 6);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(inkIn(s.image, 14, height, 0, 20), expected);
  }
}

// A label too wide to start 40 pixels from the edge is moved left; the limit line, drawn in the
// label's own colour, must then stop short of it, or the line's row runs through the minus sign
// and "-1046.72" reads as a height above zero. Every row of each label counts, the line's too:
// the label's ink right of where the line ends is all of the label's ink.
TEST(ProfileDrawing, WideLimitLabelsKeepTheirMinusSign) {
  struct Case {
    double topLabel;
    const char *text;
  };
  for (const Case c : {Case{-1046.72, "-1046.72"}, Case{-1e15, "-1E15"},
                       Case{-987654321012345.0, "-987654321012345.00"}}) {
    SCOPED_TRACE(c.text);
    Surface s(600, 440);
    SoundingList points;
    strCursor cursor;
    clGraph g;
    // The top line's height is the top plus a quarter of the 20 pixels above it.
    g.top = c.topLabel - 5;
    g.bottom = g.top - 100;
    ProfileImage img = s.profile(points, cursor);
    g.updateScales(img);
    g.clearProfile(img);
    g.drawLimitLines(img);
    s.canvas.end();
    for (const int lineRow : {20, 420}) {
      const QString label = QString::fromStdString(platform::FloatToStrF(
          g.heightAt(lineRow, 440), platform::ffFixed, 15, 2, platform::FormatSettings::classic()));
      if (lineRow == 20) {
        ASSERT_EQ(label.toStdString(), c.text);
      }
      ASSERT_TRUE(label.startsWith('-'));
      const int height = s.canvas.TextHeight(label);
      const QImage whole = labelAlone(s, label);
      int lineEnd = 0;
      while (lineEnd < s.image.width() && s.image.pixel(lineEnd, lineRow) != qRgb(255, 255, 255))
        ++lineEnd;
      ASSERT_GT(lineEnd, 100) << "the limit line is drawn";
      const int expected = inkIn(whole, 0, height);
      ASSERT_GT(expected, 0);
      EXPECT_EQ(inkIn(s.image, lineRow - 6, height, lineEnd), expected) << "line row " << lineRow;
    }
  }
}

TEST(ProfileDrawing, PointsSegmentsDotsAndCrosses) {
  Surface s(1000, 440);
  SoundingList points;
  for (int i = 0; i < 100; ++i)
    points.push_back({double(i), 0, 5.0});
  points[10].deleted = points[12].deleted = 1; // 11 is a live point between two deleted ones
  points[50].selected = 1;
  strCursor cursor;
  clGraph g;
  g.pixelsPerPoint = 1000.0 / 100;
  ProfileImage img = s.profile(points, cursor);
  g.updateScales(img);
  EXPECT_EQ(g.visibleCount, 100);
  const int row = g.pixelRow(5.0, 440); // 240
  ASSERT_EQ(row, 240);
  g.clearProfile(img);
  g.drawPoints(img);
  EXPECT_EQ(s.at(5, row), clBlack);               // segment 0 -> 1
  EXPECT_EQ(s.at(985, row), clBlack);             // segment 98 -> 99
  EXPECT_EQ(s.at(995, row), clWhite);             // the last point has no segment to its right
  EXPECT_EQ(s.at(95, row), clWhite);              // 9 -> 10: point 10 is deleted
  EXPECT_EQ(s.at(115, row), clWhite);             // 11 -> 12
  EXPECT_EQ(s.at(109, row - 1), clBlack);         // the dot of point 11 at x 110
  EXPECT_EQ(s.at(500, row - 3), g.selectedColor); // the disc of point 50
  EXPECT_EQ(s.at(97, row - 3), clWhite);          // no cross while "Show deleted" is up
  img.showDeleted = true;
  g.drawPoints(img);
  EXPECT_EQ(s.at(97, row - 3), clRed);
}

TEST(ProfileDrawing, DenseProfileCoversWhatEverySegmentCovers) {
  const int W = 400, H = 300;
  SoundingList points;
  for (int i = 0; i < 5000; ++i)
    points.push_back({double(i), 0, std::sin(i * 0.01) * 10 + (i % 13) * 0.3});
  for (int i = 1000; i < 1010; ++i)
    points[static_cast<std::size_t>(i)].deleted = 1;
  strCursor cursor;
  clGraph g;
  g.pixelsPerPoint = double(W) / double(points.size());
  Surface dense(W, H), reference(W, H);
  ProfileImage img = dense.profile(points, cursor);
  g.updateScales(img);
  g.fitVertical(points, g.top, g.bottom);
  g.updateScales(img);
  g.drawPoints(img);
  // The same segments drawn one by one.
  reference.canvas.Pen.Color = clBlack;
  for (int c = 0; c + 1 < static_cast<int>(points.size()); ++c) {
    if (points[c].deleted || points[c + 1].deleted)
      continue;
    reference.canvas.MoveTo(clGraph::pixel(c * g.pixelsPerPoint), g.pixelRow(points[c].Z, H));
    reference.canvas.LineTo(clGraph::pixel((c + 1) * g.pixelsPerPoint),
                            g.pixelRow(points[c + 1].Z, H));
  }
  int missing = 0, painted = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (reference.at(x, y) == clBlack) {
        ++painted;
        missing += dense.at(x, y) != clBlack;
      }
    }
  EXPECT_GT(painted, W);
  EXPECT_EQ(missing, 0);
}

// Zoomed out, a block of points inside one pixel column is drawn from its summary. A deleted
// point right after such a block ends its line there: the picture, read from the summary, has
// exactly the pixels of the segments drawn one by one, none missing and none more.
TEST(ProfileDrawing, ABlockDrawnFromItsSummaryStopsBeforeADeletedPoint) {
  const int W = 400, H = 300;
  SoundingList points;
  for (int i = 0; i < 20000; ++i)
    points.push_back({double(i), 0, std::sin(i * 0.003) * 4 + (i % 7) * 0.1});
  strCursor cursor;
  clGraph g;
  g.pixelsPerPoint = double(W) / double(points.size());
  // Deleted spikes at block boundaries, each right after a block that lies in one column.
  constexpr int B = ProfileBlocks::size;
  int spikes = 0;
  for (int b = 20; b + 1 < static_cast<int>(points.size()) / B && spikes < 12; b += 37) {
    const int after = (b + 1) * B;
    if (clGraph::pixel(b * B * g.pixelsPerPoint) != clGraph::pixel(after * g.pixelsPerPoint))
      continue;
    points[static_cast<std::size_t>(after)].Z = spikes % 2 ? 40 : -40;
    points[static_cast<std::size_t>(after)].deleted = 1;
    ++spikes;
  }
  ASSERT_GE(spikes, 6);
  ProfileBlocks blocks;
  blocks.build(points);
  Surface dense(W, H), reference(W, H);
  ProfileImage img = dense.profile(points, cursor);
  img.blocks = &blocks;
  g.updateScales(img);
  g.top = 45;
  g.bottom = -45;
  g.updateScales(img);
  g.drawPoints(img);
  reference.canvas.Pen.Color = clBlack;
  for (int c = 0; c + 1 < static_cast<int>(points.size()); ++c) {
    if (points[c].deleted || points[c + 1].deleted)
      continue;
    reference.canvas.MoveTo(clGraph::pixel(c * g.pixelsPerPoint), g.pixelRow(points[c].Z, H));
    reference.canvas.LineTo(clGraph::pixel((c + 1) * g.pixelsPerPoint),
                            g.pixelRow(points[c + 1].Z, H));
  }
  int missing = 0, extra = 0, painted = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool want = reference.at(x, y) == clBlack, got = dense.at(x, y) == clBlack;
      painted += want;
      missing += want && !got;
      extra += got && !want;
    }
  EXPECT_GT(painted, W);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(extra, 0);
}

TEST(ProfileDrawing, CursorMarkerSnapsToTheNearestColumn) {
  Surface s(1000, 440);
  SoundingList points(100, strPoint{0, 0, 5.0});
  strCursor cursor;
  cursor.snappedX = 120;
  clGraph g;
  g.pixelsPerPoint = 12;
  g.markerOn = true;
  ProfileImage img = s.profile(points, cursor);
  g.updateScales(img);
  g.drawCursorMarker(img);
  EXPECT_DOUBLE_EQ(g.cursorOffset, 10);
  EXPECT_EQ(s.at(114, 240), g.selectedColor); // half size 6 at 12 pixels a point
  EXPECT_EQ(s.at(126, 240), g.selectedColor);
}

TEST(ProfileDrawing, StatusBoxShowsTheCountsAndStaysOnTheImage) {
  Surface s(800, 440);
  SoundingList points(10, strPoint{500000, 4400000, -5});
  strCursor cursor;
  cursor.mouseX = 100;
  cursor.mouseY = 100;
  clGraph g;
  g.pixelsPerPoint = 80;
  ProfileImage img = s.profile(points, cursor);
  img.showStatus = true;
  img.processedPercent = 42.85;
  g.redraw(img, true);
  // Something of the status box's outline is drawn at its right edge, x = W - 40.
  int dark = 0;
  for (int y = 0; y < 440; ++y)
    dark += s.at(760, y) != clWhite;
  EXPECT_GT(dark, 20);
  // Degenerate windows draw nothing out of range.
  g.top = g.bottom = 3;
  g.pixelsPerPoint = 1e-300;
  g.redraw(img, false);
  Surface tiny(10, 10);
  ProfileImage small = tiny.profile(points, cursor);
  g.redraw(small, true);
}

} // namespace

namespace {

// A selected point's disc and a deleted point's cross, drawn alone at (x, y) as the profile
// draws them one point at a time: what its dense drawing must equal.
void discOneByOne(platform::GdiCanvas &r, const clGraph &g, int x, int y) {
  r.Pen.Width = 1;
  r.Pen.Color = g.selectedColor;
  r.Brush.Color = g.selectedColor;
  r.Brush.Style = bsSolid;
  r.Ellipse(x - 3, y - 3, x + 3, y + 3);
}

void crossOneByOne(platform::GdiCanvas &r, int x, int y) {
  r.Pen.Color = clRed;
  r.Pen.Width = 2;
  r.MoveTo(x - 3, y - 3);
  r.LineTo(x + 3, y + 3);
  r.MoveTo(x - 3, y + 3);
  r.LineTo(x + 3, y - 3);
}

// The marks of the points in columns 0..columns-1 from g.firstIndex, in order, a mark of a kind
// already drawn at its pixel left out: the discs of selected points, the crosses of deleted ones
// when shown, the dots of live points between deleted ones.
void marksOneByOne(platform::GdiCanvas &r, const clGraph &g, const SoundingList &points,
                   int columns, bool showDeleted, int thickness, int H) {
  std::set<std::tuple<int, int, int>> drawn;
  const int count = static_cast<int>(points.size());
  for (int c = 0; c < columns; ++c) {
    const int i = g.firstIndex + c;
    if (i < 0 || i >= count)
      continue;
    const strPoint &p = points[static_cast<std::size_t>(i)];
    const int x = clGraph::pixel(c * g.pixelsPerPoint), y = g.pixelRow(p.Z, H);
    if (y < -8 || y > H + 8)
      continue;
    if (p.selected && drawn.insert({x, y, 1}).second)
      discOneByOne(r, g, x, y);
    if (p.deleted && showDeleted && drawn.insert({x, y, 2}).second)
      crossOneByOne(r, x, y);
    const bool lone =
        i > 0 && i + 1 < count && points[i - 1].deleted && points[i + 1].deleted && !p.deleted;
    if (lone && drawn.insert({x, y, 4}).second) {
      r.Pen.Color = g.lineColor;
      r.Pen.Width = thickness;
      r.Rectangle(x - 1, y - 1, x + 1, y + 1);
    }
  }
}

TEST(ProfileDrawing, DenseMarksArePixelForPixelTheDrawnOnes) {
  const int W = 400, H = 300;
  SoundingList points;
  for (int i = 0; i < 3000; ++i)
    points.push_back({double(i), 0, i * 0.01, std::uint8_t(i % 500 == 7), 0, 1});
  strCursor cursor;
  clGraph g;
  g.pixelsPerPoint = double(W) / double(points.size());
  Surface dense(W, H), reference(W, H);
  ProfileImage img = dense.profile(points, cursor);
  img.showDeleted = true;
  g.updateScales(img);
  g.fitVertical(points, g.top, g.bottom);
  g.updateScales(img);
  g.drawPoints(img);
  platform::GdiCanvas &r = reference.canvas;
  for (int c = 0; c < static_cast<int>(points.size()); ++c) {
    const int x = clGraph::pixel(c * g.pixelsPerPoint), y = g.pixelRow(points[c].Z, H);
    if (points[c].selected)
      discOneByOne(r, g, x, y);
    crossOneByOne(r, x, y);
  }
  EXPECT_EQ(tally(dense, reference, clBlack).differ, 0);
}

// Every point selected, a hundred to a column, their heights making runs of rows, gaps and
// rows past the image's edges; with the crosses of deleted points between them, or without:
// the discs put down a column at a time are the discs drawn one by one in order.
TEST(ProfileDrawing, DenseDiscsOfAWholeSelectionArePixelForPixelTheDrawnOnes) {
  const int W = 300, H = 200;
  // A hundred points a column with heights all over it, and ten a column at rows one pixel
  // apart in runs (0-5 and 8-11), each column 20 rows below the one before, some past the
  // edges.
  for (const bool runs : {false, true})
    for (const bool showDeleted : {false, true}) {
      SCOPED_TRACE(std::to_string(runs) + " " + std::to_string(showDeleted));
      SoundingList points;
      const int n = runs ? 3000 : 30000;
      for (int i = 0; i < n; ++i) {
        const int k = i % 10;
        const double z = runs ? 10.95 - 0.1 * (k + (k > 5 ? 2 : 0)) - 2.0 * ((i / 10) % 9)
                              : std::sin(i * 0.0007) * 12 + (i % 13) * 0.4 - (i % 97) * 0.3;
        points.push_back({double(i), 0, z, 1, 0, std::uint8_t(i % 7 != 3)});
      }
      strCursor cursor;
      clGraph g;
      g.selectedColor = clBlue; // apart from the crosses' red
      g.pixelsPerPoint = double(W) / double(points.size());
      Surface dense(W, H), reference(W, H);
      ProfileImage img = dense.profile(points, cursor);
      img.showDeleted = showDeleted;
      g.updateScales(img);
      g.fitVertical(points, g.top, g.bottom);
      g.top -= 2; // rows past both edges
      g.bottom += 2;
      if (runs) {
        g.top = 10; // a tenth of a metre a row
        g.bottom = -6;
      }
      g.updateScales(img);
      g.drawPoints(img);
      // No two live points are neighbours, so no segment is drawn, and each live one is a lone
      // point with its dot.
      marksOneByOne(reference.canvas, g, points, static_cast<int>(points.size()), showDeleted,
                    img.lineThickness, H);
      const PixelTally t = tally(dense, reference, g.selectedColor);
      EXPECT_EQ(t.differ, 0);
      EXPECT_GT(t.ofColour, W * 4);
    }
}

} // namespace

namespace {

// The dense profile writes its lines straight into an RGB32 image; on an image of another
// format it draws them through the canvas. Both give the same pixels, lines cut at the edges
// included (heights far outside the vertical window).
TEST(ProfileDrawing, DenseLinesAreTheCanvasLinesOnEveryImageFormat) {
  const int W = 300, H = 200;
  SoundingList points;
  for (int i = 0; i < 40000; ++i) {
    const double z = std::sin(i * 0.0013) * 12 + (i % 29 == 0 ? 400 : 0) - (i % 31 == 0 ? 400 : 0);
    points.push_back({double(i), 0, z, std::uint8_t(i % 211 == 3), 0, std::uint8_t(i % 97 == 5)});
  }
  strCursor cursor;
  clGraph g;
  g.pixelsPerPoint = double(W) / 30000; // blocks of 16 points mostly share a column
  g.firstIndex = 700;
  g.top = 14;
  g.bottom = -14;
  ProfileBlocks blocks;
  blocks.build(points);
  auto draw = [&](QImage::Format format, const ProfileBlocks *summary) {
    QImage image(W, H, format);
    image.fill(Qt::white);
    {
      platform::GdiCanvas canvas(image);
      ProfileImage img{canvas, W, H, W, H, points, cursor, true, false, 1, 0.0, summary};
      g.updateScales(img);
      g.drawPoints(img);
    }
    return image.convertToFormat(QImage::Format_RGB32);
  };
  const QImage direct = draw(QImage::Format_RGB32, &blocks);
  EXPECT_TRUE(direct == draw(QImage::Format_RGB888, &blocks));
  // The block summary changes the work, not the picture.
  EXPECT_TRUE(direct == draw(QImage::Format_RGB32, nullptr));
  int inked = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      inked += direct.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(inked, W);
}

// Zoomed in (a pixel or more a point), the discs of selected points, the crosses of deleted ones
// and the segments between live ones come out pixel for pixel as drawn one point after another,
// at the image's edges too.
TEST(ProfileDrawing, SparseMarksArePixelForPixelTheDrawnOnes) {
  const int W = 400, H = 300;
  for (const double ppp : {1.0, 2.5, 7.0}) {
    SCOPED_TRACE(ppp);
    SoundingList points;
    for (int i = 0; i < 500; ++i)
      points.push_back({double(i), 0, std::sin(i * 0.05) * 10, std::uint8_t(i % 3 != 1), 0,
                        std::uint8_t(i % 5 == 2)});
    points[0].Z = 30; // the first disc reaches past the top edge
    strCursor cursor;
    clGraph g;
    g.pixelsPerPoint = ppp;
    g.top = 29;
    g.bottom = -12;
    Surface drawn(W, H), reference(W, H);
    ProfileImage img = drawn.profile(points, cursor);
    img.showDeleted = true;
    g.updateScales(img);
    g.drawPoints(img);
    platform::GdiCanvas &r = reference.canvas;
    for (int i = 0; i < g.visibleCount && i < static_cast<int>(points.size()); ++i) {
      const int x = clGraph::pixel(i * g.pixelsPerPoint), y = g.pixelRow(points[i].Z, H);
      if (points[i].selected) {
        r.Pen.Style = psSolid;
        discOneByOne(r, g, x, y);
      }
      if (points[i].deleted)
        crossOneByOne(r, x, y);
      const bool hasNext = i + 1 < static_cast<int>(points.size());
      if (hasNext && !points[i].deleted && !points[i + 1].deleted) {
        r.Pen.Color = g.lineColor;
        r.Pen.Width = 1;
        r.MoveTo(x, y);
        r.LineTo(clGraph::pixel((i + 1) * g.pixelsPerPoint), g.pixelRow(points[i + 1].Z, H));
      }
      if (i > 0 && hasNext && points[i - 1].deleted && points[i + 1].deleted &&
          !points[i].deleted) {
        r.Pen.Color = g.lineColor;
        r.Rectangle(x - 1, y - 1, x + 1, y + 1);
      }
    }
    int differ = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        differ += drawn.at(x, y) != reference.at(x, y);
    EXPECT_EQ(differ, 0);
  }
}

// A view starting before the list (a zoom to a selection from the first sounding sets firstIndex
// to -1) shows the list's last sounding in its column, as far right as the view starts left of
// the list: with its disc, zoomed in and zoomed out.
TEST(ProfileDrawing, AViewStartingBeforeTheListShowsTheLastSounding) {
  const int W = 400, H = 300;
  struct Case {
    int count, firstIndex;
    double pixelsPerPoint;
  };
  for (const Case k : {Case{30, -1, 10.0}, Case{100, -3, 2.5}, Case{3000, -500, 0.1}}) {
    SCOPED_TRACE(std::to_string(k.count) + " " + std::to_string(k.firstIndex));
    SoundingList points(static_cast<std::size_t>(k.count), strPoint{0, 0, 0.0, 1, 0, 0});
    points.back().Z = 3; // its disc alone, above the others
    strCursor cursor;
    clGraph g;
    g.pixelsPerPoint = k.pixelsPerPoint;
    g.firstIndex = k.firstIndex;
    g.top = 5;
    g.bottom = -5;
    Surface s(W, H);
    ProfileImage img = s.profile(points, cursor);
    g.updateScales(img);
    g.drawPoints(img);
    const int x = clGraph::pixel((k.count - 1 - k.firstIndex) * k.pixelsPerPoint);
    const int y = g.pixelRow(3, H);
    ASSERT_LT(x, W);
    EXPECT_EQ(s.at(x, y), g.selectedColor);
    EXPECT_EQ(s.at(x, y - 2), g.selectedColor);
    EXPECT_EQ(s.at(x + 2, y), g.selectedColor);
  }
}

} // namespace

namespace {

// The dense profile as a table of cases against a reference put together one mark at a time:
// the same points drawn densely with no mark but the lone dots (their segments), then each
// point's disc, cross and dot in list order, a mark of a kind already drawn at its pixel left
// out. Discs overlap each other, crosses and segments; some share their colour with the
// crosses; the view runs past the list's ends and the marks past the image's edges.
TEST(ProfileDrawing, DenseDrawingIsPixelForPixelTheMarksDrawnOneByOne) {
  const int W = 240, H = 160;
  struct Case {
    const char *name;
    int count;                    // soundings in the list
    int perColumn;                // soundings a pixel column
    int firstIndex;               // the first column's sounding (negative: the view starts before)
    int selectEvery, deleteEvery; // 0: none
    double slope, noise;          // heights: a slope, a sine and a saw of this height
    double top, bottom;           // the vertical window
    TColor selectedColor;
    bool showDeleted, blocks;
    bool edges = false; // heights about the image's top and bottom rows, alternately
    // The row of sounding i in an image H rows high, in place of the heights above.
    int (*rowOf)(int i, int H) = nullptr;
  };
  // A column's discs just past the top and bottom edges, the one reaching further in second.
  auto pastTheEdges = [](int i, int H) {
    const int rows[] = {-3, -1, H + 2, H, -2, -4, H + 1, H + 3};
    return rows[i % 8];
  };
  const Case cases[] = {
      {"every point selected, heights past both edges", 24000, 100, 0, 1, 0, 0.0004, 1.5, 4, -4,
       clBlue, true, true},
      {"every third selected among live neighbours", 24000, 100, 0, 3, 0, 0.0001, 2, 5, -5, clRed,
       true, true},
      {"selected and deleted points, discs as red as the crosses", 30000, 120, 0, 2, 5, 0.0002, 3,
       6, -6, clRed, true, true},
      {"deleted points hidden, blue discs", 30000, 120, 0, 2, 5, 0.0002, 3, 6, -6, clBlue, false,
       false},
      {"the view starting before the list and ending past it", 12000, 90, -1, 1, 11, 0.001, 1, 8,
       -8, clBlue, true, true},
      {"rows about the top and bottom edges", 20000, 80, 300, 1, 13, 0, 0.1, 1, -3, clBlue, true,
       true, true},
      {"a thousand points a column on a few rows", 200000, 1000, 0, 1, 0, 0, 0.3, 2, -2, clLime,
       true, true},
      {"two points a column", 600, 2, 0, 4, 7, 0.01, 2, 5, -5, clBlue, true, false},
      {"discs just past the top and bottom edges", 1920, 8, 0, 1, 0, 0, 0, 2, -2, clBlue, true,
       true, false, pastTheEdges},
      {"the view starting 2000 soundings before the list", 12000, 90, -2000, 1, 11, 0.001, 1, 8, -8,
       clBlue, true, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    // The heights at the image's first row and one past its last.
    const double perRow = (k.top - k.bottom) / (H - 40);
    const double atTop = k.bottom + H * perRow, atBottom = k.bottom;
    SoundingList points;
    for (int i = 0; i < k.count; ++i) {
      double z =
          k.slope * (i - k.count / 2) + std::sin(i * 0.013) * k.noise + (i % 17) * k.noise * 0.05;
      if (k.edges)
        z += i % 2 ? atTop : atBottom;
      if (k.rowOf) {
        // Half a row inside the wanted one, so that the row truncated toward zero is it.
        const int row = k.rowOf(i, H);
        z = k.bottom + (H - (row < 0 ? row - 0.5 : row + 0.5)) * perRow;
      }
      const bool selected = k.selectEvery && i % k.selectEvery == 0;
      const bool deleted = k.deleteEvery && (i / 3) % k.deleteEvery == 0;
      points.push_back({double(i), 0, z, std::uint8_t(selected), 0, std::uint8_t(deleted)});
    }
    strCursor cursor;
    clGraph g;
    g.selectedColor = k.selectedColor;
    g.pixelsPerPoint = 1.0 / k.perColumn;
    g.firstIndex = k.firstIndex;
    auto draw = [&](Surface &s, const SoundingList &list, bool showDeleted) {
      ProfileBlocks blocks;
      blocks.build(list);
      ProfileImage img = s.profile(list, cursor);
      img.showDeleted = showDeleted;
      if (k.blocks)
        img.blocks = &blocks;
      g.updateScales(img);
      g.top = k.top;
      g.bottom = k.bottom;
      g.updateScales(img);
      g.drawPoints(img);
      return img.lineThickness;
    };
    Surface dense(W, H), reference(W, H);
    draw(dense, points, k.showDeleted);
    SoundingList unmarked = points;
    for (strPoint &p : unmarked)
      p.selected = 0;
    const int thickness = draw(reference, unmarked, false);
    // The columns drawn: up to the list's last sounding.
    const int columns =
        std::min(g.visibleCount, static_cast<int>(points.size()) - std::min(k.firstIndex, 0));
    marksOneByOne(reference.canvas, g, points, columns, k.showDeleted, thickness, H);
    const PixelTally t = tally(dense, reference, g.selectedColor);
    EXPECT_EQ(t.differ, 0);
    EXPECT_GT(t.ofColour, 50);
    // The pen and brush carry over to the passes after: those of the last mark drawn.
    const platform::GdiCanvas &d = dense.canvas, &r = reference.canvas;
    EXPECT_EQ(std::tie(d.Pen.Color, d.Pen.Width, d.Pen.Style, d.Brush.Color, d.Brush.Style),
              std::tie(r.Pen.Color, r.Pen.Width, r.Pen.Style, r.Brush.Color, r.Brush.Style));
  }
}

} // namespace
