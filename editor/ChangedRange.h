// Which soundings changed since something was last brought up to date: all of them, or those of
// one index range [from, to) (none while it is empty). Every part that keeps something made
// from the sounding list (the profile's block summary, the plan's picture, the undo history's
// newest state) notes the changes in one of these and looks again only at what it names.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

struct ChangedRange {
  bool all = false;
  std::size_t from = 0;
  std::size_t to = 0;

  static ChangedRange whole() { return ChangedRange{true, 0, 0}; }

  // Every sounding changed (or which ones is not known).
  void markAll() {
    all = true;
    from = to = 0;
  }
  // The soundings from `from` up to (not including) `to` changed as well; an empty range
  // changes nothing.
  void widen(std::size_t first, std::size_t end) {
    if (all || first >= end)
      return;
    if (from >= to) {
      from = first;
      to = end;
      return;
    }
    from = std::min(from, first);
    to = std::max(to, end);
  }
  void widen(const ChangedRange &other) {
    if (other.all)
      markAll();
    else
      widen(other.from, other.to);
  }
  // Up to date again: nothing changed.
  void clear() { *this = ChangedRange(); }

  bool none() const { return !all && from >= to; }
  // The range within a list of n soundings.
  std::size_t begin(std::size_t n) const { return all ? 0 : std::min(from, n); }
  std::size_t end(std::size_t n) const { return all ? n : std::max(begin(n), std::min(to, n)); }
};

// The same, kept as a few separate ranges: soundings changed in two places far apart (a
// selection cleared at one end of the file and made at the other) are looked at in those two
// places, not across everything between them. Past `most` ranges the two closest are joined.
struct ChangedSpans {
  static constexpr std::size_t most = 8;
  bool all = false;
  std::vector<std::pair<std::size_t, std::size_t>> spans; // ascending, apart, none empty

  ChangedSpans() = default;
  ChangedSpans(const ChangedRange &range) { widen(range); } // NOLINT: the same soundings
  static ChangedSpans whole() { return ChangedSpans(ChangedRange::whole()); }

  void markAll() {
    all = true;
    spans.clear();
  }
  void widen(std::size_t first, std::size_t end) {
    if (all || first >= end)
      return;
    // The ranges this one meets or touches are joined with it.
    std::size_t k = 0;
    while (k < spans.size() && spans[k].second < first)
      ++k;
    std::size_t j = k;
    while (j < spans.size() && spans[j].first <= end) {
      first = std::min(first, spans[j].first);
      end = std::max(end, spans[j].second);
      ++j;
    }
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(k),
                spans.begin() + static_cast<std::ptrdiff_t>(j));
    spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(k), {first, end});
    if (spans.size() > most) {
      std::size_t closest = 0;
      for (std::size_t i = 1; i + 1 < spans.size(); ++i)
        if (spans[i + 1].first - spans[i].second < spans[closest + 1].first - spans[closest].second)
          closest = i;
      spans[closest].second = spans[closest + 1].second;
      spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(closest) + 1);
    }
  }
  void widen(const ChangedRange &other) {
    if (other.all)
      markAll();
    else
      widen(other.from, other.to);
  }
  void clear() { *this = ChangedSpans(); }

  bool none() const { return !all && spans.empty(); }
  // Calls f(from, to) for each range within a list of n soundings, ascending.
  template <class F> void forEach(std::size_t n, F &&f) const {
    if (all) {
      if (n > 0)
        f(std::size_t(0), n);
      return;
    }
    for (const auto &[from, to] : spans)
      if (std::min(from, n) < std::min(to, n))
        f(from, std::min(to, n));
  }
  // One range holding them all.
  ChangedRange hull() const {
    if (all)
      return ChangedRange::whole();
    ChangedRange r;
    if (!spans.empty())
      r.widen(spans.front().first, spans.back().second);
    return r;
  }
};
