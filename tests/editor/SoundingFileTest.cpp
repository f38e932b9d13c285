// The sounding file reader's line patterns, the geographic-free parts of reading, and the exact
// bytes of the edited copy.
#include "editor/Soundings.h"

#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <sys/stat.h>

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

struct LineCase {
  const char *line;
  bool accepted;
  double x, y, z;
};

class SoundingLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(SoundingLine, ReadsLikeTheScanningPatterns) {
  const LineCase &c = GetParam();
  strPoint p;
  ASSERT_EQ(parseSoundingLine(c.line, p), c.accepted) << c.line;
  if (c.accepted) {
    EXPECT_DOUBLE_EQ(p.X, c.x);
    EXPECT_DOUBLE_EQ(p.Y, c.y);
    EXPECT_DOUBLE_EQ(p.Z, c.z);
    EXPECT_EQ(p.selected + p.processed + p.deleted, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, SoundingLine,
    ::testing::Values(
        LineCase{"500000.12,4400000.5,-12.3", true, 500000.12, 4400000.5, -12.3},
        LineCase{"1;2;3", true, 1, 2, 3}, LineCase{"1\t2\t3", true, 1, 2, 3},
        LineCase{"1 2 3", true, 1, 2, 3}, LineCase{"1, 2, 3", true, 1, 2, 3},
        LineCase{"1 \t 2\t\t3", true, 1, 2, 3}, LineCase{"  1,2,3\r", true, 1, 2, 3},
        LineCase{"1,2,3,4", true, 1, 2, 3}, LineCase{"+1.,-.5,2e2 trailing", true, 1, -0.5, 200},
        // glibc's scanning takes an exponent letter without digits and reads the number before it
        LineCase{"1e,2,3", true, 1, 2, 3}, LineCase{"Easting,Northing,Elevation", false, 0, 0, 0},
        LineCase{"", false, 0, 0, 0}, LineCase{"1 ,2 ,3", false, 0, 0, 0},
        LineCase{"1,5 2,5 3,5", false, 0, 0, 0}, LineCase{"1,2", false, 0, 0, 0},
        LineCase{"1;2,3", false, 0, 0, 0},
        // not finite, hexadecimal or out of range: unreadable, never a sounding
        LineCase{"nan,2,3", false, 0, 0, 0}, LineCase{"1,inf,3", false, 0, 0, 0},
        LineCase{"1 2 -infinity", false, 0, 0, 0}, LineCase{"0x10,2,3", false, 0, 0, 0},
        LineCase{"1,2,1e999", false, 0, 0, 0}, LineCase{".,1,2", false, 0, 0, 0},
        // beyond +-1e15, where no plan can be drawn: no sounding either
        LineCase{"1e308,2,3", false, 0, 0, 0}, LineCase{"1,-1e308,3", false, 0, 0, 0},
        LineCase{"1 2 1.5e15", false, 0, 0, 0},
        LineCase{"-1e15;1e15;-1e15", true, -1e15, 1e15, -1e15},
        // every number read whole, or the line is no sounding: "-10,05" is not -10
        LineCase{"1.5.3 2 3", false, 0, 0, 0}, LineCase{"1-2 3 4", false, 0, 0, 0},
        LineCase{"500000;4400000;-10,05", false, 0, 0, 0},
        LineCase{"500000 4400000 -10,05", false, 0, 0, 0},
        LineCase{"500000\t4400000\t-10,05", false, 0, 0, 0}, LineCase{"1,2,3.5.6", false, 0, 0, 0},
        LineCase{"1,2,5.2m", false, 0, 0, 0}, LineCase{"1;2;3,", false, 0, 0, 0},
        LineCase{"1,2,-10.05 m", true, 1, 2, -10.05}, LineCase{"1;2;3;4", true, 1, 2, 3},
        LineCase{"1,2,3,", true, 1, 2, 3}, LineCase{"1\t2\t3\tx", true, 1, 2, 3},
        // a blank or a control byte inside the height, with more of it after: no sounding
        LineCase{"1,2,3 .5", false, 0, 0, 0}, LineCase{"1;2;-1 0.5", false, 0, 0, 0},
        LineCase{"1,2,1\t2.5", false, 0, 0, 0},
        LineCase{"1,2,12\x0e"
                 "34",
                 false, 0, 0, 0},
        LineCase{"1,2,12 \x0e", false, 0, 0, 0}, LineCase{"1,2,3 -5", false, 0, 0, 0},
        LineCase{"1,2,12.5  ", true, 1, 2, 12.5}, LineCase{"1;2;12.5 ;4", true, 1, 2, 12.5}));

// A UTF-8 byte-order mark before the first line, as editors write it, costs no line: the
// first sounding is read, a title after it is no skipped line, wherever the reads part it.
TEST(SoundingFile, AByteOrderMarkCostsNoLine) {
  // The three bytes a UTF-8 byte-order mark takes, as the comment above the test calls it.
  const std::string bom = "\xEF\xBB\xBF";
  // The first line is either a sounding or a column title; either way the mark before it must not
  // cost the first line.
  for (const std::string first : {"500000,4400000,-5", "Easting,Northing,Elevation"}) {
    const std::string text = bom + first + "\n500001,4400000,-6\n500002,4400000,-7\n";
    // Pieces of one and two bytes cut the mark itself across calls to feed, so the reader has to
    // carry a partial mark from one call to the next.
    for (std::size_t piece : {text.size(), std::size_t(1), std::size_t(2)}) {
      SoundingList points;
      SoundingReader reader(points);
      // The last piece may be shorter than the others, because substr stops at the end of the
      // text.
      for (std::size_t at = 0; at < text.size(); at += piece)
        reader.feed(std::string_view(text).substr(at, piece));
      // Every test here calls finish after the last feed and before reading the summary.
      reader.finish();
      const std::string what = first + " in pieces of " + std::to_string(piece);
      // With a sounding first, all three lines are read; with a title first, the title counts as a
      // header above the first sounding, so two soundings and no skipped line.
      EXPECT_EQ(points.size(), first[0] == '5' ? 3u : 2u) << what;
      EXPECT_EQ(reader.summary().skippedLines, 0u) << what;
      EXPECT_DOUBLE_EQ(points.front().X, first[0] == '5' ? 500000 : 500001) << what;
    }
  }
  // Only before the first line: elsewhere it is text like any other.
  SoundingList points;
  const auto read = readSoundings("1,2,3\n\xEF\xBB\xBF"
                                  "4,5,6\n",
                                  points);
  EXPECT_EQ(points.size(), 1u);
  // Lines count from 1, so the line holding the mark is reported as the first skipped line.
  EXPECT_EQ(read.firstSkippedLine, 2u);
}

// The file has CRLF line ends, a title, a blank line and a last line without a line end; only the
// three soundings are kept.
TEST(SoundingFile, SimpleXyzFileLoadsWithItsHeaderSkipped) {
  testsupport::TempDir dir;
  const std::string path = dir.file("2024-05-01 Simple XYZ.csv");
  testsupport::writeFile(path, "Easting,Northing,Elevation\r\n500000.00,4400000.00,-5.20\r\n"
                               "500001.00,4400001.00,-5.30\r\n\r\n500002.00,4400002.00,-5.40");
  SoundingList points;
  readXyzFile(QString::fromStdString(path), points);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_DOUBLE_EQ(points[2].Z, -5.4);
  SoundingList none;
  // A file that does not exist leaves the list empty.
  readXyzFile(QString::fromStdString(dir.file("missing.txt")), none);
  EXPECT_TRUE(none.empty());
}

TEST(SoundingFile, ReadsLinesAcrossItsChunks) {
  std::string text;
  for (int i = 0; i < 60000; ++i)
    text += std::to_string(i) + ".25," + std::to_string(i) + ",-1.5\n";
  testsupport::TempDir dir;
  testsupport::writeFile(dir.file("big.txt"), text);
  SoundingList points;
  readXyzFile(QString::fromStdString(dir.file("big.txt")), points);
  ASSERT_EQ(points.size(), 60000u);
  for (std::size_t i = 0; i < points.size(); ++i)
    ASSERT_DOUBLE_EQ(points[i].X, double(i) + 0.25);
}

TEST(SoundingFile, EditedCopyHoldsTheLivePointsInFixedNotation) {
  SoundingList points = {
      {500000.126, 4400000.5, -12.345, 0, 0, 0}, {1, 2, 3, 0, 0, 1}, {-0.5, 2.25, 1000, 1, 1, 0}};
  testsupport::TempDir dir;
  const QString out = editedFileName(QString::fromStdString(dir.file("a.txt")));
  EXPECT_TRUE(out.endsWith("a.txt_edited.txt"));
  // With false, every column gets two decimals: 500000.126 becomes 500000.13 and -12.345 becomes
  // -12.35.
  ASSERT_TRUE(writeSoundings(out, points, false));
  EXPECT_EQ(testsupport::readFile(out.toStdString()),
            "500000.13\t4400000.50\t-12.35\r\n-0.50\t2.25\t1000.00\r\n");
  // With true, X and Y get eight decimals while Z keeps two.
  ASSERT_TRUE(writeSoundings(out, points, true));
  EXPECT_EQ(testsupport::readFile(out.toStdString()),
            "500000.12600000\t4400000.50000000\t-12.35\r\n"
            "-0.50000000\t2.25000000\t1000.00\r\n");
  for (strPoint &p : points)
    p.deleted = 1;
  // With every point deleted, the save still succeeds and the file is empty.
  ASSERT_TRUE(writeSoundings(out, points, false));
  EXPECT_EQ(testsupport::readFile(out.toStdString()), "");
  // A folder that does not exist makes the save report failure.
  EXPECT_FALSE(
      writeSoundings(QString::fromStdString(dir.file("no/such/folder/x.txt")), points, false));
}

TEST(SoundingFile, ProgressIsReportedABoundedNumberOfTimes) {
  SoundingList points(100000, strPoint{1, 2, 3});
  testsupport::TempDir dir;
  int calls = 0;
  // The callback counts how often the writer reports progress over 100000 points.
  ASSERT_TRUE(writeSoundings(QString::fromStdString(dir.file("p.txt")), points, false,
                             [&](std::size_t) { ++calls; }));
  EXPECT_GT(calls, 0);
  EXPECT_LE(calls, 60);
}

// A saved copy reopens whatever locale the C library and the user run with.
class SoundingFileLocale : public ::testing::TestWithParam<const char *> {};

TEST_P(SoundingFileLocale, SavedCopyReopens) {
  const char *name = GetParam();
  // The name is copied into a std::string because the pointer setlocale returns may be overwritten
  // by the next call.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  // FAIL ends the test; the locale is unchanged because setlocale refused the name.
  if (!std::setlocale(LC_ALL, name))
    FAIL() << name << " is not installed (scripts/install-deps installs the locales)";
  const QLocale oldQt;
  // Qt's default locale is taken from the part of the name before the dot, for example "de_DE".
  QLocale::setDefault(QLocale(QString::fromLatin1(name).section('.', 0, 0)));
  SoundingList points = {
      {500000.25, 4400000.75, -3.5}, {500001.5, 4400001.25, -4.25}, {500002.75, 4400002.5, -5.125}};
  testsupport::TempDir dir;
  const QString path = editedFileName(QString::fromStdString(dir.file("line.txt")));
  const bool written = writeSoundings(path, points, false);
  SoundingList again;
  readXyzFile(path, again);
  // Both locales are put back before any assertion, so a failing ASSERT, which returns at once,
  // cannot leave the locale changed for later tests.
  std::setlocale(LC_ALL, old.c_str());
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(oldQt);
  ASSERT_TRUE(written);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_DOUBLE_EQ(again[0].X, 500000.25);
  // -5.125 is written with two decimals; the tie gives -5.12.
  EXPECT_DOUBLE_EQ(again[2].Z, -5.12); // an exact tie rounds to even, as printf does
}

INSTANTIATE_TEST_SUITE_P(Locales, SoundingFileLocale,
                         ::testing::Values("tr_TR.UTF-8", "de_DE.UTF-8"));

// The reader takes its bytes in pieces of any size: the same input read whole, in pieces that
// split lines anywhere, or a byte at a time gives the same soundings and the same verdict.
struct LongLineCase {
  // Names the case in failure messages.
  const char *name;
  std::string text;
  // refusedLine is the 1-based number of the overlong line. soundings is how many points are
  // added; it is 0 whenever the input is refused, even when soundings came before the long line.
  bool refused;
  std::size_t refusedLine;
  std::size_t soundings;
};

std::vector<LongLineCase> longLineCases() {
  // A line of digits exactly at the limit is not refused; it reads as no sounding, so the two
  // lines around it give the two soundings.
  const std::string longest(maxSoundingLineLength, '7');
  return {{"LongestLineIsRead", "1,2,3\n" + longest + "\n4,5,6\n", false, 0, 2},
          {"LongestLastLineIsRead", "1,2,3\r\n4,5,6\n" + longest, false, 0, 2},
          {"OneByteMoreIsRefused", "1,2,3\n" + longest + "7\n4,5,6\n", true, 2, 0},
          {"NoLineFeedAtAll", std::string(3 * maxSoundingLineLength, ','), true, 1, 0},
          {"CrLineEndsOnly",
           [] {
             std::string t;
             while (t.size() <= maxSoundingLineLength)
               t += "500000.00,4400000.00,-5.20\r";
             return t;
           }(),
           true, 1, 0}};
}

TEST(SoundingFile, ALineTooLongRefusesTheInputWhateverThePieces) {
  for (const LongLineCase &c : longLineCases()) {
    // The piece sizes run from one byte to the whole text, so the overlong line is met at every
    // kind of cut.
    for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(4096), c.text.size()}) {
      SoundingList points = {{9, 9, 9}}; // held before: a refusal keeps it
      SoundingReader reader(points);
      for (std::size_t at = 0; at < c.text.size(); at += piece)
        if (!reader.feed(std::string_view(c.text).substr(at, piece)))
          break;
      reader.finish();
      const SoundingReadSummary &read = reader.summary();
      EXPECT_EQ(read.refused, c.refused) << c.name << " in pieces of " << piece;
      EXPECT_EQ(read.refusedLine, c.refusedLine) << c.name << " in pieces of " << piece;
      EXPECT_EQ(points.size(), 1 + c.soundings) << c.name << " in pieces of " << piece;
      // A refusal leaves the list exactly as it was before reading.
      EXPECT_EQ(points[0], (strPoint{9, 9, 9})) << c.name;
    }
  }
}

