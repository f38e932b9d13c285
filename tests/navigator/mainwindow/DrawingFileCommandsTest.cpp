/*
 * Drives the main window's File menu commands (New, Open, Save, Save As, Import and Export)
 * against a main window that stays hidden. Each test then checks the files written, the event-log
 * lines, the remembered last-saved key, the caption and any messages. The fixture builds the
 * windows, keeps the main window and its canvas, and makes the navigation layers itself, since
 * showing the window would otherwise do that. ScriptedDialogs queues the answers, file choices and
 * cancels that the commands' dialogs use up in order. It also records each message and file dialog
 * for the checks.
 */
#include "navigator/NavigatorFixture.h"

#include "canvas/TarvikCanvas.h"
#include "navigator/mainwindow/MainWindow.h"
#include "navigator/shared/MessageWindow.h"
#include "platform/Abort.h"
#include "platform/IniFile.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <cerrno>
#include <cstring>

namespace {

class DrawingFileCommandsTest : public NavigatorTest {
protected:
  DrawingFileCommandsTest() {
    createWindows();
    nav = windows->FNav;
    canvas = nav->fcad;
    // Showing the main window makes its fixed layers; these tests keep it hidden.
    nav->EnsureNavigationLayers(canvas);
  }

  // Counts only the shape numbers 1 to 1000 that FindShape finds on the named layer, so shapes
  // numbered above 1000 are never counted.
  int shapesOn(const char *layer) const {
    const int index = canvas->LayerFindByName(QString::fromLatin1(layer));
    int count = 0;
    for (std::int32_t n = 1; n <= 1000; ++n)
      if (canvas->FindShape(n) && canvas->GetShapeOnLayer(n) == index)
        ++count;
    return count;
  }
  int userLayer() const { return canvas->LayerFindByName(QStringLiteral("tarvik_usershape")); }
  std::string eventLog() const {
    // Always reads the start-up day's log, so a missing log gives whatever readFile returns for an
    // absent file.
    return testsupport::readFile(SurveyDay().LogFolder + "2024-05-01 Events.log");
  }
  // The name is the date plus the clock's hour and minute, so 10:15:30.123 gives "1015".
  std::string autoSavePath() const { return SurveyDay().DrawingFolder + "2024-05-01 1015.zrv"; }
  // Reads the key from the settings file's FILE section and gives an empty string when the key is
  // absent.
  std::string lastFileSaved() const {
    return platform::IniFile(settingsFile()).ReadString("FILE", "Last File Saved", "");
  }

