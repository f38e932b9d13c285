// Finding labels by where they lie: every label within a rectangle is found, in the order of
// the list, however the list grew since it was indexed.
#include "canvas/paint/LabelGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using canvas::LabelGrid;

namespace {

struct Label {
  double X, Y;
};

bool within(const Label &l, double minX, double minY, double maxX, double maxY) {
  return l.X >= minX && l.X <= maxX && l.Y >= minY && l.Y <= maxY;
}

// Every label of the list inside the rectangle, and every one not at a number, is among those
// found; what is found is in increasing order, each once.
void expectFindsAll(LabelGrid &grid, const std::vector<Label> &labels, double minX, double minY,
                    double maxX, double maxY, const std::string &what) {
  const std::vector<std::uint32_t> &found = grid.near(minX, minY, maxX, maxY);
  for (std::size_t k = 1; k < found.size(); ++k)
    ASSERT_LT(found[k - 1], found[k]) << what;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Label &l = labels[i];
    const bool wanted =
        within(l, minX, minY, maxX, maxY) || !std::isfinite(l.X) || !std::isfinite(l.Y);
    if (wanted) {
      ASSERT_TRUE(std::binary_search(found.begin(), found.end(), static_cast<std::uint32_t>(i)))
          << what << ": label " << i << " at " << l.X << ", " << l.Y;
    }
  }
}

} // namespace

TEST(LabelGrid, FindsEveryLabelInARectangleAsTheListGrows) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> at(-5000.0, 5000.0), far(-1e7, 1e7), size(0.0, 3000.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<Label> labels;
  LabelGrid grid;
  for (int round = 0; round < 40; ++round) {
    // Labels added at the end, now and then far beyond where the cells were laid, or not at a
    // number; now and then the oldest go, which indexes the list anew.
    const int added = std::uniform_int_distribution<int>(0, round < 5 ? 400 : 60)(rng);
    for (int k = 0; k < added; ++k) {
      switch (std::uniform_int_distribution<int>(0, 40)(rng)) {
      case 0:
        labels.push_back({far(rng), far(rng)});
        break;
      case 1:
        labels.push_back({nan, at(rng)});
        break;
      case 2:
        labels.push_back({at(rng), -inf});
        break;
      default:
        labels.push_back({at(rng), at(rng)});
      }
    }
    if (round % 13 == 12) {
      labels.erase(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(labels.size() / 3));
      grid.clear();
    }
    grid.follow(labels);
    ASSERT_EQ(grid.size(), labels.size());
    for (int q = 0; q < 30; ++q) {
      const double x = at(rng) * 1.2, y = at(rng) * 1.2;
      expectFindsAll(grid, labels, x, y, x + size(rng), y + size(rng),
                     "round " + std::to_string(round) + " query " + std::to_string(q));
    }
    // A rectangle without bounds finds every label.
    expectFindsAll(grid, labels, -inf, -inf, inf, inf, "the whole plane");
    expectFindsAll(grid, labels, nan, -inf, nan, inf, "a rectangle not at a number");
  }
}

TEST(LabelGrid, ARectangleAwayFromTheLabelsFindsFewOfThem) {
  std::vector<Label> labels;
  for (int i = 0; i < 10000; ++i)
    labels.push_back({(i % 100) * 100.0, (i / 100) * 100.0});
  LabelGrid grid;
  grid.follow(labels);
  // A view of a tenth of the area each way holds about a hundredth of the labels.
  const auto &found = grid.near(4000.0, 4000.0, 5000.0, 5000.0);
  EXPECT_GE(found.size(), 121u);
  EXPECT_LT(found.size(), 600u);
}
