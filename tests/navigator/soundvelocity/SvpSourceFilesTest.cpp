// The files the sound velocity window reads whole: a source picked in the dialog is read and
// checked before the profile in use is touched, a Turkish name opens as it stands, a memo too
// large to hold is named and left unread at start, and a cast loaded but not yet processed never
// empties the day's memo files.
#include "navigator/NavigatorFixture.h"

#include "navigator/mainwindow/MainWindow.h"
#include "navigator/shared/MessageWindow.h"
#include "navigator/soundvelocity/SoundVelocityWindow.h"
#include "navigator/soundvelocity/SvpMemoFiles.h"
#include "navigator/windows/OffsetsWindow.h"
#include "platform/Abort.h"
#include "platform/Paths.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

namespace {

using Rows = std::vector<std::string>;

const char *const castText = "Cast 17\r\n2023-05-01T10:15:30.123 1500.00,0.2\r\n"
                             "2023-05-01T10:15:30.123 1510.00,1.4\r\n"
                             "2023-05-01T10:15:30.123 1512.34,12.6\r\n";

class SvpSourceFiles : public NavigatorTest {
protected:
  TfSVP &svp() { return *windows->fSVP; }
  std::string dated(const std::string &name) const {
    return root.path() + "/2024-05-01/SVP/2024-05-01 " + name;
  }

  // A cast picked, processed to MaxDepth 2 and switched on: 1507.50 m/s at 2 m.
  void useProcessedProfile() {
    const std::string source = root.file("cast.txt");
    testsupport::writeFile(source, castText);
    dialogs.chooseFile(QString::fromStdString(source));
    svp().BitBtn1->click();
    svp().eMaxDepth->setText("2");
    svp().bRawToSVV->click();
    svp().bSVVtoAveragedSV->click();
    svp().bAveragedSVtoSVP->click();
    svp().cUseSVP->setChecked(true);
    ASSERT_EQ(svp().SoundVelocityForDepth(2, 1480), 1507.5);
  }

