// Drawing files that ask more than a drawing may take: a small file of millions of tiny records,
// a file larger than any drawing text, a file that is no drawing. Each is refused with its
// reason before the memory it asks is taken, and the drawing stays as it was.
#include "DrawingFileTestSupport.h"
#include "support/TestSupport.h"
#include "support/TinyRecordDrawing.h"

#include <fcntl.h>
#include <fstream>

namespace {

using namespace drawingfiletest;
using canvas::DrawingReadResult;
using testsupport::TempDir;

// Bytes this process has read through system calls so far.
long long bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:")
      return value;
  return -1;
}

DrawingModel &withSomething(DrawingModel &m) {
  m.LayerOpen(QStringLiteral("Survey"));
  m.DrawLine(0, 0, 5, 5, 1);
  m.WorldSet(-10, 10, 10, -10);
  return m;
}

TEST(DrawingFileBudget, FiveMillionTinyRecordsAreRefusedWithoutTheMemoryTheyAsk) {
  constexpr int kPoints = 5'000'000;
  const std::string file = testsupport::packedTinyPoints(kPoints);
  ASSERT_LT(file.size(), std::size_t{300} << 10);
  TempDir dir;
  const std::string path = dir.file("points.zrv");
  writeBytes(path, file);
  const std::size_t textBytes = 14 + std::size_t{12} * kPoints;

  {
    // Added to a drawing: the start's replacing load is the main window's to show.
    DrawingModel m;
    const std::string before = fingerprint(withSomething(m));
    const canvas::DrawingLoadOutcome read = canvas::loadDrawingFile(m, path, 2);
    EXPECT_EQ(read.result, DrawingReadResult::OverBudget);
    EXPECT_EQ(read.memoryBudget, canvas::drawingMemoryBudget);
    // Every point is a shape of its own: some hundreds of bytes each, not the dozen of its text.
    EXPECT_GT(read.memoryNeeded, std::int64_t{200} * kPoints);
    EXPECT_EQ(fingerprint(m), before);
    EXPECT_EQ(canvas::drawingRefusal(QStringLiteral("/d/points.zrv"), read),
              QStringLiteral("The drawing \"/d/points.zrv\" is too large to open: it would take "
                             "about %1 MB of memory, more than its limit of 1024 MB.")
                  .arg(read.memoryNeeded >> 20));
  }

  // The refusal held the text and no shape: the 1.6 GB the points would take never came.
#if defined(__SANITIZE_ADDRESS__)
  const long boundKib = long(textBytes / 1024) * 9 / 8 + 32 * 1024;
#else
  const long boundKib = long(textBytes / 1024) + 16 * 1024;
#endif
  const long added = peakAddedKib([&](std::string &) {
    DrawingModel m;
    return canvas::loadDrawingFile(m, path, 0).result == DrawingReadResult::OverBudget;
  });
  EXPECT_GE(added, 0);
  EXPECT_LE(added, boundKib);
}

TEST(DrawingFileBudget, TheBudgetHoldsToTheByteForEveryKindOfRecord) {
  const std::string text = "WORLD 0 10 0 10\nLAYER Default\nLAYER Run\nLINE 0 0 1 1 1\n"
                           "CIRCLE 1 1 2 0\nPOINT 1 2 0\nTEXT 1 1 1 0 0 5 0 0 0 Arial a b\n"
                           "POLYLINE 1 3 255 2\n0 0\n5 5\n10 0\nPOLYGON 0 2\n1 1\n2 2\n"
                           "SPLINE 0 2\n1 1\n2 2\nARC3P 0 2\n1 1\n2 2\nRECTANGLE 0 0 4 2 0\n"
                           "ELLIPSE 0 0 1 1 0\nARC 0 0 1 1 2 0 3\n";
  const std::int64_t needed = canvas::drawingMemoryNeeded(text);
  // Each record adds to what the text alone takes, the vertex lines to their polyline's share.
  EXPECT_GT(needed, std::int64_t(text.size()) + 11 * 200);
  EXPECT_GT(canvas::drawingMemoryNeeded(text + "POLYLINE 0 3\n1 1\n2 2\n3 3\n"),
            canvas::drawingMemoryNeeded(text + "POLYLINE 0 1\n1 1\n2 2\n3 3\n"));
  for (const std::string &bytes : {text, "ZRV1" + deflateZlib(text)}) {
    DrawingModel over;
    const std::string before = fingerprint(withSomething(over));
    EXPECT_EQ(canvas::loadDrawingBytes(over, bytes, 2, canvas::drawingTextLimit, needed - 1).result,
              DrawingReadResult::OverBudget);
    EXPECT_EQ(fingerprint(over), before);
    DrawingModel within;
    const canvas::DrawingLoadOutcome read =
        canvas::loadDrawingBytes(within, bytes, 0, canvas::drawingTextLimit, needed);
    EXPECT_TRUE(read);
    EXPECT_EQ(read.memoryNeeded, needed);
    EXPECT_EQ(within.ShapeCount, 11);
  }
}

