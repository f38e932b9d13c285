// The navigation program with a settings file it does not read or write (beyond the bound, a
// pipe), or one at the bound: every command a surveyor uses goes on and keeps its record, the
// surveyor is told once, and the file is kept as it was or still read at the next start.
#include "navigator/NavigatorFixture.h"

#include "canvas/TarvikCanvas.h"
#include "navigator/mainwindow/MainWindow.h"
#include "navigator/settings/SensorSettingsWindow.h"
#include "navigator/soundvelocity/SoundVelocityWindow.h"
#include "navigator/windows/OffsetsWindow.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "positioning/PtyTestSupport.h"
#include "positioning/TarvikSerialGPS.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class RefusedSettingsFileTest : public NavigatorTest {
protected:
  RefusedSettingsFileTest() : portsEnv_("TARVIK_PORTS_DIR", (ports.path() + "/").c_str()) {
    clock.monotonic = 5000;
  }

  TFNav &nav() { return *windows->FNav; }
  QAction *action(const char *name) {
    return windows->FNav->findChild<QAction *>(QString::fromLatin1(name));
  }
  std::string logFile(const std::string &name) const {
    return testsupport::readFile(SurveyDay().LogFolder + "2024-05-01 " + name);
  }

  // The program's start as the message loop makes it, with the settings file as it is.
  void start() {
    windows = std::make_unique<NavigatorWindows>();
    CreateNavigatorWindows(*windows);
    windows->FNav->show();
  }
  // What the surveyor sets in the settings window before a first start: the GPS port on COM3,
  // no echo sounder, a grid, then SAVE & LOCK.
  void setUpInTheSettingsWindow() {
    fs::remove(ports.path() + "/COM3"); // an earlier run's link
    gpsPty.linkAs(ports.path(), 3);
    TFGPS &gps = *windows->FGPS;
    gps.Port->setCurrentText("COM3");
    if (gps.SensorEnabled->isChecked())
      gps.SensorEnabled->click();
    useGridOf41N29EAt500100And4500200(gps.Model.Values);
    gps.Model.setCheck(&SensorSettingsValues::LockStateCheck1, true);
  }
  void typeGoodOffsets() {
    TOffsets &o = *windows->Offsets;
    o.OffsetA->setText("0.5");
    o.OffsetB->setText("2.0");
    o.OffsetC->setText("1.5");
    o.SV->setText("1500");
    o.TideHt->setText("0.25");
    o.Location->setText("Golden Horn");
    o.SurveyBoat->setText("Tarvik 1");
    o.Surveyor->setText("Ayse");
  }

  testsupport::TempDir ports;
  testsupport::PtyPair gpsPty;

private:
  testsupport::EnvVar portsEnv_;
};

