// The messages of the smoothing and interpolation commands that changed nothing.
#include "editor/SmoothingReasons.h"

// A reason of None is counted in no field.
void SmoothingTally::add(clGraph::SmoothBlock why) {
  switch (why) {
  case clGraph::SmoothBlock::AtEnd:
    ++atEnd;
    break;
  case clGraph::SmoothBlock::DeletedBefore:
    ++deletedBefore;
    break;
  case clGraph::SmoothBlock::BeyondRange:
    ++beyondRange;
    break;
  case clGraph::SmoothBlock::NothingToAverage:
    ++nothingToAverage;
    break;
  case clGraph::SmoothBlock::None:
    break;
  }
}

namespace {

// With 'g' and 15 digits, 2.5 prints as "2.5", without trailing zeros.
QString distance(double limit) { return QString::number(limit, 'g', 15); }

} // namespace

QString smoothPointMessage(clGraph::SmoothBlock why, double limit) {
  const QString head = QStringLiteral("Smooth point changed nothing: ");
  switch (why) {
  case clGraph::SmoothBlock::AtEnd:
    return head + QStringLiteral("the first and the last sounding have a neighbour on one side "
                                 "only.");
  case clGraph::SmoothBlock::DeletedBefore:
    return head + QStringLiteral("the sounding before it is deleted.");
  case clGraph::SmoothBlock::BeyondRange:
    return head + QStringLiteral("a neighbour lies %1 or farther from it (Max. Smooth. Dist.).")
                      .arg(distance(limit));
  case clGraph::SmoothBlock::NothingToAverage:
    return head + QStringLiteral("no sounding around it is left to take the mean of.");
  // None returns an empty message.
  case clGraph::SmoothBlock::None:
    break;
  }
  return {};
}

QString nothingSmoothedMessage(const QString &command, const SmoothingTally &tally, double limit) {
  // A tally with nothing counted is read as no sounding selected.
  if (tally.total() == 0)
    return command + QStringLiteral(" changed nothing: no sounding is selected.");
  const std::size_t looked = tally.total();
  QString message = command + QStringLiteral(" changed nothing: it looked at %1, and none can be "
                                             "smoothed.")
                                  .arg(looked == 1 ? QStringLiteral("1 sounding")
                                                   : QStringLiteral("%1 soundings").arg(looked));
  // A reason counted zero times gives no line; a tally with atEnd 2 and beyondRange 1 adds two
  // lines, "- …: 2" and "- …: 1".
  auto line = [&message](std::size_t count, const QString &why) {
    if (count > 0)
      message += QStringLiteral("\n- %1: %2").arg(why).arg(count);
  };
  line(tally.atEnd, QStringLiteral("the first or the last sounding, with a neighbour on one side "
                                   "only"));
  line(tally.deletedBefore, QStringLiteral("right after a deleted sounding"));
  line(tally.beyondRange,
       QStringLiteral("a neighbour %1 or farther away (Max. Smooth. Dist.)").arg(distance(limit)));
  line(tally.nothingToAverage, QStringLiteral("no sounding around them left to take the mean of"));
  return message;
}

// The interpolation command has a single reason to report, so its text is fixed.
QString interpolateAtEndMessage() {
  return QStringLiteral("Interpolate Point changed nothing: it needs a sounding on each side, and "
                        "the first and the last sounding have one on one side only.");
}
