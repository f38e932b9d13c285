/*
 * Builds the plan window, a top bar with Locate and the picked coordinates over a canvas, and
 * hands the canvas's drawing below its shapes to the PlanSoundings member. showSoundings records
 * the owner, layer, font and the canvas's text alignment at that moment. Each paint or change
 * query then rebuilds the view and style from the canvas through soundingsLook, so the layer's
 * visibility, pen, fonts and grid boxes are read as they stand at that call. A click fills the
 * coordinates label, and each wheel notch zooms about the view's centre.
 */
#include "editor/PlanViewWindow.h"

#include "canvas/TarvikCanvas.h"
#include "canvas/paint/PaintSupport.h"
#include "editor/EditorWindows.h"
#include "editor/ProfileEditorWindow.h"
#include "platform/Abort.h"
#include "platform/Convert.h"
#include "platform/GdiCanvas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

TfPlanView::TfPlanView(QWidget *owner, EditorWindows &windows) : QWidget(owner), windows_(windows) {
  setObjectName(QStringLiteral("fPlanView"));
  setWindowTitle(QStringLiteral("Plan"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(29);
  auto *top = new QHBoxLayout(Panel2);
  top->setContentsMargins(2, 2, 2, 2);
  bLocate = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                            QStringLiteral("&Locate"), Panel2);
  bLocate->setObjectName(QStringLiteral("bLocate"));
  top->addWidget(bLocate);
  Label1 = new QLabel(QStringLiteral("Coordinates"), Panel2);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  top->addWidget(Label1, 1);
  layout->addWidget(Panel2);
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto *p1 = new QVBoxLayout(Panel1);
  p1->setContentsMargins(0, 0, 0, 0);
  pnlCanvas = new QWidget(Panel1);
  pnlCanvas->setObjectName(QStringLiteral("pnlCanvas"));
  p1->addWidget(pnlCanvas);
  layout->addWidget(Panel1, 1);

  qcanvas = new TTarvikCanvas(this);
  qcanvas->setParent(pnlCanvas);
  auto *c = new QVBoxLayout(pnlCanvas);
  c->setContentsMargins(0, 0, 0, 0);
  c->addWidget(qcanvas);
  qcanvas->DrawMode = -2;
  qcanvas->OnWorldMouseDown = [this](QObject *s, short b, short sh, short a, double x, double y) {
    qcanvas_Click(s, b, sh, a, x, y);
  };
  // The soundings are painted from the editor's list in this hook, before the canvas's own shapes,
  // rather than being added as shapes.
  qcanvas->OnDrawBelowShapes = [this](platform::GdiCanvas &g, const QRect &area) {
    paintSoundings(g, area);
  };
  qcanvas->OnBelowShapesChanges = [this](QRegion &changed) { return soundingsChanges(changed); };
  crossLineH = crossLineV = 0;
  connect(bLocate, &QPushButton::clicked, this, platform::guarded(this, &TfPlanView::bLocateClick));
}

// Wheel deltas add up across events so that one zoom step is taken per 120 units; for example,
// three events of 40 make one zoom-in, and any remainder is carried into the next event.
void TfPlanView::wheelEvent(QWheelEvent *event) {
  event->accept();
  wheelRemainder_ += event->angleDelta().y();
  while (wheelRemainder_ >= 120) {
    wheelRemainder_ -= 120;
    platform::guarded(this, &TfPlanView::FormMouseWheelUp)();
  }
  while (wheelRemainder_ <= -120) {
    wheelRemainder_ += 120;
    platform::guarded(this, &TfPlanView::FormMouseWheelDown)();
  }
}

void TfPlanView::FormMouseWheelUp() {
  // Zooms about the middle of the current world window, not about the mouse position.
  qcanvas->WorldZoom(0, 0.1, (qcanvas->WorldLeft + qcanvas->WorldRight) / 2,
                     (qcanvas->WorldTop + qcanvas->WorldBottom) / 2);
  qcanvas->DrawMode = -2;
}

void TfPlanView::FormMouseWheelDown() {
  qcanvas->WorldZoom(0, -0.1, (qcanvas->WorldLeft + qcanvas->WorldRight) / 2,
                     (qcanvas->WorldTop + qcanvas->WorldBottom) / 2);
  qcanvas->DrawMode = -2;
}

// The position is kept in pickedX and pickedY and shown with two decimals.
void TfPlanView::qcanvas_Click(QObject *, short, short, short, double X, double Y) {
  pickedX = X;
  pickedY = Y;
  Label1->setText(QStringLiteral("Easting:") +
                  QString::fromStdString(platform::FloatToStrF(X, platform::ffFixed, 15, 2)) +
                  QStringLiteral(" Northing: ") +
                  QString::fromStdString(platform::FloatToStrF(Y, platform::ffFixed, 15, 2)));
}

void TfPlanView::bLocateClick() {
  // With no editing window open, Locate does nothing.
  if (windows_.fEditing) {
    windows_.fEditing->toolFindMeFromPlanVClick();
    windows_.fEditing->invalidateProfile();
  }
}

void TfPlanView::showCursorCross(double x, double y) {
  // The cross lines are the newest shapes, so taking them out and putting them back costs the
  // same whatever the drawing holds.
  if (crossLineH > 0)
    qcanvas->ShapeDelete(crossLineH);
  if (crossLineV > 0)
    qcanvas->ShapeDelete(crossLineV);
  // Each arm reaches 2% of the larger world span from the point; a 500 by 300 window gives g = 10,
  // so each line is 20 units long.
  const double g = 0.02 * std::max(qcanvas->WorldRight - qcanvas->WorldLeft,
                                   qcanvas->WorldTop - qcanvas->WorldBottom);
  // The shape ids are kept so that the next call can delete these two lines; an id of 0 means none
  // is drawn yet.
  crossLineH = qcanvas->DrawLine(x - g, y, x + g, y, 99);
  crossLineV = qcanvas->DrawLine(x, y - g, x, y + g, 99);
  // The canvas knows where the two lines were and are: it repaints only there.
  qcanvas->update();
}

void TfPlanView::showSoundings(QObject *owner, const SoundingList *points, int layer, int font) {
  soundingsOwner_ = owner;
  soundingsLayer_ = layer;
  soundingsFont_ = font;
  // The alignment is taken now, so later changes to the canvas's text alignment do not move the
  // labels of this list.
  soundingsAlignH_ = qcanvas->TextAlignH;
  soundingsAlignV_ = qcanvas->TextAlignV;
  soundings.show(owner ? points : nullptr);
  qcanvas->Refresh();
}

void TfPlanView::soundingsChanged() {
  soundings.changed();
  qcanvas->Refresh();
}

// This version is used when only a range changed.
void TfPlanView::soundingsChanged(std::size_t from, std::size_t to) {
  soundings.changed(from, to);
  // Only the picture changes, where the next paint finds out: the canvas's shapes stay.
  qcanvas->RefreshBelowShapes();
}

void TfPlanView::paintSoundings(platform::GdiCanvas &g, const QRect &area) {
  // When no owner was given or the owner has gone (the QPointer turns null), the list is let go so
  // that no later paint reads it.
  if (!soundingsOwner_) {
    soundings.show(nullptr);
    return;
  }
  PlanSoundings::View view;
  PlanSoundings::Style style;
  if (soundingsLook(view, style))
    soundings.paint(g, area, view, style);
}

// Returns true with `changed` holding the rectangles redrawn, or false when the canvas must
// repaint the soundings whole: there is no owner, or the kept picture is for another view or style
// or must be drawn anew.
bool TfPlanView::soundingsChanges(QRegion &changed) {
  if (!soundingsOwner_)
    return false;
  PlanSoundings::View view;
  PlanSoundings::Style style;
  // A hidden layer shows none of the soundings, so there is nothing to report as changed.
  if (!soundingsLook(view, style))
    return true; // nothing of them shows
  std::vector<QRect> drawn;
  if (!soundings.update(view, style, drawn))
    return false;
  for (const QRect &r : drawn)
    changed += r;
  return true;
}

bool TfPlanView::soundingsLook(PlanSoundings::View &view, PlanSoundings::Style &style) {
  const TQLayer *layer = qcanvas->FindLayer(soundingsLayer_);
  if (!layer || !layer->Visible)
    return false;
  view = PlanSoundings::View{qcanvas->WorldLeft,   qcanvas->WorldRight, qcanvas->WorldTop,
                             qcanvas->WorldBottom, qcanvas->width(),    qcanvas->height()};
  // A world window with an infinite or NaN edge has no pixel mapping, so nothing is drawn.
  if (!std::isfinite(view.left) || !std::isfinite(view.right) || !std::isfinite(view.top) ||
      !std::isfinite(view.bottom))
    return false;
  // As the canvas draws its own shapes: in a colour that shows on its background.
  style.track = qcanvas->GetContrastColor(layer->PenFg);
  style.trackWidth = layer->PenWidth;
  style.label = style.track;
  style.deleted = qcanvas->GetContrastColor(clRed);
  // A font index out of range leaves the Style defaults (Arial, neither bold nor italic).
  if (soundingsFont_ >= 0 && static_cast<std::size_t>(soundingsFont_) < qcanvas->Fonts.size()) {
    const TQFont &f = qcanvas->Fonts[static_cast<std::size_t>(soundingsFont_)];
    style.fontName = f.Name;
    style.bold = f.Bold;
    style.italic = f.Italic;
  }
  style.alignH = soundingsAlignH_;
  style.alignV = soundingsAlignV_;
  style.background = qcanvas->BackColor;
  // The grid's labels at the bottom and left edges are drawn before the soundings: no label of
  // a sounding may cover them.
  style.keepClear = canvas::gridLabelBoxes(*qcanvas);
  // The canvas leaves its texts out while the user drags the plan.
  style.labels = !qcanvas->FInteracting;
  return true;
}
