// Open pixels of a region drawn from the topmost shape down.
#include "platform/FillOnceMask.h"

#include <algorithm>

namespace platform {

void FillOnceMask::setAreas(const std::vector<QRect> &pieces, const QRect &bounds) {
  areas_.clear();
  if (bounds.isEmpty())
    return;
  // The pieces' spans along one axis, joined where they meet or overlap.
  const auto bands = [&](bool rows) {
    std::vector<std::pair<int, int>> spans;
    spans.reserve(pieces.size());
    for (const QRect &r : pieces)
      spans.emplace_back(rows ? r.top() : r.left(), rows ? r.bottom() : r.right());
    std::sort(spans.begin(), spans.end());
    std::vector<QRect> joined;
    for (const auto &[from, to] : spans) {
      if (!joined.empty()) {
        QRect &last = joined.back();
        const int end = rows ? last.bottom() : last.right();
        if (from <= end + 1) {
          if (to > end)
            (rows ? last.setBottom(to) : last.setRight(to));
          continue;
        }
      }
      joined.push_back(rows ? QRect(bounds.left(), from, bounds.width(), to - from + 1)
                            : QRect(from, bounds.top(), to - from + 1, bounds.height()));
    }
    return joined;
  };
  const auto area = [](const std::vector<QRect> &rects) {
    long long a = 0;
    for (const QRect &r : rects)
      a += static_cast<long long>(r.width()) * r.height();
    return a;
  };
  constexpr std::size_t mostAreas = 4;
  std::vector<QRect> rows = bands(true), columns = bands(false);
  std::vector<QRect> &fewer = area(rows) <= area(columns) ? rows : columns;
  if (fewer.size() <= mostAreas)
    areas_ = std::move(fewer);
  else
    areas_.push_back(bounds);
}

void FillOnceMask::set(const QRegion &region, int w, int h) {
  w_ = std::max(w, 0);
  h_ = std::max(h, 0);
  open_ = 0;
  QRect bounds;
  words_ = (static_cast<std::size_t>(w_) + 63) / 64;
  pixels_.assign(words_ * static_cast<std::size_t>(h_), 0);
  const QRect device(0, 0, w_, h_);
  std::vector<QRect> pieces;
  spans_.assign(static_cast<std::size_t>(h_), std::pair<int, int>(w_, -1));
  for (const QRect &piece : region) {
    const QRect r = piece.intersected(device);
    if (r.isEmpty())
      continue;
    pieces.push_back(r);
    bounds |= r;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto &[first, last] = spans_[static_cast<std::size_t>(y)];
      first = std::min(first, r.left());
      last = std::max(last, r.right());
    }
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right();) {
        // The bits from x to the end of the run or of x's word.
        const int end = std::min(r.right() + 1, (x | 63) + 1);
        const int n = end - x;
        const std::uint64_t bits = n == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1);
        word(x, y) |= bits << (x & 63);
        x = end;
      }
    open_ += static_cast<long long>(r.width()) * r.height();
  }
  setAreas(pieces, bounds);
  for (int level = 0; level < levels; ++level) {
    Level &l = levels_[level];
    const int size = cellSize(level);
    l.columns = (w_ + size - 1) / size;
    l.rows = (h_ + size - 1) / size;
    // Each cell's open pixels count in the four blocks holding it: those starting at it and at
    // the cells left, above and above left of it.
    const std::size_t stride = static_cast<std::size_t>(l.columns) + 1;
    l.blocks.assign(stride * static_cast<std::size_t>(l.rows + 1), 0);
    for (const QRect &r : pieces)
      for (int row = r.top() / size; row <= r.bottom() / size; ++row)
        for (int column = r.left() / size; column <= r.right() / size; ++column) {
          const QRect both = QRect(column * size, row * size, size, size).intersected(r);
          const auto n = static_cast<std::uint16_t>(both.width() * both.height());
          const std::size_t at = static_cast<std::size_t>(row + 1) * stride + column + 1;
          l.blocks[at] += n;
          l.blocks[at - 1] += n;
          l.blocks[at - stride] += n;
          l.blocks[at - stride - 1] += n;
        }
  }
}

void FillOnceMask::close(int x, int y) {
  word(x, y) &= ~(std::uint64_t(1) << (x & 63));
  --open_;
  for (int level = 0; level < levels; ++level) {
    Level &l = levels_[level];
    const int s = 2 + 2 * level;
    // The blocks holding the pixel's cell start at that cell and at the cells left, above and
    // above left of it.
    const int column = x >> s, row = y >> s;
    const std::size_t stride = static_cast<std::size_t>(l.columns) + 1;
    const std::size_t at = static_cast<std::size_t>(row + 1) * stride + column + 1;
    --l.blocks[at];
    --l.blocks[at - 1];
    --l.blocks[at - stride];
    --l.blocks[at - stride - 1];
  }
}

bool FillOnceMask::anyOpenIn(const QRect &r) const {
  const QRect box = r.intersected(QRect(0, 0, w_, h_));
  if (box.isEmpty() || open_ == 0)
    return false;
  // The cells of the finest level that meet the box, each read through the block it starts.
  const Level &l = levels_[0];
  const int size = cellSize(0);
  for (int row = box.top() / size; row <= box.bottom() / size; ++row)
    for (int column = box.left() / size; column <= box.right() / size; ++column) {
      if (l.blocks[static_cast<std::size_t>(row + 1) * (l.columns + 1) + column + 1] == 0)
        continue;
      const QRect cell = QRect(column * size, row * size, size, size).intersected(box);
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
          if ((word(x, y) >> (x & 63)) & 1)
            return true;
    }
  return false;
}

QRegion FillOnceMask::openRegion() const {
  // Runs along each row, one row high, sorted by rows and then columns, apart from each other,
  // as a region's rectangles are kept.
  std::vector<QRect> runs;
  if (open_ > 0) {
    const Level &l = levels_[0];
    const int size = cellSize(0);
    for (int y = 0; y < h_; ++y) {
      // Only the columns the last set opened in the row may be open.
      const auto [first, last] = spans_[static_cast<std::size_t>(y)];
      if (first > last)
        continue;
      for (int column = first / size; column <= last / size; ++column) {
        // A block at a cell counts the cell's open pixels and those of its neighbours: none
        // means none in the cell.
        if (l.blocks[static_cast<std::size_t>(y / size + 1) * (l.columns + 1) + column + 1] == 0)
          continue;
        for (int x = column * size; x < std::min(column * size + size, w_); ++x) {
          if (!((word(x, y) >> (x & 63)) & 1))
            continue;
          if (!runs.empty() && runs.back().top() == y && runs.back().right() + 1 == x)
            runs.back().setRight(x);
          else
            runs.emplace_back(x, y, 1, 1);
        }
      }
    }
  }
  QRegion r;
  if (!runs.empty())
    r.setRects(runs.data(), static_cast<int>(runs.size()));
  return r;
}

} // namespace platform
