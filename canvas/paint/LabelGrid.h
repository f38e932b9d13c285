// Where a list of labels lies, in world cells, so that a paint finds the labels near its pixels
// without walking them all. The list only ever grows at its end while indexed; a list changed
// any other way is indexed anew.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace canvas {

class LabelGrid {
public:
  // Indexes the labels of the list past those indexed; or the whole list anew when none are,
  // when it is shorter, or when it has outgrown the cells, which were laid for far fewer.
  template <class Labels> void follow(const Labels &labels) {
    if (count_ == labels.size())
      return;
    if (count_ == 0 || count_ > labels.size() || labels.size() > 2 * laidFor_ + 64) {
      rebuild(labels);
      return;
    }
    for (std::size_t i = count_; i < labels.size(); ++i)
      add(labels[i].X, labels[i].Y);
  }
  // Forgets every label and indexes the list in cells over its labels' bounds, about as many as
  // a few labels each.
  template <class Labels> void rebuild(const Labels &labels) {
    clear();
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const auto &l : labels)
      if (finite(l.X, l.Y)) {
        minX = any ? std::min(minX, l.X) : l.X;
        maxX = any ? std::max(maxX, l.X) : l.X;
        minY = any ? std::min(minY, l.Y) : l.Y;
        maxY = any ? std::max(maxY, l.Y) : l.Y;
        any = true;
      }
    lay(minX, minY, maxX, maxY, labels.size());
    for (const auto &l : labels)
      add(l.X, l.Y);
  }
  // Forgets every label: the list changed other than at its end.
  void clear();
  // How many labels, from the first of the list, are indexed.
  std::size_t size() const { return count_; }
  // The positions in the list, in increasing order, of every indexed label that may lie within
  // the rectangle (and of every label that is not at a number); a side that is not a number
  // stands for no bound that way.
  const std::vector<std::uint32_t> &near(double minX, double minY, double maxX, double maxY);

private:
  static bool finite(double x, double y);
  void lay(double minX, double minY, double maxX, double maxY, std::size_t count);
  void add(double x, double y);
  int column(double x) const;
  int row(double y) const;

  double left_ = 0, bottom_ = 0, cellSize_ = 1;
  int columns_ = 0, rows_ = 0;
  std::size_t count_ = 0, laidFor_ = 0;
  // Labels beyond the bounds the cells were laid over go into the edge cells.
  std::vector<std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> loose_; // not at a number
  std::vector<std::uint32_t> found_;
};

} // namespace canvas
