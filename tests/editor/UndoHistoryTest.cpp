// The undo walk: states come back exactly, a further edit makes left states reachable again,
// and memory follows what the edits changed: each kind of edit is held compactly and comes back
// bit for bit, gathered a span at a time as one sounding at a time.
#include "editor/UndoHistory.h"
#include "editor/Graph.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace {

SoundingList fresh(int n) {
  SoundingList p;
  for (int i = 0; i < n; ++i)
    p.push_back({double(i), double(-i), double(i % 7)});
  return p;
}

TEST(UndoHistory, ThreeEditsThreeUndosAndAFourthDoingNothing) {
  SoundingList points = fresh(100);
  const SoundingList original = points;
  UndoHistory undo;
  undo.push(points);
  points[5].deleted = 1;
  const SoundingList afterFirst = points;
  undo.push(points);
  points[6].Z = 42;
  points[6].processed = 1;
  undo.push(points);
  points[7].selected = 1;
  points[5].deleted = 0;
  ASSERT_TRUE(undo.undo(points));
  ASSERT_TRUE(undo.undo(points));
  EXPECT_EQ(points, afterFirst);
  ASSERT_TRUE(undo.undo(points));
  EXPECT_EQ(points, original);
  EXPECT_FALSE(undo.undo(points));
  EXPECT_EQ(points, original);
}

// The copy taken at opening is no state of its own: the first edit's state is the list as that
// edit found it, with what changed since the opening (a selection) in it. Undoing the first edit
// gives that back, not the list as it was read.
TEST(UndoHistory, TheFirstStateHoldsWhatChangedSinceTheOpeningCopy) {
  SoundingList points = fresh(50);
  UndoHistory undo;
  undo.prepare(points);
  EXPECT_EQ(undo.count(), 0u);
  points[3].selected = 1; // before the first edit
  points[4].selected = 1;
  const SoundingList beforeEdit = points;
  undo.push(points);
  points[3].deleted = 1;
  points[20].Z = -1;
  ASSERT_TRUE(undo.undo(points));
  EXPECT_EQ(points, beforeEdit);
  EXPECT_FALSE(undo.undo(points));
  EXPECT_EQ(points, beforeEdit);
}

TEST(UndoHistory, AnEditAfterUndoingKeepsTheLeftStatesReachable) {
  SoundingList p = fresh(10);
  std::vector<SoundingList> states;
  UndoHistory undo;
  for (int k = 0; k < 3; ++k) { // S0, S1, S2
    states.push_back(p);
    undo.push(p);
    p[static_cast<std::size_t>(k)].Z = 100 + k;
  }
  undo.undo(p); // S2
  undo.undo(p); // S1
  EXPECT_EQ(p, states[1]);
  states.push_back(p); // S3 = the state the next edit changes
  undo.push(p);
  p[9].deleted = 1;
  for (int k = 3; k >= 0; --k) {
    ASSERT_TRUE(undo.undo(p));
    EXPECT_EQ(p, states[static_cast<std::size_t>(k)]) << k;
  }
  EXPECT_FALSE(undo.undo(p));
}

// One kind of edit, made on the list as the editor's commands make it: the soundings changed lie
// in [from, to).
struct EditCase {
  const char *name;
  std::size_t from, to;
  void (*edit)(SoundingList &points, std::size_t from, std::size_t to, int step);
  double bytesPerSounding; // at most this much held for each changed sounding, runs included
};

