/*
 * Gives NavigatorTest's out-of-line helpers (the settings path, default and typed geodesy written
 * to it, port lines fed to the receiver or sounder components, offsets typed into their window)
 * and tests the program's start. One test checks that the start builds all 17 windows, each a
 * top-level window with its name and caption, with only two visible until the main window shows.
 * Another gives the start a file of 1 GiB and checks that it is reported, that the start goes on
 * with defaults and that the exit leaves it unwritten. The last plants crash-left temporaries in
 * five folders and checks the start sweeps them while sparing a save still open.
 */
#include "NavigatorFixture.h"

#include "canvas/TarvikCanvas.h"
#include "navigator/corrections/NtripSettingsWindow.h"
#include "navigator/corrections/RtcmReportWindow.h"
#include "navigator/mainwindow/MainWindow.h"
#include "navigator/runlines/RunlineWindow.h"
#include "navigator/settings/NavigationSettingsWindow.h"
#include "navigator/settings/SensorSettingsWindow.h"
#include "navigator/settings/StyleWindow.h"
#include "navigator/settings/VesselShapeWindow.h"
#include "navigator/shared/MessageWindow.h"
#include "navigator/soundvelocity/SoundVelocityWindow.h"
#include "navigator/soundvelocity/SvpGraphWindow.h"
#include "navigator/windows/EchogramWindow.h"
#include "navigator/windows/LatencyWindow.h"
#include "navigator/windows/OffsetsWindow.h"
#include "navigator/windows/RealtimeWindow.h"
#include "navigator/windows/RemoteBoatPadWindow.h"
#include "platform/About.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "positioning/TarvikSerialGPS.h"
#include "support/CrashedTemporary.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <vector>

// Asked for on each call rather than stored in the fixture.
std::string NavigatorTest::settingsFile() const { return platform::SettingsFilePath(); }

void NavigatorTest::saveDefaultGeodesy() {
  platform::IniFile ini(settingsFile());
  const std::string section = "GEODETIC_PARAMETERS";
  // A file that already holds a semi-major axis keeps all its geodetic values, whether the
  // surveyor's or those saveGeodesy wrote.
  if (!ini.ReadString(section, "SemiMajorAxis", "").empty())
    return;
  // Central meridian 27 with scale 0.9996 and false easting 500000 is UTM zone 35 north: 35 × 6 −
  // 183 = 27.
  const std::pair<const char *, const char *> values[] = {
      {"SemiMajorAxis", "6378137.0"},
      {"InverseFlattening", "0.0033528106647474"},
      {"X_Rotation", "0"},
      {"Y_Rotation", "0"},
      {"Z_Rotation", "0"},
      {"X_Shift", "0"},
      {"Y_Shift", "0"},
      {"Z_Shift", "0"},
      {"Scale_PPM", "0"},
      {"Central_Meridian", "27"},
      {"Reference_Latitude", "0"},
      {"Scale_Factor", "0.9996"},
      {"False_Easting", "500000"},
      {"False_Northing", "0"},
  };
  for (const auto &[key, value] : values)
    ini.WriteString(section, key, value);
  ini.WriteBool(section, "Use Projection", true);
}

void NavigatorTest::portLine(const std::string &line, bool sounder) {
  // Both ports are the same component type, so one path serves the sounder and the receiver.
  TTarvikSerialGPS &port = sounder ? *windows->FNav->ZSENSOR : *windows->FNav->ZGPS1;
  // The component takes lines ended by CR LF, so each line gets one before parsing.
  port.RxBuffer += line + "\r\n";
  // Marks the port as receiving, as bytes off the wire would.
  port.DataSeen = true;
  port.ProcessLines();
}

void NavigatorTest::typeOffsets(const char *a, const char *sv, const char *c, const char *tide) {
  // Only the edits' texts change; no button of the window is pressed.
  windows->Offsets->hide();
  windows->Offsets->OffsetA->setText(a);
  windows->Offsets->SV->setText(sv);
  windows->Offsets->OffsetC->setText(c);
  windows->Offsets->TideHt->setText(tide);
}