TEST(SoundingFile, AFileWithoutLineFeedsIsRefusedAndAPipeNotWaitedFor) {
  testsupport::TempDir dir;
  const std::string path = dir.file("one line.txt");
  std::string text;
  // Blanks separate the soundings, but with no line feed the whole file is one line.
  while (text.size() < 4 * maxSoundingLineLength)
    text += "500000.00,4400000.00,-5.20 ";
  testsupport::writeFile(path, text);
  SoundingList points;
  const SoundingReadSummary read = readXyzFile(QString::fromStdString(path), points);
  EXPECT_TRUE(read.opened);
  EXPECT_TRUE(read.refused);
  EXPECT_TRUE(points.empty());
  const QString message = refusalMessage(QString::fromStdString(path), read);
  EXPECT_EQ(message, "The file \"" + QString::fromStdString(path) +
                         "\" is not a sounding file: its line 1 is longer than 65536 characters.");

  const std::string fifo = dir.file("pipe.txt");
  // mkfifo makes a named pipe with read and write for the owner only. Opening it for reading with
  // no writer would block, so the reader has to report it as not opened rather than wait.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const SoundingReadSummary none = readXyzFile(QString::fromStdString(fifo), points);
  EXPECT_FALSE(none.opened);
  EXPECT_TRUE(points.empty());
}

