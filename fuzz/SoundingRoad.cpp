// The road of a sounding under arbitrary bytes, read as the program reads them: the fuzzer's
// bytes go into the receiver's or the sounder's pseudo-terminal (the first byte of each chunk
// says which), and each chunk is read by the port's own poll tick, so that the NUL rule, the
// buffer's trim and the first line after opening all run. Good GGA and depth sentences of the
// chosen message type (every type, the Tarvik XDR pair too) are mixed in, and the ports are
// wired to the road as the main window wires them (the road sees a line before the serial
// component parses it).
//
// Properties, for every record of the coordinates file:
// - its latitude and longitude are those of the last whole GGA sentence the port delivered
//   before the depth line (a line as sent, uncut, with one sentence start, at its beginning, and
//   a right or no checksum), one of fix quality 1 or more, delivered no longer than the fix limit
//   before: a GGA of quality 0 or without a position after it withdraws its fix;
// - its raw depths come from the depth line that made it, a line the sounder sent whole, each a
//   whole number field of that line;
// and the simple XYZ file holds one record per coordinates record, with the same grid position
// and elevation.
#include "navigator/acquisition/SoundingRoad.h"
#include "navigator/acquisition/SbesMessageTypes.h"
#include "navigator/settings/SensorSettingsModel.h"
#include "platform/Convert.h"
#include "positioning/TarvikSerialGPS.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- What the devices sent, judged without the program's code

bool isStart(char c) { return c == '$' || c == '!'; }

bool hexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Whether a line is one message as sent. A sentence (a start at its beginning) holds at most
// `starts` starts and a right checksum or none: the sum of the bytes from after its start to
// its star. A line that ends in "*hh" without a start at its beginning is a damaged sentence.
// Plain text holds no start, unless the sounder sends plain text (`plain`), whose lines may
// hold a "$" or "!" of their own.
bool wholeLine(const std::string &line, std::size_t starts, bool plain) {
  if (line.empty())
    return false;
  const auto count = static_cast<std::size_t>(std::count_if(line.begin(), line.end(), isStart));
  const std::size_t star = line.find('*');
  const bool endsInSum = line.size() >= 3 && line[line.size() - 3] == '*' &&
                         hexDigit(line[line.size() - 2]) && hexDigit(line.back());
  if (!isStart(line[0]))
    return (plain || count == 0) && !endsInSum;
  if (count > starts)
    return false;
  if (star == std::string::npos)
    return true;
  if (!endsInSum || star != line.size() - 3)
    return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i)
    sum ^= static_cast<unsigned char>(line[i]);
  return std::strtoul(line.substr(star + 1).c_str(), nullptr, 16) == sum;
}

std::vector<std::string> fieldsOf(const std::string &sentence) {
  std::vector<std::string> out(1);
  for (char c : sentence)
    if (c == ',')
      out.emplace_back();
    else
      out.back() += c;
  return out;
}

// Any reading of a coordinate field, however lenient: the road's must be among them.
std::vector<double> coordinateReadings(const std::string &value, const std::string &hemisphere) {
  std::vector<double> out;
  for (std::size_t degreeDigits : {2u, 3u}) {
    if (value.size() <= degreeDigits)
      continue;
    const double degrees = std::strtod(value.substr(0, degreeDigits).c_str(), nullptr);
    const double minutes = std::strtod(value.substr(degreeDigits).c_str(), nullptr);
    const double v = degrees + minutes / 60;
    out.push_back(hemisphere == "S" || hemisphere == "W" ? -v : v);
  }
  return out;
}

bool near(double value, const std::vector<double> &candidates) {
  for (double c : candidates)
    if (std::fabs(value - c) <= 1e-9 * std::max(1.0, std::fabs(c)))
      return true;
  return false;
}

// Whether a line is a GGA sentence sent whole.
bool wholeGga(const std::string &line) {
  return wholeLine(line, 1, false) && line.size() >= 6 && line[0] == '$' &&
         line.compare(3, 3, "GGA") == 0;
}

// Whether a whole GGA sentence gives a fix at this latitude and longitude: a fix quality of 1 or
// more, however read, and the position among any reading of its fields.
bool ggaGivesFix(const std::string &line, double lat, double lon) {
  const std::vector<std::string> f = fieldsOf(line.substr(0, line.find('*')));
  return f.size() >= 7 && std::strtol(f[6].c_str(), nullptr, 10) >= 1 &&
         near(lat, coordinateReadings(f[2], f[3])) && near(lon, coordinateReadings(f[4], f[5]));
}

