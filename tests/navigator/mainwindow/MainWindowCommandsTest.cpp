// The main window's menus, tool bars, keys, small commands and the echogram watchdog.
#include "navigator/NavigatorFixture.h"

#include "canvas/TarvikCanvas.h"
#include "navigator/corrections/NtripSettingsWindow.h"
#include "navigator/mainwindow/MainWindow.h"
#include "navigator/runlines/RunlineWindow.h"
#include "navigator/settings/NavigationSettingsWindow.h"
#include "navigator/settings/SensorSettingsWindow.h"
#include "navigator/shared/MessageWindow.h"
#include "navigator/soundvelocity/SoundVelocityWindow.h"
#include "navigator/windows/EchogramWindow.h"
#include "navigator/windows/LatencyWindow.h"
#include "navigator/windows/OffsetsWindow.h"
#include "navigator/windows/RealtimeWindow.h"
#include "platform/Time.h"
#include "positioning/PtyTestSupport.h"
#include "positioning/TarvikSerialGPS.h"
#include "support/FileWrites.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

// The exit test's child ends through the runtime's exit with its windows alive by design; the
// leak check at that exit would report their libraries' caches and change the exit status.
namespace {
// Set only in the exit test's child, just before it presses the exit button.
bool endingOnPurpose = false;
}
// LeakSanitizer calls this hook at exit, and a result of 1 turns its leak report off.
extern "C" int __lsan_is_turned_off() { return endingOnPurpose ? 1 : 0; }

namespace {

// Leaves out separators, so only item texts (with any tab and shortcut) are compared.
QStringList captions(QMenu *menu) {
  QStringList out;
  for (QAction *a : menu->actions())
    if (!a->isSeparator())
      out << a->text();
  return out;
}

} // namespace

class NavCommandsTest : public NavigatorTest {
protected:
  // Must be called first in each test, and again after each windows.reset(). It swaps program
  // start, process end and folder opening for recorders, so nothing outside the test runs. It then
  // shows and activates the window so that the keys sent reach it.
  TFNav &start() {
    createWindows();
    TFNav &nav = *windows->FNav;
    nav.StartProgram = [this](const QString &program) {
      started.push_back(program);
      // Reports the start as successful to the main window.
      return true;
    };
    nav.EndProcess = [this](int status) { endedWith.push_back(status); };
    windows->fRealtime->OpenFolder = [this](const QString &folder) { opened.push_back(folder); };
    nav.show();
    nav.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&nav));
    return nav;
  }
  QAction *action(const char *name) {
    return windows->FNav->findChild<QAction *>(QString::fromLatin1(name));
  }
  QToolButton *button(const char *name) {
    return windows->FNav->findChild<QToolButton *>(QString::fromLatin1(name));
  }
  // A key the main window previews; each press its own time, as the window system gives them.
  void press(int k) {
    // Static, so the timestamps keep rising across every test and fixture in the run.
    static ulong timestamp = 1000;
    QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
    event.setTimestamp(++timestamp);
    // Sent straight to the canvas and handled before sendEvent returns, with no release event,
    // unlike key().
    QApplication::sendEvent(windows->FNav->fcad, &event);
  }
  void key(int k, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(static_cast<QWidget *>(windows->FNav->fcad), static_cast<Qt::Key>(k), mods);
  }

  // Programs passed to StartProgram, in order.
  std::vector<QString> started;
  // Status values passed to EndProcess instead of ending the test process.
  std::vector<int> endedWith;
  // Folders that the realtime window's OpenFolder would have opened.
  std::vector<QString> opened;
};

