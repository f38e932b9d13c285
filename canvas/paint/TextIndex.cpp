// Finding the drawn texts near a region by the cells of the client.
#include "canvas/paint/TextIndex.h"

#include <algorithm>

// Builds the index once, until forget() is called or the client's count of cells changes, then
// marks the cells the region meets and gathers the texts listed in them.
const std::vector<std::size_t> &canvas::TextIndex::near(const std::vector<DrawnText> &texts,
                                                        const QRegion &region, int w, int h) {
  // Edges are clamped into the client before division by 64, so a reach partly outside lands in
  // the edge cells: with w = 200, a left of -50 gives column 0 and a right of 250 gives column 3.
  const auto cellsOf = [&](const QRect &r, int &c0, int &r0, int &c1, int &r1) {
    c0 = std::clamp(r.left(), 0, w - 1) / cellSize;
    c1 = std::clamp(r.right(), 0, w - 1) / cellSize;
    r0 = std::clamp(r.top(), 0, h - 1) / cellSize;
    r1 = std::clamp(r.bottom(), 0, h - 1) / cellSize;
  };
  if (!built_ || columns_ != (w + cellSize - 1) / cellSize ||
      rows_ != (h + cellSize - 1) / cellSize) {
    columns_ = (w + cellSize - 1) / cellSize;
    rows_ = (h + cellSize - 1) / cellSize;
    cells_.assign(static_cast<std::size_t>(columns_) * rows_, {});
    wide_.clear();
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const QRect &r = texts[k].reach;
      if (r.isEmpty())
        continue;
      int c0, r0, c1, r1;
      cellsOf(r, c0, r0, c1, r1);
      // A reach of 9 x 8 = 72 cells exceeds 64, so it goes to wide_ rather than into 72 lists.
      if (static_cast<long long>(c1 - c0 + 1) * (r1 - r0 + 1) > mostCells) {
        wide_.push_back(k);
        continue;
      }
      for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x)
          cells_[static_cast<std::size_t>(y) * columns_ + x].push_back(k);
    }
    built_ = true;
  }
  // The cells the region meets, each once: a region of many small pieces (runs along lines)
  // has many in each cell.
  met_.assign(cells_.size(), 0);
  for (const QRect &piece : region) {
    int c0, r0, c1, r1;
    cellsOf(piece, c0, r0, c1, r1);
    for (int y = r0; y <= r1; ++y)
      std::fill_n(met_.begin() + static_cast<std::ptrdiff_t>(y) * columns_ + c0, c1 - c0 + 1, 1);
  }
  // Wide texts are always returned. Sorting and removing repeats drops texts found in several
  // cells and leaves them in drawing order.
  found_ = wide_;
  for (std::size_t c = 0; c < cells_.size(); ++c)
    if (met_[c])
      found_.insert(found_.end(), cells_[c].begin(), cells_[c].end());
  std::sort(found_.begin(), found_.end());
  found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
  return found_;
}
