// The sound velocity profile window in the navigation program: source file, steps, the use
// switch and the offsets window, memo files, the SVP section, the graph round trip and the
// velocity the depth correction gets.
#include "navigator/NavigatorFixture.h"

#include "navigator/mainwindow/MainWindow.h"
#include "navigator/shared/MessageWindow.h"
#include "navigator/soundvelocity/SoundVelocityWindow.h"
#include "navigator/soundvelocity/SvpGraphWindow.h"
#include "navigator/windows/OffsetsWindow.h"
#include "platform/Abort.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <sys/stat.h>

namespace {

using Rows = std::vector<std::string>;

// Each test records the texts sent to the exception display in shown; the constructor installs the
// recorder and the destructor puts back the display that was there before, so later tests see the
// usual behaviour.
class SvpWindow : public NavigatorTest {
protected:
  SvpWindow() {
    previousDisplay_ =
        platform::setExceptionDisplay([this](const QString &text) { shown.push_back(text); });
  }
  ~SvpWindow() override { platform::setExceptionDisplay(previousDisplay_); }

  TfSVP &svpWindow() { return *windows->fSVP; }
  TOffsets &offsets() { return *windows->Offsets; }

  std::string svpFolder() const { return root.path() + "/2024-05-01/SVP/"; }
  // Memo copies kept beside the settings file, next to the dated copies in the day's SVP folder.
  std::string beside(const std::string &name) const { return settings.path() + "/" + name; }
  // Dated memo names carry the day as a prefix, for example "2024-05-01 mSVPColumn.ini".
  std::string dated(const std::string &name) const { return svpFolder() + "2024-05-01 " + name; }

  // The main window made the day's folders; the SVP folder goes (a card pulled, a folder
  // deleted by hand).
  void removeSvpFolder() { QDir(QString::fromStdString(svpFolder())).removeRecursively(); }

  // A complete column through the memo, as an operator could type it.
  void typeColumn(const QString &text) { svpWindow().mSVPColumn->setPlainText(text); }

