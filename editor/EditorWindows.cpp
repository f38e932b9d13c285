/*
 * Creates the editor's windows and keeps each window's frame geometry in the settings file.
 * createEditorWindows builds the MDI frame window first and adds the profile and plan forms to it
 * as child frames sized from the primary screen. The dialogs are owned by the frame window.
 * loadFormGeometry and saveFormGeometry use the form's object name as the settings section, with
 * the keys Left, Top, Width and Height. They read and set the geometry of the frame around the
 * form.
 */
#include "editor/EditorWindows.h"

#include "editor/FrameWindow.h"
#include "editor/PlanViewWindow.h"
#include "editor/ProfileEditorWindow.h"
#include "editor/SettingsWindow.h"
#include "editor/SmoothingClusterWindow.h"
#include "editor/WaitWindow.h"
#include "platform/About.h"
#include "platform/FormPosition.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/UnkeptSettings.h"
#include "platform/WindowSize.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <algorithm>

namespace {

QWidget *frameOf(QWidget *form) {
  if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
    return frame;
  return form;
}

// Without a primary screen the sizes are taken from 1024 × 768.
QSize screenSize() {
  if (QScreen *s = QGuiApplication::primaryScreen())
    return s->size();
  return QSize(1024, 768);
}

} // namespace

// The settings session is opened before any window exists. The profile and plan forms are made
// without an owner and then given to the frame window as children; on a 1920 × 1080 screen they
// start at 1440 × 540 and 960 × 540.
void createEditorWindows(EditorWindows &w) {
  platform::beginSettingsSession();
  w.fParent = new TfParent(nullptr, w);
  platform::placeWindowsOnFirstShow(w.fParent);
  w.fWait = new TfWait(w.fParent);
  w.fEditing = new TfEditing(nullptr, w);
  const QSize screen = screenSize();
  w.fParent->addChild(w.fEditing)->resize(screen.width() * 3 / 4, screen.height() / 2);
  w.fWarning = new TfWarning(w.fParent);
  w.fPlanView = new TfPlanView(nullptr, w);
  w.fParent->addChild(w.fPlanView)->resize(screen.width() / 2, screen.height() / 2);
  w.fSettings = new TfSettings(w.fParent, w);
  w.formAbout = new TformAbout(w.fParent, TformAbout::Layout::Editor);
}

// Without withSize the frame keeps its current size and only its position is read.
void loadFormGeometry(QWidget *form, bool withSize) {
  const platform::IniFile ini(platform::SettingsFilePath());
  const std::string section = form->objectName().toStdString();
  QWidget *frame = frameOf(form);
  int left = ini.ReadInteger(section, "Left", 0);
  int top = ini.ReadInteger(section, "Top", 0);
  int width = frame->width(), height = frame->height();
  if (withSize) {
    width = ini.ReadInteger(section, "Width", width);
    height = ini.ReadInteger(section, "Height", height);
  }
  const QSize screen = screenSize();
  const QSize most = platform::largestWindowSize();
  // The size is capped at platform::largestWindowSize, whether it was read or kept.
  width = std::min(width, most.width());
  height = std::min(height, most.height());
  // Only the top-left corner is tested: a stored left of 2500 on a 1920-pixel screen becomes 0,
  // while a frame starting on screen may still reach past the edge.
  if (left < 0 || left >= screen.width())
    left = 0;
  if (top < 0 || top >= screen.height())
    top = 0;
  frame->setGeometry(left, top, width, height);
}

// All four values are written on every save, including the size of a window that is loaded without
// one.
void saveFormGeometry(QWidget *form) {
  platform::IniFile ini(platform::SettingsFilePath());
  const std::string section = form->objectName().toStdString();
  const QRect g = frameOf(form)->geometry();
  ini.WriteString(section, "Left", std::to_string(g.x()));
  ini.WriteString(section, "Top", std::to_string(g.y()));
  ini.WriteString(section, "Width", std::to_string(g.width()));
  ini.WriteString(section, "Height", std::to_string(g.height()));
}
