// The profile window's commands: undo, the view commands, the edits of the soundings, Find Me
// and Locate, the keys and the close query.
#include "canvas/TarvikCanvas.h"
#include "editor/EditorWindows.h"
#include "editor/PlanViewWindow.h"
#include "editor/ProfileEditorWindow.h"
#include "editor/SettingsWindow.h"
#include "editor/SmoothingReasons.h"
#include "platform/Abort.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/GdiCanvas.h"
#include "platform/KeyState.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

// Hands the undo history the soundings with the range changed since the last push, then empties
// that range so the next step counts from nothing. The memory-limit message is shown once, not at
// every push past the limit; Open sets undoLimitReported_ back to false.
void TfEditing::pushState() {
  undoStack.push(points, changedSincePushed_);
  changedSincePushed_.clear();
  if (undoStack.droppedStates() > 0 && !undoLimitReported_) {
    undoLimitReported_ = true;
    platform::ShowMessage(QStringLiteral(
        "The undo history has reached its memory limit: the oldest undo steps were dropped."));
  }
}

// Without the settings window the factor is 1 and the range below is 5.0; otherwise both are read
// from the window's text fields.
int TfEditing::smoothingFactor() const {
  return windows_.fSettings ? platform::StrToInt(windows_.fSettings->sSmoothingFactor->text()) : 1;
}

double TfEditing::smoothingRange() const {
  return windows_.fSettings ? platform::StrToFloat(windows_.fSettings->eSmoothingRange->text())
                            : 5.0;
}

// Undo reports the changed index range and a count that is added to deletedCount. Same size: only
// [from, to) is looked at again, and it joins the selected span. Size changed: every sounding is
// marked changed.
void TfEditing::toolUndoClick() {
  const SoundingList::size_type before = points.size();
  std::size_t from = 0, to = 0;
  std::ptrdiff_t deleted = 0;
  if (!undoStack.undo(points, &from, &to, changedSincePushed_, &deleted))
    return;
  graph.deletedCount += static_cast<int>(deleted);
  if (points.size() == before) {
    // A state brought back may hold selection flags anywhere it changed.
    selectedSpan_.widen(from, to);
    pointsChanged(from, to);
  } else {
    pointsChanged();
  }
}

void TfEditing::warnFitToScreen() {
  if (toolToggleFTS->isChecked())
    platform::ShowMessage(QStringLiteral("Fit to Screen is active!"));
}

// Narrows the height window by a tenth of its span at each end. Example: top 100, bottom 0 gives d
// = 100, then top 90 and bottom 10.
void TfEditing::toolGrowVerticalClick() {
  warnFitToScreen();
  const float d = float(graph.top - graph.bottom);
  graph.top -= 0.1 * d;
  graph.bottom += 0.1 * d;
}

void TfEditing::toolSqueezeVerticalClick() {
  warnFitToScreen();
  const float d = float(graph.top - graph.bottom);
  graph.top += 0.1 * d;
  graph.bottom -= 0.1 * d;
}

// Moves both ends by a fifth of the soundings' height spread. Example: heights 10 to 60 give d =
// 50, so top and bottom each drop by 10. A non-finite or negative spread means no heights to go
// by.
void TfEditing::toolPushUpClick() {
  warnFitToScreen();
  const double d = graph.maxHeight(points) - graph.minHeight(points);
  if (!std::isfinite(d) || d < 0)
    return; // nothing visible
  graph.top -= 0.2 * d;
  graph.bottom -= 0.2 * d;
}

void TfEditing::toolPushDownClick() {
  warnFitToScreen();
  const double d = graph.maxHeight(points) - graph.minHeight(points);
  if (!std::isfinite(d) || d < 0)
    return;
  graph.top += 0.2 * d;
  graph.bottom += 0.2 * d;
}

void TfEditing::toolGrowHorizontalClick() { graph.pixelsPerPoint *= 1.1; }

// The 0.1 test comes before the multiply, so one last step can end below it: 0.105 becomes 0.0945.
void TfEditing::toolSqueezeHorizontalClick() {
  if (graph.pixelsPerPoint > 0.1)
    graph.pixelsPerPoint *= 0.9;
}

// Starts one sounding before the selection and fits selEnd - selStart + 1 soundings to the width.
// Example: selStart 10, selEnd 20, width 660 gives firstIndex 9 and 60 pixels per sounding.
void TfEditing::toolZoomToSelectionClick() {
  if (graph.selEnd - graph.selStart >= 2) {
    graph.firstIndex = graph.selStart - 1;
    graph.pixelsPerPoint = double(imageWidth()) / (graph.selEnd - graph.selStart + 1);
  }
}

// Starts at selStart itself. When both ends are equal the scale is left as it is, so there is no
// division by zero.
void TfEditing::ZoomtoSelection1Click() {
  graph.firstIndex = graph.selStart;
  if (graph.selEnd != graph.selStart)
    graph.pixelsPerPoint = double(imageWidth()) / (graph.selEnd - graph.selStart);
}