  testsupport::ScriptedDialogs dialogs;
  std::vector<QString> shown; // texts of the exception display

private:
  // The display that was active before the recorder; the destructor restores it.
  platform::ExceptionDisplay previousDisplay_;
};

TEST_F(SvpWindow, ProcessesASourceFileThroughTheThreeSteps) {
  createWindows();
  TfSVP &w = svpWindow();
  const std::string source = root.file("cast.txt");
  testsupport::writeFile(source, "Cast 17\r\n2023-05-01T10:15:30.123 1500.00,0.2\r\n"
                                 "2023-05-01T10:15:30.123 1510.00,1.4\r\n"
                                 "2023-05-01T10:15:30.123 1512.34,12.6\r\n");
  dialogs.chooseFile(QString::fromStdString(source));
  w.BitBtn1->click();
  ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
  // The file dialog is opened exactly once, with this filter text.
  EXPECT_EQ(dialogs.fileDialogs()[0].filter, "Sound Velocity File [*.*]");
  // Three newlines mean four rows: the header and the three data rows.
  EXPECT_EQ(w.mRawSVData->toPlainText().count('\n'), 3);

  w.eMaxDepth->setText("2");
  w.bRawToSVV->click();
  // The default search string skips the 23-character timestamp and reads velocity then depth;
  // depths are rounded to whole metres (0.2→0, 1.4→1, 12.6→13) and velocities are shown with three
  // decimals.
  EXPECT_EQ(w.mRawSVExtracted->toPlainText(), "0,1500.000\n1,1510.000\n13,1512.340");
  w.bSVVtoAveragedSV->click();
  // With a MaxDepth of 2 the 13 m row is dropped; each remaining row gets a third field of 1, and
  // Save & Close stays disabled until a column exists.
  EXPECT_EQ(w.mSortedAveragedSV->toPlainText(), "0,1500.000,1\n1,1510.000,1\n");
  EXPECT_FALSE(w.bSaveClose->isEnabled());
  w.bAveragedSVtoSVP->click();
  // The column has one entry per metre from 0 to 2, including 2 m, where no averaged row exists.
  EXPECT_EQ(w.mSVPColumn->toPlainText(), "1500.00\n1505.00\n1507.50");
  EXPECT_TRUE(w.bSaveClose->isEnabled());

  // A new source empties every list, and the column with them.
  dialogs.chooseFile(QString::fromStdString(source));
  w.BitBtn1->click();
  EXPECT_TRUE(w.mSVPColumn->toPlainText().isEmpty());
  // After a new source, Profile.column() returns null as well as the memo being emptied.
  EXPECT_EQ(w.Profile.column(), nullptr);
  dialogs.cancelFile();
  w.BitBtn1->click();
  EXPECT_FALSE(w.Profile.mRawSVData.empty()) << "a cancelled dialog changes nothing";
}

TEST_F(SvpWindow, ASourceThatIsAPipeIsRefusedWithoutWaitingAndChangesNothing) {
  createWindows();
  TfSVP &w = svpWindow();
  w.mRawSVData->setPlainText("kept");
  const std::string pipe = root.file("cast.pipe");
  // Opening a FIFO that has no writer would block, so the window must refuse it by file type
  // before it reads anything.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  dialogs.chooseFile(QString::fromStdString(pipe));
  dialogs.answer(mrOk);
  w.BitBtn1->click();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  const QString text = dialogs.messages()[0].text;
  EXPECT_TRUE(text.contains(QString::fromStdString(pipe))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Not a regular file"))) << text.toStdString();
  EXPECT_EQ(w.mRawSVData->toPlainText(), "kept");
}

TEST_F(SvpWindow, AMaxDepthThatIsNoNumberIsShownAndLeavesTheListsEmpty) {
  createWindows();
  TfSVP &w = svpWindow();
  w.mRawSVExtracted->setPlainText("0,1500.000");
  w.mSortedAveragedSV->setPlainText("0,1500.000,1");
  w.eMaxDepth->setText("deep");
  w.bSVVtoAveragedSV->click();
  ASSERT_EQ(shown.size(), 1u);
  // The MaxDepth text reaches the exception display word for word, and the sorted list that held a
  // row is emptied.
  EXPECT_EQ(shown[0], "'deep' is not a valid integer value.");
  EXPECT_TRUE(w.mSortedAveragedSV->toPlainText().isEmpty());
}

TEST_F(SvpWindow, PopUpDefaultsDetectionAndDoubleClick) {
  createWindows();
  TfSVP &w = svpWindow();
  // A header line using semicolons, followed by one data row; auto-detect must work out the search
  // string and the column order from this text.
  w.mRawSVData->setPlainText("Pressure;Temperature;Sound Velocity\n1.0;15.2;1501.3");
  dialogs.answer(mrOk);
  w.AutoDedetct1Click();
  // The detected format reads the first and third fields and skips the middle one, with depth
  // first.
  EXPECT_EQ(w.eSearchString->text(), "%lf;%*[^;];%lf");
  EXPECT_TRUE(w.rDFirst->isChecked());
  w.eMaxDepth->setText("50");
  w.Defaults1Click();
  EXPECT_EQ(w.eSearchString->text(), "%*23s %lf,%lf");
  // Defaults put back the search string, a MaxDepth of 200 and the velocity-first order.
  EXPECT_EQ(w.eMaxDepth->text(), "200");
  EXPECT_TRUE(w.rSVFirst->isChecked());
  w.eSearchString->setText("x");
  w.eSearchStringDblClick();
  EXPECT_EQ(w.eSearchString->text(), "%*23s %lf,%lf");
}

TEST_F(SvpWindow, TheUseSwitchDrivesTheOffsetsWindow) {
  createWindows();
  TfSVP &w = svpWindow();
  // The button keeps its design text until the switch changes for the first time.
  EXPECT_EQ(offsets().bSVP->text(), "Sound Velocity Profile") << "until the switch first changes";
  typeColumn("1500.00\n1505.00");
  w.cUseSVP->setChecked(true);
  EXPECT_FALSE(offsets().SV->isEnabled());
  EXPECT_EQ(offsets().bSVP->text(), QString::fromUtf8("Ses Hızı Profili Devrede"))
      << "the main window's language label is enabled";
  w.cUseSVP->setChecked(false);
  EXPECT_TRUE(offsets().SV->isEnabled());
  EXPECT_EQ(offsets().bSVP->text(), QString::fromUtf8("Tek Ses Hızı Değeri"));

  windows->FNav->lLanguage->setEnabled(false);
  w.cUseSVP->setChecked(true);
  EXPECT_EQ(offsets().bSVP->text(), "SVP Profile Used");
  w.cUseSVP->setChecked(false);
  EXPECT_EQ(offsets().bSVP->text(), "Single SV Used");

  // A column of only whitespace counts as empty: the switch is refused, turned back off, and the
  // offsets window keeps its single velocity field.
  typeColumn(" \n");
  dialogs.answer(mrOk);
  w.cUseSVP->setChecked(true);
  EXPECT_FALSE(w.cUseSVP->isChecked());
  EXPECT_TRUE(offsets().SV->isEnabled());
  EXPECT_EQ(offsets().bSVP->text(), "Single SV Used");
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].text,
            "SVP Column is empty. Please load or create an SVP profile first.");
}