TEST_F(NavCommandsTest, MenusInTheirOrder) {
  TFNav &nav = start();
  EXPECT_EQ(captions(nav.Zoom1),
            (QStringList{"In\tCtrl+I", "Out\tCtrl+O", "Extents", "Window\tCtrl+W", "Dynamic"}));
  EXPECT_EQ(captions(nav.Tools1),
            (QStringList{"Vessel Shape...", "Open Log Folder", "Latency Watch/Set"}));
  EXPECT_EQ(captions(nav.Edit1),
            (QStringList{"Clear tracks unfixed", "Clear tracks fixed", "Clear shapes user added",
                         "Delete tracks selected", "Follow vessel", "Do not follow vessel",
                         "Mark Event"}));
  EXPECT_EQ(captions(nav.Window1),
            (QStringList{"Navigation Settings...", "Realtime Window...", "Echogram...\tCtrl+O",
                         "Offsets...\tCtrl+O", "Theme Selection...", "Sound Velocity Profile...",
                         "Tarvik NTRIP Client...", "Generate Runline...", "Device Settings..."}));
  EXPECT_EQ(captions(nav.Help1).value(0), "Remote Support...");
  EXPECT_EQ(action("Parameters1")->shortcut(), QKeySequence(Qt::Key_F10));
  EXPECT_EQ(action("MarkEvent1")->shortcut(), QKeySequence(Qt::Key_F12));
  // The tShape tool bar has 9 actions.
  EXPECT_EQ(nav.tShape->actions().size(), 9);
}

TEST_F(NavCommandsTest, ShortcutsReachTheirCommands) {
  TFNav &nav = start();
  key(Qt::Key_L, Qt::ControlModifier);
  // Ctrl+L reaches OpenFolder once.
  EXPECT_EQ(opened.size(), 1u);

  nav.fcad->DrawMode = 0;
  key(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
  // Ctrl+Alt+D changes DrawMode from 0 to -4.
  EXPECT_EQ(nav.fcad->DrawMode, -4);

  windows->FGPS->hide();
  key(Qt::Key_F10);
  EXPECT_TRUE(windows->FGPS->isVisible());
  windows->FGPS->hide();

  // A world of 0 to 1 makes a zoom to extents visible as a change of WorldRight.
  nav.fcad->WorldLeft = 0;
  nav.fcad->WorldRight = 1;
  // Activated again so that the next key goes to the main window after F10 showed and the test hid
  // another window.
  nav.activateWindow();
  key(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_NE(nav.fcad->WorldRight, 1); // the (empty) drawing's extents

  // Ctrl+O opens a drawing; it never opens the echogram or the offsets window, whose items
  // only show it.
  windows->Offsets->hide();
  testsupport::ScriptedDialogs dialogs;
  // The file dialog is cancelled, so the test only sees which dialog Ctrl+O asks for.
  dialogs.cancelFile();
  key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs()[0].title.toStdString(), "Dialog Open");
  EXPECT_FALSE(windows->fCanvas->isVisible());
  EXPECT_FALSE(windows->Offsets->isVisible());
}

TEST_F(NavCommandsTest, F2AndF3CycleTheOverlaysAndDeleteIsConsumed) {
  TFNav &nav = start();
  const int depthMode = nav.fcad->DepthSpeedDisplayMode;
  const int corner = nav.fcad->GGAOverlayPosition;
  press(Qt::Key_F2);
  EXPECT_NE(nav.fcad->DepthSpeedDisplayMode, depthMode);
  for (int i = 0; i < 3; ++i)
    press(Qt::Key_F2);
  EXPECT_EQ(nav.fcad->DepthSpeedDisplayMode, depthMode);
  for (int i = 0; i < 4; ++i)
    press(Qt::Key_F3);
  // Four F3 presses also bring the overlay corner back to where it started.
  EXPECT_EQ(nav.fcad->GGAOverlayPosition, corner);

  std::uint16_t del = 46;
  // FormKeyDown takes the key by reference; the Delete code is set to 0 to mark it consumed, and
  // other codes are left as they are.
  nav.FormKeyDown(&nav, del, 0);
  EXPECT_EQ(del, 0);
  std::uint16_t other = 65;
  nav.FormKeyDown(&nav, other, 0);
  EXPECT_EQ(other, 65);
}

TEST_F(NavCommandsTest, WindowCommandsShowTheirWindows) {
  TFNav &nav = start();
  const struct {
    const char *item;
    QWidget *window;
  } cases[] = {{"LatencyWatchSet1", windows->fLatency},
               {"mRealtimeWindow1", windows->fRealtime},
               {"OffsetsandValues1", windows->Offsets},
               {"NavigationSettings1", reinterpret_cast<QWidget *>(windows->Navset)},
               {"Parameters1", windows->FGPS}};
  for (const auto &c : cases) {
    c.window->hide();
    action(c.item)->trigger();
    EXPECT_TRUE(c.window->isVisible()) << c.item;
  }
  // ToolButton13 turns vessel following off, and the Followvessel1 item turns it back on.
  nav.State.FollowVesselEnabled = true;
  button("ToolButton13")->click();
  EXPECT_FALSE(nav.State.FollowVesselEnabled);
  action("Followvessel1")->trigger();
  EXPECT_TRUE(nav.State.FollowVesselEnabled);
}

TEST_F(NavCommandsTest, EchogramCommandNeedsAnOpenSensorPort) {
  TFNav &nav = start();
  testsupport::ScriptedDialogs dialogs;
  dialogs.answer(mrOk);
  // With the sensor port closed, the command shows one message and leaves the echogram hidden.
  action("Echogram1")->trigger();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].text,
            "Sensor is not connected. Connect sensor to view waterfall.");
  EXPECT_FALSE(windows->fCanvas->isVisible());

  testsupport::TempDir ports;
  testsupport::EnvVar dir("TARVIK_PORTS_DIR", ports.path().c_str());
  testsupport::PtyPair pty;
  // The pty is linked as port 3 in the ports folder named by TARVIK_PORTS_DIR, so OpenPort for
  // number 3 opens it.
  pty.linkAs(ports.path(), 3);
  nav.ZSENSOR->PortNumber = 3;
  nav.ZSENSOR->OpenPort();
  ASSERT_TRUE(nav.ZSENSOR->PortOpen);
  action("Echogram1")->trigger();
  EXPECT_TRUE(windows->fCanvas->isVisible());
  // The port is closed before the pty and the environment variable go out of scope.
  nav.ZSENSOR->ClosePort();
}

