// Damaged lines through the program's own read path: bytes into the ports' pseudo-terminals, each
// read one poll tick, the main window wiring the ports to the road as it does at sea. Bytes lost
// in a read (a NUL), a sentence start that was hit, numbers that are only partly numbers: none
// of them reaches the day's files, and Stop names what came.
#include "navigator/acquisition/SensorPortsFixture.h"

#include "navigator/acquisition/CoordinateRecords.h"
#include "navigator/mainwindow/MainWindow.h"
#include "navigator/settings/SensorSettingsWindow.h"
#include "navigator/shared/MessageWindow.h"
#include "positioning/PtyTestSupport.h"
#include "positioning/TarvikSerialGPS.h"
#include "tools/NmeaBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <utility>

namespace {

using sim::withChecksum;

const std::string nul(1, '\0');

// The checksum of `body` as two hexadecimal digits.
std::string sumOf(const std::string &body) { return sim::nmeaChecksum(body); }

const std::string fixA = withChecksum("INGGA,194104,4426.1138,N,07140.5536,W,2,10,0.9,267.9,M,,,,");
constexpr double latA = 44 + 26.1138 / 60;

class DamagedLinesTest : public SensorPortsTest {
protected:
  DamagedLinesTest() { clock.monotonic = 5000; }

  // A survey on COM3 (receiver) and COM4 (sounder) with the message type and, when given, the
  // scan format; draft 0.5 m, 1500 m/s, UTM zone 19 north. The poll timers are stopped once the
  // ports are open, so that each read below is one tick.
  void start(const char *type, const char *format = nullptr, bool rawLogs = false) {
    createWindows();
    usePorts(true);
    // The raw logs in the day's LOG folder, as the port pages name them (the test's pages stop
    // applying at their empty baud rate, before the log fields).
    if (rawLogs)
      for (auto [port, name] : {std::pair{nav().ZGPS1, " TSD_GNSS_V3.log"},
                                std::pair{nav().ZSENSOR, " TSD_SBES_V3.log"}}) {
        port->NmeaLogEnabled = true;
        port->NmeaLogPath = SurveyDay().LogFolder + "2024-05-01" + name;
      }
    gps().cSBESMessage->setCurrentText(type);
    if (format) {
      gps().eSBESFormat->setText(format);
      emit gps().eSBESFormat->editingFinished();
    }
    typeOffsets("0.5", "1500", "0", "0");
    SensorSettingsValues &v = gps().Model.Values;
    ::useTransverseMercator(v, "-69", "0.9996", "500000", "0");
    saveGeodesy(v);
    QObject::disconnect(nav().tMap, &QTimer::timeout, nullptr, nullptr);
    nav().RealtimeClick(nav().Realtime);
    ASSERT_TRUE(nav().ZGPS1->PortOpen);
    ASSERT_TRUE(nav().ZSENSOR->PortOpen);
    nav().ZGPS1->PollTimer->stop();
    nav().ZSENSOR->PollTimer->stop();
  }
  void stop() { nav().RealtimeClick(nav().Realtime); }

  // The device sends `bytes` and its port reads them in exactly one tick.
  void gpsRead(const std::string &bytes) { read(gpsPty, *nav().ZGPS1, bytes); }
  void depthRead(const std::string &bytes) { read(sounderPty, *nav().ZSENSOR, bytes); }

  std::vector<QStringList> records() const {
    return testsupport::coordinateRecords(testsupport::readFile(SurveyDay().CoordinatesPath));
  }
  QStringList rawDepths() const {
    QStringList out;
    for (const QStringList &r : records())
      out << r[9];
    return out;
  }

private:
  static void read(testsupport::PtyPair &pty, TTarvikSerialGPS &port, const std::string &bytes) {
    ASSERT_LE(bytes.size(), 1023u);
    pty.send(bytes);
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return pty.queuedForPort() == static_cast<int>(bytes.size()); }));
    port.PollPort();
    ASSERT_EQ(pty.queuedForPort(), 0);
  }
};

