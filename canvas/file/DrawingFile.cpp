// CadSave and CadLoad: the canvas's native drawing file (.zrv).
#include "canvas/file/DrawingFile.h"

#include "canvas/model/DrawingModel.h"
#include "platform/Paths.h"

#include <exception>

int DrawingModel::CadSave(const QString &fileName, int) {
  try {
    const std::string text = canvas::buildDrawingText(*this, platform::Now());
    return canvas::writeDrawingFile(platform::localPath(fileName), text) ? 1 : 0;
  } catch (const std::exception &) {
    return 0;
  }
}

// Only whether the outcome is Ok survives; openDrawing keeps the reason and the sizes that
// drawingRefusal needs.
bool DrawingModel::CadLoad(const QString &fileName, int, int, int keep) {
  return static_cast<bool>(openDrawing(fileName, keep));
}

canvas::DrawingLoadOutcome DrawingModel::openDrawing(const QString &fileName, int keep) {
  canvas::DrawingLoadOutcome outcome;
  try {
    outcome = canvas::loadDrawingFile(*this, platform::localPath(fileName), keep);
    // A refused, missing or damaged file leaves the model untouched, so no repaint is asked for.
    if (!outcome)
      return outcome;
  } catch (const std::exception &) {
    // Only running out of memory gets here; what was applied so far stays.
    BackBufferDirty = true;
    // The partly applied drawing is redrawn whole and reported as Damaged, though no read went
    // wrong.
    invalidateView();
    outcome.result = canvas::DrawingReadResult::Damaged;
    return outcome;
  }
  // applyDrawingText marks the drawing dirty but asks for no repaint, so the load asks for it
  // here.
  invalidateView();
  return outcome;
}

namespace canvas {

QString drawingRefusal(const QString &fileName, const DrawingLoadOutcome &outcome) {
  // Whole mebibytes, rounded down: the default limit of 1 << 30 bytes shifts right by 20 to
  // "1024".
  const auto mb = [](auto bytes) { return QString::number(static_cast<long long>(bytes >> 20)); };
  switch (outcome.result) {
  case DrawingReadResult::NotADrawing:
    return QStringLiteral("The file \"%1\" is not a drawing file: it does not begin with "
                          "\"%2\" and holds no drawing record.")
        .arg(fileName, QString::fromLatin1(drawingFileMagic));
  case DrawingReadResult::TooLarge:
    return QStringLiteral("The file \"%1\" is not a drawing file: it is larger than the %2 MB "
                          "a drawing may hold.")
        .arg(fileName, mb(outcome.limit));
  case DrawingReadResult::OverBudget:
    return QStringLiteral("The drawing \"%1\" is too large to open: it would take about %2 MB "
                          "of memory, more than its limit of %3 MB.")
        .arg(fileName, mb(outcome.memoryNeeded), mb(outcome.memoryBudget));
  // These say nothing here; the callers word them themselves.
  case DrawingReadResult::Ok:
  case DrawingReadResult::Missing:
  case DrawingReadResult::Damaged:
    return {};
  }
  // Reached only by a value outside the enumeration.
  return {};
}

} // namespace canvas