TEST_F(NavCommandsTest, WatchdogReportsASilentSensorOnceAfterFiveSeconds) {
  TFNav &nav = start();
  TNavigationState &s = nav.State;
  TfCanvas &echogram = *windows->fCanvas;
  // Across the wrap of the 32-bit tick counter.
  clock.monotonic = 0xFFFFF000u;
  s.SensorStartTick = platform::TickCount();
  echogram.show();
  clock.monotonic += 5000;
  nav.tEchogramTimer(nav.tEchogram);
  // Exactly 5000 ms of silence does not report; 5001 ms does, which also hides the echogram and
  // clears EchogramShown.
  EXPECT_FALSE(s.SensorTimeoutReported);
  EXPECT_TRUE(echogram.isVisible());
  clock.monotonic += 1;
  nav.tEchogramTimer(nav.tEchogram);
  EXPECT_TRUE(s.SensorTimeoutReported);
  EXPECT_FALSE(echogram.isVisible());
  EXPECT_FALSE(s.EchogramShown);

  // Once: the window shown again stays while the sensor is still silent.
  echogram.show();
  clock.monotonic += 20000;
  nav.tEchogramTimer(nav.tEchogram);
  EXPECT_TRUE(echogram.isVisible());

  // An echo-sounder line re-arms it; lines every second, then none.
  s.SensorTimeoutReported = false;
  for (int i = 0; i < 5; ++i) {
    s.LastSensorTick = platform::TickCount();
    clock.monotonic += 1000;
    nav.tEchogramTimer(nav.tEchogram);
    EXPECT_FALSE(s.SensorTimeoutReported);
  }
  clock.monotonic += 4000; // 5.0 s after the last line
  // Exactly 5000 ms after the last line there is still no report, because only a longer silence
  // counts.
  nav.tEchogramTimer(nav.tEchogram);
  EXPECT_FALSE(s.SensorTimeoutReported);
  clock.monotonic += 200; // the next tick
  nav.tEchogramTimer(nav.tEchogram);
  EXPECT_TRUE(s.SensorTimeoutReported);
}

