// Every command of the navigation program that writes settings, against each kind of settings
// file the program cannot write: the command does its work, the surveyor sees no box but the
// session's one notice, and the refused file is left exactly as it was.
#include "navigator/NavigatorFixture.h"

#include "canvas/TarvikCanvas.h"
#include "navigator/corrections/NtripSettingsWindow.h"
#include "navigator/mainwindow/MainWindow.h"
#include "navigator/settings/StyleWindow.h"
#include "navigator/settings/VesselShapeWindow.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Styles.h"
#include "platform/UnkeptSettings.h"
#include "positioning/NtripTestPeers.h"
#include "positioning/TarvikNTRIPClient.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a file is, byte for byte: a refused file must read the same after the command.
std::string fingerprint(const std::string &path) {
  // Describes a path by kind and content so one string compares the file before and after a
  // command: "missing" when stat fails, a pipe by kind alone, a folder by its entry count, and a
  // regular file by its permission bits and bytes.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return "missing";
  // A pipe's content is never read, since opening a pipe to read waits for a writer.
  if (S_ISFIFO(st.st_mode))
    return "pipe";
  // Counting entries makes any file a command creates inside the folder show as a change.
  if (S_ISDIR(st.st_mode))
    return "folder of " + std::to_string(std::distance(fs::directory_iterator(path), {}));
  // The mode prints in decimal, so r--r--r-- (octal 0444) reads "file 292 " followed by the bytes;
  // a chmod or any write changes the string.
  return "file " + std::to_string(st.st_mode & 07777) + " " + testsupport::readFile(path);
}

// The ways a settings file refuses writes. `read`: the program still reads what it holds.
struct Refusal {
  // Names the kind in the trace and, with letters and digits only, in the test's name.
  const char *what;
  bool read;
  // Turns the file the command's preparation left, or no file, into this kind of refusing file.
  std::function<void(const std::string &path)> make; // from the file as it is
};

// Pipe, folder and the oversized file are not read by the program; the file at the bound and the
// read-only one still are, so commands that need stored values run only against those two.
const Refusal refusals[] = {
    {"a pipe", false,
     [](const std::string &p) {
       // mkfifo fails on an existing path, so a file the preparation wrote goes first.
       fs::remove(p);
       ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
     }},
    {"a folder", false,
     [](const std::string &p) {
       fs::remove(p);
       fs::create_directory(p);
     }},
    {"beyond the bound", false,
     [](const std::string &p) {
       // resize_file pads with zero bytes up to one past the limit, so the file is over the bound
       // by exactly one byte.
       testsupport::writeFile(p, "[EVENTS]\r\nEvent Number=41\r\n");
       fs::resize_file(p, platform::SettingsFileLimit + 1);
     }},
    {"at the bound", true,
     [](const std::string &p) {
       // Keeps what the preparation wrote, so stored values survive in a file that is exactly the
       // limit long.
       std::string bytes = fs::exists(p) ? testsupport::readFile(p) : std::string();
       // Each padding line is ";", 63 dashes and CR LF, 66 bytes; the loop adds one only while a
       // whole one still fits.
       while (bytes.size() + 66 <= platform::SettingsFileLimit)
         bytes += ";" + std::string(63, '-') + "\r\n";
       // The last line takes what is left: with 10 bytes left it is ";", seven dashes and CR LF,
       // bringing the size to exactly SettingsFileLimit.
       bytes += ";" + std::string(platform::SettingsFileLimit - bytes.size() - 3, '-') + "\r\n";
       testsupport::writeFile(p, bytes);
     }},
    {"an unwritable file", true,
     [](const std::string &p) {
       if (!fs::exists(p))
         testsupport::writeFile(p, "");
       // Read bits only, for owner, group and others; the loop gives the owner every permission
       // back after the command.
       fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     }},
};

