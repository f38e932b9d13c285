/*
 * Implements the self-hiding message window and the two helpers that post text to it. A 4-second
 * timer hides the window. Showing it, or adding text while it is visible, restarts that timer, and
 * hiding it stops the timer. `KeptUntilRead` makes the timer leave the window up until a click on
 * the memo clears it. `noteInMessageWindow` sets that flag and posts the text on a later turn of
 * the event loop.
 */
#include "navigator/shared/MessageWindow.h"

#include "platform/Abort.h"
#include "platform/GdiCanvas.h"

#include <QEvent>
#include <QHideEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

TFMsg::TFMsg(QWidget *owner, NavigatorWindows &windows)
    : QWidget(owner, Qt::Window), Windows(windows) {
  setObjectName(QStringLiteral("FMsg"));
  setWindowTitle(QStringLiteral("Message Window"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  resize(413, 192);
  move(1017, 148);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  Msg = new QPlainTextEdit(this);
  Msg->setObjectName(QStringLiteral("Msg"));
  Msg->setFont(platform::makeFont(QStringLiteral("MS Sans Serif"), 10));
  Msg->setMaximumBlockCount(MaxLines);
  // Mouse events land on the viewport, not on the `QPlainTextEdit`, so the filter goes there.
  Msg->viewport()->installEventFilter(this);
  column->addWidget(Msg);

  Timer1 = new QTimer(this);
  Timer1->setInterval(4000);
  connect(Timer1, &QTimer::timeout, this, platform::guarded([this] { Timer1Timer(Timer1); }));
  Timer1->start();
  // A line added while the window is up gets its whole time too.
  connect(Msg, &QPlainTextEdit::textChanged, this, [this] {
    if (isVisible() && !Msg->document()->isEmpty())
      Timer1->start();
  });
}

void TFMsg::FormShow(QObject *) {
  // The time counts from the showing: a timer that ran since creation would hide a message
  // shown after a slow start at once, before anyone could read it.
  Timer1->start();
}

void TFMsg::FormHide(QObject *) { Timer1->stop(); }

// `hide()` raises a hide event that stops the timer through `FormHide`.
void TFMsg::Timer1Timer(QObject *) {
  if (!KeptUntilRead)
    hide();
}

void TFMsg::MsgClick(QObject *) {
  KeptUntilRead = false;
  hide();
  // Clearing after hiding means `textChanged` sees an invisible window and leaves the timer
  // stopped.
  Msg->clear();
}

void TFMsg::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Only shows and hides made by the program count; ones that come from the window system leave
  // the timer alone.
  if (!event->spontaneous())
    platform::guarded([this] { FormShow(this); })();
}

void TFMsg::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous())
    platform::guarded([this] { FormHide(this); })();
}

bool TFMsg::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Msg->viewport() && event->type() == QEvent::MouseButtonRelease) {
    platform::guarded([this] { MsgClick(Msg); })();
    // The release is consumed, so the memo never sees it.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

namespace navigator {

void showInMessageWindow(NavigatorWindows &windows, const QString &text) {
  if (windows.FMsg && windows.FMsg->Msg) {
    windows.FMsg->Msg->appendPlainText(text);
    windows.FMsg->show();
  }
}

void noteInMessageWindow(QObject *context, NavigatorWindows &windows, const QString &text) {
  // Runs on a later turn of the event loop, and not at all if `context` is destroyed first.
  // `windows` is held by reference and must outlive the wait; `text` is copied.
  QTimer::singleShot(0, context, [&windows, text] {
    if (windows.FMsg)
      windows.FMsg->KeptUntilRead = true;
    showInMessageWindow(windows, text);
  });
}

} // namespace navigator