TEST_F(NavCommandsTest, EchogramTimerDrawsOnlyANewDepthWithThePortOpen) {
  TFNav &nav = start();
  TfCanvas &echogram = *windows->fCanvas;
  windows->FGPS->cSBESMessage->setCurrentText("NMEA DPT");
  typeOffsets("0", "1500", "0", "0");
  portLine("$GPTXT,offsets");
  echogram.show();
  portLine("$SDDPT,12.5,0", true);
  // The depth line left a pending depth for the timer to take.
  ASSERT_TRUE(nav.Road.state().DepthPending);
  nav.tEchogramTimer(nav.tEchogram);
  // With the port closed, the timer clears the pending depth but draws nothing.
  EXPECT_FALSE(echogram.Layout.has_value()); // the port is closed
  EXPECT_FALSE(nav.Road.state().DepthPending);

  testsupport::TempDir ports;
  testsupport::EnvVar dir("TARVIK_PORTS_DIR", ports.path().c_str());
  testsupport::PtyPair pty;
  pty.linkAs(ports.path(), 3);
  nav.ZSENSOR->PortNumber = 3;
  nav.ZSENSOR->OpenPort();
  portLine("$SDDPT,12.5,0", true);
  nav.tEchogramTimer(nav.tEchogram);
  ASSERT_TRUE(echogram.Layout.has_value());
  EXPECT_EQ(echogram.Layout->NewestText, "12.5m");
  // A new depth becomes the newest sample at index DataWidth - 1 and sets the "12.5m" text.
  EXPECT_DOUBLE_EQ(echogram.Samples.EchoDepths[echogram.DataWidth - 1], 12.5);
  nav.tEchogramTimer(nav.tEchogram); // no new depth: nothing shifts
  // With no new depth, the timer does not shift the samples, so the slot before the newest still
  // holds 0.
  EXPECT_DOUBLE_EQ(echogram.Samples.EchoDepths[echogram.DataWidth - 2], 0.0);
  nav.ZSENSOR->ClosePort();
}

TEST_F(NavCommandsTest, RemoteSupportRestartAndExit) {
  TFNav &nav = start();
  action("RemoteSupport1")->trigger();
  ASSERT_EQ(started.size(), 1u);
  // Remote support starts a program whose path ends in "TarvikAssist".
  EXPECT_TRUE(started[0].endsWith("TarvikAssist"));

  button("bExit")->click();
  // The exit button passes -1 to EndProcess, and since the recorder does not end anything, the
  // window stays visible.
  EXPECT_EQ(endedWith, std::vector<int>{-1});
  EXPECT_TRUE(nav.isVisible());

  bool closed = false;
  QObject::connect(&nav, &TFNav::closed, [&] { closed = true; });
  button("bRestart")->click();
  // Restart closes the window first, and the new instance is started only when the windows are
  // destroyed.
  EXPECT_TRUE(closed);
  // The new instance comes once this one's windows are gone.
  EXPECT_EQ(started.size(), 1u);
  windows.reset();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1], QCoreApplication::applicationFilePath());
}

TEST_F(NavCommandsTest, RestartStartsTheNewInstanceOnlyAfterEverySettingIsWritten) {
  TFNav &nav = start();
  windows->Navset->VesselWidth->setText(QStringLiteral("7"));
  nav.fcad->WorldLeft = 123;
  windows->frmNTRIPSettings->edtServer->setText(QStringLiteral("caster.example"));
  std::vector<std::string> settingsAtStart; // the settings file as the new instance would read it
  // Snapshots the settings file at the moment the new instance would start and read it.
  nav.StartProgram = [&](const QString &) {
    settingsAtStart.push_back(testsupport::readFile(settingsFile()));
    return true;
  };

  button("bRestart")->click();
  // Nothing is started by the click itself.
  EXPECT_TRUE(settingsAtStart.empty());
  windows.reset(); // as the program's end destroys its windows

  ASSERT_EQ(settingsAtStart.size(), 1u);
  const std::string &ini = settingsAtStart[0];
  EXPECT_NE(ini.find("VesselWidth=7"), std::string::npos) << ini;
  EXPECT_NE(ini.find("PlanWorldLeft=123"), std::string::npos) << ini;
  // The NTRIP server is written only when its window is destroyed, which is why the start has to
  // wait for windows.reset().
  EXPECT_NE(ini.find("Server=caster.example"), std::string::npos) << "written as it is destroyed";
  EXPECT_NE(ini.find("Last File Saved"), std::string::npos);
}

