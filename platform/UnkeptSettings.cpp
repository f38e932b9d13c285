/*
 * Tells the surveyor once per session that settings are not being kept. A shared atomic flag marks
 * the first refusal; beginSettingsSession clears it and settingsNoticeTold sets it. The warning
 * box is shown on the application's thread, queued there from other threads, or printed to
 * standard error when no application object exists.
 */
#include "platform/UnkeptSettings.h"

#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <cstdio>

namespace platform {
namespace {

std::atomic<bool> told{false};

} // namespace

QString settingsNotKept(const std::string &why) {
  QString text = QStringLiteral("Settings are not being kept. ") + pathText(why);
  if (!text.endsWith(QLatin1Char('.')))
    text += QLatin1Char('.');
  return text;
}

void tellUnkeptSettings(const std::string &why) {
  // exchange sets the flag and returns its old value in one step, so two threads refusing at once
  // still tell only once; the stderr path also counts as told.
  if (told.exchange(true))
    return;
  const QString text = settingsNotKept(why) +
                       QStringLiteral("\nThe program goes on, and what is changed in the settings "
                                      "holds until it ends. This is said once.");
  QCoreApplication *app = QCoreApplication::instance();
  if (!app) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return;
  }
  const auto show = [text] { MessageDlg(text, mtWarning, mbOK); };
  if (QThread::currentThread() == app->thread())
    show();
  else
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
}

void beginSettingsSession() { told = false; }

void settingsNoticeTold() { told = true; }

} // namespace platform