// The whole numbers of a depth line's fields as the record writes them: a number after a comma
// (blanks before it skipped), with nothing but blanks after it up to its field's end.
std::vector<std::string> wholeNumbers(const std::string &line) {
  std::vector<std::string> out;
  for (std::size_t at = line.find(','); at != std::string::npos; at = line.find(',', at + 1)) {
    const char *begin = line.c_str() + at + 1;
    while (*begin == ' ' || *begin == '\t')
      ++begin;
    char *end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v))
      continue;
    while (*end == ' ' || *end == '\t' || *end == '\r')
      ++end;
    if (*end != '\0' && *end != ',' && *end != '*' && *end != ';')
      continue;
    out.push_back(platform::FloatToStr(v, platform::FormatSettings::navigation()));
  }
  return out;
}

// The lines of a byte stream as a device sent them: split at line feeds, CR, blanks and tabs
// trimmed from both ends (any other control byte is the line's own: a digit with one bit flipped
// is one), NULs at its ends (the port drops them with its read) too; a line holding a NUL inside
// was not sent as text. A sentence start inside a line begins a sentence sent whole too, when
// nothing before it is read with it (bytes the port dropped).
std::set<std::string> sentLines(const std::string &stream) {
  std::set<std::string> out;
  std::size_t begin = 0;
  for (std::size_t lf = stream.find('\n'); lf != std::string::npos;
       begin = lf + 1, lf = stream.find('\n', begin)) {
    std::string line = stream.substr(begin, lf - begin);
    auto framing = [](char c) { return c == '\r' || c == ' ' || c == '\t' || c == '\0'; };
    while (!line.empty() && framing(line.back()))
      line.pop_back();
    std::size_t b = 0;
    while (b < line.size() && framing(line[b]))
      ++b;
    line.erase(0, b);
    for (std::size_t start = 0; start < line.size(); start = line.find_first_of("$!", start + 1)) {
      const std::string from = line.substr(start);
      if (from.find('\0') == std::string::npos)
        out.insert(from);
    }
  }
  return out;
}

// ---- The devices: pseudo-terminals linked as COM3 and COM4

class Device {
public:
  Device(const std::string &ports, int number) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0)
      std::abort();
    keeper_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (keeper_ < 0 || ::tcgetattr(keeper_, &t) != 0)
      std::abort();
    ::cfmakeraw(&t);
    ::tcsetattr(keeper_, TCSANOW, &t);
    const std::string link = ports + "COM" + std::to_string(number);
    ::unlink(link.c_str());
    if (::symlink(name, link.c_str()) != 0)
      std::abort();
  }
  // Sends the bytes and waits until the port's input queue holds them all.
  void send(const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0)
        done += static_cast<std::size_t>(n);
      else if (n < 0 && errno != EINTR && errno != EAGAIN)
        std::abort();
    }
    for (int i = 0; i < 100000 && queued() < static_cast<int>(bytes.size()); ++i)
      ::usleep(10);
  }
  int queued() const {
    int n = 0;
    ::ioctl(keeper_, FIONREAD, &n);
    return n;
  }

private:
  int master_ = -1;
  int keeper_ = -1;
};

// A folder of its own in the working folder (scripts/run-fuzzers runs each target in a
// temporary one and removes it).
std::string tempFolder() {
  static std::string folder = [] {
    char pattern[] = "fuzz_SoundingRoad.XXXXXX";
    const char *made = mkdtemp(pattern);
    if (!made)
      std::abort();
    char full[4096];
    if (!::realpath(made, full))
      std::abort();
    return std::string(full) + "/";
  }();
  return folder;
}

struct Devices {
  Devices() : gps(ports(), 3), sounder(ports(), 4) {}
  static std::string ports() {
    static const std::string folder = [] {
      const std::string f = tempFolder() + "ports/";
      ::mkdir(f.c_str(), 0755);
      ::setenv("TARVIK_PORTS_DIR", f.c_str(), 1);
      return f;
    }();
    return folder;
  }
  Device gps, sounder;
};

const char *const goodGpsLines[] = {
    "$INGGA,194104,4426.1138,N,07140.5536,W,2,10,0.9,267.9,M,,,,*13",
    "$INGGA,194120,4426.1192,N,07140.5218,W,4,10,0.9,268.2,M,-30.1,M,,",
    "$GPRMC,120000,A,4100.0,N,02900.0,E,022.4,77.3,160906,,*2F",
    "$GPZDA,194104.00,01,05,2024,00,00",
    // The receiver's "no fix", with the last position it had.
    "$INGGA,194130,4426.1200,N,07140.5300,W,0,04,9.9,268.0,M,-30.1,M,,",
};

