// Where the windows open from one run to the next: a window keeps the place the surveyor left it
// at, a window not shown in a run keeps its stored place, and a window with none opens where the
// program puts it, never over the main window's menu and tool bars at 0,0.
#include "navigator/NavigatorFixture.h"

#include "navigator/corrections/RtcmReportWindow.h"
#include "navigator/mainwindow/MainWindow.h"
#include "navigator/runlines/RunlineWindow.h"
#include "navigator/settings/NavigationSettingsWindow.h"
#include "navigator/settings/SensorSettingsWindow.h"
#include "navigator/settings/VesselShapeWindow.h"
#include "navigator/soundvelocity/SoundVelocityWindow.h"
#include "navigator/windows/EchogramWindow.h"
#include "navigator/windows/LatencyWindow.h"
#include "navigator/windows/OffsetsWindow.h"
#include "navigator/windows/RealtimeWindow.h"
#include "navigator/windows/RemoteBoatPadWindow.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <cstdlib>
#include <map>

namespace {

class WindowPlacementTest : public NavigatorTest {
protected:
  // A start as the program makes it: the windows, then the main window, then the event loop.
  void start() {
    createWindows();
    windows->FNav->show();
    QApplication::processEvents();
    QApplication::processEvents();
  }

  // Every window of the program by its placement section.
  std::map<std::string, QWidget *> all() const {
    NavigatorWindows &w = *windows;
    std::map<std::string, QWidget *> named;
    for (QWidget *window : std::initializer_list<QWidget *>{
             w.FNav, w.Navset, w.FShape, w.FGPS, w.fRealtime, w.Offsets, w.fSVP, w.fRunline1,
             w.fLatency, w.fCanvas, w.fJoystick, w.fRTCMParsing})
      named[window->objectName().toStdString()] = window;
    return named;
  }

  static QPoint centreOf(const QRect &r) {
    return r.topLeft() + QPoint(r.width() / 2, r.height() / 2);
  }
};

TEST_F(WindowPlacementTest, AFirstStartExitAtOnceAndASecondStartPutEveryWindowWhereItWas) {
  // A surveyor's earlier day left the sound velocity and echogram windows here; this start
  // shows neither.
  {
    platform::IniFile ini(settingsFile());
    for (const auto &[section, left, top] :
         {std::tuple{"fSVP", 120, 90}, std::tuple{"fCanvas", 40, 450}}) {
      ini.WriteInteger(section, "WindowState", 0);
      ini.WriteInteger(section, "Left", left);
      ini.WriteInteger(section, "Top", top);
      ini.WriteInteger(section, "Width", 500);
      ini.WriteInteger(section, "Height", 120);
    }
  }
  start();
  // The windows that open by themselves (the boat pad hides itself again within a second).
  std::map<std::string, QPoint> shownAt;
  for (const char *name : {"FNav", "Navset", "Offsets", "fJoystick"}) {
    ASSERT_NE(all()[name]->windowHandle(), nullptr) << name << " opens by itself";
    shownAt[name] = all()[name]->pos();
    if (std::string(name) != "FNav")
      EXPECT_NE(shownAt[name], QPoint(0, 0)) << name << " leaves the menu free";
  }
  const platform::IniFile ini(settingsFile());
  const auto storedSVP = ini.ReadSectionValues("fSVP");
  const auto storedCanvas = ini.ReadSectionValues("fCanvas");

  windows->FNav->Exit1Click(windows->FNav);
  EXPECT_EQ(ini.ReadSectionValues("fSVP"), storedSVP) << "not shown: kept as stored";
  EXPECT_EQ(ini.ReadSectionValues("fCanvas"), storedCanvas) << "not shown: kept as stored";
  for (const char *never : {"fRealtime", "fRunline1"})
    EXPECT_FALSE(ini.SectionExists(never)) << never << ": no place of its own yet";
  for (const auto &[name, at] : shownAt) {
    EXPECT_EQ(ini.ReadInteger(name, "Left", -1), at.x()) << name;
    EXPECT_EQ(ini.ReadInteger(name, "Top", -1), at.y()) << name;
  }

  windows.reset();
  start();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const auto &[name, at] : shownAt)
    EXPECT_EQ(all()[name]->pos(), at) << name;
  // The others, opened in this run: where they were left, or where the program puts them.
  const QRect main = windows->FNav->frameGeometry();
  const struct {
    const char *name;
    QPoint at; // where it opens; (-1, -1): its centre on `centredOn`
    QRect centredOn;
  } opened[] = {
      {"fSVP", {120, 90}, {}},          {"fCanvas", {40, 450}, {}}, {"fRunline1", {-1, -1}, screen},
      {"FGPS", {-1, -1}, screen},       {"FShape", {-1, -1}, main}, {"fLatency", {-1, -1}, main},
      {"fRTCMParsing", {-1, -1}, main},
  };
  for (const auto &o : opened) {
    QWidget *window = all()[o.name];
    window->show();
    const QRect frame = window->frameGeometry();
    if (o.at != QPoint(-1, -1)) {
      EXPECT_EQ(window->pos(), o.at) << o.name;
    } else {
      // Centred as far as the screen lets it: pushed in from an edge it would cross.
      const QPoint off = centreOf(frame) - centreOf(o.centredOn);
      EXPECT_TRUE(std::abs(off.x()) <= 1 ||
                  (off.x() < 0 ? frame.right() == screen.right() : frame.left() == screen.left()))
          << o.name << " " << frame.x() << " of " << frame.width();
      EXPECT_TRUE(std::abs(off.y()) <= 1 ||
                  (off.y() < 0 ? frame.bottom() == screen.bottom() : frame.top() == screen.top()))
          << o.name << " " << frame.y() << " of " << frame.height();
      EXPECT_TRUE(screen.contains(frame)) << o.name;
    }
    EXPECT_NE(window->pos(), QPoint(0, 0)) << o.name;
  }
  EXPECT_EQ(windows->fCanvas->size(), QSize(500, 120)) << "the echogram's stored size too";
  // The realtime window keeps clear of the menu, the tool bars and Start/Stop.
  windows->fRealtime->show();
  QApplication::processEvents();
  const QRect menu(windows->FNav->MainMenu1->mapToGlobal(QPoint(0, 0)),
                   windows->FNav->MainMenu1->size());
  EXPECT_FALSE(windows->fRealtime->frameGeometry().intersects(menu));
  EXPECT_NE(windows->fRealtime->pos(), QPoint(0, 0));
}

} // namespace