void NavigatorTest::saveGeodesy(const SensorSettingsValues &v) {
  platform::IniFile ini(settingsFile());
  // Fourteen values, each key written from its field of `v`; the "Use Projection" flag is not
  // among them.
  const std::pair<const char *, const QString *> saved[] = {
      {"SemiMajorAxis", &v.edSMA},
      {"InverseFlattening", &v.edIF},
      {"X_Rotation", &v.edRX},
      {"Y_Rotation", &v.edRY},
      {"Z_Rotation", &v.edRZ},
      {"X_Shift", &v.edSX},
      {"Y_Shift", &v.edSY},
      {"Z_Shift", &v.edSZ},
      {"Scale_PPM", &v.edPPM},
      {"Central_Meridian", &v.edCM},
      {"Reference_Latitude", &v.edRL},
      {"Scale_Factor", &v.edSF},
      {"False_Easting", &v.edFE},
      {"False_Northing", &v.edFN},
  };
  for (const auto &[key, value] : saved)
    ini.WriteString("GEODETIC_PARAMETERS", key, value->toStdString());
}

namespace {

struct Expected {
  QWidget *window;
  const char *name;
  const char *caption;
};

std::vector<Expected> inOrder(const NavigatorWindows &w) {
  // Seventeen windows in a fixed order, each with its object name and caption; FGPS needs a cast
  // to QWidget.
  return {{w.FNav, "FNav", "Tarvik Sondrel"},
          {w.Navset, "Navset", "Navigation Settings"},
          {w.FShape, "FShape", "Vessel Geometry"},
          {(QWidget *)w.FGPS, "FGPS", "Settings"},
          {w.fRealtime, "fRealtime", "Realtime Data"},
          {w.FMsg, "FMsg", "Message Window"},
          {w.Offsets, "Offsets", "Offsets Essential for Post Processing / Recovery"},
          {w.formAbout, "formAbout", "About Tarvik Sondrel"},
          {w.fSVP, "fSVP", "Sound Velocity"},
          {w.fRunline1, "fRunline1", "Runline Generator"},
          {w.fLatency, "fLatency", "Latency"},
          {w.fCanvas, "fCanvas", "Acoustic Waterfall"},
          {w.fTheme, "fTheme", "Theme Selection"},
          {w.fJoystick, "fJoystick", "Battery"},
          {w.fSVPGraph, "fSVPGraph", "SVP Profile Graph - Drag Points or Lasso Select"},
          {w.frmNTRIPSettings, "frmNTRIPSettings", "Tarvik NTRIP Client"},
          {w.fRTCMParsing, "fRTCMParsing", "RTCM Message Parser"}};
}

} // namespace

TEST_F(NavigatorTest, StartWithoutSettingsCreatesEveryWindowOnceWithTheDesignedOnesVisible) {
  createWindows();
  const std::vector<Expected> expected = inOrder(*windows);
  ASSERT_EQ(expected.size(), 17u);
  for (const Expected &e : expected) {
    ASSERT_NE(e.window, nullptr) << e.name;
    EXPECT_EQ(e.window->objectName().toStdString(), e.name);
    EXPECT_EQ(e.window->windowTitle().toStdString(), e.caption) << e.name;
    EXPECT_TRUE(e.window->isWindow()) << e.name;
    // Before the main window shows, only the navigation settings window and the pad may be
    // visible.
    const bool designedVisible =
        e.window == (QWidget *)windows->Navset || e.window == (QWidget *)windows->fJoystick;
    EXPECT_EQ(e.window->isVisible(), designedVisible) << e.name;
  }
  EXPECT_EQ(EventLabelFontSize, 24);

  // The message loop shows the main window, whose show brings up the offsets window and the pad.
  windows->FNav->show();
  EXPECT_TRUE(windows->FNav->isVisible());
  EXPECT_TRUE(windows->Offsets->isVisible());
  EXPECT_TRUE(windows->fJoystick->isVisible());
  EXPECT_TRUE(windows->Navset->isVisible());
  EXPECT_FALSE(windows->FGPS->isVisible());
  // The caption ends in " - " with nothing after it on a start without settings.
  EXPECT_EQ(windows->FNav->windowTitle().toStdString(), "Tarvik Sondrel - ");
  EXPECT_TRUE(windows->FNav->lLanguage->isEnabled());
  EXPECT_FALSE(windows->FNav->lLanguage->isVisible());
}

