#include "editor/UndoHistory.h"

#include <algorithm>
#include <bit>

namespace {

// Bit for bit, so that 0.0 and -0.0 (which print differently) count as a change.
bool sameBits(const strPoint &a, const strPoint &b) {
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  // One test for all six fields: a walk over a band of changed soundings branches once each.
  return ((bits(a.X) ^ bits(b.X)) | (bits(a.Y) ^ bits(b.Y)) | (bits(a.Z) ^ bits(b.Z)) |
          std::uint64_t((a.selected ^ b.selected) | (a.processed ^ b.processed) |
                        (a.deleted ^ b.deleted))) == 0;
}

} // namespace

UndoHistory::UndoHistory(std::size_t ceilingBytes) : ceiling_(ceilingBytes) {}

void UndoHistory::clear() {
  hasTop_ = false;
  prepared_ = false;
  top_ = SoundingList();
  walk_ = SoundingList();
  deltas_.clear();
  deltaBytes_ = 0;
  position_ = 0;
  dropped_ = 0;
}

void UndoHistory::prepare(const SoundingList &points) {
  clear();
  top_ = points;
  prepared_ = true;
}

void UndoHistory::push(const SoundingList &points, const ChangedSpans &changed) {
  position_ = 0;
  SoundingList().swap(walk_); // the walk ends here
  if (!hasTop_ && prepared_ && top_.size() == points.size()) {
    // The copy made at opening becomes the first state: only what changed since is copied.
    changed.forEach(points.size(), [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i)
        if (!sameBits(top_[i], points[i]))
          top_[i] = points[i];
    });
    prepared_ = false;
    hasTop_ = true;
    return;
  }
  if (!hasTop_ || top_.size() != points.size()) {
    // A list of another length is another file: its states cannot be told apart by soundings.
    const std::size_t dropped = dropped_ + (hasTop_ ? deltas_.size() + 1 : 0);
    clear();
    dropped_ = dropped;
    top_ = points;
    hasTop_ = true;
    return;
  }
  UndoDelta::Builder delta;
  changed.forEach(points.size(), [&](std::size_t from, std::size_t to) {
    delta.addSpan(from, to, top_.data(), points.data());
  });
  deltas_.push_back(delta.finish());
  deltaBytes_ += deltas_.back().bytes();
  enforceCeiling();
}

bool UndoHistory::undo(SoundingList &points, std::size_t *from, std::size_t *to,
                       const ChangedSpans &changed, std::ptrdiff_t *deletedChange) {
  if (position_ >= count())
    return false;
  const std::size_t target = count() - position_ - 1;
  std::size_t lo = points.size(), hi = 0;
  std::ptrdiff_t deleted = 0;
  auto put = [&](std::size_t i, const strPoint &value) {
    deleted += std::ptrdiff_t(value.deleted != 0) - std::ptrdiff_t(points[i].deleted != 0);
    points[i] = value;
    lo = std::min(lo, i);
    hi = std::max(hi, i + 1);
  };
  // From the third step of a walk on, the state it reached is kept whole, so that each further
  // step applies one delta rather than every delta since the newest state.
  const bool deep = position_ >= 2 && points.size() == top_.size();
  if (deep && walk_.size() != top_.size()) {
    walk_ = top_;
    UndoDelta::Applied ignored;
    for (std::size_t j = deltas_.size(); j-- > target + 1;)
      deltas_[j].apply(walk_, ignored);
  }
  const SoundingList &reached = deep ? walk_ : top_;
  if (points.size() != top_.size()) {
    std::ptrdiff_t before = 0, after = 0;
    for (const strPoint &p : points)
      before += p.deleted != 0;
    for (const strPoint &p : top_)
      after += p.deleted != 0;
    deleted = after - before;
    points = top_;
    lo = 0;
    hi = points.size();
  } else {
    // Only the soundings changed since the newest state can differ from it (or from the state
    // the walk reached).
    changed.forEach(points.size(), [&](std::size_t from, std::size_t end) {
      for (std::size_t i = from; i < end; ++i) {
        if (const std::size_t ahead = i + UndoDelta::prefetchAhead; ahead < end) {
          __builtin_prefetch(&points[ahead], 1);
          __builtin_prefetch(&reached[ahead]);
        }
        if (!sameBits(points[i], reached[i]))
          put(i, reached[i]);
      }
    });
  }
  UndoDelta::Applied applied;
  if (deep) {
    deltas_[target].apply(points, applied);
    UndoDelta::Applied ignored;
    deltas_[target].apply(walk_, ignored);
  } else {
    for (std::size_t j = deltas_.size(); j-- > target;)
      deltas_[j].apply(points, applied);
  }
  deleted += applied.deleted;
  if (applied.from < applied.to) {
    lo = std::min(lo, applied.from);
    hi = std::max(hi, applied.to);
  }
  if (deletedChange)
    *deletedChange = deleted;
  ++position_;
  if (lo >= hi)
    lo = hi = 0;
  if (from)
    *from = lo;
  if (to)
    *to = hi;
  return true;
}

std::size_t UndoHistory::memoryBytes() const {
  return (top_.capacity() + walk_.capacity()) * sizeof(strPoint) + deltaBytes_;
}

void UndoHistory::enforceCeiling() {
  while (deltaBytes_ > ceiling_ && !deltas_.empty()) {
    deltaBytes_ -= deltas_.front().bytes();
    deltas_.pop_front();
    ++dropped_;
  }
}
