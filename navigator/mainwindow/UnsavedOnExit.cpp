/*
 * Gathers the messages of the closing steps into one list of distinct lines, then asks the
 * surveyor once whether to exit anyway. attempt and collectShown run steps and turn what they
 * raise or report into lines through add, and writeSettings adds the settings file's own note.
 * confirmExit reads the list, so it belongs after every step has run.
 */
#include "navigator/mainwindow/UnsavedOnExit.h"

#include "platform/Abort.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/UnkeptSettings.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>

void UnsavedOnExit::add(const QString &text) {
  // A message of several lines is split so that each line is checked for duplicates on its own;
  // empty lines are dropped.
  for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!lines_.contains(line))
      lines_ << line;
}

void UnsavedOnExit::attempt(const std::function<void()> &step) {
  try {
    step();
  } catch (const platform::EAbort &) {
  } catch (const std::exception &e) {
    add(QString::fromUtf8(e.what()));
  } catch (...) {
    add(QStringLiteral("Unknown exception"));
  }
}

void UnsavedOnExit::collectShown(const std::function<void()> &steps) {
  // The GUI thread is found before the hook is swapped, because only reports made on that thread
  // are kept as part of the closing.
  QThread *gui = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
  platform::ExceptionDisplay previous;
  previous = platform::setExceptionDisplay([this, gui](const QString &text) {
    if (QThread::currentThread() == gui) {
      add(text);
      return;
    }
    // Another thread's report is no part of the closing: the GUI thread shows it once this is over.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [text] { platform::showException(text); },
        Qt::QueuedConnection);
  });
  struct Restore {
    platform::ExceptionDisplay &display;
    // Puts back the display that was set before, through the reference to previous, on every way
    // out of collectShown.
    ~Restore() { platform::setExceptionDisplay(display); }
  } restore{previous};
  attempt(steps);
}

void UnsavedOnExit::writeSettings(const std::string &fileName) {
  platform::IniFile settings(fileName);
  settings.UpdateFile();
  if (const auto why = settings.Unkept()) {
    add(platform::settingsNotKept(*why));
    platform::settingsNoticeTold(); // this question says it
  }
}

bool UnsavedOnExit::confirmExit() const {
  if (lines_.isEmpty())
    return true;
  const QString text = lines_.join(QLatin1Char('\n')) +
                       QStringLiteral("\n\nExit anyway? What was not saved will be lost.");
  return platform::MessageDlg(text, mtWarning, mbYesNo) == mrYes;
}
