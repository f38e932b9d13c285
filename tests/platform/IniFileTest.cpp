// Settings files: Windows profile matching, trimming and quoting, line-preserving rewrites, write
// failures and files full of garbage.
#include "platform/IniFile.h"
#include "platform/Convert.h"
#include "platform/RegularFile.h"
#include "platform/UnkeptSettings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace platform;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Names are compared after trimming blanks from both the stored key and the asked one, and without
// regard to case. So "  draft  " in a lower-case section still finds the line "Draft     ". The
// key text itself is written exactly as passed, blanks included.
TEST(IniFile, PaddedKeysAreWrittenAsGivenAndFoundWithoutBlanks) {
  TempDir dir;
  IniFile ini(dir.file("TarvikSondrel.INI"));
  ini.WriteString("ECHOSOUNDER_OFFSETS", "Draft     ", "0.35");
  ini.WriteInteger("ECHOSOUNDER_OFFSETS", "  Sound", 1500);
  // A missing file gets a new section with LF line ends. Nothing is trimmed between the key and
  // the '='.
  EXPECT_EQ(readFile(ini.FileName()), "[ECHOSOUNDER_OFFSETS]\nDraft     =0.35\n  Sound=1500\n");
  EXPECT_EQ(ini.ReadString("ECHOSOUNDER_OFFSETS", "Draft", ""), "0.35");
  EXPECT_EQ(ini.ReadString("echosounder_offsets", "  draft  ", ""), "0.35");
  EXPECT_EQ(ini.ReadInteger("ECHOSOUNDER_OFFSETS", "Sound     ", 0), 1500);
  // Writing under the plain name changes the padded line, keeping its spelling.
  ini.WriteString("ECHOSOUNDER_OFFSETS", "DRAFT", "0.4");
  EXPECT_EQ(readFile(ini.FileName()), "[ECHOSOUNDER_OFFSETS]\nDraft     =0.4\n  Sound=1500\n");
}

// The locale is switched only around the constructor and the two lookups, and it is restored
// before any check runs, so later tests never run under tr_TR.
TEST(IniFile, NamesMatchAsciiCaseInsensitivelyUnderATurkishLocale) {
  TempDir dir;
  writeFile(dir.file("a.ini"), "[file]\nLogIn=1\n");
  // The name is copied into a std::string because the text setlocale returns may be overwritten by
  // the next setlocale call.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "tr_TR.UTF-8");
  IniFile ini(dir.file("a.ini"));
  const bool found = ini.ReadBool("FILE", "LOGIN", false);
  const bool exists = ini.SectionExists("FILE");
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_TRUE(found);
  EXPECT_TRUE(exists);
}

// The expectations show surrounding blanks and a matched pair of quotes removed. A value with only
// an opening quote keeps that quote as part of its text.
TEST(IniFile, ValuesAreTrimmedAndUnquoted) {
  IniFile ini(testsupport::dataPath("garbage.ini"));
  EXPECT_EQ(ini.ReadString("NTRIP", "Host", ""), "caster.example");
  EXPECT_EQ(ini.ReadString("NTRIP", "Mount", ""), "RTCM3");
  EXPECT_EQ(ini.ReadString("NTRIP", "User", ""), "\"unbalanced");
}

TEST(IniFile, GarbageLinesReadWithoutHarmKeepingWhatTheyCan) {
  IniFile ini(testsupport::dataPath("garbage.ini"));
  EXPECT_EQ(ini.ReadInteger("GPS1 COMUNICATION SETTINGS", "Port", 0), 3);
  // "[broken section" is no header: Baud still belongs to the GPS section.
  EXPECT_EQ(ini.ReadInteger("GPS1 COMUNICATION SETTINGS", "Baud", 0), 9600);
  // The file's last line has no line end, yet its value still reads.
  EXPECT_EQ(ini.ReadString("NTRIP", "Last", ""), "trunc");
  // A key name starting with ';' is never found, so the default comes back.
  EXPECT_EQ(ini.ReadString("NTRIP", "; Host", "none"), "none");
  // Sections and keys are listed in file order, and the broken header is not among them.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"GPS1 COMUNICATION SETTINGS", "NTRIP"}));
  EXPECT_EQ(ini.ReadSection("NTRIP"), (std::vector<std::string>{"Host", "Mount", "User", "Last"}));
}