TEST_F(SvpWindow, TheDepthCorrectionReadsTheColumnOrFallsBackWithOneWarning) {
  createWindows();
  TfSVP &w = svpWindow();
  QPlainTextEdit *messages = windows->FMsg->Msg;
  typeColumn("1500.00\n1505.00\n1510.00");
  EXPECT_EQ(w.SoundVelocityForDepth(1.2, 1480), 1480) << "not in use: the single value";
  w.cUseSVP->setChecked(true);
  // The depth is rounded to the nearest metre and used as an index: 0.49 reads entry 0, while 0.5
  // and 2.4 read entries 1 and 2.
  EXPECT_EQ(w.SoundVelocityForDepth(0.49, 1480), 1500);
  EXPECT_EQ(w.SoundVelocityForDepth(0.5, 1480), 1505);
  EXPECT_EQ(w.SoundVelocityForDepth(2.4, 1480), 1510);
  EXPECT_TRUE(messages->toPlainText().isEmpty());

  // 2.5 rounds to 3, beyond the last entry at 2 m, so the single value is returned; negative
  // depths also fall back.
  EXPECT_EQ(w.SoundVelocityForDepth(2.5, 1480), 1480) << "beyond the column";
  EXPECT_EQ(w.SoundVelocityForDepth(-0.2, 1480), 1480) << "above the surface";
  EXPECT_EQ(w.SoundVelocityForDepth(250, 1480), 1480);
  // Three lookups out of range produce a single line, which names the first depth and the range of
  // the column.
  EXPECT_EQ(messages->toPlainText(),
            "Depth 2.50 m lies outside the SV column (0 to 2 m); the single sound velocity "
            "1480.00 m/s is used.")
      << "one warning, not one a line";
  EXPECT_TRUE(windows->FMsg->isVisible());

  // Rebuilding empties the column while the switch stays on.
  w.bRawToSVV->click();
  EXPECT_TRUE(w.cUseSVP->isChecked());
  EXPECT_EQ(w.SoundVelocityForDepth(1.0, 1490), 1490);
  // An empty column is a different case and adds its own second line, even though an out-of-range
  // warning has already been given.
  EXPECT_EQ(messages->blockCount(), 2);
  EXPECT_TRUE(messages->toPlainText().endsWith(
      "The SV column is empty; the single sound velocity 1490.00 m/s is used."));
}

TEST_F(SvpWindow, SaveAndCloseWritesTheDatedAndTheProgramsMemoFiles) {
  createWindows();
  // The survey folders must exist so that the dated memos, and the drawing in ZRV, have somewhere
  // to be written.
  CreateSurveyFolders();
  TfSVP &w = svpWindow();
  w.show();
  w.mRawSVData->setPlainText(QString::fromUtf8("Sonda Ağustos\n1500,0"));
  w.mRawSVExtracted->setPlainText("0,1500.000");
  w.mSortedAveragedSV->setPlainText("0,1500.000,1");
  typeColumn("1500.00");
  w.cUseSVP->setChecked(true);
  // The button is enabled by hand, because the lists were typed in rather than built through the
  // steps.
  w.bSaveClose->setEnabled(true);
  w.bSaveClose->click();
  EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown[0].toStdString());
  EXPECT_FALSE(w.isVisible());
  const std::pair<const char *, std::string> expected[] = {
      {"mRawSVData.ini", "Sonda A\xF0ustos\r\n1500,0\r\n"},
      {"mRawSVExtracted.ini", "0,1500.000\r\n"},
      {"mSortedAveragedSV.ini", "0,1500.000,1\r\n"},
      {"mSVPColumn.ini", "1500.00\r\n"},
  };
  // The dated file and the copy beside the settings must hold the same bytes.
  for (const auto &[name, bytes] : expected) {
    EXPECT_EQ(testsupport::readFile(dated(name)), bytes) << name;
    EXPECT_EQ(testsupport::readFile(beside(name)), bytes) << name;
  }
  EXPECT_EQ(QDir(QString::fromStdString(svpFolder())).entryList(QDir::Files).size(), 4)
      << "the main window's save wrote the same four names";
  EXPECT_EQ(
      QDir(QString::fromStdString(root.path() + "/2024-05-01/ZRV")).entryList(QDir::Files).size(),
      1)
      << "the drawing was saved first";
}

