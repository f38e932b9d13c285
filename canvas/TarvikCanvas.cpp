// The canvas control: construction, repaint requests, the inert operations, abandoning an
// interactive drawing, and the Qt glue that hands resize notifications to the painting code (the
// paint event is the painting code's own, canvas/paint/Painting.cpp).
#include "canvas/TarvikCanvas.h"
#include "platform/Dialogs.h"

#include <QGuiApplication>
#include <QResizeEvent>

TTarvikCanvas::TTarvikCanvas(QWidget *owner, bool navigationVariant)
    : QWidget(owner), NavigationVariant(navigationVariant), paintCache_(canvas::newPaintCache()) {
  BackBufferDirty = true;
  resize(400, 300);
  setFocusPolicy(Qt::StrongFocus);
  // Every move is reported, also without a button held.
  setMouseTracking(true);
  // The back buffer covers the whole client at every paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TTarvikCanvas::~TTarvikCanvas() = default;

void TTarvikCanvas::invalidateView() { QWidget::update(); }

void TTarvikCanvas::Refresh() {
  BackBufferDirty = true;
  QWidget::update();
}

void TTarvikCanvas::Update() {
  BackBufferDirty = true;
  QWidget::update();
}

bool TTarvikCanvas::MetafileSave(const QString &) { return false; }

bool TTarvikCanvas::MetafileToClipboard() { return false; }

void TTarvikCanvas::PrintView(int, const QString &) {}

int TTarvikCanvas::ViewDialogShow(int, std::int32_t) { return 0; }

void TTarvikCanvas::AboutBox() {
  platform::MessageDlg(QStringLiteral("TTarvikCanvas\nDrawing canvas component of the Tarvik "
                                      "survey programs."),
                       mtInformation, mbOK);
}

void TTarvikCanvas::ClearDrawingState() {
  SkipNextLeftPress = false;
  DrawingInProgress = false;
  RubberBandActive = false;
  PolylineUnderConstruction.reset();
  // The screen-wide cursor is the application's override cursor; its default is none at all.
  while (QGuiApplication::overrideCursor())
    QGuiApplication::restoreOverrideCursor();
}

void TTarvikCanvas::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  Resize();
}