namespace {

// What cannot be written on the way out: a file stands where the folder should be, or a folder
// where the settings file should be.
enum class Unwritable { DrawingFolder, SvpMemos, Settings };

// Each folder path ends in a separator, so the substr gives the name of the file that
// makeUnwritable put there. That file is removed, the folder is made again, and the directory
// standing at the settings path is deleted.
void restoreFolders(const std::string &settingsFile) {
  for (const std::string &folder : {SurveyDay().DrawingFolder, SurveyDay().SvpFolder}) {
    QFile::remove(QString::fromStdString(folder.substr(0, folder.size() - 1)));
    QDir().mkpath(QString::fromStdString(folder));
  }
  QDir(QString::fromStdString(settingsFile)).removeRecursively();
}

// For Settings, a directory replaces the settings file. Otherwise a file named like the folder
// replaces the drawing or SVP folder. In the SvpMemos case a value is also put in the SVP column
// and its use is turned on, so that there is something to save.
void makeUnwritable(Unwritable what, NavigatorWindows &windows, const std::string &settingsFile) {
  if (what == Unwritable::Settings) {
    QFile::remove(QString::fromStdString(settingsFile));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(settingsFile)));
    return;
  }
  const std::string folder =
      what == Unwritable::DrawingFolder ? SurveyDay().DrawingFolder : SurveyDay().SvpFolder;
  ASSERT_TRUE(QDir(QString::fromStdString(folder)).removeRecursively());
  // The folder name without its trailing separator becomes a file, so nothing can be created
  // inside it.
  testsupport::writeFile(folder.substr(0, folder.size() - 1), "x");
  if (what == Unwritable::SvpMemos) {
    windows.fSVP->mSVPColumn->setPlainText(QStringLiteral("1500.00"));
    windows.fSVP->cUseSVP->setChecked(true);
    ASSERT_TRUE(windows.fSVP->cUseSVP->isChecked());
  }
}

} // namespace

