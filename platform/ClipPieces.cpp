// Finding the pieces of a clip that a line may reach.
#include "platform/ClipPieces.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace platform {

namespace {

// Pieces a line is tested against one by one before the grid's cells are used.
constexpr std::size_t fewPieces = 8;

} // namespace

// Also marks the grid as stale, so the next query that needs it rebuilds it for the new pieces.
void ClipPieces::clear() {
  pieces_.clear();
  cellsBuilt_ = false;
}

// Clips each rectangle of `region` to `device` and merges it into the piece directly above when
// that piece has the same left and right edges and ends on the row just before. A tall shape of
// one-pixel bands thus becomes a few pieces. Example: 0,0 10x1 and 0,1 10x1 become one piece 0,0
// 10x2. The merge relies on QRegion's order: bands top to bottom, and left to right within a band.
// An empty region yields the whole device as one piece, or nothing when the device is empty too.
void ClipPieces::set(const QRegion &region, const QRect &device) {
  clear();
  if (region.isEmpty()) {
    if (!device.isEmpty())
      pieces_.push_back(device);
    return;
  }
  // The pieces of the band above still open to be joined, in the order of their columns.
  std::vector<std::size_t> open, next;
  int bandTop = 0;
  std::size_t o = 0;
  for (const QRect &piece : region) {
    const QRect r = piece.intersected(device);
    if (r.isEmpty())
      continue;
    // The first piece also starts a band. `open` then keeps the previous band's piece indices,
    // including merged pieces whose bottom has grown, and the cursor `o` only moves forward
    // because both lists are sorted by left edge.
    if (next.empty() || r.top() != bandTop) {
      // A new band: the band before it is what the next band may join.
      if (!next.empty())
        open.swap(next);
      next.clear();
      bandTop = r.top();
      o = 0;
    }
    while (o < open.size() && pieces_[open[o]].left() < r.left())
      ++o;
    if (o < open.size()) {
      QRect &above = pieces_[open[o]];
      if (above.left() == r.left() && above.right() == r.right() && above.bottom() + 1 == r.top()) {
        above.setBottom(r.bottom());
        next.push_back(open[o]);
        continue;
      }
    }
    next.push_back(pieces_.size());
    pieces_.push_back(r);
  }
}

// Buckets the pieces in square cells of side `cell` from the origin out to the furthest right and
// bottom edges. A counting pass, a prefix sum and a filling pass build compact lists: the pieces
// of cell c are cellPieces_[cellStart_[c]] up to cellPieces_[cellStart_[c + 1]]. Negative
// coordinates are clamped to cell 0.
void ClipPieces::buildCells() {
  cellsBuilt_ = true;
  int right = 0, bottom = 0;
  for (const QRect &r : pieces_) {
    right = std::max(right, r.right());
    bottom = std::max(bottom, r.bottom());
  }
  columns_ = right / cell + 1;
  rows_ = bottom / cell + 1;
  const auto cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  cellStart_.assign(cells + 1, 0);
  const auto eachCell = [&](const QRect &r, auto &&f) {
    for (int y = std::max(r.top(), 0) / cell; y <= r.bottom() / cell; ++y)
      for (int x = std::max(r.left(), 0) / cell; x <= r.right() / cell; ++x)
        f(static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
          static_cast<std::size_t>(x));
  };
  for (const QRect &r : pieces_)
    eachCell(r, [&](std::size_t c) { ++cellStart_[c + 1]; });
  for (std::size_t c = 0; c < cells; ++c)
    cellStart_[c + 1] += cellStart_[c];
  cellPieces_.assign(cellStart_.back(), 0);
  std::vector<std::uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t i = 0; i < pieces_.size(); ++i)
    eachCell(pieces_[i],
             [&](std::size_t c) { cellPieces_[next[c]++] = static_cast<std::uint32_t>(i); });
  // One bit per cell that holds any piece, set both per row of cells (byRow_) and per column of
  // cells (byColumn_), so nearLine can skip empty cells 64 at a time.
  wordsPerRow_ = (columns_ + 63) / 64;
  wordsPerColumn_ = (rows_ + 63) / 64;
  byRow_.assign(static_cast<std::size_t>(wordsPerRow_) * static_cast<std::size_t>(rows_), 0);
  byColumn_.assign(static_cast<std::size_t>(wordsPerColumn_) * static_cast<std::size_t>(columns_),
                   0);
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      const std::size_t c = static_cast<std::size_t>(row) * columns_ + column;
      if (cellStart_[c] == cellStart_[c + 1])
        continue;
      byRow_[static_cast<std::size_t>(row) * wordsPerRow_ + column / 64] |= std::uint64_t{1}
                                                                            << (column % 64);
      byColumn_[static_cast<std::size_t>(column) * wordsPerColumn_ + row / 64] |= std::uint64_t{1}
                                                                                  << (row % 64);
    }
  // seen_ stamps each piece with the walk that last listed it; a new walk number makes every
  // earlier stamp stale without clearing the array.
  seen_.assign(pieces_.size(), 0);
  walk_ = 0;
}