  TFNav *nav = nullptr;
  TTarvikCanvas *canvas = nullptr;
  // A fixture member, so it lives for the whole test and every command in the test takes its
  // queued answers from it.
  testsupport::ScriptedDialogs dialogs;
};

TEST_F(DrawingFileCommandsTest, SaveWritesTheDaysFileRecordsItAndLeavesOutGridAndVessel) {
  canvas->DrawLine(0, 0, 10, 10, userLayer());
  canvas->DrawCircle(5, 5, 1, nav->State.VesselLayer);
  canvas->DrawLine(0, 5, 10, 5, nav->State.GridLayer);

  // The sender argument is the window itself, as the menu's click handlers take one.
  nav->Save1Click(nav);

  EXPECT_TRUE(QFile::exists(QString::fromStdString(autoSavePath())));
  // The whole log equals one entry that starts with a newline, so no other command of the test may
  // log anything before this check.
  EXPECT_EQ(eventLog(), "\nAuto Event:\t2024-05-01 101530123\tAuto-saved: " + autoSavePath());
  // The raw text is searched because the file pads the key with spaces before the "=".
  EXPECT_NE(testsupport::readFile(settingsFile()).find("Last File Saved       =" + autoSavePath()),
            std::string::npos);
  EXPECT_EQ(nav->windowTitle().toStdString(), "Tarvik Sondrel - " + autoSavePath());
  // After the save, the canvas holds no shape on the vessel or grid layer, while the one user
  // shape stays.
  EXPECT_EQ(shapesOn("~~Tarvik Vessel"), 0);
  EXPECT_EQ(shapesOn("Tarvik Grid"), 0);
  EXPECT_EQ(shapesOn("tarvik_usershape"), 1);

  // After midnight the name takes the new date while the folder keeps the start-up day.
  clock.setLocal({2024, 5, 2, 0, 10, 0, 0});
  nav->Save1Click(nav);
  EXPECT_TRUE(
      QFile::exists(QString::fromStdString(SurveyDay().DrawingFolder + "2024-05-02 0010.zrv")));
}

TEST_F(DrawingFileCommandsTest, AFailedSaveIsShownAndNeitherLoggedNorRemembered) {
  // A first, successful save records a name, so the failed save can be shown not to replace it.
  nav->Save1Click(nav);
  const std::string before = lastFileSaved();
  const QString caption = nav->windowTitle();
  QDir(QString::fromStdString(SurveyDay().DrawingFolder)).removeRecursively();
  testsupport::writeFile(SurveyDay().SurveyFolder + "ZRV", ""); // a file where the folder was
  // At 11:00 the failed file would be named "... 1100.zrv", which is the text the log must not
  // hold.
  clock.setLocal({2024, 5, 1, 11, 0, 0, 0});
  // One OK is queued for the single error box the failed save shows.
  dialogs.answer(mrOk);

  nav->Save1Click(nav);

  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("Cannot create file")));
  EXPECT_EQ(eventLog().find("1100.zrv"), std::string::npos);
  EXPECT_EQ(lastFileSaved(), before);
  EXPECT_EQ(nav->windowTitle(), caption);
  // Besides the box, the failure is also written to the message window.
  EXPECT_TRUE(
      windows->FMsg->Msg->toPlainText().contains(QStringLiteral("the drawing was not saved")));
}

TEST_F(DrawingFileCommandsTest, SaveAsSetsTheBracketedCaptionAndLeavesTheLastSavedKey) {
  const std::string target = settings.file("chosen.zrv");
  dialogs.chooseFile(QString::fromStdString(target));
  nav->SaveAs1Click(nav);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(target)));
  // Save As uses two spaces and angle brackets in the caption, where Save uses " - ".
  EXPECT_EQ(nav->windowTitle().toStdString(), "Tarvik Sondrel  <" + target + ">");
  EXPECT_EQ(eventLog(), "\nAuto Event:\t2024-05-01 101530123\tSaved As: " + target);
  // Save As never writes the last-saved key, and the fixture starts with none, so the key stays
  // empty.
  EXPECT_EQ(lastFileSaved(), "");
  ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs()[0].title.toStdString(), "Dialog Save");
  EXPECT_EQ(dialogs.fileDialogs()[0].filter.toStdString(),
            "Tarvik Pelmora [*.zrv]|*.zrv|All Files [*.*]|*.*");
  EXPECT_TRUE(dialogs.fileDialogs()[0].overwritePrompt);

  // The dialog proposes the last name again; a cancel changes nothing.
  dialogs.cancelFile();
  nav->SaveAs1Click(nav);
  EXPECT_EQ(dialogs.fileDialogs()[1].fileName.toStdString(), target);
  EXPECT_EQ(nav->windowTitle().toStdString(), "Tarvik Sondrel  <" + target + ">");
}

