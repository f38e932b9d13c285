// How one state of the soundings differs from the state after it, held as compactly as the
// edits allow: the earlier flags and the earlier coordinates of the soundings that changed, in
// runs of consecutive soundings. A run whose soundings all had the same flags holds them once,
// whatever its length (a selection made or cleared, a band deleted or restored); a coordinate is
// held only for the soundings in which it changed (a smoothed height, not the sounding whole).
#pragma once

#include "editor/Soundings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class UndoDelta {
public:
  // Gathers a delta sounding by sounding, in ascending index order.
  class Builder;

  UndoDelta() = default;

  // A band of soundings is walked in two lists at once, both far larger than the caches: asking
  // for them this many soundings ahead keeps the walk from waiting on memory.
  static constexpr std::size_t prefetchAhead = 128;

  // Puts the earlier values back into `points`, which must hold the later state (at least where
  // this delta changed it), and adds what that changed to `applied`.
  struct Applied {
    std::size_t from = SIZE_MAX, to = 0; // the soundings that changed (none while from >= to)
    std::ptrdiff_t deleted = 0;          // soundings deleted less soundings restored
  };
  void apply(SoundingList &points, Applied &applied) const;

  // Bytes held, blocks included.
  std::size_t bytes() const;
  bool empty() const { return flagRuns_.empty() && coordinateRuns_.empty(); }
  // The same runs holding the same values.
  bool operator==(const UndoDelta &) const = default;

private:
  // Flags packed as selected | processed << 8 | deleted << 16.
  struct FlagRun {
    std::uint32_t first;
    std::uint32_t count;
    std::uint32_t flags; // the earlier flags of every sounding of the run, when `at` is none
    std::uint32_t at;    // else where the run's flags start in eachFlags_
    bool operator==(const FlagRun &) const = default;
  };
  // Coordinates that changed: bit 0 X, bit 1 Y, bit 2 Z; the earlier values of those
  // coordinates for each sounding of the run lie in values_ from `at` on.
  struct CoordinateRun {
    std::uint32_t first;
    std::uint32_t count;
    std::uint32_t at;
    std::uint32_t mask;
    bool operator==(const CoordinateRun &) const = default;
  };
  static constexpr std::uint32_t none = UINT32_MAX;

  std::vector<FlagRun> flagRuns_;
  std::vector<std::uint32_t> eachFlags_;
  std::vector<CoordinateRun> coordinateRuns_;
  std::vector<double> values_;
};

class UndoDelta::Builder {
public:
  // Sounding i was `older` and is `newer` now (they may be the same: a sounding that did not
  // change costs nothing, and may let a run of equal flags go on across it).
  void add(std::size_t i, const strPoint &older, const strPoint &newer);
  // add() for each sounding i of [from, to), where held[i] is the older and now[i] the newer,
  // bringing held[i] up to now[i] as it goes: one pass over both, which takes the soundings
  // that only lengthen the open runs (a band selected, deleted or smoothed) in a tight loop.
  void addSpan(std::size_t from, std::size_t to, strPoint *held, const strPoint *now);
  UndoDelta finish();

private:
  // The part of addSpan() after add(): returns where a sounding needs add() again.
  std::size_t addWhileRunsGoOn(std::size_t from, std::size_t to, strPoint *held,
                               const strPoint *now);
  void closeFlags();
  void closeCoordinates();

  UndoDelta delta_;
  bool flagsOpen_ = false;
  bool flagsEach_ = false;          // the open run holds one set of flags per sounding
  std::size_t flagsChangedEnd_ = 0; // one past the last sounding of the open run that changed
  std::size_t sameInARow_ = 0;      // trailing soundings of an each-run with equal flags
  bool coordinatesOpen_ = false;
  std::size_t coordinatesPending_ = 0; // trailing soundings of the open run that kept theirs
};
