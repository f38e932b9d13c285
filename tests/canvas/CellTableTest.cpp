// The index's table of cells: every cell filed is found again under its own numbers and level
// through any number of growths, and no other is.
#include "canvas/model/CellTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

using canvas::CellTable;

TEST(CellTable, FindsEveryCellFiledThroughGrowthAndNoOther) {
  CellTable table;
  std::map<std::tuple<long long, long long, int>, std::int32_t> filed;
  std::mt19937_64 rng(7);
  // Neighbouring cells, the same numbers on other levels, negative and very large numbers.
  std::uniform_int_distribution<long long> near(-40, 40);
  std::uniform_int_distribution<long long> far(-(1LL << 52), 1LL << 52);
  std::uniform_int_distribution<int> level(0, 39);
  for (int k = 0; k < 20000; ++k) {
    const bool wide = k % 5 == 0;
    const CellTable::Key key{wide ? far(rng) : near(rng), wide ? far(rng) : near(rng), level(rng)};
    const auto id = static_cast<std::int32_t>(filed.size());
    const auto [at, added] = filed.try_emplace({key.ix, key.iy, key.level}, id);
    // A cell filed before keeps its first id.
    ASSERT_EQ(table.insert(key, id), at->second);
    ASSERT_EQ(table.size(), filed.size()) << "k=" << k << (added ? " new" : " again");
  }
  for (const auto &[k, id] : filed) {
    const auto &[ix, iy, l] = k;
    EXPECT_EQ(table.find({ix, iy, l}), id);
    if (!filed.count({ix, iy, l + 40})) {
      EXPECT_EQ(table.find({ix, iy, l + 40}), -1);
    }
    if (!filed.count({ix + 41, iy, l})) {
      EXPECT_EQ(table.find({ix + 41, iy, l}), -1);
    }
  }
  table.clear();
  EXPECT_EQ(table.find({0, 0, 0}), -1);
  EXPECT_EQ(table.insert({0, 0, 0}, 3), 3);
  EXPECT_EQ(table.find({0, 0, 0}), 3);
}
