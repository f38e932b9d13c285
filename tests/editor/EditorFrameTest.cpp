// The frame, the settings window and the close: the ECHOGRAM keys and placements written at
// exit, the question while a file is loaded, the colour schemes, where the settings window
// opens and the placement limits.
#include "EditorTestSupport.h"

#include "platform/About.h"
#include "platform/Paths.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

using editortest::Editor;

namespace {

// At start the profile and plan windows are shown while the settings and About windows stay
// hidden, and the display timer stays idle until a file is opened.
TEST(EditorFrame, WindowsExistInTheirOrderWithTheirCaptions) {
  Editor ed;
  EXPECT_EQ(ed.w.fParent->windowTitle(), "Tarvik Trimsel - Singlebeam Editor");
  EXPECT_EQ(ed.w.fPlanView->windowTitle(), "Plan");
  EXPECT_EQ(ed.w.fSettings->windowTitle(), "Settings");
  EXPECT_EQ(ed.w.fWarning->windowTitle(), "Warning");
  EXPECT_EQ(ed.w.fWait->windowTitle(), "Saving..");
  EXPECT_EQ(ed.w.fWait->size(), QSize(226, 112));
  EXPECT_TRUE(ed.w.fEditing->isVisible());
  EXPECT_TRUE(ed.w.fPlanView->isVisible());
  EXPECT_FALSE(ed.w.fSettings->isVisible());
  EXPECT_FALSE(ed.e().displayMainLoop->isActive());
  ASSERT_NE(ed.w.formAbout, nullptr);
  EXPECT_EQ(ed.w.formAbout->windowTitle(), "About Tarvik Trimsel");
  EXPECT_FALSE(ed.w.formAbout->isVisible());
}

// Closing with no file loaded asks nothing and writes the settings, so the ECHOGRAM section can be
// read back in its written key order.
TEST(EditorFrame, SettingsShowTheirDefaultsAndAreWrittenAtExitInOrder) {
  Editor ed;
  ed.w.fSettings->show();
  TfSettings &s = *ed.w.fSettings;
  EXPECT_EQ(s.cFormatIdentifier->currentText(), "%lf %lf %lf");
  EXPECT_EQ(s.sSmoothingFactor->text(), "1");
  EXPECT_EQ(s.eSmoothingRange->text(), "5.0");
  EXPECT_EQ(s.sLineThickness->text(), "1");
  EXPECT_EQ(s.cClolorConfig->currentText(), "TSD Default");
  s.sSmoothingFactor->setValue(3);
  s.hide();
  ASSERT_TRUE(ed.w.fParent->close()); // no file loaded: no question
  const std::string ini = testsupport::readFile(ed.settingsFile());
  // The expected section, key by key in written order with CRLF endings; a match needs the whole
  // block to appear unbroken in the file.
  const std::string echogram =
      "[ECHOGRAM]\r\ncFormatIdentifier=%lf %lf %lf\r\nsSmoothingFactor=3\r\n"
      "sLineThickness=1\r\ncClolorConfig=TSD Default\r\n"
      "eSmoothingRange=5.0\r\n";
  // The same block with every carriage return removed, so the check holds whichever line ending
  // the settings file uses.
  const std::string lf = [&] {
    std::string t = echogram;
    std::string out;
    for (char c : t)
      if (c != '\r')
        out += c;
    return out;
  }();
  // Either form passes; the whole file is printed on failure to show the order or value that
  // differed.
  EXPECT_TRUE(ini.find(echogram) != std::string::npos || ini.find(lf) != std::string::npos) << ini;
  // The profile and plan windows' placements are stored too; only the presence of each key is
  // checked, not its value.
  for (const char *key : {"[fEditing]", "[fPlanView]", "Left=", "Top=", "Width=", "Height="})
    EXPECT_NE(ini.find(key), std::string::npos) << key;
  // Shown again, the window shows the stored value, not what it held.
  s.sSmoothingFactor->setValue(7);
  // Showing the window refills its controls from the stored settings, so the 7 set while hidden is
  // replaced by the 3 written at close.
  s.show();
  EXPECT_EQ(s.sSmoothingFactor->value(), 3);
}

// Answering No to the close question keeps the window open and writes nothing.
TEST(EditorFrame, ClosingWithAFileLoadedAsksAndNoKeepsEverything) {
  Editor ed;
  ed.open("a.txt", "1,2,3\n4,5,6\n7,8,9\n");
  ed.dialogs.answer(mrNo);
  EXPECT_FALSE(ed.w.fParent->close());
  ASSERT_EQ(ed.dialogs.messages().size(), 1u);
  EXPECT_EQ(ed.dialogs.messages()[0].text, "Closing! Are you sure?\nKapaniyor! Emin misiniz?");
  EXPECT_EQ(ed.dialogs.messages()[0].type, mtWarning);
  EXPECT_TRUE(ed.dialogs.messages()[0].buttons == (mbYes | mbNo));
  // Nothing was written because the close was refused, so the settings file is still empty.
  EXPECT_TRUE(testsupport::readFile(ed.settingsFile()).empty());
  EXPECT_TRUE(ed.w.fParent->isVisible());
}

TEST(EditorFrame, ColourSchemesFollowTheUsersChoice) {
  Editor ed;
  TfSettings &s = *ed.w.fSettings;
  s.cClolorConfig->setEditText("High Contrast Dark"); // from code: no change
  EXPECT_EQ(ed.e().graph.backgroundColor, clWhite);
  // Only this handler applies the scheme named in the box; setting the text alone changed nothing.
  s.cClolorConfigChange();
  EXPECT_EQ(ed.e().graph.backgroundColor, clBlack);
  EXPECT_EQ(ed.e().graph.lineColor, clRed);
  EXPECT_EQ(ed.e().graph.selectedColor, clLime);
  EXPECT_EQ(ed.e().graph.selectionColor, RGB(22, 22, 22));
  // A name matching no scheme leaves the text colour white.
  s.cClolorConfig->setEditText("something typed");
  s.cClolorConfigChange();
  EXPECT_EQ(ed.e().graph.textColor, clWhite);
  s.cClolorConfig->setEditText("TSD Default");
  s.cClolorConfigChange();
  EXPECT_EQ(ed.e().graph.backgroundColor, clWhite);
  EXPECT_EQ(ed.e().graph.selectionColor, RGB(255, 255, 145));
}

TEST(EditorFrame, TheSettingsWindowOpensOverTheProfileAndLeavesOpenAndSaveFree) {
  Editor ed;
  ed.w.fEditing->ToolButton1Click();
  const QWidget &settings = *ed.w.fSettings;
  ASSERT_TRUE(settings.isVisible());
  const QRect frame = settings.frameGeometry();
  for (const QWidget *button : {static_cast<QWidget *>(ed.w.fEditing->bFileOpen),
                                static_cast<QWidget *>(ed.w.fEditing->bSaveEdits)}) {
    // The button's rectangle in screen coordinates, so it can be compared with the settings
    // window's frame.
    const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_FALSE(frame.intersects(onScreen)) << button->objectName().toStdString();
  }
  const QRect main = ed.w.fParent->frameGeometry();
  // Integer halves; for example, a 226x112 rectangle at the origin has its centre at (113,56).
  const auto centre = [](const QRect &r) {
    return r.topLeft() + QPoint(r.width() / 2, r.height() / 2);
  };
  // About centred: the window settles its size while its own show fills its controls.
  EXPECT_LE((centre(frame) - centre(main)).manhattanLength(), 10)
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on "
      << main.width() << "x" << main.height();
}

// Left -20 and Top 100000 cannot be placed on screen, so the frame comes back at (0,0) but keeps
// the stored 640x480 size.
TEST(EditorFrame, StoredPlacementOutsideTheScreenComesBackAtZero) {
  Editor ed;
  platform::IniFile ini(ed.settingsFile());
  ini.WriteInteger("fEditing", "Left", -20);
  ini.WriteInteger("fEditing", "Top", 100000);
  ini.WriteInteger("fEditing", "Width", 640);
  ini.WriteInteger("fEditing", "Height", 480);
  loadFormGeometry(ed.w.fEditing, true);
  const QWidget *frame = ed.w.fEditing->parentWidget();
  EXPECT_EQ(frame->geometry(), QRect(0, 0, 640, 480));
}

} // namespace

