// The profile window's redraw pace, mouse, wheel and scroll bar, and the window arrangement.
#include "editor/EditorWindows.h"
#include "editor/FrameWindow.h"
#include "editor/PlanViewWindow.h"
#include "editor/ProfileEditorWindow.h"
#include "platform/GdiCanvas.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

// The redraw runs only when something changed, so a short interval costs nothing while idle;
// about one frame of a 60 Hz screen.
constexpr int activeRedrawInterval = 16;
constexpr int inactiveRedrawInterval = 200;

QWidget *frameOf(QWidget *form) {
  if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
    return frame;
  return form;
}

} // namespace

void TfEditing::FormActivate() { displayMainLoop->setInterval(activeRedrawInterval); }

void TfEditing::FormDeactivate() { displayMainLoop->setInterval(inactiveRedrawInterval); }

// Does nothing while the redraw timer is stopped; otherwise the timer is stopped around the change
// and started again. With ctrl it zooms in by 10%, else it scrolls back by a twentieth of the
// visible points, at least one.
void TfEditing::FormMouseWheelUp(bool ctrl) {
  if (!displayMainLoop->isActive())
    return;
  displayMainLoop->stop();
  if (ctrl) {
    // The test comes before the step, so the zoom can pass half the image width once: at 390 for
    // an 800-pixel image it becomes 429, and then stops.
    if (graph.pixelsPerPoint < imageWidth() / 2)
      graph.pixelsPerPoint *= 1.1;
  } else {
    // With 200 visible points the step is 10; a firstIndex of 4 then goes to 0, never below.
    const int step = std::max(graph.visibleCount / 20, 1);
    if (graph.firstIndex > 0)
      graph.firstIndex = std::max(graph.firstIndex - step, 0);
    scrollHor->setValue(graph.firstIndex);
  }
  displayMainLoop->start();
}

void TfEditing::FormMouseWheelDown(bool ctrl) {
  if (!displayMainLoop->isActive())
    return;
  displayMainLoop->stop();
  if (ctrl) {
    // Each step multiplies by 0.9, and stepping stops at or below 0.1, so the zoom never falls
    // much under 0.09.
    if (graph.pixelsPerPoint > 0.1)
      graph.pixelsPerPoint *= 0.9;
  } else {
    const int step = std::max(graph.visibleCount / 20, 1);
    // Compared as long long so that a list shorter than the visible count gives a negative bound,
    // not an unsigned wrap: 150 points with 200 visible never scroll.
    if (static_cast<long long>(graph.firstIndex) <
        static_cast<long long>(points.size()) - graph.visibleCount)
      graph.firstIndex += step;
    scrollHor->setValue(graph.firstIndex);
  }
  displayMainLoop->start();
}

// Positions up to and including the list size are taken; any other value of the bar leaves
// firstIndex as it was.
void TfEditing::scrollHorChange() {
  if (static_cast<std::size_t>(scrollHor->value()) <= points.size())
    graph.firstIndex = scrollHor->value();
}

// Stores the mouse position and snaps x to the left edge of its column: with 4 pixels a point, X =
// 10 gives column 2 and snappedX 8.
void TfEditing::iMainMouseMove(int, int X, int Y) {
  cursor.mouseX = float(X);
  cursor.mouseY = float(Y);
  if (points.empty() || graph.pixelsPerPoint == 0)
    return;
  const double ppp = graph.pixelsPerPoint;
  const int count = static_cast<int>(points.size());
  const double column = std::trunc(X / ppp);
  cursor.snappedX = float(column * ppp);
  if (!graph.markerOn)
    graph.cursorOffset = column; // the commands act on the column under the mouse
  // Keeps the cursor on the last point, with the marker on or off: 100 points, firstIndex 95 and
  // column 7 give an offset of 4.
  if (graph.firstIndex + graph.cursorOffset >= count)
    graph.cursorOffset = count - graph.firstIndex - 1;
  // Unlike the column, the fraction is kept until the sum is taken: firstIndex 10, X 10 and 4
  // pixels a point give 12.5, so sounding 12.
  const long long idx = platform::truncToInt(graph.firstIndex + X / ppp);
  TfPlanView *plan = windows_.fPlanView;
  if (idx >= 0 && idx < count && plan && plan->isVisible())
    plan->showCursorCross(points[static_cast<std::size_t>(idx)].X,
                          points[static_cast<std::size_t>(idx)].Y);
  const int H = imageHeight();
  // Fixed bands 10 to 30 pixels inside the top and bottom edges: with H = 300, rows 11 to 29 and
  // 271 to 289.
  const bool nearLine = (Y > 10 && Y < 30) || (Y > H - 30 && Y < H - 10);
  iMain->setCursor(nearLine ? Qt::SizeVerCursor : Qt::CrossCursor);
}

