/*
 * An application-wide event filter moves each top-level window on its first Show to its form
 * position, read from a dynamic property that setFormPosition stores as an int. It centres the
 * window on the visible main window or on a screen's available area, then clamps it into that
 * area. placeWindowsOnFirstShow installs the one filter and names the main window.
 */
#include "platform/FormPosition.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

const char *const positionProperty = "tarvikFormPosition";

// Watches the Show events of the whole application: the one place every window passes.
class FirstShowPlacer : public QObject {
public:
  explicit FirstShowPlacer(QObject *parent) : QObject(parent) {}

  QPointer<QWidget> mainWindow;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType())
      placeUnplaced(static_cast<QWidget *>(watched));
    // Returning false lets the Show event reach the window as usual; the filter only moves it.
    return false;
  }

private:
  void placeUnplaced(QWidget *window) const {
    if (!window->isWindow() || window == mainWindow || window->testAttribute(Qt::WA_Moved) ||
        qobject_cast<QDialog *>(window) ||
        (window->windowState() &
         (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
      return;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Tool && type != Qt::Dialog)
      return;
    // An unset property reads as 0, which is MainFormCenter, so only ScreenCenter or a missing or
    // hidden main window uses the primary screen.
    const bool onMain = window->property(positionProperty).toInt() !=
                            static_cast<int>(FormPosition::ScreenCenter) &&
                        mainWindow && mainWindow->isVisible();
    const QScreen *screen = onMain ? mainWindow->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect anchor = onMain ? mainWindow->frameGeometry() : area;
    const QSize size = window->frameGeometry().size();
    QPoint corner = anchor.center() - QPoint(size.width() / 2, size.height() / 2);
    // Wholly on the screen where it fits; its top-left corner on it where it does not.
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - size.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - size.height())));
    window->move(corner);
  }
};

QPointer<FirstShowPlacer> placer;

} // namespace

void placeWindowsOnFirstShow(QWidget *mainWindow) {
  if (!placer) {
    // Parented to the application, so the QPointer clears when the application goes and a later
    // call makes a new filter.
    placer = new FirstShowPlacer(qApp);
    qApp->installEventFilter(placer);
  }
  placer->mainWindow = mainWindow;
}

void setFormPosition(QWidget *window, FormPosition position) {
  window->setProperty(positionProperty, static_cast<int>(position));
}

} // namespace platform
