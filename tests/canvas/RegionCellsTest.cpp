// The reach of a damaged region, as the partial redraw tests shapes against it: never a shape
// whose pixels come within the pad of the region left out, and shapes well beyond it left out.
#include "canvas/paint/RegionCells.h"

#include <gtest/gtest.h>

#include <QRegion>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>

using canvas::RegionCells;

namespace {

constexpr int W = 301, H = 187;

// Pixel distance, per axis the larger, from a rectangle to the region's nearest piece.
long long gap(const QRegion &region, const QRect &r) {
  long long best = 1LL << 40;
  for (const QRect &p : region) {
    const long long dx = std::max({0, p.left() - r.right(), r.left() - p.right()});
    const long long dy = std::max({0, p.top() - r.bottom(), r.top() - p.bottom()});
    best = std::min(best, std::max(dx, dy));
  }
  return best;
}

// Per axis the larger distance from the exact line a-b to the region's pixels, by steps of a
// tenth of a pixel along it.
double lineGap(const QRegion &region, double ax, double ay, double bx, double by) {
  const int steps = static_cast<int>(std::max(std::fabs(bx - ax), std::fabs(by - ay)) * 10) + 1;
  double best = 1e18;
  for (int k = 0; k <= steps; ++k) {
    const double x = ax + (bx - ax) * k / steps, y = ay + (by - ay) * k / steps;
    for (const QRect &p : region) {
      const double dx = std::max({0.0, p.left() - x, x - (p.right() + 1)});
      const double dy = std::max({0.0, p.top() - y, y - (p.bottom() + 1)});
      best = std::min(best, std::max(dx, dy));
    }
  }
  return best;
}

QRegion randomRegion(std::mt19937 &rng) {
  std::uniform_int_distribution<int> x(-20, W + 10), y(-20, H + 10), size(1, 40);
  QRegion region;
  const int pieces = std::uniform_int_distribution<int>(1, 12)(rng);
  for (int k = 0; k < pieces; ++k)
    region += QRect(x(rng), y(rng), size(rng), size(rng) / 4 + 1);
  return region & QRect(0, 0, W, H);
}

// Lines across a client, each told whether it meets the region.
struct LineCase {
  const char *name;
  double ax, ay, bx, by;
  bool meets;
};

void expectLines(const RegionCells &cells, std::initializer_list<LineCase> cases) {
  for (const LineCase &c : cases)
    EXPECT_EQ(cells.meetsPiece(c.ax, c.ay, c.bx, c.by), c.meets) << c.name;
}

} // namespace

TEST(RegionCells, NoRectangleOrLineWithinThePadIsLeftOut) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(-40, W + 40), y(-40, H + 40), size(0, 30);
  std::uniform_real_distribution<double> fx(-60.0, W + 60.0), fy(-60.0, H + 60.0);
  for (int round = 0; round < 200; ++round) {
    const QRegion region = randomRegion(rng);
    if (region.isEmpty())
      continue;
    const long long pad = std::uniform_int_distribution<int>(0, 24)(rng);
    const RegionCells cells(region, W, H, pad);
    for (int k = 0; k < 60; ++k) {
      const QRect r(x(rng), y(rng), size(rng) + 1, size(rng) + 1);
      if (gap(region, r) <= pad) {
        EXPECT_TRUE(cells.meets(r)) << "round " << round << " pad " << pad;
      }
      // Short lines, and now and then one across the client, which passes far from most
      // pieces.
      const double ax = fx(rng), ay = fy(rng);
      const bool across = k % 3 == 0;
      const double bx = across ? fx(rng) : ax + fx(rng) / 4 - 40;
      const double by = across ? fy(rng) : ay + fy(rng) / 4 - 25;
      // A line's pixels lie within a pixel and a half of the exact line.
      if (lineGap(region, ax, ay, bx, by) <= static_cast<double>(pad) + 1.5) {
        EXPECT_TRUE(cells.meetsPiece(ax, ay, bx, by))
            << "round " << round << " pad " << pad << " line " << ax << "," << ay << " " << bx
            << "," << by;
      }
    }
  }
}