bool ClipPieces::meets(const QRect &r) {
  if (r.isEmpty())
    return false;
  // A piece spanning several cells may be tested more than once, which is harmless because the
  // first hit returns.
  if (pieces_.size() <= fewPieces)
    return std::any_of(pieces_.begin(), pieces_.end(),
                       [&](const QRect &piece) { return piece.intersects(r); });
  if (!cellsBuilt_)
    buildCells();
  // A rectangle wholly left of or above the origin can meet no piece, since the grid starts at 0.
  if (r.right() < 0 || r.bottom() < 0)
    return false;
  const int c0 = std::max(r.left(), 0) / cell, c1 = std::min(r.right() / cell, columns_ - 1);
  const int r0 = std::max(r.top(), 0) / cell, r1 = std::min(r.bottom() / cell, rows_ - 1);
  for (int row = r0; row <= r1; ++row)
    for (int column = c0; column <= c1; ++column) {
      const std::size_t c = static_cast<std::size_t>(row) * columns_ + column;
      for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
        if (pieces_[cellPieces_[k]].intersects(r))
          return true;
    }
  return false;
}

// Lists, each piece at most once, the pieces whose rectangle comes within about a pixel of the
// segment from a to b. The arithmetic is done in long long so that differences of large int
// coordinates cannot overflow.
void ClipPieces::nearLine(QPoint a, QPoint b, std::vector<const QRect *> &out) {
  out.clear();
  const long long top = std::min<long long>(a.y(), b.y());
  const long long bottom = std::max<long long>(a.y(), b.y());
  const long long left = std::min<long long>(a.x(), b.x());
  const long long right = std::max<long long>(a.x(), b.x());
  const long long dx = static_cast<long long>(b.x()) - a.x();
  const long long dy = static_cast<long long>(b.y()) - a.y();
  const double xPerY = dy != 0 ? static_cast<double>(dx) / static_cast<double>(dy) : 0.0;
  // The columns, a pixel wider on each side, where the exact line runs within rows y0..y1 and
  // a row beyond.
  const auto columnsAt = [&](long long y0, long long y1, double &x0, double &x1) {
    x0 = static_cast<double>(left);
    x1 = static_cast<double>(right);
    // A horizontal line spans its whole x range in any row.
    if (dy == 0)
      return;
    const double u = static_cast<double>(std::max(y0, top) - 1);
    const double v = static_cast<double>(std::min(y1, bottom) + 1);
    const double p = a.x() + (u - a.y()) * xPerY, q = a.x() + (v - a.y()) * xPerY;
    // Example: for a=(0,0) and b=(100,50), xPerY is 2. A piece on rows 10..20 gives u=9 and v=21,
    // so p=18 and q=42, and the range is x 17..43.
    x0 = std::max(x0, std::min(p, q) - 1.0);
    x1 = std::min(x1, std::max(p, q) + 1.0);
  };
  const auto near = [&](const QRect &piece) {
    if (piece.bottom() < top || piece.top() > bottom)
      return false;
    double x0 = 0.0, x1 = 0.0;
    columnsAt(piece.top(), piece.bottom(), x0, x1);
    return x1 >= piece.left() && x0 <= piece.right();
  };
  if (pieces_.size() <= fewPieces) {
    for (const QRect &piece : pieces_)
      if (near(piece))
        out.push_back(&piece);
    return;
  }
  if (!cellsBuilt_)
    buildCells();
  // When the walk counter wraps to zero, every stamp is cleared and counting starts again at 1, so
  // an old stamp can never match.
  if (++walk_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    walk_ = 1;
  }
  // The cells the line crosses, walked across its shorter span of them: per row of cells the
  // columns it runs through there, or per column the rows.
  const long long rowFrom = std::max<long long>(top, 0) / cell;
  const long long rowTo = std::min<long long>(bottom / cell, rows_ - 1);
  const long long columnFrom = std::max<long long>(left, 0) / cell;
  const long long columnTo = std::min<long long>(right / cell, columns_ - 1);
  if (rowFrom > rowTo || columnFrom > columnTo)
    return;
  const auto visit = [&](std::size_t c) {
    for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
      const std::uint32_t i = cellPieces_[k];
      if (seen_[i] == walk_)
        continue;
      seen_[i] = walk_;
      // A cell holds pieces of many rows: only those the line passes near are listed.
      if (near(pieces_[i]))
        out.push_back(&pieces_[i]);
    }
  };
  // The set bits of a line of cells from..to, each given to f.
  const auto eachSet = [](const std::uint64_t *words, long long from, long long to, auto &&f) {
    for (long long word = from / 64; word <= to / 64; ++word) {
      std::uint64_t bits = words[word];
      if (word == from / 64)
        bits &= ~std::uint64_t{0} << (from % 64);
      // When `to` is the last bit of its word, the mask is skipped because a shift by 64 is
      // undefined. Each set bit's column is then found with countr_zero, and bits &= bits - 1
      // clears the lowest one.
      if (word == to / 64 && to % 64 != 63)
        bits &= (std::uint64_t{1} << (to % 64 + 1)) - 1;
      for (; bits != 0; bits &= bits - 1)
        f(word * 64 + std::countr_zero(bits));
    }
  };
  const auto cellOf = [&](long long row, long long column) {
    return static_cast<std::size_t>(row * columns_ + column);
  };
  // The outer loop runs over the fewer of rows and columns of cells, so a flat line is walked row
  // by row and a steep one column by column.
  if (rowTo - rowFrom <= columnTo - columnFrom) {
    for (long long row = rowFrom; row <= rowTo; ++row) {
      double x0 = 0.0, x1 = 0.0;
      columnsAt(row * cell, row * cell + cell - 1, x0, x1);
      // A row where the line's range lies wholly off the grid has no cells to visit.
      if (x1 < 0.0 || x0 > static_cast<double>(columns_) * cell)
        continue;
      const long long c0 =
          std::max<long long>(static_cast<long long>(std::floor(x0)) / cell, columnFrom);
      const long long c1 =
          std::min<long long>(static_cast<long long>(std::floor(x1)) / cell, columnTo);
      if (c0 <= c1)
        eachSet(byRow_.data() + row * wordsPerRow_, c0, c1,
                [&](long long column) { visit(cellOf(row, column)); });
    }
    return;
  }
  // The rows, a pixel wider on each side, where the exact line runs within columns x0..x1 and
  // a column beyond.
  const double yPerX = dx != 0 ? static_cast<double>(dy) / static_cast<double>(dx) : 0.0;
  for (long long column = columnFrom; column <= columnTo; ++column) {
    double y0 = static_cast<double>(top), y1 = static_cast<double>(bottom);
    // A vertical line spans its whole y range in any column.
    if (dx != 0) {
      const double u = static_cast<double>(std::max(column * cell, left) - 1);
      const double v = static_cast<double>(std::min(column * cell + cell - 1, right) + 1);
      const double p = a.y() + (u - a.x()) * yPerX, q = a.y() + (v - a.x()) * yPerX;
      y0 = std::max(y0, std::min(p, q) - 1.0);
      y1 = std::min(y1, std::max(p, q) + 1.0);
    }
    if (y1 < 0.0 || y0 > static_cast<double>(rows_) * cell)
      continue;
    const long long r0 =
        std::max<long long>(static_cast<long long>(std::floor(y0)) / cell, rowFrom);
    const long long r1 = std::min<long long>(static_cast<long long>(std::floor(y1)) / cell, rowTo);
    if (r0 <= r1)
      eachSet(byColumn_.data() + column * wordsPerColumn_, r0, r1,
              [&](long long row) { visit(cellOf(row, column)); });
  }
}

} // namespace platform