// The data file is copied so the shared one stays untouched. The expectation is built from the
// original bytes, so any change to an existing byte fails the comparison.
TEST(IniFile, ChangesKeepEveryOtherByteOfTheFile) {
  TempDir dir;
  const std::string original = readFile(testsupport::dataPath("garbage.ini"));
  writeFile(dir.file("g.ini"), original);
  IniFile ini(dir.file("g.ini"));
  ini.WriteString("NTRIP", "Port", "2101");
  ini.WriteString("NEW", "Key", "v");
  // The truncated last line gets its end, the new key follows it, the new section comes after a
  // blank line, and CR LF stays CR LF.
  EXPECT_EQ(readFile(ini.FileName()), original + "\r\nPort=2101\r\n\r\n[NEW]\r\nKey=v\r\n");
  // Removing the key and the lower-case "new" section takes their lines away. The line end added
  // to the truncated last line stays, and so does the blank line placed before the section, hence
  // the trailing "\r\n\r\n".
  ini.DeleteKey("NTRIP", "Port");
  ini.EraseSection("new");
  EXPECT_EQ(readFile(ini.FileName()), original + "\r\n\r\n");
}

// A key for an existing section goes after that section's last key, before the blank line that
// separates it from the next section. A new section is appended after one blank line. Lower-case
// "a" matches "[A]".
TEST(IniFile, NewKeysGoToTheEndOfTheirSection) {
  TempDir dir;
  writeFile(dir.file("s.ini"), "[A]\nx=1\n\n[B]\ny=2\n");
  IniFile ini(dir.file("s.ini"));
  ini.WriteString("a", "z", "3");
  ini.WriteString("C", "w", "4");
  EXPECT_EQ(readFile(ini.FileName()), "[A]\nx=1\nz=3\n\n[B]\ny=2\n\n[C]\nw=4\n");
}

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  TempDir dir;
  IniFile missing(dir.file("none.ini"));
  EXPECT_EQ(missing.ReadString("A", "b", "def"), "def");
  EXPECT_EQ(missing.ReadInteger("A", "b", 7), 7);
  EXPECT_EQ(missing.ReadFloat("A", "b", 2.5), 2.5);
  EXPECT_TRUE(missing.ReadBool("A", "b", true));
  EXPECT_FALSE(missing.SectionExists("A"));
  EXPECT_TRUE(missing.ReadSection("A").empty());
  // Erasing or deleting in a missing file must not create it.
  missing.EraseSection("A");
  missing.DeleteKey("A", "b");
  EXPECT_FALSE(std::filesystem::exists(missing.FileName()));
  writeFile(dir.file("a.ini"), "[A]\nk=1\n[Empty]\n");
  IniFile ini(dir.file("a.ini"));
  EXPECT_EQ(ini.ReadString("A", "other", "d"), "d");
  EXPECT_EQ(ini.ReadString("B", "k", "d"), "d");
  // A header with no keys under it does not count as an existing section.
  EXPECT_FALSE(ini.SectionExists("Empty"));
  // ValueExists matches both the section and the key regardless of case.
  EXPECT_TRUE(ini.ValueExists("a", "K"));
  EXPECT_FALSE(ini.ValueExists("a", "x"));
}