void selectBand(SoundingList &p, std::size_t from, std::size_t to, int step) {
  for (std::size_t i = from; i < to; ++i)
    p[i].selected = step % 2 == 0 ? 1 : 0;
}
void scattered(SoundingList &p, std::size_t from, std::size_t to, int step) {
  for (std::size_t i = from + std::size_t(step); i < to; i += 37)
    p[i].deleted ^= 1;
}
void deleteAmongProcessed(SoundingList &p, std::size_t from, std::size_t to, int step) {
  // Earlier flags that differ from one sounding to the next.
  for (std::size_t i = from; i < to; ++i)
    p[i].deleted = step % 2 == 0 ? 1 : 0;
}
void smoothBand(SoundingList &p, std::size_t from, std::size_t to, int) {
  const clGraph graph;
  for (std::size_t i = from; i < to; ++i)
    graph.smoothPoint(p, static_cast<int>(i), 5, 2.0);
}
void interpolate(SoundingList &p, std::size_t from, std::size_t, int step) {
  const std::size_t i = from + std::size_t(step) * 3;
  p[i].Z = (p[i - 1].Z + p[i + 1].Z) / 2;
  p[i].processed = 1;
}
void deleteThenRestore(SoundingList &p, std::size_t from, std::size_t to, int step) {
  for (std::size_t i = from; i < to; ++i)
    p[i].deleted = step % 2 == 0 ? 1 : 0;
}
void mixed(SoundingList &p, std::size_t from, std::size_t to, int step) {
  std::mt19937 random(static_cast<unsigned>(step));
  for (int k = 0; k < 3000; ++k) {
    strPoint &q = p[from + random() % (to - from)];
    switch (random() % 6) {
    case 0:
      q.selected ^= 1;
      break;
    case 1:
      q.deleted ^= 1;
      break;
    case 2:
      q.Z = -q.Z;
      break; // 0.0 becomes -0.0: a change of its own
    case 3:
      q.X += 0.25;
      break;
    case 4:
      q.Y -= 0.5;
      q.processed = 2;
      break;
    default:
      q.Z += 1e-12;
      break;
    }
  }
}

int deletedIn(const SoundingList &p) {
  int n = 0;
  for (const strPoint &q : p)
    n += q.deleted != 0;
  return n;
}

// Each kind of edit four times over, then undone with a click between the steps: every state
// comes back bit for bit, with the deleted count each step turned; an edit after two undos keeps
// every state reachable; what each step holds stays within the case's bytes per changed sounding.
const EditCase editCases[] = {
    {"a band selected and cleared", 50000, 110000, selectBand, 0.01},
    {"every 37th sounding deleted or restored", 500, 90000, scattered, 16.5},
    {"a band deleted where every other sounding is processed", 2000, 42000, deleteAmongProcessed,
     4.5},
    {"a band smoothed", 5000, 55000, smoothBand, 8.5},
    {"one sounding interpolated", 30000, 30001, interpolate, 300},
    {"a band deleted, then restored", 45000, 105000, deleteThenRestore, 0.01},
    {"flags, heights and positions changed here and there", 100, 20000, mixed, 32},
};

// The list the edit cases start from.
SoundingList editCaseList() {
  SoundingList points = fresh(120000);
  for (std::size_t i = 2000; i < 42000; i += 2) // a stretch already partly processed
    points[i].processed = 1;
  points[7].Z = 0.0;
  return points;
}

TEST(UndoHistory, EveryKindOfEditComesBackExactlyAndCompactly) {
  for (const EditCase &c : editCases) {
    SCOPED_TRACE(c.name);
    SoundingList points = editCaseList();
    UndoHistory undo;
    undo.prepare(points);
    std::vector<SoundingList> states;
    ChangedSpans since;
    std::size_t changedSoundings = 0;
    auto edit = [&](int step) {
      states.push_back(points);
      const std::size_t before = undo.differenceBytes();
      undo.push(points, since);
      if (step > 1) {
        // What this push holds is the step before it.
        const std::size_t held = undo.differenceBytes() - before;
        EXPECT_LE(double(held), 200 + c.bytesPerSounding * double(changedSoundings)) << step;
      }
      const SoundingList was = points;
      c.edit(points, c.from, c.to, step);
      changedSoundings = 0;
      for (std::size_t i = 0; i < points.size(); ++i)
        changedSoundings += std::memcmp(&was[i], &points[i], sizeof(strPoint)) != 0;
      since.clear();
      since.widen(c.from, std::max(c.to, c.from + 20));
    };
    auto undoTo = [&](std::size_t k) {
      // A click between the steps selects a sounding: the step takes it back with the rest.
      points[c.from + 3].selected ^= 1;
      since.widen(c.from + 3, c.from + 4);
      const int deletedBefore = deletedIn(points);
      std::size_t from = 0, to = 0;
      std::ptrdiff_t deleted = 0;
      ASSERT_TRUE(undo.undo(points, &from, &to, since, &deleted));
      since.widen(from, to);
      EXPECT_EQ(std::memcmp(points.data(), states[k].data(), points.size() * sizeof(strPoint)), 0)
          << k;
      EXPECT_EQ(deleted, deletedIn(points) - deletedBefore) << k;
    };
    for (int step = 0; step < 4; ++step)
      edit(step);
    undoTo(3);
    undoTo(2);
    edit(4); // the states left behind stay reachable
    for (std::size_t k = states.size(); k-- > 0;)
      undoTo(k);
    EXPECT_FALSE(undo.undo(points, nullptr, nullptr, since));
  }
}