// A settings file far beyond any the program writes (a copy gone wrong, a sparse file): the
// start reads the defaults at once, says so, and the exit asks before leaving it unwritten.
TEST_F(NavigatorTest, ASettingsFileBeyondTheBoundIsSaidAndNeverWrittenOver) {
  const std::string ini = settingsFile();
  testsupport::writeFile(ini, "[APPLICATION]\r\nThemeStyle=Light\r\n");
  // 2^30 bytes, far past the 1 MB limit; resize_file extends the file with zeros.
  const std::uintmax_t size = std::uintmax_t(1) << 30;
  std::filesystem::resize_file(ini, size);
  testsupport::ScriptedDialogs dialogs;
  dialogs.answer(mrOk);
  // Built without createWindows, which would write default geodesy into the oversized file first.
  windows = std::make_unique<NavigatorWindows>();
  CreateNavigatorWindows(*windows);
  windows->FNav->show();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  const QString told = dialogs.messages()[0].text;
  EXPECT_TRUE(told.contains(QString::fromStdString(ini))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("larger than 1 MB"))) << told.toStdString();
  // The same text also reaches the message window, as well as the box.
  EXPECT_TRUE(windows->FMsg->Msg->toPlainText().contains(told));
  EXPECT_TRUE(windows->Offsets->isVisible()) << "the start went on with the defaults";

  // Yes answers the exit's question: leave without the settings.
  dialogs.answer(mrYes); // exit without the settings
  windows->FNav->close();
  ASSERT_EQ(dialogs.messages().size(), 2u);
  EXPECT_TRUE(dialogs.messages()[1].text.contains(QStringLiteral("Exit anyway?")));
  windows.reset();
  EXPECT_EQ(std::filesystem::file_size(ini), size);
  std::ifstream kept(ini, std::ios::binary);
  std::string head(20, '\0');
  kept.read(head.data(), std::streamsize(head.size()));
  // The first 20 bytes are exactly those written: "[APPLICATION]" (13), CR LF (2) and "Theme" (5).
  EXPECT_EQ(head, "[APPLICATION]\r\nTheme");
}

// A save cut short by a kill leaves a temporary of megabytes; the start removes those in every
// folder the program saves into, the last drawing's too, and leaves a save still under way.
TEST_F(NavigatorTest, TheStartSweepsWhatKilledSavesLeftAndKeepsASaveUnderWay) {
  const TSurveyDay &day = SurveyDay();
  testsupport::TempDir elsewhere;
  // The last drawing lies outside the survey folders, so its folder is swept only because the
  // settings name it.
  const std::string lastDrawing = elsewhere.file("2024-04-30 1720.zrv");
  testsupport::writeFile(lastDrawing, "");
  for (const std::string &folder :
       {day.SurveyFolder, day.DrawingFolder, day.SvpFolder, day.LogFolder})
    std::filesystem::create_directories(folder);
  const std::string folders[] = {day.DrawingFolder, day.SvpFolder, day.LogFolder,
                                 platform::ExeDir(), elsewhere.path() + "/"};
  for (const std::string &folder : folders) {
    // 4096 bytes make each temporary non-empty; the assertion confirms each folder then holds
    // exactly one.
    testsupport::leaveTemporaryAsACrashWould(folder + "killed.zrv", std::string(4096, 'x'));
    ASSERT_EQ(testsupport::temporariesIn(folder).size(), 1) << folder;
  }
  platform::IniFile(settingsFile())
      .WriteString("FILE", "Last File Saved", platform::pathToSetting(lastDrawing));
  // Left open across the start, so its temporary is in use while the sweep runs.
  auto underWay = std::make_unique<platform::AtomicFile>(day.DrawingFolder + "under way.zrv");
  underWay->write("still being written");

  createWindows();
  windows->FNav->show();
  // Only the open save's temporary may remain in the drawing folder; the killed one must be gone.
  EXPECT_EQ(testsupport::temporariesIn(day.DrawingFolder).size(), 1) << "the save under way";
  // The drawing folder, folders[0], is skipped: it was checked just above.
  for (const std::string &folder : {folders[1], folders[2], folders[3], folders[4]})
    EXPECT_EQ(testsupport::temporariesIn(folder), QStringList{}) << folder;
  // Committing after the start proves the sweep left the save's temporary whole: the content
  // arrives and no temporary remains.
  underWay->commit();
  underWay.reset();
  EXPECT_EQ(testsupport::readFile(day.DrawingFolder + "under way.zrv"), "still being written");
  EXPECT_EQ(testsupport::temporariesIn(day.DrawingFolder), QStringList{});
}