// A press within 10 pixels of the top limit line drags it; the bottom line is tested only when the
// top one is not hit. The left button also starts a band selection at the position stored by the
// last mouse move.
void TfEditing::iMainMouseDown(int Button, int, int, int Y) {
  if (!displayMainLoop->isActive())
    return;
  if (graph.topLineY - 10 < Y && Y < graph.topLineY + 10)
    graph.draggingTop = true;
  else if (graph.bottomLineY - 10 < Y && Y < graph.bottomLineY + 10)
    graph.draggingBottom = true;
  if (Button == 0) {
    // With a zoom of 0, the selection starts at the first visible point instead of dividing by
    // zero.
    graph.selStart =
        graph.pixelsPerPoint > 0
            ? platform::truncToInt(cursor.mouseX / graph.pixelsPerPoint + graph.firstIndex)
            : graph.firstIndex;
    graph.hasSelection = false;
    graph.selecting = true;
    graph.bandY1 = cursor.mouseY;
  }
}

// Turns the marker on, so mouse moves stop moving the cursor column. It then clears the flags
// inside selectedSpan_ and reports only the smallest range holding a cleared flag: flags at 12 and
// 15 give pointsChanged(12, 16).
void TfEditing::iMainClick() {
  if (!displayMainLoop->isActive())
    return;
  graph.markerOn = true;
  // Only the soundings that lose the flag changed.
  ChangedRange changed;
  const std::size_t end = selectedSpan_.end(points.size());
  for (std::size_t i = selectedSpan_.begin(points.size()); i < end; ++i)
    if (points[i].selected) {
      points[i].selected = 0;
      changed.widen(i, i + 1);
    }
  selectedSpan_.clear();
  graph.selectedCount = 0;
  if (!changed.none())
    pointsChanged(changed.from, changed.to);
}

// Rows grow downward, so a line released lower lowers its limit: a line at row 20 released at 30,
// with 0.5 units a pixel, lowers top by 5.
void TfEditing::iMainMouseUp(int Button, int, int X, int Y) {
  if (graph.draggingTop) {
    graph.top -= (Y - graph.topLineY) * graph.unitsPerPixel;
    graph.draggingTop = false;
  }
  if (graph.draggingBottom) {
    graph.bottom -= (Y - graph.bottomLineY) * graph.unitsPerPixel;
    graph.draggingBottom = false;
  }
  // The line drags above end whatever button was released; only the left button finishes a band.
  if (Button != 0 || !graph.selecting)
    return;
  graph.selecting = false;
  if (points.empty() || !(graph.pixelsPerPoint > 0))
    return;
  const int last = static_cast<int>(points.size()) - 1;
  graph.selEnd =
      std::clamp(platform::truncToInt(X / graph.pixelsPerPoint + graph.firstIndex), 0, last);
  graph.selStart = std::clamp(graph.selStart, 0, last);
  graph.bandY2 = cursor.mouseY;
  // A band dragged leftward or upward selects the same points as one dragged the other way.
  if (graph.selStart > graph.selEnd)
    std::swap(graph.selStart, graph.selEnd);
  if (graph.bandY2 < graph.bandY1)
    std::swap(graph.bandY1, graph.bandY2);
  const int H = imageHeight();
  int count = 0;
  // Both ends and both band edges are inclusive: a point whose row equals bandY1 is selected.
  for (int i = graph.selStart; i <= graph.selEnd; ++i) {
    const double y = graph.rowOf(points[static_cast<std::size_t>(i)].Z, H);
    if (graph.bandY1 <= y && y <= graph.bandY2) {
      points[static_cast<std::size_t>(i)].selected = 1;
      ++count;
    }
  }
  graph.selectedCount = count;
  // A band that catches nothing leaves hasSelection false, as the press set it.
  if (count > 0) {
    graph.hasSelection = true;
    const auto from = static_cast<std::size_t>(graph.selStart);
    const auto to = static_cast<std::size_t>(graph.selEnd) + 1;
    selectedSpan_.widen(from, to);
    pointsChanged(from, to);
  }
}

// Switches the profile and plan frames between stacked and side by side, starting with stacked,
// and leaves 5 pixels at the far edges. In a 1000 × 600 viewport, stacked gives 995 × 300 over 995
// × 295; side by side gives 500 × 595 beside 495 × 595. The second frame is placed after the size
// the first one actually took.
void TfEditing::ToolButton3Click() {
  if (!windows_.fParent || !windows_.fPlanView)
    return;
  const QSize client = windows_.fParent->mdiArea->viewport()->size();
  const int cw = client.width(), ch = client.height();
  QWidget *profile = frameOf(this);
  QWidget *plan = frameOf(windows_.fPlanView);
  if (tileStacked == 0) {
    profile->setGeometry(0, 0, cw - 5, ch / 2);
    plan->setGeometry(0, profile->height(), cw - 5, ch / 2 - 5);
    tileStacked = 1;
  } else {
    profile->setGeometry(0, 0, cw / 2, ch - 5);
    plan->setGeometry(profile->width(), 0, cw / 2 - 5, ch - 5);
    tileStacked = 0;
  }
}