TEST_F(NavCommandsTest, ExitWithSomethingUnsavedAsksOnceAndNoKeepsEverythingRunning) {
  const struct {
    Unwritable what;
    const char *told; // a part of the one message
  } cases[] = {{Unwritable::DrawingFolder, "the drawing was not saved"},
               {Unwritable::SvpMemos, "mSVPColumn"},
               {Unwritable::Settings, "Unable to write to"}};
  // Each way out of the program: the File menu, its key, the close box and the restart.
  const std::function<void()> ways[] = {
      [this] { action("Exit1")->trigger(); },
      [this] { key(Qt::Key_Q, Qt::ControlModifier); },
      [this] { windows->FNav->close(); },
      [this] { button("bRestart")->click(); },
  };
  // Three cases times four ways gives twelve runs, each with new windows, an open GPS port on 5
  // and one user line.
  for (const auto &c : cases)
    for (std::size_t way = 0; way < std::size(ways); ++way) {
      SCOPED_TRACE(testing::Message() << c.told << ", way " << way);
      TFNav &nav = start();
      testsupport::TempDir ports;
      testsupport::EnvVar dir("TARVIK_PORTS_DIR", ports.path().c_str());
      testsupport::PtyPair pty;
      pty.linkAs(ports.path(), 5);
      nav.ZGPS1->PortNumber = 5;
      nav.ZGPS1->OpenPort();
      ASSERT_TRUE(nav.ZGPS1->PortOpen);
      nav.fcad->DrawLine(0, 0, 10, 10, nav.State.UserShapeLayer);
      const auto shapes = nav.fcad->ShapeCount;
      makeUnwritable(c.what, *windows, settingsFile());
      bool closed = false;
      QObject::connect(&nav, &TFNav::closed, [&] { closed = true; });

      {
        testsupport::ScriptedDialogs dialogs;
        dialogs.answer(mrNo);
        // Answering No must leave everything running: the drawing, the acquisition, the enabled
        // realtime control, the windows and the keyboard focus.
        ways[way]();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const QString text = dialogs.messages()[0].text;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.told))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Exit anyway?"))) << text.toStdString();
      }
      EXPECT_FALSE(closed);
      EXPECT_TRUE(nav.isVisible());
      EXPECT_EQ(nav.fcad->ShapeCount, shapes) << "the drawing is still in memory";
      EXPECT_TRUE(nav.ZGPS1->PortOpen) << "acquisition goes on";
      EXPECT_TRUE(nav.Realtime->isEnabled());
      EXPECT_TRUE(windows->Offsets->isVisible()) << "the windows closed on the way are back";
      EXPECT_TRUE(QTest::qWaitForWindowActive(&nav)) << "and the main window keeps the keys";

      {
        testsupport::ScriptedDialogs dialogs;
        dialogs.answer(mrYes);
        ways[way]();
        // The second try asks once again, and Yes lets the close go on, which also closes the GPS
        // port.
        EXPECT_EQ(dialogs.messages().size(), 1u);
      }
      EXPECT_TRUE(closed);
      EXPECT_FALSE(nav.ZGPS1->PortOpen);
      // Destroying the windows is the step that would start the restarted instance.
      windows.reset();
      // Only the restart whose close went ahead starts a new instance.
      EXPECT_EQ(started.size(), way == 3 ? 1u : 0u);
      started.clear();
      // Puts the folders and the settings file back, so that the next run can write them.
      restoreFolders(settingsFile());
    }
}

TEST_F(NavCommandsTest, ARestartRefusedForAnUnsavedDrawingStartsNothing) {
  // The returned window is not needed here; start() is called for its setup.
  start();
  makeUnwritable(Unwritable::DrawingFolder, *windows, settingsFile());
  {
    testsupport::ScriptedDialogs dialogs;
    dialogs.answer(mrNo);
    button("bRestart")->click();
  }
  // A refused restart starts nothing, even when the windows are destroyed later.
  windows.reset(); // the program ends some other way later
  EXPECT_TRUE(started.empty());
}

// Every window's settings and placement, the canvas and the drawing's name reach the settings
// file in one write.
TEST_F(NavCommandsTest, ExitWithEverythingSavedAsksNothingAndWritesTheSettingsOnce) {
  TFNav &nav = start();
  windows->fRealtime->show();
  windows->fCanvas->show();
  bool closed = false;
  QObject::connect(&nav, &TFNav::closed, [&] { closed = true; });
  testsupport::ScriptedDialogs dialogs; // no message may come
  // Counts the writes to the settings file; there must be exactly one during the exit and none
  // more while the windows are destroyed.
  testsupport::FileWrites writes(settingsFile());
  action("Exit1")->trigger();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(dialogs.messages().empty());
  // The exit saves the drawing, so the drawing folder holds exactly one file.
  EXPECT_EQ(QDir(QString::fromStdString(SurveyDay().DrawingFolder)).entryList(QDir::Files).size(),
            1u);
  EXPECT_EQ(writes.take(), 1);
  windows.reset(); // the program ends
  EXPECT_EQ(writes.take(), 0);
  const platform::IniFile ini(settingsFile());
  EXPECT_NE(ini.ReadString("FILE", "Last File Saved", ""), "");
  EXPECT_TRUE(ini.ValueExists("CANVAS", "PlanWorldLeft"));
  EXPECT_TRUE(ini.ValueExists("ECHOGRAM", "DataWidth"));
}