// A NUL drops the rest of its read; the next read continues the cut line with the tail of a later
// sentence, whose own "$" went with the dropped bytes. The line has one "$" and, one time in 256,
// a checksum that matches it whole; a sounder without checksums has nothing to check at all. The
// port knows where it cut: the joined line is shown and logged, never read.
TEST_F(DamagedLinesTest, ALineJoinedAcrossANulIsNeverRead) {
  start("NMEA DPT", nullptr, true);
  gpsRead(fixA + "\r\n");
  depthRead(withChecksum("SDDPT,2.5,0.0") + "\r\n");

  // A GGA 3 800 km off the track, its checksum right for the joined line.
  const std::string ggaHead = "$INGGA,000010,1026.1138,S,08640.5536,W,2,10,0.9,260.9";
  const std::string ggaTail = ".0,M,,,,";
  gpsRead(ggaHead + nul + "\r\n$GPRMC,000010,A,1026.11,S,08640.55,W,5.0,77.3,010524,,*00\r\n$IN");
  gpsRead(ggaTail + "*" + sumOf(ggaHead.substr(1) + ggaTail) + "\r\n");
  depthRead(withChecksum("SDDPT,2.6,0.0") + "\r\n");

  // A depth line with a checksum right for the joined line, and one without a checksum.
  depthRead("$INDPT,77.70" + nul + "3,0.0*11\r\n$INDPT,77.70");
  depthRead("1,0.0*" + sumOf("INDPT,77.701,0.0") + "\r\n");
  depthRead("$INDPT,77.70" + nul + "3,0.0\r\n");
  depthRead("1,0.0\r\n");
  depthRead(withChecksum("SDDPT,2.7,0.0") + "\r\n");

  EXPECT_EQ(rawDepths(), (QStringList{"2.5", "2.6", "2.7"})) << "no depth nobody sent";
  for (const QStringList &r : records())
    EXPECT_NEAR(r[1].toDouble(), latA, 1e-9) << "no record off the track";
  // The raw logs hold the lines as they came, joined ones too.
  const std::string gnssLog =
      testsupport::readFile(SurveyDay().LogFolder + "2024-05-01 TSD_GNSS_V3.log");
  EXPECT_NE(gnssLog.find(ggaHead + ggaTail), std::string::npos);
  stop();
  EXPECT_TRUE(messages().contains("1 GPS lines on COM3 held sentences run together or cut short "
                                  "and were not used this session."));
  EXPECT_TRUE(messages().contains("2 depth lines on COM4 held sentences run together or cut "
                                  "short and were not used this session."));
}

// A plain-text sounder: a NUL at a line's start that drops bytes leaves the next line without its
// head ("3.45" of "13.45"); NULs alone between lines lose nothing. The first line after the port
// opened may be a tail too: not read, and counted apart at Stop, at every Start.
TEST_F(DamagedLinesTest, APlainTextLineWithoutItsHeadIsNeverRead) {
  start("OTHER", "%lf");
  depthRead("2.34\r\n");
  gpsRead(fixA + "\r\n");
  depthRead("12.34\r\n");
  depthRead("12.35\r\n" + nul + "13.5\r\n1");
  depthRead("3.45\r\n");
  depthRead("12.36\r\n" + nul + nul);
  depthRead("12.37\r\n");
  EXPECT_EQ(rawDepths(), (QStringList{"12.34", "12.35", "12.36", "12.37"}));
  stop();
  EXPECT_TRUE(messages().contains("1 depth lines on COM4 held sentences run together or cut "
                                  "short and were not used this session."));
  const QString firstLine = "1 depth lines on COM4 came first after the port opened, perhaps "
                            "without their head, and were not used this session.";
  EXPECT_EQ(messages().count(firstLine), 1);

  // Every Start loses the first line again, and says so at its Stop.
  nav().RealtimeClick(nav().Realtime);
  ASSERT_TRUE(nav().ZSENSOR->PortOpen);
  nav().ZGPS1->PollTimer->stop();
  nav().ZSENSOR->PollTimer->stop();
  depthRead("12.38\r\n");
  gpsRead(fixA + "\r\n");
  depthRead("12.39\r\n");
  stop();
  EXPECT_EQ(rawDepths(), (QStringList{"12.34", "12.35", "12.36", "12.37", "12.39"}));
  EXPECT_EQ(messages().count(firstLine), 2);
}