void TfEditing::QuickFittoScreen1Click() { graph.fitVertical(points, graph.top, graph.bottom); }

// Shows the whole list across the image width, then updates the scales on a canvas made just for
// this call before the vertical fit.
void TfEditing::Zoomtofit1Click() {
  if (points.empty())
    return;
  graph.firstIndex = 0;
  graph.pixelsPerPoint = double(imageWidth()) / double(points.size());
  platform::GdiCanvas canvas;
  ProfileImage image{canvas, imageWidth(), imageHeight(), width(), height(), points, cursor};
  graph.updateScales(image);
  graph.fitVertical(points, graph.top, graph.bottom);
}

// Sets the sounding under the cursor to the mean of its two neighbours' heights and marks it
// processed. The state is pushed first, so one undo brings the height back.
void TfEditing::InterpolatePoint1Click() {
  const int i = graph.cursorIndex();
  // Both neighbours are needed; outside the list there is nothing to do.
  if (i < 0 || i >= static_cast<int>(points.size()))
    return;
  if (i == 0 || i == static_cast<int>(points.size()) - 1) {
    platform::ShowMessage(interpolateAtEndMessage());
    return;
  }
  pushState();
  points[i].Z = (points[i - 1].Z + points[i + 1].Z) / 2;
  points[i].processed = 1;
  pointsChanged(static_cast<std::size_t>(i), static_cast<std::size_t>(i) + 1);
}

// smoothBlock is asked before any change, so a sounding that cannot be smoothed pushes no undo
// step.
void TfEditing::Smoothpoint1Click() {
  const int i = graph.cursorIndex();
  if (i < 0 || i >= static_cast<int>(points.size()))
    return;
  const int n = smoothingFactor();
  const double limit = smoothingRange();
  // An edit that can change nothing pushes no undo step: it says why instead.
  const clGraph::SmoothBlock why = graph.smoothBlock(points, i, n, limit);
  if (why != clGraph::SmoothBlock::None) {
    platform::ShowMessage(smoothPointMessage(why, limit));
    return;
  }
  pushState();
  graph.smoothPoint(points, i, n, limit);
  pointsChanged(static_cast<std::size_t>(i), static_cast<std::size_t>(i) + 1);
}

// Only indices inside selectedSpan_ are visited, not the whole list. Flagged soundings before the
// first one that can change are tallied by reason for the message.
void TfEditing::SmoothSelection1Click() {
  const int n = smoothingFactor();
  const double limit = smoothingRange();
  // Only a selected sounding's own height changes: the redraws look again at those alone. The
  // state is pushed just before the first change, so a selection that can change nothing
  // leaves no undo step and says why.
  ChangedRange changed;
  SmoothingTally leftAlone;
  bool pushed = false;
  const std::size_t end = selectedSpan_.end(points.size());
  for (std::size_t i = selectedSpan_.begin(points.size()); i < end; ++i)
    if (points[i].selected == 1) {
      const int k = static_cast<int>(i);
      if (!pushed) {
        const clGraph::SmoothBlock why = graph.smoothBlock(points, k, n, limit);
        if (why != clGraph::SmoothBlock::None) {
          leftAlone.add(why);
          continue;
        }
        pushState();
        pushed = true;
      }
      // Past the first change the reasons are told no more: smoothPoint's own look for what
      // blocks the sounding is enough.
      if (graph.smoothPoint(points, k, n, limit))
        changed.widen(i, i + 1);
    }
  if (!pushed) {
    platform::ShowMessage(
        nothingSmoothedMessage(QStringLiteral("Smooth Selection"), leftAlone, limit));
    return;
  }
  pointsChanged(changed.from, changed.to);
}

// Runs only while the display loop is running, and a No answer ends the command through
// platform::Abort. The first and last soundings are skipped, since smoothing needs both
// neighbours. The whole list is marked changed once, at the push.
void TfEditing::SmoothAll1Click() {
  if (!displayMainLoop->isActive())
    return;
  if (platform::MessageDlg(
          QStringLiteral("All vertical information will change! Do you wish to proceed?"),
          mtWarning, mbYes | mbNo) != mrYes)
    platform::Abort();
  const int n = smoothingFactor();
  const double limit = smoothingRange();
  SmoothingTally leftAlone;
  bool pushed = false;
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
    if (!pushed) {
      const clGraph::SmoothBlock why = graph.smoothBlock(points, i, n, limit);
      if (why != clGraph::SmoothBlock::None) {
        leftAlone.add(why);
        continue;
      }
      pushState();
      pointsChanged();
      pushed = true;
    }
    graph.smoothPoint(points, i, n, limit); // as in Smooth Selection
  }
  if (!pushed)
    platform::ShowMessage(nothingSmoothedMessage(QStringLiteral("Smooth All"), leftAlone, limit));
}