TEST_F(DrawingFileCommandsTest, OpenAddsTheFileDropsItsVesselAndGridAndLogsIt) {
  canvas->DrawLine(0, 0, 1, 1, userLayer());
  canvas->DrawCircle(0, 0, 1, nav->State.VesselLayer);
  const std::string saved = settings.file("survey.zrv");
  // The drawing is saved straight from the canvas, without the command, so that Open then reads
  // back a file with one user shape and one vessel shape.
  ASSERT_EQ(canvas->CadSave(QString::fromStdString(saved), -1), 1);

  const QString caption = nav->windowTitle();
  dialogs.chooseFile(QString::fromStdString(saved));
  nav->Open1Click(nav);
  EXPECT_EQ(eventLog(), "\nAuto Event:\t2024-05-01 101530123\tOpened file: " + saved);
  EXPECT_EQ(dialogs.fileDialogs()[0].title.toStdString(), "Dialog Open");
  EXPECT_TRUE(dialogs.fileDialogs()[0].fileMustExist);
  EXPECT_EQ(shapesOn("~~Tarvik Vessel"), 0);
  // There are at least two user shapes because Open adds the file's shapes to the drawing instead
  // of replacing it.
  EXPECT_GE(shapesOn("tarvik_usershape"), 2);
  EXPECT_EQ(nav->windowTitle(), caption);
  // Both layer indexes are still valid after the file's layers have been merged in.
  EXPECT_GE(nav->State.UserShapeLayer, 0);
  EXPECT_GE(nav->State.VesselLayer, 0);
}

// This file starts with the "ZRV1" marker but holds no readable drawing, so the error differs from
// the one for a file that is not a drawing at all.
TEST_F(DrawingFileCommandsTest, OpenOfAnUnreadableFileIsReportedAndTheDrawingStays) {
  canvas->DrawLine(0, 0, 1, 1, userLayer());
  const std::string damaged = settings.file("damaged.zrv");
  testsupport::writeFile(damaged, "ZRV1 this is not a drawing");
  const int before = canvas->ShapeCount;
  dialogs.chooseFile(QString::fromStdString(damaged));
  dialogs.answer(mrOk);
  nav->Open1Click(nav);
  EXPECT_EQ(canvas->ShapeCount, before);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("could not be read")));
  // The open is logged even though the read then failed.
  EXPECT_NE(eventLog().find("Opened file: " + damaged), std::string::npos);
}

TEST_F(DrawingFileCommandsTest, OpenOfAFileThatIsNoDrawingSaysSoAndTheDrawingStays) {
  canvas->DrawLine(0, 0, 1, 1, userLayer());
  const std::string passwd = settings.file("passwd");
  testsupport::writeFile(passwd, "root:x:0:0:root:/root:/bin/bash\n");
  const int shapes = canvas->ShapeCount;
  const int layers = canvas->Layers.size();
  const QString caption = nav->windowTitle();
  dialogs.chooseFile(QString::fromStdString(passwd));
  dialogs.answer(mrOk);
  nav->Open1Click(nav);
  EXPECT_EQ(canvas->ShapeCount, shapes);
  EXPECT_EQ(canvas->Layers.size(), layers);
  EXPECT_EQ(nav->windowTitle(), caption);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  // The message is checked in full: the path goes in through arg and the text states that the
  // layout is unchanged.
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("The file \"%1\" is not a drawing file: it does not begin with "
                           "\"ZRV1\" and holds no drawing record. The layout is unchanged.")
                .arg(QString::fromStdString(passwd)));
  EXPECT_TRUE(windows->FMsg->Msg->toPlainText().contains(dialogs.messages()[0].text));
}

TEST_F(DrawingFileCommandsTest, CancelledOpenAndImportLogNothing) {
  dialogs.cancelFile();
  // A cancelled Open throws EAbort, while a cancelled Import returns normally.
  EXPECT_THROW(nav->Open1Click(nav), platform::EAbort);
  dialogs.cancelFile();
  nav->Import1Click(nav);
  // This is record 1 because the cancelled Open's dialog is record 0.
  EXPECT_EQ(dialogs.fileDialogs()[1].filter.toStdString(),
            "AutoCAD R12 DXF [*.dxf]|*.dxf|All Files [*.*]|*.*");
  // Neither command creates the day's event log.
  EXPECT_FALSE(
      QFile::exists(QString::fromStdString(SurveyDay().LogFolder + "2024-05-01 Events.log")));
}

