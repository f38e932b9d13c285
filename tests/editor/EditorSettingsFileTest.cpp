// The editor with a settings file it does not read or write: File > Exit always ends it, the
// surveyor is told once, and the file is kept as it was.
#include "EditorTestSupport.h"

#include "platform/Paths.h"
#include "support/FileWrites.h"

#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

TEST(EditorSettingsFile, ARefusedSettingsFileNeverKeepsTheEditorOpen) {
  namespace fs = std::filesystem;
  const struct {
    const char *what;
    std::function<void(const std::string &)> refuse;
    bool beforeStart; // said by the start; otherwise it happens during the run
    std::function<bool(const std::string &)> kept;
  } cases[] = {
      {"beyond the bound",
       [](const std::string &p) {
         testsupport::writeFile(p, "[ECHOGRAM]\r\nsSmoothingFactor=2\r\n");
         fs::resize_file(p, std::uintmax_t(1) << 30);
       },
       true,
       [](const std::string &p) {
         std::ifstream in(p, std::ios::binary);
         std::string head(12, '\0');
         in.read(head.data(), std::streamsize(head.size()));
         return fs::file_size(p) == std::uintmax_t(1) << 30 && head == "[ECHOGRAM]\r\n";
       }},
      {"a pipe", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, true,
       [](const std::string &p) { return fs::is_fifo(p); }},
      {"a folder put there during the run",
       [](const std::string &p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       false, [](const std::string &p) { return fs::is_directory(p) && fs::is_empty(p); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    testsupport::EnvVar settingsDir("TARVIK_SETTINGS_DIR", dir.path().c_str());
    const std::string ini = platform::SettingsFilePath();
    if (c.beforeStart)
      c.refuse(ini);
    testsupport::ScriptedDialogs dialogs;
    if (c.beforeStart)
      dialogs.answer(mrOk);
    EditorWindows w;
    createEditorWindows(w);
    std::unique_ptr<TfParent> parent(w.fParent);
    parent->show();
    ASSERT_EQ(dialogs.messages().size(), c.beforeStart ? 1u : 0u);

    // A change in the settings window, then the way out.
    w.fSettings->show();
    w.fSettings->sSmoothingFactor->setValue(3);
    w.fSettings->hide();
    if (!c.beforeStart) {
      c.refuse(ini);
      dialogs.answer(mrOk);
    }
    parent->Exit1->trigger();
    EXPECT_FALSE(parent->isVisible()) << "the editor ends";
    ASSERT_EQ(dialogs.messages().size(), 1u) << "told once";
    const QString told = dialogs.messages()[0].text;
    EXPECT_EQ(dialogs.messages()[0].type, mtWarning);
    EXPECT_TRUE(told.contains(QString::fromStdString(ini))) << told.toStdString();
    EXPECT_TRUE(c.kept(ini));
    // Until the program ends, what it stored holds.
    EXPECT_EQ(platform::IniFile(ini).ReadInteger("ECHOGRAM", "sSmoothingFactor", 1), 3);
    w.fEditing->displayMainLoop->stop();
  }
}

// The settings window's values and both windows' places reach the file in one write.
TEST(EditorSettingsFile, ExitWritesTheSettingsOnce) {
  testsupport::TempDir dir;
  testsupport::EnvVar settingsDir("TARVIK_SETTINGS_DIR", dir.path().c_str());
  const std::string ini = platform::SettingsFilePath();
  testsupport::writeFile(ini, "[ECHOGRAM]\r\nsSmoothingFactor=2\r\n");
  EditorWindows w;
  createEditorWindows(w);
  std::unique_ptr<TfParent> parent(w.fParent);
  parent->show();
  w.fSettings->show();
  w.fSettings->sSmoothingFactor->setValue(3);
  w.fSettings->hide();
  testsupport::FileWrites writes(ini);
  parent->Exit1->trigger();
  EXPECT_FALSE(parent->isVisible());
  EXPECT_EQ(writes.take(), 1);
  const platform::IniFile stored(ini);
  EXPECT_EQ(stored.ReadInteger("ECHOGRAM", "sSmoothingFactor", 1), 3);
  EXPECT_TRUE(stored.SectionExists("fEditing"));
  EXPECT_TRUE(stored.SectionExists("fPlanView"));
  w.fEditing->displayMainLoop->stop();
}

} // namespace