// A delta gathered a span at a time, as a push gathers it, is the delta gathered one sounding at
// a time, run for run and value for value: the span's tight loop takes only the soundings that
// leave the runs as they were. Each kind of edit twice over, told as one span around it, as
// spans that touch, and as spans apart around soundings it left alone.
TEST(UndoHistory, ASpanAtATimeGathersWhatOneSoundingAtATimeDoes) {
  using Spans = std::vector<std::pair<std::size_t, std::size_t>>;
  for (const EditCase &c : editCases)
    for (int step = 0; step < 2; ++step) {
      const SoundingList older = editCaseList();
      SoundingList newer = older;
      c.edit(newer, c.from, c.to, step);
      const std::size_t from = c.from - 5, to = c.to + 5, third = (to - from) / 3;
      const std::size_t hole = from + third; // left alone: the spans pass it by
      std::copy(older.begin() + hole, older.begin() + hole + 10, newer.begin() + hole);
      const Spans told[] = {{{from, to}},
                            {{from, from + third}, {from + third, to - third}, {to - third, to}},
                            {{from, hole}, {hole + 10, to}}};
      for (const Spans &spans : told) {
        SCOPED_TRACE(testing::Message()
                     << c.name << ", step " << step << ", spans " << spans.size());
        UndoDelta::Builder each;
        for (const auto &[a, b] : spans)
          for (std::size_t i = a; i < b; ++i)
            each.add(i, older[i], newer[i]);
        const UndoDelta expected = each.finish();
        SoundingList held = older;
        UndoDelta::Builder bySpan;
        for (const auto &[a, b] : spans)
          bySpan.addSpan(a, b, held.data(), newer.data());
        const UndoDelta delta = bySpan.finish();
        EXPECT_TRUE(delta == expected);
        EXPECT_EQ(delta.bytes(), expected.bytes());
        EXPECT_TRUE(held == newer); // brought up to the newer state
        SoundingList back = newer;
        UndoDelta::Applied applied;
        delta.apply(back, applied);
        EXPECT_TRUE(back == older);
      }
    }
}

TEST(UndoHistory, NegativeZeroCountsAsAChange) {
  SoundingList p = {{0.0, 0.0, 0.0}};
  UndoHistory undo;
  undo.push(p);
  p[0].Z = -0.0;
  undo.push(p);
  p[0].Z = 1;
  undo.undo(p);
  undo.undo(p);
  EXPECT_FALSE(std::signbit(p[0].Z));
}