TEST_F(DrawingFileCommandsTest, ExportWritesADxfAndImportBringsItBackOnItsOwnLayer) {
  canvas->DrawLine(0, 0, 10, 10, userLayer());
  const std::string dxf = settings.file("export.dxf");
  dialogs.chooseFile(QString::fromStdString(dxf));
  nav->Export1Click(nav);
  EXPECT_EQ(dialogs.fileDialogs()[0].filter.toStdString(),
            "AutoCAD R12 DXF [*.dxf]|*.dxf|All Files [*.*]|*.*");
  // Only the "LINE" text is checked, for the one line drawn on the user layer.
  EXPECT_NE(testsupport::readFile(dxf).find("LINE"), std::string::npos);

  dialogs.chooseFile(QString::fromStdString(dxf));
  dialogs.answer(mrOk); // the import's own summary
  nav->Import1Click(nav);
  EXPECT_TRUE(dialogs.messages().back().text.startsWith(QStringLiteral("DXF loaded: ")));
  // Imported shapes go on a layer named by putting "_dxf_" before the source layer's name.
  EXPECT_GE(canvas->LayerFindByName(QStringLiteral("_dxf_tarvik_usershape")), 0);
  EXPECT_EQ(eventLog(), "\nAuto Event:\t2024-05-01 101530123\tImported DXF: " + dxf);
}

TEST_F(DrawingFileCommandsTest, AnExportThatCannotBeWrittenIsReported) {
  // The folder does not exist, so opening the file fails with ENOENT.
  dialogs.chooseFile(QString::fromStdString(settings.file("missing-folder/export.dxf")));
  dialogs.answer(mrOk);
  nav->Export1Click(nav);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_TRUE(
      dialogs.messages()[0].text.startsWith(QStringLiteral("The drawing could not be exported")));
  // The reason, not only the name.
  EXPECT_TRUE(dialogs.messages()[0].text.endsWith(QString::fromLatin1(std::strerror(ENOENT))))
      << dialogs.messages()[0].text.toStdString();
}

TEST_F(DrawingFileCommandsTest, NewClearsEverythingOnlyAfterYes) {
  canvas->DrawLine(0, 0, 1, 1, userLayer());
  canvas->AddEventLabel(1, 1, 7);
  dialogs.answer(mrNo);
  // Answering No throws EAbort and leaves the one shape in place.
  EXPECT_THROW(nav->New1Click(nav), platform::EAbort);
  // ShapeCount counts the line only, since the event label is kept in EventLabels.
  EXPECT_EQ(canvas->ShapeCount, 1);
  EXPECT_EQ(dialogs.messages()[0].text.toStdString(), "Entire layout will be cleared! Continue?");
  EXPECT_EQ(dialogs.messages()[0].type, mtWarning);

  dialogs.answer(mrYes);
  nav->New1Click(nav);
  EXPECT_EQ(canvas->ShapeCount, 0);
  EXPECT_TRUE(canvas->EventLabels.empty());
  EXPECT_EQ(eventLog(), "\nAuto Event:\t2024-05-01 101530123\tNew layout - cleared all shapes");
  // After the clear, the track_fix layer exists again.
  EXPECT_GE(canvas->LayerFindByName(QStringLiteral("track_fix")), 0);
}

TEST_F(DrawingFileCommandsTest, FileMenuShortcutsReachTheirCommands) {
  EXPECT_EQ(nav->Open1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(nav->Import1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  EXPECT_EQ(nav->SaveAs1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  EXPECT_EQ(nav->Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  QStringList captions;
  for (QAction *action : nav->File1->actions())
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(captions.join(QLatin1Char('|')).toStdString(),
            "New|-|Open...|Save|Save As...|-|Import...|Export...|-|Exit");
}

} // namespace