// A sentence whose "$" was hit is no sounder's plain text: a line ending in "*hh" is checked from
// its first byte and refused when that is no sentence start. A hit GGA of quality 4 must not set
// the RTK antenna height and tide of the records after it.
TEST_F(DamagedLinesTest, ASentenceWithAHitStartIsRefused) {
  start("NMEA DPT");
  gpsRead(fixA + "\r\n");
  depthRead(withChecksum("SDDPT,2.4,0.0") + "\r\n");
  for (const std::string &line :
       {std::string("#SDDPT,79.99,0.0*66"), std::string("?SDDPT,79.96,0.0*66"),
        "#" + withChecksum("SDDPT,79.95,0.0").substr(1)})
    depthRead(line + "\r\n");
  gpsRead("#INGGA,194105,4426.1138,N,07140.5536,W,4,10,0.9,267.9,M,-30.2,M,,*00\r\n");
  gpsRead(
      "#" +
      withChecksum("INGGA,194105,4426.1138,N,07140.5536,W,4,10,0.9,267.9,M,-30.2,M,,").substr(1) +
      "\r\n");
  // Without a checksum the hit line is no sentence either: the road's GGA values are a
  // sentence's only.
  gpsRead("#INGGA,194105,4426.1138,N,07140.5536,W,4,10,0.9,267.9,M,-30.2,M,,\r\n");
  depthRead(withChecksum("SDDPT,2.5,0.0") + "\r\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1][9], "2.5");
  EXPECT_EQ(r[1][15], "0.00") << "RTK antenna height of a hit GGA";
  EXPECT_EQ(r[1][17], "0.00") << "RTK tide of a hit GGA";
  stop();
  EXPECT_TRUE(messages().contains(
      "2 GPS sentences on COM3 failed their checksum and were not used this session."));
  EXPECT_TRUE(messages().contains(
      "3 depth sentences on COM4 failed their checksum and were not used this session."));
}

// Every number the road takes is a field whole or none. A damaged byte inside a depth gives no
// depth (not its leading digits), counted and reported once; a damaged GGA height, geoid
// separation or heading leaves the value before it. Real lines read as before, and a DBT with
// its feet and fathoms empty gives its metres.
TEST_F(DamagedLinesTest, AFieldThatIsOnlyPartlyANumberIsNoNumber) {
  start("NMEA DPT");
  gpsRead(fixA + "\r\n");
  struct Case {
    const char *type, *format;
    std::string line;
    const char *recorded; // the raw depth recorded, or none
  };
  const Case cases[] = {
      {"NMEA DPT", nullptr, withChecksum("INDPT,5x3,0.0"), nullptr},
      {"NMEA DPT", nullptr, "$SDDPT,1x.34,0.0", nullptr},
      {"NMEA DPT", nullptr, "$SDDPT,12.3.4,0.0", nullptr},
      {"NMEA DPT", nullptr, "$SDDPT,12.34e,0.0", nullptr},
      {"NMEA DPT", nullptr, withChecksum("SDDPT,12.34,0.5"), "12.34"},
      {"NMEA DPT", nullptr, "$SDDPT,12.35", "12.35"},
      {"NMEA DPT", nullptr, "$SDDPT,12.36 ,0.5", "12.36"},
      {"Tarvik XDR HI", nullptr, "$TARXDHI,7x25", nullptr},
      {"Tarvik XDR HI", nullptr, "$TARXDHI,7.25", "7.25"},
      {"Tarvik XDR H/L", nullptr, "$TARXDHI,7.26,$TARXDLO,9x5", nullptr},
      {"Tarvik XDR H/L", nullptr, "$TARXDHI,7.27,$TARXDLO,9.5", "7.27"},
      {"Tarvik SMT", nullptr, "$TARVSMT,12.5,11x87", nullptr},
      {"Tarvik SMT", nullptr, "$TARVSMT,12.5,11.87", "12.5"},
      {"NMEA DBT", nullptr, "$SDDBT,40.5,f,1Z.34,M,6.7,F", nullptr},
      {"NMEA DBT", nullptr, "$SDDBT,40.5,f,12.3,M,6.7,F", "12.3"},
      {"NMEA DBT", nullptr, withChecksum("SDDBT,,f,12.31,M,,F"), "12.31"},
      {"ODC HI", nullptr, "ODC-HEADER-TEXT-OF-FORTY-TWO-CHARACTERS-,B,5.7S", nullptr},
      {"ODC HI", nullptr, "ODC-HEADER-TEXT-OF-FORTY-TWO-CHARACTERS-,B,5.75", "5.75"},
      {"OTHER", "%*10s,%lf", "0123456789,4.5.1", nullptr},
      {"OTHER", "%*10s,%lf", "0123456789,4.5", "4.5"},
      // A format that writes its unit after the number reads the number before it; its blanks
      // match any run of blanks, none too, and its "%%" a "%", as the C library matches them.
      {"OTHER", "D=%lfm", "D=4.6m", "4.6"},
      {"OTHER", "%*s %lf m", "DEPTH 12.35m", "12.35"},
      {"OTHER", "%*s %lf m", "DEPTH 12.38  m", "12.38"},
      {"OTHER", "%*s %lf%%", "DEPTH 12.36%", "12.36"},
      {"OTHER", "%*s %lf%%", "DEPTH 1 2.36%", nullptr},
      {"OTHER", "%*s %lf m", "DEPTH 1 2.35m", nullptr},
      // A unit the format does not write cannot be told from damage: no depth, counted.
      {"OTHER", "%lf", "12.37m", nullptr},
      {"OTHER", "%lfm", "12.37m", "12.37"},
  };
  QStringList expected;
  int notWhole = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    gps().cSBESMessage->setCurrentText(c.type);
    if (c.format) {
      gps().eSBESFormat->setText(c.format);
      emit gps().eSBESFormat->editingFinished();
    }
    depthRead(c.line + "\r\n");
    if (c.recorded)
      expected << c.recorded;
    else
      ++notWhole;
    EXPECT_EQ(rawDepths(), expected);
  }
  // An empty depth field is the sounder's "no depth": not recorded, not counted.
  gps().cSBESMessage->setCurrentText("NMEA DPT");
  depthRead("$SDDPT,,0.0\r\n");
  EXPECT_EQ(rawDepths(), expected);

  // GGA height and geoid separation, HDT heading.
  const survey::RoadState &s = nav().Road.state();
  gpsRead(withChecksum("INGGA,194105,4426.1138,N,07140.5536,W,4,10,0.9,267.9,M,-30.2,M,,") +
          "\r\n");
  ASSERT_NEAR(s.AntennaHeight, 237.7, 1e-9);
  gpsRead(withChecksum("GPHDT,123.4,T") + "\r\n");
  ASSERT_EQ(s.HdtHeading, 123.4);
  for (const std::string &body :
       {std::string("INGGA,194106,4426.1138,N,07140.5536,W,4,10,0.9,2x7.9,M,-30.2,M,,"),
        std::string("INGGA,194106,4426.1138,N,07140.5536,W,4,10,0.9,267.9.1,M,-30.2,M,,"),
        std::string("INGGA,194106,4426.1138,N,07140.5536,W,4,10,0.9,267.9,M,-3o.2,M,,"),
        std::string("INGGA,194106,4426.1138,N,07140.5536,W,4x,10,0.9,367.9,M,-30.2,M,,")}) {
    SCOPED_TRACE(body);
    gpsRead(withChecksum(body) + "\r\n");
    EXPECT_NEAR(s.AntennaHeight, 237.7, 1e-9);
  }
  for (const std::string &body : {std::string("GPHDT,12x.4,T"), std::string("GPHDT,1.2.3,T")}) {
    gpsRead(withChecksum(body) + "\r\n");
    EXPECT_EQ(s.HdtHeading, 123.4) << body;
  }
  stop();
  EXPECT_TRUE(messages().contains(
      QStringLiteral("%1 depth sentences on COM4 held no whole depth and were not used this "
                     "session.")
          .arg(notWhole)));
  EXPECT_EQ(messages().filter("hold no whole depth").size(), 1) << "reported once";
}