namespace {

// A settings file far beyond any the editor writes: said at start, read as the defaults, and kept.
TEST(EditorFrame, ASettingsFileBeyondTheBoundIsSaidAndKept) {
  testsupport::TempDir dir;
  testsupport::EnvVar settingsDir("TARVIK_SETTINGS_DIR", dir.path().c_str());
  const std::string ini = platform::SettingsFilePath();
  testsupport::writeFile(ini, "[ECHOGRAM]\r\nsSmoothingFactor=3\r\n");
  // 1 << 30 is 1073741824 bytes, far above the 1 MB bound; resize_file pads the short file with
  // zero bytes after the written section.
  const std::uintmax_t size = std::uintmax_t(1) << 30;
  std::filesystem::resize_file(ini, size);
  testsupport::ScriptedDialogs dialogs;
  dialogs.answer(mrOk);
  // The windows are created only after the answer is scripted, so the start-up warning is answered
  // when the parent is shown.
  EditorWindows w;
  createEditorWindows(w);
  std::unique_ptr<TfParent> parent(w.fParent);
  parent->show();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].type, mtWarning);
  EXPECT_TRUE(dialogs.messages()[0].text.contains(QString::fromStdString(ini)));
  EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("larger than 1 MB")));
  w.fSettings->show();
  // The sSmoothingFactor=3 at the head of the oversized file is ignored because the whole file is
  // read as defaults.
  EXPECT_EQ(w.fSettings->sSmoothingFactor->text(), "1") << "the default";
  w.fSettings->hide();
  // The display timer is stopped before the parent is hidden.
  w.fEditing->displayMainLoop->stop();
  parent->hide();
  // The file keeps its full size, so the editor neither truncated nor rewrote it.
  EXPECT_EQ(std::filesystem::file_size(ini), size);
}

} // namespace