  testsupport::ScriptedDialogs dialogs;
};

// A good cast is saved to the day's memo files first, so every later check compares against a
// profile and files that are known to be correct; each of the four bad picks must then leave both
// untouched.
TEST_F(SvpSourceFiles, AWrongPickLeavesTheProfileInUseAndItsSavedFilesThroughExit) {
  createWindows();
  useProcessedProfile();
  windows->FNav->Save1Click(windows->FNav); // the day's memo files, while the profile is in use
  const std::string savedColumn = testsupport::readFile(dated("mSVPColumn.ini"));
  ASSERT_EQ(savedColumn, "1500.00\r\n1505.00\r\n1507.50\r\n");
  const std::string savedRaw = testsupport::readFile(dated("mRawSVData.ini"));
  // Snapshot of the four processed lists while the profile is in use; each rejected pick below is
  // compared against these copies.
  const Rows lists[] = {svp().Profile.mRawSVData, svp().Profile.mRawSVExtracted,
                        svp().Profile.mSortedAveragedSV, svp().Profile.mSVPColumn};

  std::string garbage;
  // 4096 bytes from a fixed formula, so every run writes the same file; because the multiplier is
  // odd, each run of 256 consecutive i gives every byte value once, zero included.
  for (int i = 0; i < 4096; ++i)
    garbage.push_back(static_cast<char>((i * 7919 + 13) % 256));
  const struct {
    const char *name;
    std::string bytes;
    const char *reason;
  } picks[] = {
      {"garbage.bin", garbage, "not a text file"},
      {"empty.txt", "", "is empty"},
      {"notes.txt", "Cast of the morning\r\nno numbers here\r\n", "no line holds"},
      {"huge.txt", std::string(svp::SourceSizeLimit + 1, '1'), "larger than 4 MB"},
  };
  // The window's messages are in Turkish while the main window's language label is enabled.
  windows->FNav->lLanguage->setEnabled(false);
  // Each pick is written, chosen in the dialog and loaded with BitBtn1; the OK answer closes the
  // message box that the rejection raises.
  for (const auto &pick : picks) {
    const std::string path = root.file(pick.name);
    testsupport::writeFile(path, pick.bytes);
    dialogs.chooseFile(QString::fromStdString(path));
    dialogs.answer(mrOk);
    svp().BitBtn1->click();
    ASSERT_FALSE(dialogs.messages().empty());
    const QString text = dialogs.messages().back().text;
    // The message must name the file by its full path and give the reason from the table, so the
    // operator can tell which pick failed and why.
    EXPECT_TRUE(text.contains(QString::fromStdString(path))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(pick.reason))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The profile in use is unchanged.")));
    // The lists, the column memo, the switch and the looked-up velocity are all checked, because a
    // rejection must not clear any of them partway.
    EXPECT_EQ(svp().Profile.mRawSVData, lists[0]) << pick.name;
    EXPECT_EQ(svp().Profile.mRawSVExtracted, lists[1]) << pick.name;
    EXPECT_EQ(svp().Profile.mSortedAveragedSV, lists[2]) << pick.name;
    EXPECT_EQ(svp().Profile.mSVPColumn, lists[3]) << pick.name;
    // The memo shows the column joined with bare newlines and no trailing one, while the saved
    // file has a CRLF after each row.
    EXPECT_EQ(svp().mSVPColumn->toPlainText(), "1500.00\n1505.00\n1507.50") << pick.name;
    EXPECT_TRUE(svp().cUseSVP->isChecked());
    EXPECT_EQ(svp().SoundVelocityForDepth(2, 1480), 1507.5) << pick.name;
  }

  // Closing the main window runs its save again; both memo files must still hold the bytes from
  // before the bad picks.
  windows->FNav->close();
  EXPECT_EQ(testsupport::readFile(dated("mSVPColumn.ini")), savedColumn);
  EXPECT_EQ(testsupport::readFile(dated("mRawSVData.ini")), savedRaw);
}

// The folder and file names carry non-ASCII Turkish letters, so loading must not mangle the path
// on its way from QString to the file system.
TEST_F(SvpSourceFiles, ASourceWithTurkishLettersInItsNameAndFolderLoads) {
  createWindows();
  const QString folder = QString::fromStdString(root.path()) + QString::fromUtf8("/ölçüm ğİş");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString name = folder + QString::fromUtf8("/Ağustos profili.txt");
  // QFile::encodeName gives the bytes the file system uses for the name, so the std::string helper
  // creates the same file the dialog later hands over as a QString.
  testsupport::writeFile(QFile::encodeName(name).toStdString(), castText);
  dialogs.chooseFile(name);
  svp().BitBtn1->click();
  // A header line and three data rows give four entries; the last row is kept exactly as it stands
  // in the file.
  EXPECT_EQ(svp().Profile.mRawSVData.size(), 4u);
  EXPECT_EQ(svp().Profile.mRawSVData[3], "2023-05-01T10:15:30.123 1512.34,12.6");
}

TEST_F(SvpSourceFiles, AMemoTooLargeAtStartIsNamedAndLeftUnread) {
  // A copy beside the settings that holds a different row, so the result shows which file the
  // window read.
  testsupport::writeFile(settings.file("mRawSVData.ini"), "raw beside\r\n");
  QDir().mkpath(QString::fromStdString(root.path() + "/2024-05-01/SVP"));
  std::string huge;
  // Whole cast rows are appended until the text is over the limit, so the dated memo is valid text
  // whose only fault is its size.
  while (huge.size() <= svp::SourceSizeLimit)
    huge += "2023-05-01T10:15:30.123 1500.00,0.2\r\n";
  testsupport::writeFile(dated("mRawSVData.ini"), huge);
  testsupport::writeFile(dated("mSVPColumn.ini"), "1500.00\r\n");
  createWindows();
  EXPECT_EQ(svp().Profile.mRawSVData, (Rows{"raw beside"})) << "the dated memo was left unread";
  // Only the oversized memo is skipped; the dated column file beside it is still read.
  EXPECT_EQ(svp().Profile.mSVPColumn, (Rows{"1500.00"}));
  TFMsg &messages = *windows->FMsg;
  EXPECT_TRUE(messages.isVisible());
  // The message window opens on its own at start and names the full dated path.
  EXPECT_EQ(messages.Msg->toPlainText().toStdString(),
            "The file \"" + dated("mRawSVData.ini") + "\" is larger than 4 MB and was not read.");
}

} // namespace