// A good line of each message type, in the order of the type list.
const char *const goodDepthLines[][2] = {
    {"$TARVSMT,12.5,11.87", "$TARVSMT,0.8,12.1"},
    {"$SDDPT,2.5,0.0", "$SDDPT,12.34,0.5*56"},
    {"$SDDBT,40.5,f,12.3,M,6.7,F", "$SDDBT,,f,12.31,M,,F"},
    {"$TARXDHI,7.25", "$TARXDHI,7.5,$TARXDLO,9.5"},
    {"$TARXDHI,7.25,$TARXDLO,9.5", "$TARXDHI,0.0,$TARXDLO,9.6"},
    {"$TARXDHI,7.25,$TARXDLO,9.5", "$TARXDHI,6.5,$TARXDLO,0.0"},
    {"ODC-HEADER-TEXT-OF-FORTY-TWO-CHARACTERS-,B,5.75",
     "ODC-HEADER-TEXT-OF-FORTY-TWO-CHARACTERS-,B,0.7"},
    {"0123456789,4.5", "0123456789,14.25"},
};

struct Recorded {
  std::string line;
  std::uint32_t tick;
};

struct Delivered {
  std::string line;
  std::uint32_t tick;
  bool cut; // the port joined it across a cut, or it came first after opening
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static Devices devices;
  if (size == 0)
    return 0;
  const auto &types = navigator::sbesMessageTypes();
  const std::size_t typeIndex = data[0] % types.size();
  const navigator::SbesMessageType &type = types[typeIndex];
  const bool xdr = type.Markers[0] == "XDHI";
  const bool plain = navigator::sbesPlainText(type);

  survey::SoundingRoad road;
  road.setMessageType(std::string(type.Name),
                      type.Format.empty() ? std::string("%*10s,%lf") : std::string(type.Format));
  road.setOffsetText(survey::SoundingRoad::Offset::Draft, QStringLiteral("0.5"));
  road.setOffsetText(survey::SoundingRoad::Offset::SoundVelocity, QStringLiteral("1500"));
  road.setOffsetText(survey::SoundingRoad::Offset::OffsetC, QStringLiteral("0"));
  road.setOffsetText(survey::SoundingRoad::Offset::Tide, QStringLiteral("0"));
  road.setDepthAlertText(QStringLiteral("0.5"));
  road.CoordinatesPath = tempFolder() + "Coordinates.csv";
  road.XyzPath = tempFolder() + "Simple XYZ.csv";
  std::remove(road.CoordinatesPath.c_str());
  std::remove(road.XyzPath.c_str());

  SensorSettingsValues v;
  v.edSMA = QStringLiteral("6378137.0");
  v.edIF = QStringLiteral("0.0033528106647474");
  for (QString *t : {&v.edPPM, &v.edRX, &v.edRY, &v.edRZ, &v.edSX, &v.edSY, &v.edSZ, &v.edRL})
    *t = QStringLiteral("0");
  v.edCM = QStringLiteral("-69");
  v.edSF = QStringLiteral("0.9996");
  v.edFE = QStringLiteral("500000");
  v.edFN = QStringLiteral("0");
  v.cbUseLCCProjection = false;
  if (road.beginSession(v, "COM3", "COM4"))
    std::abort();
  road.takeOffsetsAtStart();

  auto cutOf = [](const TTarvikSerialGPS &port) {
    using Cut = TTarvikSerialGPS::TRxCut;
    if (port.LineCut == Cut::None)
      return survey::LineCut::None;
    return port.LineCut == Cut::Opening ? survey::LineCut::AfterOpening : survey::LineCut::Damaged;
  };
  std::uint32_t tick = 1000;
  std::vector<Delivered> gpsDelivered;
  std::vector<Recorded> recorded;
  TTarvikSerialGPS gps(nullptr), sounder(nullptr);
  gps.PortNumber = 3;
  sounder.PortNumber = 4;
  gps.OnNewCommand = [&](QObject *, const std::string &line) {
    tick += 100;
    gpsDelivered.push_back({line, tick, cutOf(gps) != survey::LineCut::None});
    road.gpsLine(line, tick, cutOf(gps));
  };
  gps.OnPosition3DChange = [&](QObject *, long double lat, long double lon, long double alt) {
    road.gpsPosition(double(lat), double(lon), double(alt), tick);
  };
  sounder.OnNewCommand = [&](QObject *, const std::string &line) {
    tick += 100;
    const survey::DepthLineOutcome out = road.depthLine(line, tick, {2024, 5, 1, 10, 15, 30, 0},
                                                        gps.GetFixQuality(), cutOf(sounder));
    if (out.Recorded)
      recorded.push_back({line, tick});
  };
  gps.OpenPort();
  sounder.OpenPort();
  if (!gps.PortOpen || !sounder.PortOpen)
    std::abort();
  for (TTarvikSerialGPS *port : {&gps, &sounder}) {
    port->PollTimer->stop();
    port->IdleTimer->stop();
  }