TEST(IniFile, TypedValues) {
  TempDir dir;
  writeFile(dir.file("t.ini"), "[T]\none=1\ntwo=2\nminus=-1\nzero=0\nword=True\nhex=0x10\n"
                               "dollar=$20\nreal=2.5\ncomma=2,5\nbad=x\nempty=\n");
  IniFile ini(dir.file("t.ini"));
  // One ReadBool check: the key, the default passed, and the expected result.
  struct BoolCase {
    const char *key;
    bool def;
    bool expected;
  };
  // Any nonzero integer reads as true and "0" as false. Text that is no integer, such as "True" or
  // an empty value, yields the default: "word" gives false with false and true with true.
  for (const BoolCase &c :
       {BoolCase{"one", false, true}, BoolCase{"two", false, true}, BoolCase{"minus", false, true},
        BoolCase{"zero", true, false}, BoolCase{"word", false, false}, BoolCase{"word", true, true},
        BoolCase{"empty", true, true}})
    EXPECT_EQ(ini.ReadBool("T", c.key, c.def), c.expected) << c.key;
  // Hex is accepted with either prefix: "0x10" reads as 16 and "$20" as 32.
  EXPECT_EQ(ini.ReadInteger("T", "hex", 0), 16);
  EXPECT_EQ(ini.ReadInteger("T", "dollar", 0), 32);
  EXPECT_EQ(ini.ReadInteger("T", "bad", -5), -5);
  EXPECT_EQ(ini.ReadFloat("T", "real", 0), 2.5);
  EXPECT_EQ(ini.ReadFloat("T", "bad", 9.0), 9.0);
  // Under the format settings in force, "2,5" does not parse and the default 9.0 comes back.
  EXPECT_EQ(ini.ReadFloat("T", "comma", 9.0), 9.0);
  const FormatSettings saved = formatSettings();
  FormatSettings comma = saved;
  comma.DecimalSeparator = ',';
  setFormatSettings(comma);
  // With ',' as the separator, "2,5" reads as 2.5 and "2.5" still reads too.
  EXPECT_EQ(ini.ReadFloat("T", "comma", 9.0), 2.5);
  EXPECT_EQ(ini.ReadFloat("T", "real", 9.0), 2.5);
  ini.WriteFloat("T", "out", 0.125);
  setFormatSettings(saved);
  // The value written under ',' reads back as "0.125", so the file keeps '.' whatever the
  // separator.
  EXPECT_EQ(ini.ReadString("T", "out", ""), "0.125");
  ini.WriteBool("T", "flag", true);
  // WriteBool stores true as "1".
  EXPECT_EQ(ini.ReadString("T", "flag", ""), "1");
}

// A write the file refuses is no failure of the caller: the change holds for the run, and the
// file says why it does not have it.
TEST(IniFile, ARefusedWriteIsHeldAndTheFileSaysWhy) {
  settingsNoticeTold(); // the notice has tests of its own
  TempDir dir;
  // The folders above this path do not exist, so the file cannot be created.
  const std::string inMissingFolder = dir.file("no/such/folder/x.INI");
  IniFile ini(inMissingFolder);
  EXPECT_FALSE(ini.Unkept().has_value());
  ini.WriteString("A", "b", "c");
  ASSERT_TRUE(ini.Unkept().has_value());
  // rfind at position 0 checks that the reason starts with this prefix. Whatever follows the colon
  // is not checked.
  EXPECT_EQ(ini.Unkept()->rfind("Unable to write to " + inMissingFolder + ": ", 0), 0u)
      << *ini.Unkept();
  // A new object for the same path sees the held value, so held changes belong to the path, not to
  // one object.
  EXPECT_EQ(IniFile(inMissingFolder).ReadString("A", "b", "d"), "c");
  std::filesystem::create_directory(dir.file("folder.INI"));
  IniFile onFolder(dir.file("folder.INI"));
  onFolder.WriteString("A", "b", "c");
  EXPECT_TRUE(onFolder.Unkept().has_value());
  // The refused change holds for the rest of the run, and the folder stays a folder.
  EXPECT_EQ(IniFile(dir.file("folder.INI")).ReadString("A", "b", "d"), "c");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.INI")));
  // Once the file can be written, the next write stores what was held.
  std::filesystem::create_directories(dir.file("no/such/folder"));
  ini.WriteString("A", "e", "f");
  EXPECT_FALSE(ini.Unkept().has_value());
  EXPECT_EQ(readFile(inMissingFolder), "[A]\nb=c\ne=f\n");
}