TEST_F(SvpWindow, ASaveIntoAMissingSvpFolderIsShownAndKeepsTheWindowOpen) {
  createWindows();
  removeSvpFolder();
  TfSVP &w = svpWindow();
  w.show();
  w.mRawSVData->setPlainText("1500,0");
  w.bSaveClose->setEnabled(true);
  w.bSaveClose->click();
  // A single exception text lists every memo that could not be written, so all four writes are
  // attempted before anything is reported.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].contains("2024-05-01 mRawSVData.ini")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("2024-05-01 mSVPColumn.ini")) << "every list was tried";
  // The window stays open, and no copy is written beside the settings once the dated write has
  // failed.
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(beside("mRawSVData.ini"))));
}

TEST_F(SvpWindow, AMemoThatCannotBeWrittenIsToldAndTheClosingGoesOnWhenTheSurveyorSaysSo) {
  createWindows();
  removeSvpFolder();
  typeColumn("1500.00");
  svpWindow().cUseSVP->setChecked(true);
  dialogs.answer(mrYes); // exit anyway
  // Closing the main window asks whether to exit without the column memo; the Yes answer lets the
  // close go on.
  windows->FNav->close();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_TRUE(dialogs.messages()[0].text.contains("mSVPColumn.ini"));
  EXPECT_TRUE(shown.empty()) << "told once, in the question";
  const platform::IniFile ini(settingsFile());
  // Canvas and window placements in the settings file show that the rest of the close ran after
  // the failed memo write.
  EXPECT_TRUE(ini.ValueExists("CANVAS", "PlanWorldLeft")) << "the close went on";
  EXPECT_TRUE(ini.ValueExists("Navset", "Left")) << "the placements of the windows shown";
}

TEST_F(SvpWindow, CreationReloadsTheMemoFilesTheDatedOnesFirst) {
  testsupport::writeFile(beside("mRawSVData.ini"), "raw beside\r\n");
  testsupport::writeFile(beside("mSortedAveragedSV.ini"), "0,1400.00,1\r\n");
  testsupport::writeFile(beside("mSVPColumn.ini"), "1400.00\r\n");
  QDir().mkpath(QString::fromStdString(svpFolder()));
  // The dated files differ from the copies beside the settings; a blank middle row checks that
  // reading keeps empty rows in place.
  testsupport::writeFile(dated("mSortedAveragedSV.ini"), "0,1500.00,1\r\n\r\n2,1502.00,1\r\n");
  testsupport::writeFile(dated("mSVPColumn.ini"), "1500.00\r\n1501.00\r\n");
  platform::IniFile ini(settingsFile());
  ini.WriteBool("SVP", "cUseSVP", true);
  ini.WriteString("SVP", "eSearchString", "%lf,%lf");
  ini.WriteString("SVP", "eMaxDepth", "30");
  ini.WriteBool("SVP", "rSVFirst", false);
  ini.WriteBool("SVP", "rDFirst", true);
  createWindows();
  TfSVP &w = svpWindow();
  // The raw memo exists only beside the settings, so that copy is read; no extracted memo exists
  // anywhere, so that list stays empty.
  EXPECT_EQ(w.Profile.mRawSVData, (Rows{"raw beside"}));
  EXPECT_TRUE(w.Profile.mRawSVExtracted.empty());
  EXPECT_EQ(w.Profile.mSortedAveragedSV, (Rows{"0,1500.00,1", "", "2,1502.00,1"}));
  EXPECT_EQ(w.mSVPColumn->toPlainText(), "1500.00\n1501.00");
  EXPECT_EQ(w.eSearchString->text(), "%lf,%lf");
  EXPECT_EQ(w.eMaxDepth->text(), "30");
  EXPECT_TRUE(w.rDFirst->isChecked());
  EXPECT_TRUE(w.cUseSVP->isChecked());
  EXPECT_FALSE(offsets().SV->isEnabled());
  // Depth 1 m reads the second entry of the dated column, 1501.
  EXPECT_EQ(w.SoundVelocityForDepth(1, 1480), 1501);
}

