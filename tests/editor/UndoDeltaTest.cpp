// A delta gathered a span at a time, the way the undo history pushes a state, is the delta
// gathered one sounding at a time, run for run and value for value, whatever the edit: the
// span's tight loop takes only the soundings that leave the runs as they were.
#include "editor/UndoDelta.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace {

SoundingList survey(std::size_t n) {
  SoundingList p(n);
  for (std::size_t i = 0; i < n; ++i) {
    p[i] = {500000.0 + double(i), 4400000.0 - double(i % 97), -10.0 - double(i % 13) * 0.25};
    p[i].processed = i % 200 < 50 ? 1 : 0; // stretches already processed
  }
  return p;
}

struct SpanCase {
  const char *name;
  void (*edit)(SoundingList &p);
  std::vector<std::pair<std::size_t, std::size_t>> spans; // as the history is told them
};

void selectBand(SoundingList &p) {
  for (std::size_t i = 300; i < 2300; ++i)
    p[i].selected = 1;
}
void clearOneSelectAnother(SoundingList &p) {
  for (std::size_t i = 100; i < 900; ++i)
    p[i].selected = 0;
  for (std::size_t i = 2000; i < 2800; ++i)
    p[i].selected = 1;
}
void deleteSelected(SoundingList &p) {
  for (std::size_t i = 400; i < 1900; ++i)
    if (i % 11 != 0) // a few outside the band's height keep theirs
      p[i].deleted = 1;
}
void smoothBand(SoundingList &p) {
  for (std::size_t i = 500; i < 2500; ++i) {
    if (i % 7 != 0) // a few keep their height: gaps inside the run of heights
      p[i].Z = p[i].Z * 0.5 + 1.0;
    p[i].processed = 1;
  }
}
void smoothWithLongGaps(SoundingList &p) {
  for (std::size_t i = 500; i < 2500; ++i)
    if (i % 9 < 5)
      p[i].Z += 0.125;
}
void heightsThenPositions(SoundingList &p) {
  for (std::size_t i = 100; i < 600; ++i)
    p[i].Z = 0.0;
  for (std::size_t i = 600; i < 900; ++i)
    p[i].X = -p[i].X;
  for (std::size_t i = 900; i < 1000; ++i) {
    p[i].X += 1;
    p[i].Y += 1;
  }
}
void negativeZeros(SoundingList &p) {
  for (std::size_t i = 10; i < 1000; ++i)
    p[i].Z = 0.0;
}
void restoreAmongDeleted(SoundingList &p) {
  for (std::size_t i = 0; i < p.size(); ++i)
    p[i].deleted = p[i].deleted ? 0 : (i % 3 == 0 ? 1 : 0);
}
void mixed(SoundingList &p) {
  std::mt19937 random(72);
  for (int k = 0; k < 1500; ++k) {
    strPoint &q = p[random() % p.size()];
    switch (random() % 5) {
    case 0:
      q.selected ^= 1;
      break;
    case 1:
      q.deleted ^= 1;
      break;
    case 2:
      q.Z = -q.Z;
      break;
    case 3:
      q.X += 0.5;
      q.processed = 2;
      break;
    default:
      for (std::size_t i = &q - p.data(); i < std::min(p.size(), std::size_t(&q - p.data()) + 40);
           ++i)
        p[i].selected = 1;
      break;
    }
  }
}

TEST(UndoDelta, ASpanAtATimeGathersWhatOneSoundingAtATimeDoes) {
  const std::size_t n = 3000;
  const SpanCase cases[] = {
      {"a band selected", selectBand, {{0, n}}},
      {"one band cleared, another selected", clearOneSelectAnother, {{100, 900}, {2000, 2800}}},
      {"spans told wider than the edit", clearOneSelectAnother, {{50, 1000}, {1500, 2950}}},
      {"spans that touch", selectBand, {{0, 1000}, {1000, 1001}, {1001, n}}},
      {"a band deleted, a few left", deleteSelected, {{400, 1900}}},
      {"a band smoothed", smoothBand, {{0, n}}},
      {"heights changed with gaps of three", smoothWithLongGaps, {{400, 2600}}},
      {"heights, then positions", heightsThenPositions, {{0, 1200}}},
      {"0.0 turned -0.0", negativeZeros, {{0, n}}},
      {"deleted soundings restored, others deleted", restoreAmongDeleted, {{0, n}}},
      {"flags, heights and positions here and there", mixed, {{0, n}}},
  };
  for (const SpanCase &c : cases) {
    SCOPED_TRACE(c.name);
    SoundingList older = survey(n);
    for (std::size_t i = 0; i < n; i += 5)
      older[i].deleted = i % 4 == 0 ? 1 : 0;
    for (std::size_t i = 10; i < 1000; i += 2)
      older[i].Z = -0.0;
    SoundingList newer = older;
    c.edit(newer);

    UndoDelta::Builder each;
    for (const auto &[from, to] : c.spans)
      for (std::size_t i = from; i < to; ++i)
        each.add(i, older[i], newer[i]);
    const UndoDelta expected = each.finish();

    SoundingList held = older;
    UndoDelta::Builder spans;
    for (const auto &[from, to] : c.spans)
      spans.addSpan(from, to, held.data(), newer.data());
    const UndoDelta delta = spans.finish();

    EXPECT_TRUE(delta == expected);
    EXPECT_EQ(delta.bytes(), expected.bytes());
    EXPECT_TRUE(held == newer); // brought up to the newer state
    SoundingList back = newer;
    UndoDelta::Applied applied;
    delta.apply(back, applied);
    EXPECT_TRUE(back == older);
  }
}

} // namespace
