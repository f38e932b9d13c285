// The index's cells filed by open addressing.
#include "canvas/model/CellTable.h"

#include <algorithm>
#include <bit>

// Mixes ix, iy and level into 64 bits; the closing shifts fold the high bits down, since only the
// low bits survive mask_.
std::size_t canvas::CellTable::hash(const Key &k) {
  std::uint64_t h = static_cast<std::uint64_t>(k.ix) * 0x9E3779B97F4A7C15ULL;
  h ^= static_cast<std::uint64_t>(k.iy) + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(k.level) * 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 31;
  h *= 0x94D049BB133111EBULL;
  h ^= h >> 29;
  return static_cast<std::size_t>(h);
}

void canvas::CellTable::clear() {
  slots_.clear();
  mask_ = 0;
  used_ = 0;
}

// For 20 cells it asks for bit_ceil(40) = 64 slots, and it never shrinks the table.
void canvas::CellTable::reserve(std::size_t n) {
  // At most half the slots in use keeps the runs of taken slots short.
  const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(2 * n, 16));
  if (wanted > slots_.size())
    rehash(wanted);
}

std::int32_t canvas::CellTable::find(const Key &k) const {
  if (slots_.empty())
    return -1;
  // Linear probing: an empty slot ends the search as a miss, and insert keeps one always present.
  for (std::size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
    const Slot &s = slots_[i];
    if (s.id < 0)
      return -1;
    if (s.ix == k.ix && s.iy == k.iy && s.level == k.level)
      return s.id;
  }
}

std::int32_t canvas::CellTable::insert(const Key &k, std::int32_t id) {
  // With 16 slots, the ninth key makes 2 × 9 > 16, so the table doubles to 32 first.
  if (2 * (used_ + 1) > slots_.size())
    rehash(std::max<std::size_t>(2 * slots_.size(), 16));
  for (std::size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
    Slot &s = slots_[i];
    if (s.id < 0) {
      s = Slot{k.ix, k.iy, k.level, id};
      ++used_;
      return id;
    }
    // A key already filed keeps its first id.
    if (s.ix == k.ix && s.iy == k.iy && s.level == k.level)
      return s.id;
  }
}

void canvas::CellTable::rehash(std::size_t slots) {
  std::vector<Slot> old(slots, Slot{0, 0, 0, -1});
  old.swap(slots_);
  mask_ = slots - 1;
  used_ = 0;
  for (const Slot &s : old)
    if (s.id >= 0)
      insert(Key{s.ix, s.iy, s.level}, s.id);
}