// A settings file of any size: one beyond the bound reads as defaults at once, is said, and is
// never written over; one at the bound still reads.
TEST(IniFile, ASettingsFileBeyondTheBoundReadsAsDefaultsAndIsKept) {
  settingsNoticeTold();
  TempDir dir;
  const std::string huge = dir.file("huge.INI");
  writeFile(huge, "[A]\nb=stored\n");
  std::filesystem::resize_file(huge, std::uintmax_t(1) << 30); // sparse: 1 GiB of zeros after it
  IniFile ini(huge);
  // A file beyond the bound reads as if empty: every read gives the default and no section exists.
  EXPECT_EQ(ini.ReadString("A", "b", "default"), "default");
  EXPECT_EQ(ini.ReadInteger("A", "b", 7), 7);
  EXPECT_FALSE(ini.SectionExists("A"));
  const auto refusal = settingsFileRefusal(huge);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_NE(refusal->find(huge), std::string::npos) << *refusal;
  EXPECT_NE(refusal->find("larger than 1 MB"), std::string::npos) << *refusal;
  // Each kind of change is tried in turn, and each must leave a reason in Unkept.
  for (const std::function<void()> &change :
       {std::function<void()>([&] { ini.WriteString("A", "b", "new"); }),
        std::function<void()>([&] { ini.DeleteKey("A", "b"); }),
        std::function<void()>([&] { ini.EraseSection("A"); })}) {
    change();
    EXPECT_TRUE(ini.Unkept().has_value());
  }
  // The size is still 1 GiB, and the first 13 bytes, the length of "[A]\nb=stored\n", are
  // unchanged.
  EXPECT_EQ(std::filesystem::file_size(huge), std::uintmax_t(1) << 30);
  std::ifstream kept(huge, std::ios::binary);
  std::string head(13, '\0');
  kept.read(head.data(), std::streamsize(head.size()));
  EXPECT_EQ(head, "[A]\nb=stored\n");

  const std::string atBound = dir.file("bound.INI");
  writeFile(atBound, "[A]\nb=stored\n");
  // The file is made exactly SettingsFileLimit bytes long. At the bound it is read normally and is
  // not refused.
  std::filesystem::resize_file(atBound, SettingsFileLimit);
  EXPECT_EQ(IniFile(atBound).ReadString("A", "b", "default"), "stored");
  EXPECT_FALSE(settingsFileRefusal(atBound).has_value());
  // A missing file is no refusal.
  EXPECT_FALSE(settingsFileRefusal(dir.file("missing.INI")).has_value());
}

// A named pipe put where the settings file should be would hold every read for ever.
TEST(IniFile, APipeForASettingsFileReadsAsDefaultsAndIsNeverWritten) {
  TempDir dir;
  const std::string pipe = dir.file("pipe.INI");
  // With no writer on the pipe, the read must still return at once with the default.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  IniFile ini(pipe);
  EXPECT_EQ(ini.ReadString("A", "b", "default"), "default");
  settingsNoticeTold();
  ini.WriteString("A", "b", "c");
  // value_or("") makes a missing reason fail the find instead of throwing.
  EXPECT_NE(ini.Unkept().value_or("").find(notRegularFileReason), std::string::npos);
  // The held value reads back even though the pipe is never read.
  EXPECT_EQ(ini.ReadString("A", "b", "default"), "c");
  ASSERT_TRUE(settingsFileRefusal(pipe).has_value());
  EXPECT_NE(settingsFileRefusal(pipe)->find(notRegularFileReason), std::string::npos);
}

// Two objects on one path see each other's writes. A rewrite made outside both objects shows up at
// the next read.
TEST(IniFile, EveryCallSeesTheFileAsItIsNow) {
  TempDir dir;
  IniFile first(dir.file("shared.ini"));
  IniFile second(dir.file("shared.ini"));
  first.WriteString("W", "a", "1");
  second.WriteString("W", "b", "2");
  EXPECT_EQ(first.ReadString("W", "b", ""), "2");
  writeFile(dir.file("shared.ini"), "[W]\na=changed\n");
  EXPECT_EQ(second.ReadString("W", "a", ""), "changed");
}

// The line breaks must not start a second "[S]" header or an "other" key, so the section keeps
// only "name".
TEST(IniFile, LineBreaksInAValueCannotAddKeys) {
  TempDir dir;
  IniFile ini(dir.file("n.ini"));
  ini.WriteString("S", "name", "first\n[S]\nother=injected");
  EXPECT_EQ(ini.ReadString("S", "other", "none"), "none");
  EXPECT_EQ(ini.ReadSection("S"), std::vector<std::string>{"name"});
}

// Parsing and serializing return every input byte for byte: empty text, bare line ends, an
// unterminated header and the garbage file.
TEST(IniDocument, ParseAndSerializeRoundTripsAnyBytes) {
  const std::string samples[] = {"",
                                 "\n",
                                 "\r\n\r\n",
                                 "[a]",
                                 "[a]\r\nk=v",
                                 "\xff\x00=\x01\n[",
                                 readFile(testsupport::dataPath("garbage.ini"))};
  for (const std::string &bytes : samples)
    EXPECT_EQ(IniDocument::parse(bytes).serialize(), bytes);
}

} // namespace