  std::string gpsStream, depthStream;
  auto read = [](Device &device, TTarvikSerialGPS &port, std::string &stream,
                 const std::string &bytes) {
    stream += bytes;
    device.send(bytes);
    while (device.queued() > 0)
      port.PollPort();
  };
  // Chunks: a control byte (port, good lines to follow, a pause), then up to 63 bytes.
  for (std::size_t at = 1; at < size;) {
    const std::uint8_t control = data[at++];
    const std::size_t n = std::min<std::size_t>(control & 0x3F, size - at);
    const std::string bytes(reinterpret_cast<const char *>(data + at), n);
    at += n;
    if (control & 0x40)
      read(devices.sounder, sounder, depthStream, bytes);
    else
      read(devices.gps, gps, gpsStream, bytes);
    if (control & 0x80) {
      // Mostly after a line end; now and then straight on from the fuzzer's bytes, so that a
      // NUL's cut joins them.
      const std::string lead = n % 5 == 4 ? "" : "\n";
      if (n % 4 < 3)
        read(devices.gps, gps, gpsStream,
             lead + goodGpsLines[n % std::size(goodGpsLines)] + "\r\n");
      read(devices.sounder, sounder, depthStream, lead + goodDepthLines[typeIndex][n % 2] + "\r\n");
    }
    if ((control & 0xC0) == 0xC0)
      tick += 7000; // a held port: the fix ages
  }
  gps.ClosePort();
  sounder.ClosePort();

  const std::set<std::string> gpsSent = sentLines(gpsStream), depthSent = sentLines(depthStream);
  std::ifstream in(road.CoordinatesPath, std::ios::binary);
  std::ifstream xyzIn(road.XyzPath, std::ios::binary);
  std::string record, xyz;
  std::getline(in, record); // the header
  std::getline(xyzIn, xyz);
  std::size_t index = 0;
  while (std::getline(in, record)) {
    if (index >= recorded.size())
      std::abort(); // a record the road did not say it wrote
    const Recorded &r = recorded[index++];
    const std::vector<std::string> f = fieldsOf(record);
    if (f.size() != 18)
      std::abort();
    const double lat = std::strtod(f[1].c_str(), nullptr);
    const double lon = std::strtod(f[2].c_str(), nullptr);

    // The last whole GGA before the depth line gives the fix the record holds, and is current.
    const Delivered *last = nullptr;
    for (const Delivered &d : gpsDelivered)
      if (d.tick < r.tick && !d.cut && gpsSent.count(d.line) && wholeGga(d.line))
        last = &d;
    if (!last || r.tick - last->tick > survey::SoundingRoad::FixCurrentForMs)
      std::abort(); // a record without a current whole GGA
    if (!ggaGivesFix(last->line, lat, lon))
      std::abort(); // a position the last GGA does not give, or withdrew

    // The depth line that made the record was sent whole, and carries its raw depths whole.
    if (!depthSent.count(r.line) || !wholeLine(r.line, xdr ? 2 : 1, plain))
      std::abort(); // a depth line that was not sent whole
    const std::vector<std::string> numbers = wholeNumbers(r.line);
    auto carried = [&numbers](const std::string &value) {
      return std::find(numbers.begin(), numbers.end(), value) != numbers.end();
    };
    const double raw = std::strtod(f[9].c_str(), nullptr);
    if (!carried(f[9]) || !(raw > 0 && raw <= survey::SoundingRoad::MaxRawDepth))
      std::abort(); // a depth no whole line carried, or none a sounder measures
    if (!f[10].empty() && f[10] != "0" && !carried(f[10]))
      std::abort(); // a low-frequency depth of another line

    // The simple XYZ record of the same sounding.
    if (!std::getline(xyzIn, xyz) || xyz != f[3] + "," + f[4] + "," + f[5])
      std::abort();
  }
  if (index != recorded.size() || std::getline(xyzIn, xyz))
    std::abort(); // the two files disagree on the soundings
  road.endSession();
  return 0;
}