// The count rises only for a sounding not already deleted, so deleting it twice counts it once.
void TfEditing::DeletePoint2Click() {
  const int i = graph.cursorIndex();
  if (i < 0 || i >= static_cast<int>(points.size()))
    return;
  pushState();
  graph.deletedCount += points[i].deleted ? 0 : 1;
  points[i].deleted = 1;
  pointsChanged(static_cast<std::size_t>(i), static_cast<std::size_t>(i) + 1);
}

// The display loop is stopped while flags change and restarted only if it was running. Only
// selected soundings whose screen row lies inside the band bandY1..bandY2 and whose flag differs
// are turned. deletedCount moves by that number, up for delete and down for restore.
void TfEditing::setSelectionDeleted(std::uint8_t value) {
  const bool wasRunning = displayMainLoop->isActive();
  displayMainLoop->stop();
  pushState();
  const int H = imageHeight();
  // The soundings whose flag this turns, and no others, are looked at again by the redraws.
  ChangedRange changed;
  int turned = 0;
  const std::size_t first = selectedSpan_.begin(points.size());
  for (std::size_t k = selectedSpan_.end(points.size()); k-- > first;) {
    strPoint &p = points[k];
    if (p.selected != 1)
      continue;
    const double y = graph.rowOf(p.Z, H);
    if (graph.bandY1 <= y && y <= graph.bandY2 && p.deleted != value) {
      p.deleted = value;
      changed.widen(k, k + 1);
      ++turned;
    }
  }
  graph.deletedCount += value ? turned : -turned;
  pointsChanged(changed.from, changed.to);
  if (wasRunning)
    displayMainLoop->start();
}

void TfEditing::DeleteSelection1Click() { setSelectionDeleted(1); }

void TfEditing::RestoreSelection1Click() { setSelectionDeleted(0); }

// Brings the plan window and its frame forward even when there are no soundings.
void TfEditing::PlanView1Click() {
  TfPlanView *plan = windows_.fPlanView;
  if (!plan)
    return;
  if (auto *frame = qobject_cast<QMdiSubWindow *>(plan->parentWidget())) {
    frame->show();
    frame->raise();
  }
  plan->show();
  plan->raise();
  try {
    if (points.empty())
      return;
    // Pans the plan so the sounding at the clamped cursor is centred. Any earlier marker on
    // FindMeLayer is cleared, and a red point and a circle of radius 1 are drawn there. pickedX
    // and pickedY store the spot that toolFindMeFromPlanVClick reads back.
    const strPoint P =
        points[static_cast<std::size_t>(graph.cursorIndexClamped(int(points.size())))];
    TTarvikCanvas *c = plan->qcanvas;
    c->WorldPan(P.X - (c->WorldLeft + c->WorldRight) / 2, P.Y - (c->WorldTop + c->WorldBottom) / 2);
    const int old = c->LayerFindByName(QStringLiteral("FindMeLayer"));
    if (old > 0)
      c->CadClearShapes(old);
    const int layer = c->LayerOpen(QStringLiteral("FindMeLayer"));
    c->SetLayerPenFg(layer, RGB(255, 0, 0));
    c->SetLayerPenWidth(layer, 3);
    c->DrawPoint(P.X, P.Y, layer);
    c->DrawCircle(P.X, P.Y, 1.0, layer);
    plan->pickedX = P.X;
    plan->pickedY = P.Y;
    c->Refresh();
  } catch (...) {
    // Find Me gives up quietly.
  }
}

// Selects the sounding nearest the spot last picked in the plan. The selection may move anywhere,
// so the whole list is marked changed.
void TfEditing::toolFindMeFromPlanVClick() {
  if (!windows_.fPlanView)
    return;
  graph.selectNearest(windows_.fPlanView->pickedX, windows_.fPlanView->pickedY, points,
                      imageWidth());
  pointsChanged();
}

void TfEditing::ToolButton1Click() {
  if (!windows_.fSettings)
    return;
  windows_.fSettings->show();
  windows_.fSettings->raise();
}

// Each key is tested on its own, so keys held together can act in one press. H does what
// toolZoomToSelectionClick does, but asks for a selection first.
void TfEditing::FormKeyPress() {
  if (platform::ctrlDown() && platform::isKeyDown(Qt::Key_Z))
    toolUndoClick();
  if (platform::isKeyDown(Qt::Key_V))
    graph.fitVertical(points, graph.top, graph.bottom);
  if (platform::isKeyDown(Qt::Key_H)) {
    if (!graph.hasSelection) {
      platform::ShowMessage(QStringLiteral("Select points first!"));
    } else {
      graph.firstIndex = graph.selStart - 1;
      graph.pixelsPerPoint = double(imageWidth()) / (graph.selEnd - graph.selStart + 1);
    }
  }
}

// The question is asked only while the display loop runs. A No answer calls platform::Abort, as
// the other commands do to end themselves.
void TfEditing::FormCloseQuery(bool &CanClose) {
  CanClose = true;
  if (displayMainLoop->isActive() &&
      platform::MessageDlg(QStringLiteral("Closing! Are you sure?\nKapaniyor! Emin misiniz?"),
                           mtWarning, mbYes | mbNo) != mrYes)
    platform::Abort();
}