TEST_F(SvpWindow, AStoredSwitchWithAnEmptyColumnStartsOff) {
  platform::IniFile(settingsFile()).WriteBool("SVP", "cUseSVP", true);
  createWindows();
  // The stored switch is dropped when the column is empty, and the offsets button keeps its design
  // text.
  EXPECT_FALSE(svpWindow().cUseSVP->isChecked());
  EXPECT_TRUE(offsets().SV->isEnabled());
  EXPECT_EQ(offsets().bSVP->text(), "Sound Velocity Profile");
}

TEST_F(SvpWindow, ClosingWritesSectionSvpInItsKeyOrder) {
  createWindows();
  TfSVP &w = svpWindow();
  w.eSearchString->setText(QString::fromUtf8("%*5s;%lf;%lf ş"));
  w.rDFirst->setChecked(true);
  w.close();
  const std::string text = testsupport::readFile(settingsFile());
  const auto at = [&](const char *key) { return text.find(key); };
  ASSERT_NE(at("[SVP]"), std::string::npos);
  // Keys must appear in this order; the ş is expected as one byte in the file, and the reload
  // below shows that it comes back as ş.
  EXPECT_LT(at("cUseSVP=0"), at("eSearchString=%*5s;%lf;%lf \xFE"));
  EXPECT_LT(at("eSearchString="), at("eMaxDepth=200"));
  EXPECT_LT(at("eMaxDepth="), at("rSVFirst=0"));
  EXPECT_LT(at("rSVFirst="), at("rDFirst=1"));
  windows.reset();
  createWindows();
  EXPECT_EQ(svpWindow().eSearchString->text(), QString::fromUtf8("%*5s;%lf;%lf ş"));
}

TEST_F(SvpWindow, GraphRoundTripWritesRowsBackByDepth) {
  createWindows();
  TfSVP &w = svpWindow();
  dialogs.answer(mrOk);
  w.bGraph->click();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].text, "No data to graph. Please process SVP data first.");

  w.mSortedAveragedSV->setPlainText("0,1500.00,1\n1,1501.00,1\n2,1502.00,1");
  typeColumn("1500.00\n1500.50\n1501.00");
  w.bSaveClose->setEnabled(true);
  TfSVPGraph *graph = windows->fSVPGraph;
  // Cancel changes nothing.
  QTimer::singleShot(0, graph->bCancel, &QPushButton::click);
  w.bGraph->click();
  EXPECT_EQ(w.mSVPColumn->toPlainText(), "1500.00\n1500.50\n1501.00");
  EXPECT_TRUE(w.bSaveClose->isEnabled());

  // The operator moves the first row to 3 m and saves.
  QTimer::singleShot(0, graph, [graph] {
    graph->StringGrid1->item(0, 0)->setText("3");
    graph->bSaveAndClose->click();
  });
  dialogs.answer(mrOk);
  w.bGraph->click();
  // Rows are written back at the index of their depth: the 0 m slot becomes empty and the moved
  // row becomes row 3.
  EXPECT_EQ(w.Profile.mSortedAveragedSV, (Rows{"", "1,1501.00,1", "2,1502.00,1", "3,1500.00,1"}));
  EXPECT_TRUE(w.mSVPColumn->toPlainText().isEmpty());
  EXPECT_EQ(w.Profile.column(), nullptr);
  // The old column no longer matches the rows, so it is cleared and Save & Close is disabled until
  // the column is rebuilt.
  EXPECT_FALSE(w.bSaveClose->isEnabled());
  EXPECT_EQ(dialogs.messages().back().text, "Data updated. Please regenerate SVP Column.");
}

} // namespace
