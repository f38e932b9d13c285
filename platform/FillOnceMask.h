// The pixels of a region still open when shapes are drawn from the topmost down: a pixel takes
// the colour of the first shape that puts it down and is then closed to the shapes below, so
// that each pixel is written once, and a shape whose pixels all lie on closed ones is passed
// over. Counts of the open pixels by cells of 4, 16 and 64 pixels let a walk along a line pass
// over closed stretches a cell at a time.
#pragma once

#include <QRect>
#include <QRegion>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

class FillOnceMask {
public:
  static constexpr int levels = 3;
  // The side of a cell of each level, in pixels.
  static constexpr int cellSize(int level) { return 4 << (2 * level); }

  // Opens the region's pixels within the device (w x h pixels from 0, 0); closes the rest.
  void set(const QRegion &region, int w, int h);

  bool anyOpen() const { return open_ > 0; }
  bool isOpen(long long x, long long y) const {
    return x >= 0 && y >= 0 && x < w_ && y < h_ && ((word(x, y) >> (x & 63)) & 1) != 0;
  }
  // Closes an open pixel.
  void close(int x, int y);
  // Whether a pixel of the box from (x0, y0), at most cellSize(level) + 1 pixels each way, may
  // be open: whether the 2 x 2 cells of the level from the one holding (x0, y0) hold one.
  bool mayHold(int level, long long x0, long long y0) const {
    const Level &l = levels_[level];
    if (x0 >= w_ || y0 >= h_)
      return false;
    const int s = 2 + 2 * level;
    const long long column = x0 < 0 ? -1 : x0 >> s, row = y0 < 0 ? -1 : y0 >> s;
    return l.blocks[static_cast<std::size_t>((row + 1) * (l.columns + 1) + column + 1)] != 0;
  }
  // Whether a pixel of the rectangle is open.
  bool anyOpenIn(const QRect &r) const;
  // A few rectangles holding every pixel opened by the last set, apart from each other: the
  // bands of rows or of columns with any open pixel (the strip a pan uncovers by one edge and
  // labels held to the other lie in two), or the one rectangle around them all. A line is walked
  // only across them.
  const std::vector<QRect> &openedAreas() const { return areas_; }
  // The columns of a row that the last set opened, from the first to the last (first > last for
  // none): what is drawn clipped to the region lies there.
  std::pair<int, int> openedSpan(int y) const {
    return y >= 0 && y < h_ ? spans_[static_cast<std::size_t>(y)] : std::pair<int, int>(0, -1);
  }
  // The open pixels.
  QRegion openRegion() const;

private:
  void setAreas(const std::vector<QRect> &pieces, const QRect &bounds);
  struct Level {
    int columns = 0, rows = 0;
    // For each cell, from the row and column before the first: the open pixels of the cell,
    // the one right of it, the one below and the one below right (at most 4 x 64 x 64).
    std::vector<std::uint16_t> blocks;
  };
  // The word holding a pixel's bit. A bit a pixel, rows of whole words: the mask of a screen
  // stays in the cache that its walks read again and again.
  std::uint64_t &word(long long x, long long y) {
    return pixels_[static_cast<std::size_t>(y) * words_ + static_cast<std::size_t>(x >> 6)];
  }
  std::uint64_t word(long long x, long long y) const {
    return pixels_[static_cast<std::size_t>(y) * words_ + static_cast<std::size_t>(x >> 6)];
  }
  int w_ = 0, h_ = 0;
  std::vector<QRect> areas_;
  std::vector<std::pair<int, int>> spans_;
  std::size_t words_ = 0; // a row's
  long long open_ = 0;
  std::vector<std::uint64_t> pixels_;
  Level levels_[levels];
};

// A block of the coarsest level counts up to four of its cells' pixels in two bytes.
static_assert(4 * FillOnceMask::cellSize(FillOnceMask::levels - 1) *
                  FillOnceMask::cellSize(FillOnceMask::levels - 1) <=
              0xFFFF);

} // namespace platform
