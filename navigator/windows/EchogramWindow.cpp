/*
 * Draws a waterfall of echo-sounder depths in a stay-on-top window. Each DrawEchogram call passes
 * the new depth to ShiftEchogram on Samples, lays the picture out into Layout for the current size
 * and asks for a repaint; paintEvent only draws what Layout holds. On a show from code the window
 * reads its width and interval from the settings file, sets the main window's echogram timer to
 * that interval, takes the background colour chosen in the navigation settings and places itself.
 * Closing writes both values and the geometry back. Until the first DrawEchogram there is no
 * layout, so only the chosen background is drawn.
 */
#include "navigator/windows/EchogramWindow.h"

#include "navigator/settings/NavigationSettingsWindow.h"
#include "navigator/shared/FirstPlacement.h"
#include "navigator/shared/FormPlacement.h"
#include "navigator/shared/MainWindowServices.h"
#include "navigator/shared/MessageWindow.h"
#include "navigator/shared/StoredSettingNote.h"
#include "platform/Abort.h"
#include "platform/CloseQuery.h"
#include "platform/GdiCanvas.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPaintEvent>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

namespace {

constexpr TColor backgroundColor = 16775408; // (240, 248, 255)
constexpr TColor waterColor = 16757860;      // (100, 180, 255)
constexpr TColor gridColor = 8421504;        // grey

} // namespace

TfCanvas::TfCanvas(QWidget *owner, NavigatorWindows &windows)
    : QWidget(owner, Qt::Window), Windows(windows) {
  setObjectName(QStringLiteral("fCanvas"));
  setWindowTitle(QStringLiteral("Acoustic Waterfall"));
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFont(QFont(QStringLiteral("Tahoma")));
  // paintEvent fills the whole area itself on both of its paths, so Qt is told not to clear the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(374, 92);
}

void TfCanvas::ReadSettings() {
  const platform::IniFile ini(platform::SettingsFilePath());
  // The ring holds EchogramCapacity depths and a zero width would divide by zero; a timer that
  // is not positive would spin.
  DataWidth = EchogramCount(ini.ReadInteger("ECHOGRAM", "DataWidth", 50));
  Interval = std::max(1, static_cast<int>(ini.ReadInteger("ECHOGRAM", "Interval", 100)));
}

void TfCanvas::FormShow(QObject *) {
  try {
    ReadSettings();
    // Without a main window or its timer, the interval read here is only kept until it is written
    // back on close.
    if (QTimer *timer = Windows.Main ? Windows.Main->echogramTimer() : nullptr)
      timer->setInterval(Interval);
    if (Windows.Navset && Windows.Navset->fcadColor) {
      const QVariant chosen = Windows.Navset->fcadColor->currentData();
      // Only a valid colour replaces backColor_; an item with no colour data keeps the previous
      // one.
      if (chosen.canConvert<QColor>() && chosen.value<QColor>().isValid())
        backColor_ = chosen.value<QColor>();
    }
    // The stored geometry is restored only when placeWhenNoneStored did not place the window. Each
    // stored value RestoreFormPlacement refused is reported in the message window with the value
    // it used instead.
    if (!navplace::placeWhenNoneStored(this, Windows))
      for (const RefusedPlacement &r : RestoreFormPlacement(this, 1))
        navigator::noteInMessageWindow(
            this, Windows,
            navigator::storedSettingReplaced(
                QStringLiteral("Acoustic Waterfall window, ") + QString::fromLatin1(r.key),
                QString::number(r.stored), r.why, QString::number(r.used)));
  } catch (...) {
  }
}

// Always allows the close. It writes DataWidth as ReadSettings converted it, not the raw stored
// text.
void TfCanvas::FormCloseQuery(QObject *, bool &CanClose) {
  platform::IniFile ini(platform::SettingsFilePath());
  ini.WriteInteger("ECHOGRAM", "DataWidth", DataWidth);
  ini.WriteInteger("ECHOGRAM", "Interval", Interval);
  SaveFormPlacement(this);
  CanClose = true;
}