// A caster that streams to every client until it goes away; counts the connections closed.
class StreamingCaster {
public:
  // Each connection reads the request, answers "ICY 200 OK", then for at most 600 rounds of 50 ms
  // (30 s) waits for the client to close, counting a close, and otherwise sends the same six bytes
  // again.
  StreamingCaster()
      : caster_([this](ntriptest::PeerConnection &c, int) {
          c.request();
          // A failed send ends the handler without counting a close.
          if (!c.send("ICY 200 OK\r\n"))
            return;
          for (int i = 0; i < 600; ++i) {
            if (c.waitForClose(50ms)) {
              ++closed_;
              return;
            }
            if (!c.send("\xD3\x00\x00\x47\xEA\x4B"))
              return;
          }
        }) {}
  int port() const { return caster_.port(); }
  int connections() const { return caster_.connections(); }
  int closed() const { return closed_; }
  // The request text the caster received on the connection numbered `number`, counted from 0.
  std::string request(int number) const { return caster_.received(number); }

private:
  // Declared before caster_ so it is built first and destroyed last: the handler may still touch
  // it while caster_ is torn down. Atomic because the handler updates it while the test polls it.
  std::atomic<int> closed_{0};
  ntriptest::ScriptedCaster caster_;
};

// Public: the commands' table reaches into it.
class RefusedSettingsWrites : public NavigatorTest, public ::testing::WithParamInterface<Refusal> {
public:
  using NavigatorTest::createWindows;
  using NavigatorTest::windows;

  // The NTRIP window with a caster chosen and its first connection receiving.
  void connectNtrip(TfrmNTRIPSettings &w) {
    // Fills the fields the Connect button reads and adds the mount point "MP1" by hand, which the
    // requests are later checked against.
    w.edtServer->setText("127.0.0.1");
    w.edtPort->setText(QString::number(caster->port()));
    w.edtUsername->setText("user");
    w.boxMountpoint->addItem("MP1");
    w.btnConnect->click();
    // An ASSERT here ends only this helper, not the command that called it.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return caster->connections() == 1; }))
        << "the caster never saw the connection";
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return w.client->Connected.load(); }));
  }
  static bool logged(const TfrmNTRIPSettings &w, const QString &text) {
    // Compares each log line from its tenth character on, exactly, so the fixed-width start of
    // each line is not part of the match.
    for (const QString &line : w.memoLog->toPlainText().split('\n'))
      if (line.mid(9) == text)
        return true;
    return false;
  }

  // Made fresh for each command in the test and reset after it, so connection and close counts
  // start at zero.
  std::unique_ptr<StreamingCaster> caster;

  // The program started on a settings file it can write, with a fix: events have a place.
  void startWithAFix() {
    createWindows();
    windows->FNav->show();
    windows->FNav->EnsureNavigationLayers(windows->FNav->fcad);
    // Hands the position handler 41°N 29°E directly, so marked events have a position.
    windows->FNav->ZGPS1Position3DChange(nullptr, 41, 29, 0);
  }
};

// A command: what it needs written before the file refuses, and the command with its work.
struct Command {
  const char *what;
  // True for commands that read their start from the file; they run only against kinds the program
  // still reads.
  bool needsStored; // reads its start from the settings file
  // Runs before the file is made to refuse; null when the command needs nothing written or built
  // first.
  std::function<void(RefusedSettingsWrites &, const std::string &ini)> prepare;
  std::function<void(RefusedSettingsWrites &)> run;
};