// `number` with its last digit's bit 5 flipped: the digit comes as a control byte ("4" as DC4).
std::string lastDigitFlipped(std::string number) {
  number.back() = static_cast<char>(number.back() ^ 0x20);
  return number;
}

// `form` with its "#" replaced.
std::string with(std::string form, const std::string &value) {
  return form.replace(form.find('#'), 1, value);
}

// A number at a line's end whose last digit came as a control byte is no number, from a sounder
// or a receiver that sends no checksum: the port takes only CR, LF, blanks and tabs from a line's
// ends, so the control byte stays and the whole-field rule refuses what is left before it ("7.2"
// of "7.25"). Every depth type with its number last, and the first digit of a plain-text line
// flipped as well: no record, counted as no whole depth. Every GGA, HDT, RMC and VTG number that
// can end a line: the value before it stands. The same lines whole are read.
TEST_F(DamagedLinesTest, ADigitFlippedAtALinesEndIsNoNumber) {
  start("NMEA DPT");
  gpsRead(fixA + "\r\n");
  const std::string last = lastDigitFlipped("12.34");
  const std::string first = std::string(1, '1' ^ 0x20) + "2.34";
  const struct {
    const char *type, *format;
    std::string form, damaged; // damaged: the number "12.34" as it came
    bool recordsWhole = true;  // a line without a high-frequency depth is never recorded
  } depthCases[] = {
      {"NMEA DPT", nullptr, "$SDDPT,#", last},
      {"Tarvik SMT", nullptr, "$TARVSMT,12.5,#", last},
      {"NMEA DBT", nullptr, "$SDDBT,40.5,f,#", last},
      {"Tarvik XDR HI", nullptr, "$TARXDHI,#", last},
      {"Tarvik XDR LO", nullptr, "$TARXDHI,7.25,$TARXDLO,#", last, false},
      {"Tarvik XDR H/L", nullptr, "$TARXDHI,7.25,$TARXDLO,#", last},
      {"ODC HI", nullptr, "ODC-HEADER-TEXT-OF-FORTY-TWO-CHARACTERS-,B,#", last},
      {"OTHER", "%*10s,%lf", "0123456789,#", last},
      {"OTHER", "%lf", "#", last},
      {"OTHER", "%lf", "#", first},
  };
  const survey::SoundingRoad &road = nav().Road;
  std::size_t recorded = 0;
  for (const auto &c : depthCases) {
    gps().cSBESMessage->setCurrentText(c.type);
    if (c.format) {
      gps().eSBESFormat->setText(c.format);
      emit gps().eSBESFormat->editingFinished();
    }
    const std::string damaged = with(c.form, c.damaged);
    for (const char *end : {"\r\n", "\n", "  \r\n"}) {
      SCOPED_TRACE(c.type + (" " + damaged));
      const long notWhole = road.depthsNotWhole();
      depthRead(damaged + end);
      EXPECT_EQ(road.depthsNotWhole(), notWhole + 1);
      EXPECT_EQ(records().size(), recorded) << "no record";
    }
    const long notWhole = road.depthsNotWhole();
    depthRead(with(c.form, "12.34") + "\r\n");
    EXPECT_EQ(road.depthsNotWhole(), notWhole) << c.type << " reads the line whole";
    recorded += c.recordsWhole ? 1 : 0;
    EXPECT_EQ(records().size(), recorded);
  }
  const long notWhole = road.depthsNotWhole();
  EXPECT_EQ(notWhole, 3 * static_cast<long>(std::size(depthCases)));

  // What a GPS field gives, as the road and the serial component hold it.
  using Seen = std::vector<double>;
  const survey::RoadState &s = road.state();
  TTarvikSerialGPS &receiver = *nav().ZGPS1;
  auto altitude = [&] { return Seen{s.FixAltitude, double(receiver.GetAltitude())}; };
  auto rtkHeight = [&] { return Seen{s.AntennaHeight}; };
  auto heading = [&] { return Seen{s.HdtHeading}; };
  auto speed = [&] { return Seen{s.SpeedKnots, receiver.SpeedKmh}; };
  auto course = [&] { return Seen{double(receiver.GetCourse())}; };
  const struct {
    std::string form, number, before;
    std::function<Seen()> seen;
  } gpsCases[] = {
      {"$INGGA,194106,4426.1138,N,07140.5536,W,2,10,0.9,#", "267.9", "250.0", altitude},
      {"$INGGA,194106,4426.1138,N,07140.5536,W,4,10,0.9,267.9,M,#", "-30.2", "-31.5", rtkHeight},
      {"$GPHDT,#", "123.4", "10.0", heading},
      {"$GPRMC,120000,A,4100.0,N,02900.0,E,#", "022.4", "001.5", speed},
      {"$GPRMC,120000,A,4100.0,N,02900.0,E,022.4,#", "77.3", "12.5", course},
      {"$GPVTG,45.0,T,,M,#", "4.5", "1.5", speed},
      {"$GPVTG,45.0,T,,M,4.0,N,#", "9.5", "2.5", speed},
  };
  for (const auto &c : gpsCases) {
    const std::string damaged = with(c.form, lastDigitFlipped(c.number));
    SCOPED_TRACE(damaged);
    gpsRead(with(c.form, c.before) + "\r\n");
    const Seen before = c.seen();
    for (const char *end : {"\r\n", "\n", "  \r\n"}) {
      gpsRead(damaged + end);
      EXPECT_EQ(c.seen(), before);
    }
    gpsRead(with(c.form, c.number) + "\r\n");
    EXPECT_NE(c.seen(), before) << "the line whole is read";
  }
  // The fix stood throughout: a depth after them is recorded at it.
  gps().cSBESMessage->setCurrentText("NMEA DPT");
  depthRead("$SDDPT,2.5,0.0\r\n");
  ASSERT_EQ(records().size(), recorded + 1);
  EXPECT_NEAR(records().back()[1].toDouble(), latA, 1e-9);
  stop();
  EXPECT_TRUE(messages().contains(
      QStringLiteral("%1 depth sentences on COM4 held no whole depth and were not used this "
                     "session.")
          .arg(notWhole)));
}