// Lines with text that reads as no sounding are counted; blank lines and column titles above
// the first sounding are not.
struct SkippedCase {
  const char *text;
  std::size_t soundings, skipped, firstSkipped;
};

TEST(SoundingFile, SkippedLinesAreCounted) {
  const SkippedCase cases[] = {
      {"Easting,Northing,Elevation\r\n1,2,3\r\n\r\n  \t\r\n4,5,6\r\n", 2, 0, 0},
      {"# file\nX Y Z\n1 2 3\n", 1, 0, 0},
      {"1,2,3\nEND\n", 1, 1, 2},
      {"header\n1;2;3\n1,5 2,5 3,5\n4;5;6\n7,5 8,5 9,5\n", 2, 2, 3},
      {"1,5 2,5 3,5\n1,5 2,5 3,5\n1,5 2,5 3,5", 0, 3, 1},
      {"1,2,3\n4,5,6\n7,8", 2, 1, 3},
  };
  for (const SkippedCase &c : cases) {
    SoundingList points;
    const SoundingReadSummary read = readSoundings(c.text, points);
    EXPECT_EQ(points.size(), c.soundings) << c.text;
    EXPECT_EQ(read.skippedLines, c.skipped) << c.text;
    EXPECT_EQ(read.firstSkippedLine, c.firstSkipped) << c.text;
  }
  SoundingReadSummary one;
  one.skippedLines = 1;
  one.firstSkippedLine = 4;
  // A single skipped line is worded in the singular.
  EXPECT_EQ(skippedLinesMessage(one),
            "1 line could not be read as a sounding and was skipped: line 4.");
  SoundingReadSummary none;
  // With nothing skipped there is no message.
  EXPECT_TRUE(skippedLinesMessage(none).isEmpty());
}