TEST_F(NavCommandsTest, NtripCommandAttachesAnOpenGpsPort) {
  TFNav &nav = start();
  // The NTRIP window is deleted so the command has to make a new one.
  delete windows->frmNTRIPSettings;
  windows->frmNTRIPSettings = nullptr;
  action("TarvikNTRIPClient1")->trigger();
  ASSERT_NE(windows->frmNTRIPSettings, nullptr);
  EXPECT_TRUE(windows->frmNTRIPSettings->isVisible());
  // With the GPS port closed, no port name is handed to the NTRIP window.
  EXPECT_TRUE(windows->frmNTRIPSettings->GpsPortName.empty());

  testsupport::TempDir ports;
  testsupport::EnvVar dir("TARVIK_PORTS_DIR", ports.path().c_str());
  testsupport::PtyPair pty;
  pty.linkAs(ports.path(), 4);
  nav.ZGPS1->PortNumber = 4;
  nav.ZGPS1->OpenPort();
  ASSERT_TRUE(nav.ZGPS1->PortOpen);
  action("TarvikNTRIPClient1")->trigger();
  // With GPS port 4 open, the NTRIP window is given the name "COM4".
  EXPECT_EQ(windows->frmNTRIPSettings->GpsPortName, "COM4");
  nav.ZGPS1->ClosePort();
}

TEST_F(NavCommandsTest, ExitButtonEndsMidSurveyWithEverySurveyFileComplete) {
  // The child is this test run anew in a process of its own: a fork beside the threads that
  // earlier tests left running can hang. It works in the folder of the parent, which it finds in
  // the environment it inherits; the empty folders its own start made are removed, as it ends
  // without unwinding.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child is told apart by this variable, which the parent sets and the child inherits.
  const char *sharedName = "TARVIK_EXIT_TEST_FOLDER";
  const bool child = std::getenv(sharedName) != nullptr;
  const std::string folder = child ? std::string(std::getenv(sharedName)) : root.path();
  if (child) {
    QDir(QString::fromStdString(root.path())).removeRecursively();
    QDir(QString::fromStdString(settings.path())).removeRecursively();
  }
  // The parent sets the variable, so the child it spawns finds the same folder.
  testsupport::EnvVar shared(sharedName, folder.c_str());
  for (const char *sub : {"/survey/", "/settings/", "/ports/"})
    QDir().mkpath(QString::fromStdString(folder + sub));
  testsupport::EnvVar rootEnv("TARVIK_SURVEY_ROOT", (folder + "/survey/").c_str());
  testsupport::EnvVar settingsEnv("TARVIK_SETTINGS_DIR", (folder + "/settings/").c_str());
  testsupport::EnvVar portsEnv("TARVIK_PORTS_DIR", (folder + "/ports/").c_str());
  // The survey session starts from the folders in the three variables, so both processes use the
  // same survey, settings and ports folders.
  InitSurveySession();
  const std::string rawLog = folder + "/raw.log";
  const std::string eventLog = EventLogPath();
  const std::string line = "$GPGGA,101530.00,4100.0000,N,02900.0000,E,4,12,0.8,10.0,M,0,M,,*5C";
  // The block runs only in the child. bExitClick ends the process with status -1, which shows as
  // exit code 255, and stderr is not checked.
  EXPECT_EXIT(
      {
        testsupport::PtyPair pty;
        pty.linkAs(folder + "/ports", 6);
        createWindows();
        TFNav &nav = *windows->FNav;
        nav.ZGPS1->PortNumber = 6;
        nav.ZGPS1->NmeaLogEnabled = true;
        nav.ZGPS1->NmeaLogPath = rawLog;
        nav.ZGPS1->OpenPort();
        AppendAutoEvent("Realtime STARTED", eventLog);
        pty.send(line + "\r\n");
        testsupport::processEventsUntil(
            [&] { return testsupport::readFile(rawLog).find("*5C") != std::string::npos; });
        endingOnPurpose = true;
        nav.bExitClick(nav.bExit);
      },
      ::testing::ExitedWithCode(255), "");
  // The parent then checks that the raw log and the event log were written in full, though the
  // child ended without unwinding.
  EXPECT_NE(testsupport::readFile(rawLog).find(line), std::string::npos);
  EXPECT_NE(testsupport::readFile(eventLog).find("Realtime STARTED"), std::string::npos);
}