void TfCanvas::DrawEchogram(double depth, double rangeTopDefault, double rangeBottomDefault,
                            int count) {
  // Samples is updated before the layout is made, so the new layout includes this depth. The
  // layout records the size it was made for, which paintEvent checks.
  ShiftEchogram(Samples, depth, count);
  Layout =
      LayoutEchogram(Samples, depth, rangeTopDefault, rangeBottomDefault, count, width(), height());
  // This only schedules the drawing; paintEvent does it later from Layout.
  update();
}

void TfCanvas::paintEvent(QPaintEvent *) {
  platform::GdiCanvas canvas(*this);
  const int W = width(), H = height();
  if (!Layout) {
    canvas.Brush = {platform::fromQColor(backColor_), bsSolid};
    canvas.FillRect(0, 0, W, H);
    return;
  }
  // The picture was laid out for the size at its drawing; a resize redraws it at the new size.
  if (Layout->Width != W || Layout->Height != H) {
    // The picture is laid out again from the stored samples, using the depth at index
    // EchogramCount(DataWidth) - 1 and DataWidth as the count instead of the values the last
    // DrawEchogram received.
    const double depth = Samples.EchoDepths[EchogramCount(DataWidth) - 1];
    Layout = LayoutEchogram(Samples, depth, 0.0, 50.0, DataWidth, W, H);
  }
  const EchogramLayout &l = *Layout;
  canvas.Brush = {backgroundColor, bsSolid};
  canvas.FillRect(0, 0, W, H);

  // Each column is filled with water colour from the top down to its Y, with a 3-pixel red line
  // along that Y.
  for (const EchogramColumn &c : l.Columns) {
    canvas.Brush = {waterColor, bsSolid};
    canvas.FillRect(c.X0, 0, c.X1, c.Y);
    canvas.Pen = {clRed, 3, psSolid, pmCopy};
    canvas.MoveTo(c.X0, c.Y);
    canvas.LineTo(c.X1, c.Y);
  }
  canvas.Pen = {clBlack, 2, psSolid, pmCopy};
  for (const EchogramSegment &s : l.Profile) {
    canvas.MoveTo(s.X0, s.Y0);
    canvas.LineTo(s.X1, s.Y1);
  }
  canvas.Font = {QStringLiteral("Tahoma"), 9, true, false, clBlack, 0};
  // Each grid line is a dotted full-width line with its label 2 pixels below it; the clear brush
  // keeps the text from painting a box behind itself.
  for (const EchogramGridLine &g : l.Grid) {
    canvas.Pen = {gridColor, 1, psDot, pmCopy};
    canvas.Brush = {backgroundColor, bsClear};
    canvas.MoveTo(0, g.Y);
    canvas.LineTo(W, g.Y);
    canvas.TextOut(3, g.Y + 2, QString::fromStdString(g.Label));
  }
  if (l.HasNewest) {
    if (l.HasMarker) {
      canvas.Pen = {clBlack, 1, psSolid, pmCopy};
      canvas.MoveTo(l.Marker.X0, l.Marker.Y0);
      canvas.LineTo(l.Marker.X1, l.Marker.Y1);
    }
    canvas.Brush = {clYellow, bsSolid};
    // From W - 78 to W - 2 and from H - 26 to H - 2, the box is 76 by 24 pixels, 2 pixels in from
    // the right and bottom edges; the text starts 3 pixels inside it.
    canvas.FillRect(W - 78, H - 26, W - 2, H - 2);
    canvas.Font = {QStringLiteral("Tahoma"), 12, true, false, clBlack, 0};
    canvas.TextOut(W - 75, H - 24, QString::fromStdString(l.NewestText));
  }
  canvas.Font.Bold = false;
}

void TfCanvas::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Only shows made from code run FormShow. A show from the window system, such as restoring a
  // minimised window, keeps the current settings and placement.
  if (!event->spontaneous())
    platform::guarded([this] { FormShow(this); })();
}

void TfCanvas::closeEvent(QCloseEvent *event) {
  // The close goes through FormCloseQuery, which saves the settings and always allows it.
  platform::closeQuery(event, [this](bool &canClose) { FormCloseQuery(this, canClose); });
}
