// Settings files as a run sees them: read once and again when they change on disk, never grown
// past what the program reads, and changes the file refuses held until the program ends, told
// to the surveyor once.
#include "platform/IniFile.h"
#include "platform/UnkeptSettings.h"

#include "support/FileWrites.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace platform;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A file of exactly `size` bytes whose first section is [A] with b=stored, then a comment.
void writeFileOfSize(const std::string &path, std::size_t size) {
  const std::string head = "[A]\nb=stored\n;";
  writeFile(path, head + std::string(size - head.size() - 1, 'x') + "\n");
}

// The program's own changes never take its file past the bound: a file at the bound stays
// readable whatever is written, and what could not be written holds for the run.
TEST(SettingsFileChanges, AChangeThatWouldPassTheBoundIsNotWrittenAndTheFileStillReads) {
  TempDir dir;
  const struct {
    const char *what;
    const char *section, *key, *value;
    bool written;
  } cases[] = {
      {"a new key", "FILE", "Last File Saved       ", "/a/b.zrv", false},
      {"a longer value", "A", "b", "stored longer", false},
      {"a value as long", "A", "b", "STORED", true},
      {"a shorter value", "A", "b", "s", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // A file of its own: a change held for the run is written with the next one.
    const std::string path = dir.file(std::string(c.what) + ".INI");
    writeFileOfSize(path, SettingsFileLimit);
    const std::string before = readFile(path);
    IniFile ini(path);
    ASSERT_EQ(ini.ReadString("A", "b", "default"), "stored");
    settingsNoticeTold();
    ini.WriteString(c.section, c.key, c.value);
    if (c.written) {
      EXPECT_FALSE(ini.Unkept().has_value());
      EXPECT_NE(readFile(path), before);
    } else {
      const std::string why = ini.Unkept().value_or("written past the bound");
      EXPECT_NE(why.find(path), std::string::npos) << why;
      EXPECT_NE(why.find("1 MB"), std::string::npos) << why;
      EXPECT_EQ(readFile(path), before) << "kept byte for byte";
    }
    EXPECT_LE(std::filesystem::file_size(path), SettingsFileLimit);
    EXPECT_FALSE(settingsFileRefusal(path).has_value()) << "the next start reads it";
    // Every reader of the name, as every window is one, sees the change for the rest of the run.
    EXPECT_EQ(IniFile(path).ReadString(c.section, c.key, ""), c.value);
  }
}

// A file the program does not read or write (beyond the bound, a pipe, a folder): every change
// is held for the run and read back by every reader of the name; once the file can be written
// again, the next change stores everything held.
TEST(SettingsFileChanges, ChangesARefusedFileCannotTakeHoldForTheRunAndReachItOnceItCan) {
  const struct {
    const char *what;
    std::function<void(const std::string &)> refuse;
    std::function<void(const std::string &)> mend;
  } cases[] = {
      {"beyond the bound",
       [](const std::string &p) {
         writeFile(p, "[A]\nb=stored\n");
         std::filesystem::resize_file(p, std::uintmax_t(1) << 30);
       },
       [](const std::string &p) { std::filesystem::resize_file(p, 13); }},
      {"a pipe", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       [](const std::string &p) { std::filesystem::remove(p); }},
      {"a folder", [](const std::string &p) { std::filesystem::create_directory(p); },
       [](const std::string &p) { std::filesystem::remove(p); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("refused.INI");
    c.refuse(path);
    const auto size = std::filesystem::is_regular_file(path) ? std::filesystem::file_size(path) : 0;
    settingsNoticeTold();
    IniFile(path).WriteInteger("EVENTS", "Event Number", 7);
    IniFile(path).WriteString("FILE", "Last File Saved       ", "/x.zrv");
    EXPECT_TRUE(IniFile(path).Unkept().has_value());
    EXPECT_EQ(IniFile(path).ReadInteger("EVENTS", "Event Number", 0), 7);
    EXPECT_EQ(IniFile(path).ReadString("FILE", "Last File Saved", ""), "/x.zrv");
    if (size)
      EXPECT_EQ(std::filesystem::file_size(path), size) << "never written over";

    c.mend(path);
    IniFile(path).WriteInteger("EVENTS", "Event Number", 8);
    const std::string stored = readFile(path);
    EXPECT_NE(stored.find("Event Number=8"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Last File Saved       =/x.zrv"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("Event Number=7"), std::string::npos) << "held once, the latest";
    EXPECT_FALSE(IniFile(path).Unkept().has_value());
  }
}

// File times as a file system that keeps them coarsely gives them: every stat of the file says
// the same size, inode and times, and the clock stands just after them.
class CoarseFileTimes : public SettingsFileWatch {
public:
  int stat(const char *path, struct ::stat *st) const override {
    const int found = ::stat(path, st);
    st->st_mtim = st->st_ctim = timespec{1'700'000'000, 0};
    return found;
  }
  std::int64_t nowNanoseconds() const override { return 1'700'000'000'500'000'000; }
};

// A rewrite of the same size that leaves stat() saying exactly what it said before is still
// seen: a file changed moments ago is not trusted by its stat alone.
TEST(SettingsFileChanges, ASameSizeRewriteWithTheSameTimesIsSeen) {
  CoarseFileTimes coarse;
  setSettingsFileWatch(&coarse);
  struct Restore {
    ~Restore() { setSettingsFileWatch(nullptr); }
  } restore;
  TempDir dir;
  const std::string path = dir.file("coarse.INI");
  writeFile(path, "[A]\nb=1\n");
  const IniFile ini(path);
  ASSERT_EQ(ini.ReadString("A", "b", "default"), "1");
  struct ::stat before {};
  coarse.stat(path.c_str(), &before);
  for (const char *value : {"2", "3"}) {
    writeFile(path, std::string("[A]\nb=") + value + "\n"); // in place: the same inode
    struct ::stat after {};
    coarse.stat(path.c_str(), &after);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(ini.ReadString("A", "b", "default"), value);
  }
}

// The changes made within one scope, as a command makes them, reach the file in one write; a
// change outside any scope is written at once.
TEST(SettingsFileChanges, AScopesChangesAreWrittenOnce) {
  TempDir dir;
  const std::string path = dir.file("batch.INI");
  writeFile(path, "[A]\nb=1\n");
  testsupport::FileWrites writes(path);
  {
    const SettingsWriteScope command;
    IniFile ini(path);
    for (int i = 0; i < 50; ++i)
      ini.WriteInteger("KEYS", "k" + std::to_string(i), i);
    {
      const SettingsWriteScope inner; // a handler run from within another
      ini.DeleteKey("A", "b");
    }
    EXPECT_EQ(IniFile(path).ReadInteger("KEYS", "k49", -1), 49) << "read before it is written";
    EXPECT_EQ(writes.take(), 0);
  }
  EXPECT_EQ(writes.take(), 1);
  const std::string stored = readFile(path);
  EXPECT_NE(stored.find("k49=49"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("b=1"), std::string::npos) << stored;

  IniFile(path).WriteInteger("KEYS", "k0", 100);
  EXPECT_EQ(writes.take(), 1);
  IniFile(path).WriteInteger("KEYS", "k0", 100); // what the file holds already
  EXPECT_EQ(writes.take(), 0);
}

// A handler run while another handler's message box is open (a timer, a port's data) writes its
// changes when it ends: the box may stay open for hours, and a crash meanwhile must not lose them.
TEST(SettingsFileChanges, AHandlerRunUnderAnOpenBoxWritesWhenItEnds) {
  TempDir dir;
  const std::string path = dir.file("box.INI");
  writeFile(path, "[A]\nb=1\n");
  testsupport::FileWrites writes(path);
  {
    const SettingsWriteScope command; // the handler that opened the box
    IniFile(path).WriteInteger("A", "before", 1);
    std::string seenInTheLoop;
    QEventLoop box;
    QTimer::singleShot(0, &box, [&] {
      {
        const SettingsWriteScope tick; // a handler the box's loop runs
        IniFile(path).WriteInteger("A", "tick", 2);
      }
      seenInTheLoop = readFile(path);
      box.quit();
    });
    box.exec();
    EXPECT_NE(seenInTheLoop.find("tick=2"), std::string::npos) << seenInTheLoop;
    EXPECT_NE(seenInTheLoop.find("before=1"), std::string::npos) << seenInTheLoop;
    EXPECT_EQ(writes.take(), 1);
    IniFile(path).WriteInteger("A", "after", 3);
    EXPECT_EQ(writes.take(), 0) << "the command's own changes still wait for its end";
  }
  EXPECT_EQ(writes.take(), 1);
  EXPECT_NE(readFile(path).find("after=3"), std::string::npos);
}

// Another program (or a surveyor's editor) that rewrites the file is seen at the next read, also
// when the rewrite keeps the size and comes within the file clock's step.
TEST(SettingsFileChanges, EveryRewriteOnDiskIsSeenAtTheNextRead) {
  TempDir dir;
  const std::string path = dir.file("shared.INI");
  const struct {
    const char *what;
    std::function<void()> rewrite;
    std::string expected;
  } cases[] = {
      {"same size, in place", [&] { writeFile(path, "[A]\nb=2\n"); }, "2"},
      {"renamed over it",
       [&] {
         writeFile(dir.file("new.INI"), "[A]\nb=3\n");
         std::filesystem::rename(dir.file("new.INI"), path);
       },
       "3"},
      {"removed", [&] { std::filesystem::remove(path); }, "default"},
      {"written again", [&] { writeFile(path, "[A]\nb=4\n"); }, "4"},
      {"a pipe put there",
       [&] {
         std::filesystem::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
       },
       "default"},
  };
  writeFile(path, "[A]\nb=1\n");
  const IniFile ini(path);
  ASSERT_EQ(ini.ReadString("A", "b", "default"), "1");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    c.rewrite();
    EXPECT_EQ(ini.ReadString("A", "b", "default"), c.expected);
  }
}

// Lookups go by an index of the sections and keys, which every change keeps right.
TEST(SettingsFileChanges, LookupsHoldAcrossRepeatedSectionsAndChangesThatMoveLines) {
  TempDir dir;
  const std::string path = dir.file("index.INI");
  std::string bytes = "[GYRO]\nGyro Enabled=1\n";
  for (int i = 0; i < 1000; ++i)
    bytes += "[gyro]\nGyro Enabled=0\nOnlyLater=1\n";
  bytes += "[LAST]\nk=v\n";
  writeFile(path, bytes);
  IniFile ini(path);
  EXPECT_TRUE(ini.ReadBool("Gyro", "GYRO ENABLED", false)) << "the first section counts";
  EXPECT_EQ(ini.ReadString("GYRO", "OnlyLater", "none"), "none");
  EXPECT_EQ(ini.ReadString("NOWHERE", "k", "none"), "none");
  ini.WriteString("FIRST", "x", "1");    // appended at the end
  ini.WriteString("GYRO", "Added", "2"); // inserted early: every later line moves
  EXPECT_EQ(ini.ReadString("LAST", "k", ""), "v");
  EXPECT_EQ(ini.ReadString("FIRST", "x", ""), "1");
  EXPECT_EQ(ini.ReadString("gyro", "added", ""), "2");
  EXPECT_EQ(ini.ReadSection("GYRO"), (std::vector<std::string>{"Gyro Enabled", "Added"}));
  ini.EraseSection("GYRO"); // every section of the name
  EXPECT_EQ(ini.ReadString("GYRO", "Gyro Enabled", "gone"), "gone");
  EXPECT_EQ(readFile(path).find("[gyro]"), std::string::npos);
  EXPECT_EQ(ini.ReadString("LAST", "k", ""), "v");
  ini.DeleteKey("LAST", "k");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"LAST", "FIRST"}));
  EXPECT_EQ(ini.ReadString("FIRST", "x", ""), "1");
}

// A write the file refuses is told once a run, after the command that made it; not at all when
// the start already said the file is not kept.
TEST(UnkeptSettings, ARefusedWriteIsToldOnceARun) {
  TempDir dir;
  const std::string path = dir.file("folder.INI");
  std::filesystem::create_directory(path);
  IniFile ini(path);
  testsupport::ScriptedDialogs dialogs;
  beginSettingsSession();
  {
    const SettingsWriteScope command;
    ini.WriteInteger("EVENTS", "Event Number", 1);
    ini.WriteInteger("EVENTS", "Event Number", 2);
    ini.UpdateFile(); // tried at once, as Mark Event does
    EXPECT_TRUE(ini.Unkept().has_value());
    EXPECT_TRUE(dialogs.messages().empty()) << "told when the command ends";
    dialogs.answer(mrOk);
  }
  ini.WriteInteger("EVENTS", "Event Number", 3);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].type, mtWarning);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("Settings are not being kept. Unable to write to ") +
                QString::fromStdString(path) +
                QStringLiteral(": Not a regular file.\nThe program goes on, and what is changed "
                               "in the settings holds until it ends. This is said once."));

  beginSettingsSession(); // the next run tells again
  dialogs.answer(mrOk);
  ini.WriteInteger("EVENTS", "Event Number", 4);
  EXPECT_EQ(dialogs.messages().size(), 2u);

  beginSettingsSession();
  settingsNoticeTold(); // the start said it
  ini.WriteInteger("EVENTS", "Event Number", 5);
  EXPECT_EQ(dialogs.messages().size(), 2u);
  EXPECT_EQ(ini.ReadInteger("EVENTS", "Event Number", 0), 5);
}

} // namespace
