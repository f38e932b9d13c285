#include "editor/UndoDelta.h"

#include <algorithm>
#include <bit>

namespace {

// Past this many soundings with equal flags a run of their own costs less than holding the
// flags of each.
constexpr std::uint32_t shortestSharedRun = 8;
// A run of coordinates goes on across at most this many soundings that kept theirs.
constexpr std::size_t shortestGapHeld = 2;

std::uint32_t packFlags(const strPoint &p) {
  return std::uint32_t(p.selected) | std::uint32_t(p.processed) << 8 |
         std::uint32_t(p.deleted) << 16;
}

// The coordinates that differ, bit for bit (so that 0.0 and -0.0, which print differently,
// count as a change): bit 0 X, bit 1 Y, bit 2 Z.
std::uint32_t changedCoordinates(const strPoint &a, const strPoint &b) {
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  return std::uint32_t(bits(a.X) != bits(b.X)) | std::uint32_t(bits(a.Y) != bits(b.Y)) << 1 |
         std::uint32_t(bits(a.Z) != bits(b.Z)) << 2;
}

} // namespace

void UndoDelta::Builder::add(std::size_t i, const strPoint &older, const strPoint &newer) {
  const auto index = static_cast<std::uint32_t>(i);
  std::vector<FlagRun> &flagRuns = delta_.flagRuns_;
  std::vector<std::uint32_t> &eachFlags = delta_.eachFlags_;
  const std::uint32_t was = packFlags(older);
  if (flagsOpen_ && index != flagRuns.back().first + flagRuns.back().count)
    closeFlags();
  if (was == packFlags(newer)) {
    // Restoring a sounding's own flags changes nothing: a shared run may cover it for free.
    if (flagsOpen_) {
      if (!flagsEach_ && flagRuns.back().flags == was)
        ++flagRuns.back().count;
      else
        closeFlags();
    }
  } else if (!flagsOpen_) {
    flagRuns.push_back({index, 1, was, none});
    flagsOpen_ = true;
    flagsEach_ = false;
    flagsChangedEnd_ = i + 1;
  } else if (!flagsEach_) {
    FlagRun &run = flagRuns.back();
    if (run.flags == was) {
      ++run.count;
      flagsChangedEnd_ = i + 1;
    } else if (run.count < shortestSharedRun) {
      run.at = static_cast<std::uint32_t>(eachFlags.size());
      eachFlags.insert(eachFlags.end(), run.count, run.flags);
      eachFlags.push_back(was);
      ++run.count;
      flagsEach_ = true;
      sameInARow_ = 1;
    } else {
      closeFlags();
      flagRuns.push_back({index, 1, was, none});
      flagsOpen_ = true;
      flagsChangedEnd_ = i + 1;
    }
  } else {
    FlagRun &run = flagRuns.back();
    sameInARow_ = eachFlags.back() == was ? sameInARow_ + 1 : 1;
    eachFlags.push_back(was);
    ++run.count;
    if (sameInARow_ >= shortestSharedRun && run.count > shortestSharedRun) {
      // The equal tail leaves the run for one that holds its flags once.
      run.count -= shortestSharedRun;
      eachFlags.resize(eachFlags.size() - shortestSharedRun);
      flagRuns.push_back({index + 1 - shortestSharedRun, shortestSharedRun, was, none});
      flagsEach_ = false;
      flagsChangedEnd_ = i + 1;
    }
  }

  std::uint32_t mask = changedCoordinates(older, newer);
  std::vector<CoordinateRun> &coordinateRuns = delta_.coordinateRuns_;
  if (coordinatesOpen_ && index != coordinateRuns.back().first + coordinateRuns.back().count)
    closeCoordinates();
  if (mask == 0) {
    // A sounding or two left alone inside a run (a smoothing that left them as they were)
    // cost less held as they are than a new run after them.
    if (!coordinatesOpen_)
      return;
    if (coordinatesPending_ == shortestGapHeld) {
      closeCoordinates();
      return;
    }
    mask = coordinateRuns.back().mask;
    ++coordinatesPending_;
  } else if (coordinatesOpen_ && mask != coordinateRuns.back().mask) {
    closeCoordinates();
  } else {
    coordinatesPending_ = 0;
  }
  if (!coordinatesOpen_) {
    coordinateRuns.push_back({index, 0, static_cast<std::uint32_t>(delta_.values_.size()), mask});
    coordinatesOpen_ = true;
    coordinatesPending_ = 0;
  }
  ++coordinateRuns.back().count;
  if (mask & 1)
    delta_.values_.push_back(older.X);
  if (mask & 2)
    delta_.values_.push_back(older.Y);
  if (mask & 4)
    delta_.values_.push_back(older.Z);
}

void UndoDelta::Builder::addSpan(std::size_t from, std::size_t to, strPoint *held,
                                 const strPoint *now) {
  for (std::size_t i = from; i < to;) {
    add(i, held[i], now[i]);
    held[i] = now[i];
    i = addWhileRunsGoOn(i + 1, to, held, now);
  }
}