// For each command that saves, the day's processed memos must survive a freshly loaded cast that
// has no column yet, and the next start must use the old profile again.
TEST_F(SvpSourceFiles, ASaveWithAnUnprocessedCastKeepsTheDaysMemos) {
  const std::string newCast = root.file("cast2.txt");
  testsupport::writeFile(newCast, "Cast 18\r\n2023-05-02T09:00:00.000 1490.00,0.5\r\n");
  // Every command that runs the main window's Save, the program's Exit among them.
  const struct {
    const char *name;
    std::function<void(NavigatorWindows &)> run;
    bool statusLast = true; // nothing else is said after the save
  } saves[] = {
      {"File > Save", [](NavigatorWindows &w) { w.FNav->Save1Click(w.FNav); }},
      {"Generate Runline", [](NavigatorWindows &w) { w.FNav->Generate1Click(w.FNav); }},
      {"the offsets window's Realtime",
       [this](NavigatorWindows &w) {
         // Typing valid offsets and filling every survey field lets Realtime get as far as its
         // save.
         typeOffsets("0.5", "1500", "1.5", "0");
         w.Offsets->OffsetB->setText("2.0");
         w.Offsets->Location->setText("Golden Horn");
         w.Offsets->SurveyBoat->setText("Tarvik 1");
         w.Offsets->Surveyor->setText("Ayse");
         w.Offsets->BitBtn1Click(w.Offsets);
       },
       false}, // the ports are said next
      {"Save && Close", [](NavigatorWindows &w) { w.fSVP->BitBtn2Click(); }},
      {"Exit", [](NavigatorWindows &w) { w.FNav->close(); }},
  };
  for (const auto &save : saves) {
    createWindows();
    windows->FNav->lLanguage->setEnabled(false);
    useProcessedProfile();
    svp().close(); // the switch is kept for the next start
    // This save writes the processed profile into the dated memo files; their contents become the
    // reference for the checks below.
    windows->FNav->Save1Click(windows->FNav);
    const std::string names[] = {"mRawSVExtracted.ini", "mSortedAveragedSV.ini", "mSVPColumn.ini"};
    std::vector<std::string> processed;
    for (const std::string &name : names) {
      processed.push_back(testsupport::readFile(dated(name)));
      // The same bytes are copied into the program's folder, so the checks can also show that
      // those copies are not replaced by empty lists.
      testsupport::writeFile(platform::ExeDir() + name, processed.back());
    }
    ASSERT_EQ(processed[2], "1500.00\r\n1505.00\r\n1507.50\r\n");

    dialogs.chooseFile(QString::fromStdString(newCast));
    svp().BitBtn1->click();
    // Loading the new cast empties the processed lists while the switch stays on; this is the
    // state in which a save could blank the memos.
    ASSERT_TRUE(svp().Profile.mSVPColumn.empty()) << "the new cast is not processed yet";
    ASSERT_TRUE(svp().cUseSVP->isChecked());
    save.run(*windows);

    // Each processed memo, dated and in the program's folder, must still hold its bytes from
    // before the new cast.
    for (std::size_t i = 0; i < processed.size(); ++i) {
      EXPECT_EQ(testsupport::readFile(dated(names[i])), processed[i]) << save.name << names[i];
      EXPECT_EQ(testsupport::readFile(platform::ExeDir() + names[i]), processed[i])
          << save.name << names[i];
    }
    EXPECT_EQ(testsupport::readFile(dated("mRawSVData.ini")),
              "Cast 18\r\n2023-05-02T09:00:00.000 1490.00,0.5\r\n")
        << save.name << ": a list that holds rows is written";
    // Said in the message window, and in the status bar until a later message takes it.
    const QString notice = QStringLiteral("Sound velocity memos kept: 2024-05-01 ");
    // Status panel 6 must show the notice unless the command writes something else after the save,
    // as Realtime does.
    const QString status = windows->FNav->StatusPanels[6]->text();
    EXPECT_TRUE(status.startsWith(notice) || !save.statusLast)
        << save.name << ": " << status.toStdString();
    const QString messages = windows->FMsg->Msg->toPlainText();
    EXPECT_TRUE(messages.contains(notice) && messages.contains("2024-05-01 mSVPColumn.ini"))
        << save.name << ": " << messages.toStdString();

    // The next start comes up with the day's profile in use.
    windows.reset();
    createWindows();
    EXPECT_TRUE(svp().cUseSVP->isChecked()) << save.name;
    // After the restart, 2 m reads the third column entry, 1507.50, from the kept memo rather than
    // the 1480 fallback.
    EXPECT_EQ(svp().SoundVelocityForDepth(2, 1480), 1507.5) << save.name;
    windows.reset();
  }
}

// Rules of svp::saveMemoKeepingProfile: a list with no non-blank row does not replace a file that
// holds a non-blank line, but it does replace a missing, empty or blank-only file.
TEST_F(SvpSourceFiles, AnEmptyListIsWrittenWhereNoProfileIsKept) {
  QDir().mkpath(QString::fromStdString(root.path() + "/2024-05-01/SVP"));
  const std::string path = dated("mSVPColumn.ini");
  const struct {
    const char *earlier; // nullptr: no file yet
    Rows rows;
    bool written;
    const char *after;
  } cases[] = {
      {nullptr, {}, true, ""},
      {"", {}, true, ""},
      {" \r\n\t\r\n", {""}, true, "\r\n"},
      {"1500.00\r\n", {}, false, "1500.00\r\n"},
      {"1500.00\r\n", {" "}, false, "1500.00\r\n"},
      {"1500.00\r\n", {"1490.00"}, true, "1490.00\r\n"},
  };
  // The earlier file is removed first, so each case starts from its own state and not from what
  // the case before it left.
  for (const auto &c : cases) {
    QFile::remove(QString::fromStdString(path));
    if (c.earlier)
      testsupport::writeFile(path, c.earlier);
    // The third case shows that a blank-only file is overwritten even by a blank row, giving a
    // single CRLF; the fifth shows that a row holding only a space counts as empty.
    EXPECT_EQ(svp::saveMemoKeepingProfile(c.rows, path), c.written) << c.after;
    EXPECT_EQ(testsupport::readFile(path), c.after);
  }
}