// The Tarvik XDR pair "$..XDHI,h,$..XDLO,l" is one message on one line; a fragment before it (a
// hit first start too), the pair out of order or a third start is a line run together.
TEST_F(DamagedLinesTest, TheXdrPairIsReadOnlyWhole) {
  start("Tarvik XDR H/L");
  gpsRead(fixA + "\r\n");
  for (const char *line : {
           "$TARXDHI,7.20,$TARXDLO,9.0",               // whole
           "#TARXDHI,8.25,$TARXDLO,9.5",               // the first start hit
           "GTARXDHI,8.25,$TARXDHI,7.25,$TARXDLO,9.5", // a fragment without its start
           "$TARXDHI,8.2$TARXDHI,7.25,$TARXDLO,9.5",   // a fragment with its start
           "$TARXDLO,9.5,$TARXDHI,7.25",               // out of order
           "$TARXDHI,7.25,$TARXDLO,9.5$TARXDHI,8.25",  // a third start
           "$TARXDHI,7.25,$TARXDLO,9.5,$TARXDLO,8.5",  // a second low part
           "$TARXDHI,7.28,$TARXDLO,9.6",               // whole
       })
    depthRead(std::string(line) + "\r\n");
  EXPECT_EQ(rawDepths(), (QStringList{"7.2", "7.28"}));
  ASSERT_EQ(records().size(), 2u);
  EXPECT_EQ(records()[1][10], "9.6");
  stop();
  EXPECT_TRUE(messages().contains("6 depth lines on COM4 held sentences run together or cut "
                                  "short and were not used this session."));
}

