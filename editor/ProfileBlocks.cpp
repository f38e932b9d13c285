/*
 * Keeps the block summary in step with the list. build sums every whole block of 16 points and
 * counts the points after the last whole block on their own. update sums again only the blocks a
 * changed range touches, plus the tail when the range reaches it. It adjusts the running processed
 * total by taking away the old counts and adding the new ones, and it falls back to build when the
 * list's buffer or length no longer matches.
 */
#include "editor/ProfileBlocks.h"

#include <algorithm>

namespace {

// A point that is both processed and deleted counts once.
std::size_t processedOrDeleted(const strPoint *p, std::size_t n) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i)
    k += (p[i].processed | p[i].deleted) != 0;
  return k;
}

// Reads exactly `size` points from p; at most 16 are counted, so the count fits in uint8.
ProfileBlocks::Block summary(const strPoint *p) {
  double lo = p[0].Z, hi = p[0].Z;
  unsigned deleted = 0, selected = 0, processed = 0;
  for (int k = 0; k < ProfileBlocks::size; ++k) {
    lo = std::min(lo, p[k].Z);
    hi = std::max(hi, p[k].Z);
    deleted |= p[k].deleted;
    selected |= p[k].selected;
    processed += (p[k].processed | p[k].deleted) != 0;
  }
  return ProfileBlocks::Block{lo, hi, deleted != 0, selected != 0,
                              static_cast<std::uint8_t>(processed)};
}

} // namespace

void ProfileBlocks::build(const SoundingList &points) {
  data = points.data();
  count = points.size();
  // For example, 100 points give 6 blocks covering 96 points, and the last 4 are counted only in
  // processedInTail; fewer than 16 points give no block at all.
  blocks.assign(count / size, Block{0, 0, false, false, 0});
  processed = 0;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    blocks[b] = summary(data + b * size);
    processed += blocks[b].processed;
  }
  const std::size_t tail = blocks.size() * size;
  processedInTail = processedOrDeleted(data + tail, count - tail);
  processed += processedInTail;
}

void ProfileBlocks::update(const SoundingList &points, std::size_t from, std::size_t to) {
  if (!fits(points)) {
    build(points);
    return;
  }
  to = std::min(to, count);
  // From 20 to 40 touches blocks 1 and 2 (starting at 16 and 32, both below 40) and stops at block
  // 3 (starting at 48).
  for (std::size_t b = from / size; b < blocks.size() && b * size < to; ++b) {
    processed -= blocks[b].processed;
    blocks[b] = summary(data + b * size);
    processed += blocks[b].processed;
  }
  const std::size_t tail = blocks.size() * size;
  // The tail is recounted only when the range reaches past the last whole block.
  if (to > tail) {
    processed -= processedInTail;
    processedInTail = processedOrDeleted(data + tail, count - tail);
    processed += processedInTail;
  }
}
