// The spatial index's cells by their grid numbers and level: open addressing in one array, so
// that finding a cell costs a single read of memory where a map of linked nodes costs two or
// three, and a look-up over a large view visits many cells. Cells are only ever added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace canvas {

class CellTable {
public:
  struct Key {
    std::int64_t ix, iy;
    int level;
    bool operator==(const Key &o) const { return ix == o.ix && iy == o.iy && level == o.level; }
  };

  void clear();
  // Room for `n` cells without growing.
  void reserve(std::size_t n);
  // The id filed under the key, or -1 for none.
  std::int32_t find(const Key &k) const;
  // The id filed under the key, filing `id` (at least 0) first when there is none.
  std::int32_t insert(const Key &k, std::int32_t id);
  std::size_t size() const { return used_; }

private:
  struct Slot {
    std::int64_t ix, iy;
    std::int32_t level;
    std::int32_t id; // -1: empty
  };
  static std::size_t hash(const Key &k);
  void rehash(std::size_t slots);

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

} // namespace canvas