std::size_t UndoDelta::Builder::addWhileRunsGoOn(std::size_t from, std::size_t to, strPoint *held,
                                                 const strPoint *now) {
  // The open runs end at `from`. A sounding goes on here, as add() would take it, while it
  // opens, closes or splits no run: its flags are those of the open shared run (or unchanged,
  // with none open) and its changed coordinates are those of the open coordinate run (or none,
  // with none open). Anything else is left to add().
  if (flagsOpen_ && flagsEach_)
    return from;
  const bool flagsShared = flagsOpen_;
  const std::uint32_t sharedFlags = flagsShared ? delta_.flagRuns_.back().flags : 0;
  const std::uint32_t runMask = coordinatesOpen_ ? delta_.coordinateRuns_.back().mask : 0;
  std::vector<double> &values = delta_.values_;
  std::size_t changedEnd = flagsChangedEnd_;
  std::size_t i = from;
  for (; i < to; ++i) {
    if (i + prefetchAhead < to) {
      __builtin_prefetch(held + i + prefetchAhead, 1);
      __builtin_prefetch(now + i + prefetchAhead);
    }
    const strPoint &older = held[i], &newer = now[i];
    const std::uint32_t was = packFlags(older), is = packFlags(newer);
    const std::uint32_t mask = changedCoordinates(older, newer);
    if (mask != runMask || (flagsShared ? was != sharedFlags : was != is))
      break;
    if (was != is)
      changedEnd = i + 1;
    if (mask & 1)
      values.push_back(older.X);
    if (mask & 2)
      values.push_back(older.Y);
    if (mask & 4)
      values.push_back(older.Z);
    if (mask != 0 || was != is)
      held[i] = newer;
  }
  const auto taken = static_cast<std::uint32_t>(i - from);
  if (taken > 0 && flagsShared) {
    delta_.flagRuns_.back().count += taken;
    flagsChangedEnd_ = changedEnd;
  }
  if (taken > 0 && coordinatesOpen_) {
    delta_.coordinateRuns_.back().count += taken;
    coordinatesPending_ = 0;
  }
  return i;
}

void UndoDelta::Builder::closeCoordinates() {
  if (coordinatesOpen_ && coordinatesPending_ > 0) {
    // The soundings held past the last one that changed are given up again.
    CoordinateRun &run = delta_.coordinateRuns_.back();
    run.count -= static_cast<std::uint32_t>(coordinatesPending_);
    delta_.values_.resize(delta_.values_.size() -
                          coordinatesPending_ * static_cast<std::size_t>(std::popcount(run.mask)));
  }
  coordinatesOpen_ = false;
  coordinatesPending_ = 0;
}

void UndoDelta::Builder::closeFlags() {
  if (flagsOpen_ && !flagsEach_) {
    // Soundings covered past the last one that changed would only lengthen the undo.
    FlagRun &run = delta_.flagRuns_.back();
    run.count = static_cast<std::uint32_t>(flagsChangedEnd_ - run.first);
  }
  flagsOpen_ = false;
}

UndoDelta UndoDelta::Builder::finish() {
  closeFlags();
  closeCoordinates();
  delta_.flagRuns_.shrink_to_fit();
  delta_.eachFlags_.shrink_to_fit();
  delta_.coordinateRuns_.shrink_to_fit();
  delta_.values_.shrink_to_fit();
  return std::move(delta_);
}

void UndoDelta::apply(SoundingList &points, Applied &applied) const {
  for (const FlagRun &run : flagRuns_) {
    for (std::uint32_t k = 0; k < run.count; ++k) {
      const std::uint32_t flags = run.at == none ? run.flags : eachFlags_[run.at + k];
      strPoint &p = points[run.first + k];
      if (packFlags(p) == flags)
        continue;
      const auto deleted = static_cast<std::uint8_t>(flags >> 16);
      applied.deleted += std::ptrdiff_t(deleted != 0) - std::ptrdiff_t(p.deleted != 0);
      p.selected = static_cast<std::uint8_t>(flags);
      p.processed = static_cast<std::uint8_t>(flags >> 8);
      p.deleted = deleted;
      applied.from = std::min<std::size_t>(applied.from, run.first + k);
      applied.to = std::max<std::size_t>(applied.to, run.first + k + 1);
    }
  }
  for (const CoordinateRun &run : coordinateRuns_) {
    const double *value = values_.data() + run.at;
    for (std::uint32_t k = 0; k < run.count; ++k) {
      strPoint &p = points[run.first + k];
      if (run.mask & 1)
        p.X = *value++;
      if (run.mask & 2)
        p.Y = *value++;
      if (run.mask & 4)
        p.Z = *value++;
    }
    applied.from = std::min<std::size_t>(applied.from, run.first);
    applied.to = std::max<std::size_t>(applied.to, run.first + run.count);
  }
}

std::size_t UndoDelta::bytes() const {
  return sizeof(UndoDelta) + flagRuns_.capacity() * sizeof(FlagRun) +
         eachFlags_.capacity() * sizeof(std::uint32_t) +
         coordinateRuns_.capacity() * sizeof(CoordinateRun) + values_.capacity() * sizeof(double);
}