// A save that fails part way (the disk fills up) leaves the earlier edited copy as it was.
TEST(SoundingFile, AFailedSaveLeavesTheEarlierCopyByteIdentical) {
  SoundingList points;
  for (int i = 0; i < 2000; ++i)
    points.push_back({500000.0 + i, 4400000.0, -5.0 - i * 0.01});
  testsupport::TempDir dir;
  const QString out = editedFileName(QString::fromStdString(dir.file("a.txt")));
  ASSERT_TRUE(writeSoundings(out, points, false));
  const std::string earlier = testsupport::readFile(out.toStdString());
  // The earlier copy is over 50000 bytes, so a 20000-byte limit cuts the next save part way.
  ASSERT_GT(earlier.size(), 50000u);
  points.push_back({1, 2, 3});
  SoundingWriteResult written;
  {
    // The limit holds only inside this block; it is lifted before the file is read back.
    const testsupport::FileSizeLimit limit(20000);
    written = writeSoundings(out, points, false);
  }
  EXPECT_FALSE(written);
  // The error text names the path of the edited copy.
  EXPECT_NE(written.error.find(out.toStdString()), std::string::npos) << written.error;
  EXPECT_TRUE(testsupport::readFile(out.toStdString()) == earlier);
  // Only the edited copy is left in the folder; the failed save leaves no other file behind.
  EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files).size(), 1);
}

} // namespace