// The test is what keeps a pan's redraw to the shapes near its damage: what lies farther than
// the pad, the margin and a cell from every piece is left out.
TEST(RegionCells, WhatLiesWellBeyondThePadIsLeftOut) {
  const QRegion region = QRegion(QRect(0, 0, W, 1)) + QRect(150, 90, 20, 12);
  const long long pad = 6;
  const RegionCells cells(region, W, H, pad);
  const int beyond = static_cast<int>(pad) + RegionCells::margin + 1 + RegionCells::cell;
  struct Case {
    QRect r;
    bool meets;
  };
  const Case cases[] = {
      {QRect(40, 1 + beyond, 5, 5), false},
      {QRect(40, static_cast<int>(pad), 5, 5), true},
      {QRect(150 - beyond - 5, 95, 5, 5), false},
      {QRect(170 + beyond, 95, 5, 5), false},
      {QRect(170 + static_cast<int>(pad) - 1, 95, 5, 5), true},
      {QRect(155, 102 + beyond, 3, 3), false},
      {QRect(-30, -30, 10, 10), false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(cells.meets(c.r), c.meets) << c.r.x() << "," << c.r.y();
  // A long line near the top row only at its far end, and one passing between the pieces.
  EXPECT_TRUE(cells.meetsPiece(10.0, 150.0, 280.0, 3.0));
  EXPECT_FALSE(cells.meetsPiece(10.0, 150.0, 120.0, 40.0));
}

// Lines across a wide client pass most of their length far from a region of a few small
// pieces, and are walked by long strides there: none that comes within the pad of a piece is
// left out, wherever along it that happens.
TEST(RegionCells, LongLinesFarFromASparseRegionAreNotLeftOut) {
  constexpr int wide = 1200, high = 700;
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> x(0, wide - 1), y(0, high - 1), size(1, 10);
  std::uniform_real_distribution<double> fx(-60.0, wide + 60.0), fy(-60.0, high + 60.0);
  int met = 0;
  for (int round = 0; round < 60; ++round) {
    QRegion region;
    const int pieces = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int k = 0; k < pieces; ++k)
      region += QRect(x(rng), y(rng), size(rng), size(rng));
    const long long pad = std::uniform_int_distribution<int>(0, 6)(rng);
    const RegionCells cells(region, wide, high, pad);
    const QRect piece = *region.begin();
    for (int k = 0; k < 40; ++k) {
      // Half the lines aimed through a piece's corner, from afar.
      const double ax = fx(rng), ay = fy(rng);
      double bx = fx(rng), by = fy(rng);
      if (k % 2 == 0) {
        const double cx = piece.left() - pad - 1.2, cy = piece.top() - pad - 1.2;
        bx = cx + (cx - ax) * 0.7;
        by = cy + (cy - ay) * 0.7;
      }
      if (lineGap(region, ax, ay, bx, by) <= static_cast<double>(pad) + 1.5) {
        ++met;
        EXPECT_TRUE(cells.meetsPiece(ax, ay, bx, by))
            << "round " << round << " pad " << pad << " line " << ax << "," << ay << " " << bx
            << "," << by;
      }
    }
  }
  EXPECT_GT(met, 200);
}

// A region along two opposite edges (a pan's uncovered column by one, labels held to the other):
// a line is walked only across the columns and rows holding cells, and none that comes near
// either edge is left out.
TEST(RegionCells, LinesAcrossARegionAlongOppositeEdges) {
  constexpr int wide = 1244, high = 688;
  const QRegion region =
      QRegion(QRect(0, 100, 58, 16)) + QRect(0, 400, 58, 16) + QRect(wide - 1, 0, 1, high);
  const RegionCells cells(region, wide, high, 2);
  expectLines(
      cells,
      {
          {"through the upper label", -500.0, 108.0, 600.0, 108.0, true},
          {"between the labels, short of the right edge", -500.0, 250.0, 600.0, 300.0, false},
          {"across the right edge", 300.0, -40.0, 1500.0, 700.0, true},
          {"through the middle only", 300.0, -40.0, 1100.0, 720.0, false},
          {"beyond the right edge, within the pad", 1250.0, 300.0, 1246.0, 350.0, true},
          {"down the middle", 600.0, -10.0, 600.0, 690.0, false},
          {"down through both labels", 30.0, -10.0, 30.0, 690.0, true},
      });
}

// A pan's uncovered row spans the whole width: a line crossing its rows meets it at once, and
// one passing below its reach does not, however far it runs along it.
TEST(RegionCells, LinesAcrossARowSpanningTheClient) {
  constexpr int wide = 1244, high = 688;
  const QRegion region = QRegion(QRect(0, 0, wide, 1)) + QRect(600, 300, 1, 1);
  const RegionCells cells(region, wide, high, 3);
  expectLines(
      cells,
      {
          {"down across the row", 200.0, -300.0, 900.0, 650.0, true},
          {"along the view, ending within the row's reach", -800.0, 400.0, 1250.0, 5.0, true},
          {"along the view below the row's reach", -800.0, 40.0, 2000.0, 48.0, false},
          {"above the client within reach", 100.0, -3.0, 1100.0, -2.0, true},
          {"above the client beyond reach", 100.0, -30.0, 1100.0, -20.0, false},
          {"through the lone pixel", 0.0, 450.0, 1200.0, 150.0, true},
          {"beside the lone pixel", 0.0, 500.0, 1200.0, 200.0, false},
      });
}
