// A spatial index of the bounds of a shape list's shapes, so that finding the shapes near a view
// costs about the number of shapes near it, not the size of the drawing.
#pragma once

#include "canvas/model/CellTable.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

class TQShape;

namespace canvas {

// A further test of a shape's bounds that a look-up applies before it lists the shape: false
// only when the shape is surely not wanted. A box it does not want holds nothing it wants, so a
// look-up skips a cell whose shapes' bounds all lie in such a box. With no test every shape
// found is listed. A straight line is offered as such: the diagonal of its bounds from the
// lower-left corner to the upper-right (rising) or from the upper-left to the lower-right
// (falling), those bounds rounded outwards to single precision, so that the line lies within a
// unit in the last place of them of that diagonal.
struct BoundsFilter {
  static constexpr int anyShape = 0, risingLine = 1, fallingLine = 2;
  BoundsFilter() = default;
  // Asks `test(minX, minY, maxX, maxY, kind)`. The filter refers to the test, which must outlive
  // it; a look-up calls it through one pointer, without copying or allocating.
  template <class Test>
  requires(!std::is_same_v<Test, BoundsFilter>) explicit BoundsFilter(const Test &test)
      : wants_([](const void *t, double minX, double minY, double maxX, double maxY, int kind) {
          return static_cast<bool>((*static_cast<const Test *>(t))(minX, minY, maxX, maxY, kind));
        }),
        test_(&test) {}
  // A temporary test would be gone before a look-up asks it.
  template <class Test>
  requires(!std::is_same_v<Test, BoundsFilter>) explicit BoundsFilter(const Test &&) = delete;
  bool operator()(double minX, double minY, double maxX, double maxY, int kind = anyShape) const {
    return !wants_ || wants_(test_, minX, minY, maxX, maxY, kind);
  }
  explicit operator bool() const { return wants_ != nullptr; }

private:
  bool (*wants_)(const void *test, double minX, double minY, double maxX, double maxY,
                 int kind) = nullptr;
  const void *test_ = nullptr;
};

// How a shape is offered to a filter: a straight line along the diagonal of its bounds, or any
// shape within them.
int boundsKind(const TQShape &shape);

// A hierarchy of hashed grids: level L has square cells of base * 2^L world units, and a shape
// lies in the one cell of the smallest level whose cells are wider than its bounds, the cell
// holding its lower-left corner; so a shape reaches at most one cell beyond its own in each
// direction, and a query looks one cell further to the lower left. Shapes too large for the top
// level, far beyond any cell, or with bounds that are not numbers, lie in a short list that
// every query checks. Entries carry the shape's order key and its bounds rounded outwards to
// single precision, so a query never misses a shape and reads no shape.
//
// The index is told of every change by its owner (ShapeList), which gives each shape its key;
// it records in the shape itself where the shape's entry lies, so that taking a shape out costs
// the same however many shapes share its cell.
class ShapeIndex {
public:
  ShapeIndex() = default;
  ShapeIndex(const ShapeIndex &) = delete;
  ShapeIndex &operator=(const ShapeIndex &) = delete;

  // Forgets every shape and picks the cell size for a drawing of `count` shapes spread over the
  // given extent (any extent that is not a positive number gives cells of one unit).
  void reset(std::size_t count, double width, double height);
  // Files a shape under its current bounds and key.
  void add(TQShape *shape);
  // Takes a filed shape out; its bounds may have changed since it was filed, its key not.
  void remove(TQShape *shape);
  // Appends to keys the keys of every filed shape whose bounds may meet the rectangle, in no
  // particular order, that `filter` wants. Gives up, returning false, once more than `limit`
  // are found. No rectangle coordinate may be NaN.
  bool query(double minX, double minY, double maxX, double maxY, std::size_t limit,
             std::vector<std::uint64_t> &keys, const BoundsFilter &filter = {}) const;
  // How many filed shapes may be wider or taller than `extent`: those filed in cells wider than
  // it, and those in the short list. A look-up near any place tests each of them.
  std::size_t entriesWiderThan(double extent) const;

private:
  static constexpr int kLevels = 40;
  static constexpr std::uintptr_t kKindBits = 3;
  static constexpr std::int32_t kLoose = -2;

  // The shape's address carries its kind in the low bits, which its alignment leaves clear.
  struct Entry {
    std::uint64_t key;
    std::uintptr_t tagged;
    float minX, minY, maxX, maxY;
    TQShape *shape() const { return reinterpret_cast<TQShape *>(tagged & ~kKindBits); }
    int kind() const { return static_cast<int>(tagged & kKindBits); }
  };
  struct LooseEntry {
    std::uint64_t key;
    TQShape *shape;
    double minX, minY, maxX, maxY;
  };
  struct Cell {
    std::int64_t ix, iy;
    int level;
    std::vector<Entry> entries; // in no order
  };
  using CellKey = CellTable::Key;
  struct Level {
    std::size_t entries = 0;
    std::vector<std::int32_t> cells;
  };

  template <class E> static void takeOut(std::vector<E> &entries, std::size_t i);
  void queryLevel(int level, double minX, double minY, double maxX, double maxY,
                  std::vector<std::uint64_t> &keys, const BoundsFilter &filter) const;
  static void collect(const Cell &cell, double minX, double minY, double maxX, double maxY,
                      std::vector<std::uint64_t> &keys, const BoundsFilter &filter);

  double base_ = 1.0;
  std::vector<Cell> cells_;
  CellTable cellOf_;
  Level levels_[kLevels];
  std::vector<LooseEntry> loose_;
  CellKey lastCell_{0, 0, 0};
  std::int32_t lastCellId_ = -1;
};

} // namespace canvas