TEST(UndoHistory, MemoryFollowsTheChangedSoundingsUpToItsCeiling) {
  SoundingList p = fresh(100000);
  UndoHistory undo(64 * 1024);
  undo.push(p);
  const std::size_t base = undo.memoryBytes();
  for (int e = 0; e < 5; ++e) {
    for (int i = 0; i < 100; ++i)
      p[static_cast<std::size_t>(e * 1000 + i)].deleted = 1;
    undo.push(p);
  }
  EXPECT_LT(undo.differenceBytes(), 5 * 100 * 48 + 1024);
  EXPECT_GE(undo.memoryBytes(), base);
  EXPECT_EQ(undo.droppedStates(), 0u);
  // Past the ceiling the oldest states go, and say so; the newest stay exact.
  for (int e = 0; e < 40; ++e) {
    for (int i = 0; i < 1000; ++i)
      p[static_cast<std::size_t>(50000 + e * 1000 + i)].Z = -1;
    undo.push(p);
  }
  EXPECT_LE(undo.differenceBytes(), undo.ceilingBytes());
  EXPECT_GT(undo.droppedStates(), 0u);
  const SoundingList before = p;
  p[1].Z = 99;
  undo.push(p);
  p[2].Z = 98;
  ASSERT_TRUE(undo.undo(p));
  ASSERT_TRUE(undo.undo(p));
  EXPECT_EQ(p, before);
}

// Pushes and undos told which soundings changed since the last push compare only those, and
// still give every state back exactly, with the deleted soundings each undo step turned.
TEST(UndoHistory, RangesOfChangedSoundingsGiveEveryStateBack) {
  SoundingList points = fresh(1000);
  UndoHistory undo;
  undo.prepare(points);
  std::vector<SoundingList> states;
  ChangedRange since; // what changed since the last push
  auto change = [&](std::size_t i, auto &&edit) {
    edit(points[i]);
    since.widen(i, i + 1);
  };
  // A selection far from the first edit, then edits walking downward, as Delete Selection does.
  change(900, [](strPoint &p) { p.selected = 1; });
  change(10, [](strPoint &p) { p.selected = 1; });
  for (int step = 0; step < 3; ++step) {
    states.push_back(points);
    undo.push(points, since);
    since.clear();
    for (std::size_t i : {std::size_t(950 - step), std::size_t(500), std::size_t(5 + step)})
      change(i, [](strPoint &p) { p.deleted = 1; });
    change(300 + step, [](strPoint &p) { p.Z = -7.5; });
  }
  const std::ptrdiff_t expected[] = {-2, -2, -3}; // sounding 500 is deleted by the first edit
  for (std::size_t k = 0; k < states.size(); ++k) {
    std::size_t from = 0, to = 0;
    std::ptrdiff_t deleted = 0;
    ASSERT_TRUE(undo.undo(points, &from, &to, since, &deleted));
    since.widen(from, to);
    EXPECT_EQ(points, states[states.size() - 1 - k]) << k;
    EXPECT_EQ(deleted, expected[k]) << k;
  }
  EXPECT_FALSE(undo.undo(points, nullptr, nullptr, since));
}

// A selection cleared at one end of the file and made at the other, then edits in more places
// than the ranges kept apart: the pushes and undos told them give every state back exactly.
TEST(UndoHistory, RangesKeptApartGiveEveryStateBack) {
  SoundingList points = fresh(100000);
  UndoHistory undo;
  undo.prepare(points);
  std::vector<SoundingList> states;
  ChangedSpans since;
  auto change = [&](std::size_t i, auto &&edit) {
    edit(points[i]);
    since.widen(i, i + 1);
  };
  change(99000, [](strPoint &p) { p.selected = 1; });
  for (int step = 0; step < 4; ++step) {
    change(99000, [&](strPoint &p) { p.selected = step % 2 == 0 ? 0 : 1; });
    change(10 + step, [](strPoint &p) { p.selected = 1; });
    states.push_back(points);
    undo.push(points, since);
    since.clear();
    // Places enough apart for the closest to be joined.
    for (std::size_t k = 0; k < ChangedSpans::most + 3; ++k)
      change(k * 7919 + std::size_t(step), [](strPoint &p) { p.deleted = 1; });
    change(50000 + std::size_t(step), [](strPoint &p) { p.Z = -7.5; });
  }
  for (std::size_t k = 0; k < states.size(); ++k) {
    std::size_t from = 0, to = 0;
    ASSERT_TRUE(undo.undo(points, &from, &to, since));
    since.widen(from, to);
    EXPECT_EQ(points, states[states.size() - 1 - k]) << k;
  }
}

} // namespace