TEST(DrawingFileBudget, AFileLargerThanTheLimitIsRefusedBeforeItIsRead) {
  TempDir dir;
  // Ten gigabytes that take no room on the disk.
  const std::string huge = dir.file("huge.zrv");
  const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{10} << 30), 0);
  ::close(fd);
  // Past the limit by one byte, a record in it; at the limit it reads.
  const std::string text = "LINE 0 0 1 1 0\n";
  writeBytes(dir.file("over.zrv"), text);
  writeBytes(dir.file("at.zrv"), text);
  const struct Case {
    std::string path;
    std::size_t limit;
    DrawingReadResult result;
  } cases[] = {
      {huge, canvas::drawingTextLimit, DrawingReadResult::TooLarge},
      {dir.file("over.zrv"), text.size() - 1, DrawingReadResult::TooLarge},
      {dir.file("at.zrv"), text.size(), DrawingReadResult::Ok},
  };
  for (const Case &c : cases) {
    DrawingModel m;
    const std::string before = fingerprint(withSomething(m));
    const long long readBefore = bytesReadSoFar();
    const canvas::DrawingLoadOutcome read = canvas::loadDrawingFile(m, c.path, 2, c.limit);
    const long long readBytes = bytesReadSoFar() - readBefore;
    EXPECT_EQ(read.result, c.result) << c.path;
    if (c.result == DrawingReadResult::TooLarge) {
      EXPECT_EQ(fingerprint(m), before) << c.path;
      // The rest of this process reads a little (the /proc file itself), the file not a byte.
      EXPECT_LT(readBytes, 64 * 1024) << c.path;
    }
  }
  DrawingModel m;
  EXPECT_EQ(
      canvas::drawingRefusal(QString::fromStdString(huge), canvas::loadDrawingFile(m, huge, 0)),
      QStringLiteral("The file \"%1\" is not a drawing file: it is larger than the 1024 MB "
                     "a drawing may hold.")
          .arg(QString::fromStdString(huge)));
}

TEST(DrawingFileBudget, AFileThatIsNoDrawingIsSaidSo) {
  TempDir dir;
  const std::string passwd = dir.file("passwd");
  writeBytes(passwd, "root:x:0:0:root:/root:/bin/bash\nbin:x:2:2:bin:/bin:/usr/sbin/nologin\n");
  DrawingModel m;
  const std::string before = fingerprint(withSomething(m));
  const canvas::DrawingLoadOutcome read = canvas::loadDrawingFile(m, passwd, 0);
  EXPECT_EQ(read.result, DrawingReadResult::NotADrawing);
  EXPECT_EQ(fingerprint(m), before);
  EXPECT_EQ(canvas::drawingRefusal(QStringLiteral("/etc/passwd"), read),
            QStringLiteral("The file \"/etc/passwd\" is not a drawing file: it does not begin "
                           "with \"ZRV1\" and holds no drawing record."));
  // A missing or damaged file is said by its caller in words of its own.
  for (const std::string &bytes : {std::string(), std::string("ZRV1 no zlib stream")}) {
    if (!bytes.empty())
      writeBytes(dir.file("x.zrv"), bytes);
    const canvas::DrawingLoadOutcome other = canvas::loadDrawingFile(m, dir.file("x.zrv"), 0);
    EXPECT_FALSE(other);
    EXPECT_TRUE(canvas::drawingRefusal(QStringLiteral("x"), other).isEmpty());
  }
}

} // namespace