// A plain-text sounder's line may hold a "$" or "!" of its own: only a line that is a sentence is
// refused for a second start.
TEST_F(DamagedLinesTest, PlainTextTypesReadALineHoldingAStart) {
  start("OTHER", "%*[^,],%lf");
  depthRead("first line after opening\r\n");
  gpsRead(fixA + "\r\n");
  depthRead("D$PTH!,4.5\r\n");
  depthRead("$SDDPT,4.6$SDDPT,4.7\r\n");
  gps().cSBESMessage->setCurrentText("ODC HI");
  depthRead("ODC-HEADER-TEXT-OF-FORTY-TWO-CHARACTERS$,B,5.75\r\n");
  EXPECT_EQ(rawDepths(), (QStringList{"4.5", "5.75"}));
}

// The day's folder removed while acquiring: the survey files come back, and both raw logs are
// opened again in the new tree and hold every later line.
TEST_F(DamagedLinesTest, RawLogsAreWrittenAgainAfterTheDayFolderIsRemoved) {
  start("NMEA DPT", nullptr, true);
  const std::string gnssLog = SurveyDay().LogFolder + "2024-05-01 TSD_GNSS_V3.log";
  const std::string sbesLog = SurveyDay().LogFolder + "2024-05-01 TSD_SBES_V3.log";
  gpsRead(fixA + "\r\n");
  depthRead(withChecksum("SDDPT,2.5,0.0") + "\r\n");
  ASSERT_NE(testsupport::readFile(gnssLog).find(fixA), std::string::npos);
  ASSERT_TRUE(QDir(QString::fromStdString(SurveyDay().SurveyFolder)).removeRecursively());

  // The receiver speaks first: its log makes the folder again.
  const std::string gga2 =
      withChecksum("INGGA,194105,4426.1139,N,07140.5536,W,2,10,0.9,267.9,M,,,,");
  gpsRead(gga2 + "\r\n");
  depthRead(withChecksum("SDDPT,2.6,0.0") + "\r\n");
  EXPECT_EQ(testsupport::readFile(gnssLog), gga2 + "\n");
  EXPECT_EQ(testsupport::readFile(sbesLog), withChecksum("SDDPT,2.6,0.0") + "\n");
  EXPECT_EQ(rawDepths(), QStringList{"2.6"});

  // Removed again, and the sounder speaks first.
  ASSERT_TRUE(QDir(QString::fromStdString(SurveyDay().SurveyFolder)).removeRecursively());
  depthRead(withChecksum("SDDPT,2.7,0.0") + "\r\n");
  gpsRead(fixA + "\r\n");
  EXPECT_EQ(testsupport::readFile(sbesLog), withChecksum("SDDPT,2.7,0.0") + "\n");
  EXPECT_EQ(testsupport::readFile(gnssLog), fixA + "\n");
  stop();
  EXPECT_TRUE(messages().filter("Cannot write the raw log").isEmpty());
}

} // namespace