TEST_P(RefusedSettingsWrites, EveryCommandDoesItsWorkAndTheFileIsKept) {
  const Command commands[] = {
      {"NTRIP Connect", false, nullptr,
       [](RefusedSettingsWrites &t) {
         TfrmNTRIPSettings w(nullptr);
         t.connectNtrip(w);
         // rfind at position 0 tests that the request starts with "GET /MP1 ".
         EXPECT_EQ(t.caster->request(0).rfind("GET /MP1 ", 0), 0u) << t.caster->request(0);
         EXPECT_EQ(w.btnConnect->text(), "Disconnect");
       }},
      {"NTRIP Disconnect", false, nullptr,
       [](RefusedSettingsWrites &t) {
         TfrmNTRIPSettings w(nullptr);
         t.connectNtrip(w);
         // A second click on the same button disconnects.
         w.btnConnect->click();
         EXPECT_FALSE(w.client->Connected);
         EXPECT_EQ(w.btnConnect->text(), "Connect");
         EXPECT_TRUE(testsupport::processEventsUntil([&] { return t.caster->closed() == 1; }))
             << "the stream goes on";
         EXPECT_FALSE(w.AutoConnectEnabled);
         // A fresh reader on the refused path still sees "0": the value is kept for the run while
         // the file itself stays untouched, which the fingerprint check proves.
         EXPECT_EQ(
             platform::IniFile(platform::SettingsFilePath()).ReadString("NTRIP", "AutoConnect", ""),
             "0")
             << "held for the run";
       }},
      {"NTRIP auto-connect at the start", true,
       [](RefusedSettingsWrites &t, const std::string &ini) {
         // Written before the refusal is made; the bound's padding is appended after it and the
         // read-only kind keeps it, so the window finds AutoConnect=1 on construction.
         testsupport::writeFile(
             ini, "[NTRIP]\r\nServer=127.0.0.1\r\nPort=" + std::to_string(t.caster->port()) +
                      "\r\nMountPoint=MP1\r\nAutoConnect=1\r\n");
       },
       [](RefusedSettingsWrites &t) {
         TfrmNTRIPSettings w(nullptr);
         // No click: constructing the window alone must connect.
         EXPECT_TRUE(testsupport::processEventsUntil([&] { return w.client->Connected.load(); }))
             << "no connection from the start";
         EXPECT_EQ(t.caster->request(0).rfind("GET /MP1 ", 0), 0u) << t.caster->request(0);
       }},
      {"NTRIP first data", false, nullptr,
       [](RefusedSettingsWrites &t) {
         TfrmNTRIPSettings w(nullptr);
         t.connectNtrip(w);
         // The first data received is what enables auto-connect, as the logged line shows.
         EXPECT_TRUE(testsupport::processEventsUntil(
             [&] { return logged(w, "Auto-connect enabled for next startup"); }));
         EXPECT_TRUE(w.client->Connected);
         EXPECT_EQ(
             platform::IniFile(platform::SettingsFilePath()).ReadString("NTRIP", "AutoConnect", ""),
             "1")
             << "held for the run";
       }},
      {"NTRIP output port", false, nullptr,
       [](RefusedSettingsWrites &t) {
         TfrmNTRIPSettings w(nullptr);
         // No caster is connected here; the output port works without a connection.
         EXPECT_EQ(t.caster->connections(), 0);
         w.chkOutputPort->click();
         EXPECT_TRUE(w.OutputActive);
         EXPECT_TRUE(w.client->ForwardToSerial);
         EXPECT_TRUE(logged(w, "Output enabled: Using GPS input port"));
         EXPECT_TRUE(platform::IniFile(platform::SettingsFilePath())
                         .ReadBool("NTRIP", "OutputEnabled", false));
       }},
      {"Vessel Shape Save && Hide", false,
       [](RefusedSettingsWrites &t, const std::string &) { t.createWindows(); },
       [](RefusedSettingsWrites &t) {
         TFShape &w = *t.windows->FShape;
         w.show();
         const std::pair<QLineEdit *, const char *> typed[] = {{w.edAmount, "3"},
                                                               {w.edRadious, "12"},
                                                               {w.edInterval, "7"},
                                                               {w.edBArrow, "90"},
                                                               {w.edLArrow, "11"}};
         for (const auto &[edit, text] : typed)
           edit->setText(QString::fromLatin1(text));
         // The Save & Hide button.
         w.BitBtn1->click();
         EXPECT_FALSE(w.isVisible());
         // Showing again reloads the fields, so equal texts prove the run holds the typed values.
         w.show(); // the window reads what the run holds
         for (const auto &[edit, text] : typed)
           EXPECT_EQ(edit->text(), QString::fromLatin1(text)) << "held for the run";
         w.hide();
       }},
      {"Mark Event, then Save", false,
       [](RefusedSettingsWrites &t, const std::string &) { t.startWithAFix(); },
       [](RefusedSettingsWrites &t) {
         QAction *mark = t.windows->FNav->findChild<QAction *>(QStringLiteral("MarkEvent1"));
         ASSERT_NE(mark, nullptr);
         // Triggered twice, so the events log must reach "Event No:2" and the canvas must hold two
         // event labels.
         mark->trigger();
         mark->trigger();
         const std::string events =
             testsupport::readFile(SurveyDay().LogFolder + "2024-05-01 Events.log");
         EXPECT_NE(events.find("\nEvent No:2,"), std::string::npos) << events;
         EXPECT_EQ(t.windows->FNav->fcad->EventLabels.size(), 2u);
         t.windows->FNav->findChild<QAction *>(QStringLiteral("Save1"))->trigger();
         // The drawing's name follows the pinned clock, set to 2024-05-01 10:15:30, hence
         // "2024-05-01 1015.zrv".
         EXPECT_TRUE(fs::exists(SurveyDay().DrawingFolder + "2024-05-01 1015.zrv"));
         EXPECT_NE(platform::IniFile(platform::SettingsFilePath())
                       .ReadString("FILE", "Last File Saved", ""),
                   "")
             << "held for the run";
       }},
      {"Theme Save & Exit", false,
       [](RefusedSettingsWrites &t, const std::string &) {
         t.createWindows();
         // Starts from Light so choosing Carbon is a real change.
         platform::ApplyStyle(QStringLiteral("Light"));
       },
       [](RefusedSettingsWrites &t) {
         TfTheme &theme = *t.windows->fTheme;
         theme.show();
         const auto found =
             theme.lbThemeList->findItems(QStringLiteral("Carbon"), Qt::MatchExactly);
         ASSERT_EQ(found.size(), 1);
         theme.lbThemeList->setCurrentItem(found[0]);
         // Setting the current item does not call the click handler, so it is called by hand.
         theme.lbThemeListClick(theme.lbThemeList);
         theme.bSaveExit->click();
         EXPECT_FALSE(theme.isVisible());
         EXPECT_EQ(ReadThemeStyle(), "Carbon") << "held for the run";
         // Styles are process-wide, so it is set back before the next command or test.
         platform::ApplyStyle(QStringLiteral("Windows"));
       }},
  };
  const Refusal &refusal = GetParam();
  // Root ignores the read-only mode, so the file would not refuse and the checks would not hold.
  if (std::string(refusal.what) == "an unwritable file" && ::geteuid() == 0)
    GTEST_SKIP() << "root writes any file whatever its mode, and in any folder: nothing here "
                    "refuses it";
  for (const Command &command : commands) {
    if (command.needsStored && !refusal.read)
      continue; // a file that is not read starts nothing
    SCOPED_TRACE(std::string(command.what) + ", the settings file " + refusal.what);
    // A separate settings folder per command, so one command's refused file never meets the next.
    testsupport::TempDir settingsDir;
    testsupport::EnvVar env("TARVIK_SETTINGS_DIR", (settingsDir.path() + "/").c_str());
    // Resolved after the variable is set, so the path lies in this command's folder.
    const std::string ini = platform::SettingsFilePath();
    caster = std::make_unique<StreamingCaster>();
    if (command.prepare)
      command.prepare(*this, ini);
    // Preparation comes first: once the file refuses, nothing stored could reach it.
    refusal.make(ini);
    const std::string before = fingerprint(ini);
    {
      // Kept open until the windows are gone, so a box raised while they close is counted too.
      testsupport::ScriptedDialogs dialogs; // a box nobody expects fails the test
      dialogs.answer(mrOk);
      // Begins a new session, so the one notice is owed again for this command.
      platform::beginSettingsSession();
      command.run(*this);
      // Destroying the windows runs their closing writes, which the refused file must also
      // survive.
      windows.reset();
      // Exactly one: a second box would mean the notice repeats, none that the refusal went
      // unsaid.
      ASSERT_EQ(dialogs.messages().size(), 1u) << "the notice, once";
      const QString notice = dialogs.messages()[0].text;
      EXPECT_TRUE(
          notice.startsWith(QStringLiteral("Settings are not being kept. Unable to write to ") +
                            QString::fromStdString(ini)))
          << notice.toStdString();
      EXPECT_TRUE(notice.contains(QStringLiteral(".\nThe program goes on")))
          << notice.toStdString();
    }
    // Stops the caster and its handlers before the file is compared.
    caster.reset();
    EXPECT_EQ(fingerprint(ini), before) << "nothing written to the refused file";
    // For the read kinds this undoes the read-only mode; the pipe, folder and oversized kinds are
    // left as they are.
    if (refusal.read)
      fs::permissions(ini, fs::perms::owner_all);
  }
}

INSTANTIATE_TEST_SUITE_P(SettingsFile, RefusedSettingsWrites, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<Refusal> &info) {
                           std::string name;
                           for (const char c : std::string(info.param.what))
                             if (std::isalnum(static_cast<unsigned char>(c)))
                               name += c;
                           return name;
                         });

} // namespace