// Both files the program refuses at its start: Mark Event, the offsets window's Realtime, Save
// and File > Exit each do their work; the start's message is the only one until the exit asks.
TEST_F(RefusedSettingsFileTest, EveryCommandGoesOnAndTheFileIsKept) {
  const struct {
    const char *what;
    std::function<void(const std::string &)> refuse;
    std::function<bool(const std::string &)> kept;
  } cases[] = {
      {"beyond the bound",
       [](const std::string &p) {
         testsupport::writeFile(p, "[EVENTS]\r\nEvent Number=41\r\n");
         fs::resize_file(p, std::uintmax_t(1) << 30);
       },
       [](const std::string &p) {
         const std::string stored = "[EVENTS]\r\nEvent Number=41\r\n";
         std::ifstream in(p, std::ios::binary);
         std::string head(stored.size(), '\0');
         in.read(head.data(), std::streamsize(head.size()));
         return fs::file_size(p) == std::uintmax_t(1) << 30 && head == stored;
       }},
      {"a pipe", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       [](const std::string &p) { return fs::is_fifo(p); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case in a settings folder of its own, as a new program would have.
    testsupport::TempDir settingsDir;
    testsupport::EnvVar env("TARVIK_SETTINGS_DIR", (settingsDir.path() + "/").c_str());
    const std::string ini = settingsFile();
    c.refuse(ini);
    testsupport::ScriptedDialogs dialogs; // a box nobody expects fails the test
    dialogs.answer(mrOk);
    start();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QString::fromStdString(ini)));
    setUpInTheSettingsWindow();
    nav().EnsureNavigationLayers(nav().fcad);
    nav().ZGPS1Position3DChange(nullptr, 41, 29, 0); // a fix: the events have a place

    // Mark Event: the record with its number, and the count goes on.
    ASSERT_NE(action("MarkEvent1"), nullptr);
    action("MarkEvent1")->trigger();
    action("MarkEvent1")->trigger();
    const std::string events = logFile("Events.log");
    EXPECT_NE(events.find("\nEvent No:1,"), std::string::npos) << events;
    EXPECT_NE(events.find("\nEvent No:2,"), std::string::npos) << events;
    EXPECT_EQ(nav().fcad->EventLabels.size(), 2u);

    // The offsets window's Realtime: logged, the survey starts, and the values come back.
    windows->fSVP->mSVPColumn->setPlainText(QStringLiteral("1500.00"));
    windows->fSVP->cUseSVP->setChecked(true);
    windows->Offsets->show();
    typeGoodOffsets();
    windows->Offsets->BitBtn1Click(windows->Offsets);
    EXPECT_EQ(nav().State.RealtimeRunning, 1) << "the survey starts";
    EXPECT_TRUE(nav().ZGPS1->PortOpen);
    EXPECT_NE(logFile("Offsets.log").find("Golden Horn"), std::string::npos);
    EXPECT_FALSE(windows->Offsets->isVisible());
    windows->Offsets->Surveyor->clear();
    windows->Offsets->show();
    EXPECT_EQ(windows->Offsets->Surveyor->text(), "Ayse") << "held for the run";
    windows->Offsets->hide();

    // Save: the drawing and the sound velocity memos.
    const std::string memo = SurveyDay().SvpFolder + "2024-05-01 mSVPColumn.ini";
    QFile::remove(QString::fromStdString(memo));
    action("Save1")->trigger();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(memo)));
    EXPECT_TRUE(
        QFile::exists(QString::fromStdString(SurveyDay().DrawingFolder + "2024-05-01 1015.zrv")));
    EXPECT_EQ(dialogs.messages().size(), 1u) << "nothing said twice";

    // File > Exit: asked once, and the program ends.
    bool closed = false;
    QObject::connect(&nav(), &TFNav::closed, [&] { closed = true; });
    dialogs.answer(mrYes);
    action("Exit1")->trigger();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[1].text.contains(QStringLiteral("Exit anyway?")));
    EXPECT_EQ(dialogs.messages()[1].text.count(QStringLiteral("Unable to write to")), 1)
        << dialogs.messages()[1].text.toStdString();
    EXPECT_TRUE(closed);
    windows.reset();
    EXPECT_TRUE(c.kept(ini)) << "the file is kept whole";
  }
}

// A file of exactly the bound is read; what the run stores would take it past, so it is not
// written, and the next start still reads every setting in it.
TEST_F(RefusedSettingsFileTest, AFileAtTheBoundIsStillReadAfterAnExit) {
  testsupport::TempDir settingsDir;
  testsupport::EnvVar env("TARVIK_SETTINGS_DIR", (settingsDir.path() + "/").c_str());
  const std::string ini = settingsFile();
  std::string bytes = "[ECHOSOUNDER_OFFSETS]\r\nSurveyor     =Ayse\r\n";
  while (bytes.size() + 66 <= platform::SettingsFileLimit)
    bytes += ";" + std::string(63, '-') + "\r\n";
  bytes += ";" + std::string(platform::SettingsFileLimit - bytes.size() - 3, '-') + "\r\n";
  ASSERT_EQ(bytes.size(), platform::SettingsFileLimit);
  testsupport::writeFile(ini, bytes);

  testsupport::ScriptedDialogs dialogs;
  start();
  EXPECT_TRUE(dialogs.messages().empty()) << "read, nothing to say";
  EXPECT_EQ(windows->Offsets->Surveyor->text(), "Ayse");

  dialogs.answer(mrYes);
  action("Exit1")->trigger();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  const QString asked = dialogs.messages()[0].text;
  EXPECT_TRUE(asked.contains(QStringLiteral("Exit anyway?"))) << asked.toStdString();
  EXPECT_TRUE(asked.contains(QStringLiteral("1 MB"))) << asked.toStdString();
  EXPECT_EQ(asked.count(QStringLiteral("Unable to write to")), 1) << "said once";
  EXPECT_TRUE(asked.startsWith(QStringLiteral("Settings are not being kept. Unable to write to ") +
                               QString::fromStdString(ini)))
      << asked.toStdString();
  windows.reset();

  // The next start reads the file as it finds it on disk.
  EXPECT_EQ(testsupport::readFile(ini), bytes);
  EXPECT_FALSE(platform::settingsFileRefusal(ini).has_value());
  EXPECT_EQ(platform::IniDocument::parse(testsupport::readFile(ini))
                .value("ECHOSOUNDER_OFFSETS", "Surveyor")
                .value_or(""),
            "Ayse");
}

} // namespace
