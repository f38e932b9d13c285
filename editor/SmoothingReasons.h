// Why a smoothing or interpolation command changed nothing, in the words its message uses: a
// command that can change no sounding says so instead of leaving the surveyor to guess.
#pragma once

#include "editor/Graph.h"

#include <QString>
#include <cstddef>

// How many of the soundings a command looked at were left alone, and why.
struct SmoothingTally {
  std::size_t atEnd = 0;
  std::size_t deletedBefore = 0;
  std::size_t beyondRange = 0;
  std::size_t nothingToAverage = 0;

  void add(clGraph::SmoothBlock why);
  std::size_t total() const { return atEnd + deletedBefore + beyondRange + nothingToAverage; }
};

// Smooth point left its sounding alone for this reason; `limit` is the maximum smoothing
// distance of the settings.
QString smoothPointMessage(clGraph::SmoothBlock why, double limit);
// Smooth Selection ("Smooth Selection") or Smooth All ("Smooth All") could change no sounding:
// the soundings it looked at, counted by reason (none counted: nothing was selected).
QString nothingSmoothedMessage(const QString &command, const SmoothingTally &tally, double limit);
// Interpolate Point on the first or the last sounding.
QString interpolateAtEndMessage();
