/*
 * Keeps the NTRIP client's settings in the NTRIP section of one settings file and derives what its
 * window shows. Load reads each key, falling back to a freshly made NtripSettingsValues, and Save
 * writes every key back. Static helpers map a connection state, byte count, index or text field to
 * a displayed or usable value. Analyse pairs an RTCM analysis of a buffer with the report built
 * from it and the vessel's position.
 */
#include "positioning/NtripSettingsModel.h"

#include "platform/Convert.h"
#include "platform/IniFile.h"
#include "platform/Time.h"
#include "positioning/RtcmReport.h"

#include <utility>

namespace {

const char *const Section = "NTRIP";

} // namespace

NtripSettingsModel::NtripSettingsModel(std::string settingsFile)
    : SettingsFile(std::move(settingsFile)) {}

NtripSettingsValues NtripSettingsModel::Load() const {
  // A default-constructed value gives each key's fallback, so a key absent from the file loads as
  // its default.
  const NtripSettingsValues d;
  NtripSettingsValues v;
  const platform::IniFile ini(SettingsFile);
  v.Server = ini.ReadString(Section, "Server", d.Server);
  v.Port = ini.ReadString(Section, "Port", d.Port);
  v.Username = ini.ReadString(Section, "Username", d.Username);
  v.Password = ini.ReadString(Section, "Password", d.Password);
  v.MountPoint = ini.ReadString(Section, "MountPoint", d.MountPoint);
  v.UseManualPosition = ini.ReadBool(Section, "UseManualPosition", d.UseManualPosition);
  v.Latitude = ini.ReadString(Section, "Latitude", d.Latitude);
  v.Longitude = ini.ReadString(Section, "Longitude", d.Longitude);
  v.OutputPort = ini.ReadString(Section, "OutputPort", d.OutputPort);
  v.OutputBaud = ini.ReadInteger(Section, "OutputBaud", d.OutputBaud);
  v.OutputEnabled = ini.ReadBool(Section, "OutputEnabled", d.OutputEnabled);
  v.AutoConnect = ini.ReadBool(Section, "AutoConnect", d.AutoConnect);
  return v;
}

void NtripSettingsModel::Save(const NtripSettingsValues &v) const {
  // The scope gathers all twelve writes into one write of the file at its end, rather than one
  // write per key.
  const platform::SettingsWriteScope oneWrite; // also from the client's status, outside a command
  platform::IniFile ini(SettingsFile);
  ini.WriteString(Section, "Server", v.Server);
  ini.WriteString(Section, "Port", v.Port);
  ini.WriteString(Section, "Username", v.Username);
  ini.WriteString(Section, "Password", v.Password);
  ini.WriteString(Section, "MountPoint", v.MountPoint);
  ini.WriteBool(Section, "UseManualPosition", v.UseManualPosition);
  ini.WriteString(Section, "Latitude", v.Latitude);
  ini.WriteString(Section, "Longitude", v.Longitude);
  ini.WriteString(Section, "OutputPort", v.OutputPort);
  ini.WriteInteger(Section, "OutputBaud", v.OutputBaud);
  ini.WriteBool(Section, "OutputEnabled", v.OutputEnabled);
  ini.WriteBool(Section, "AutoConnect", v.AutoConnect);
}

int NtripSettingsModel::CasterPort(const std::string &text) {
  // A port text that is no number gives 2101.
  return platform::StrToIntDef(text, 2101);
}

double NtripSettingsModel::Degrees(const std::string &text) {
  // A degree text that is no number gives 0.
  return platform::StrToFloatDef(text, 0);
}

const std::vector<int> &NtripSettingsModel::BaudRates() {
  static const std::vector<int> rates{4800, 9600, 19200, 38400, 57600, 115200};
  return rates;
}

int NtripSettingsModel::BaudRate(int index) {
  const std::vector<int> &rates = BaudRates();
  // An index outside the list, such as -1 or 6, gives 115200, the last rate listed.
  return index >= 0 && index < static_cast<int>(rates.size()) ? rates[std::size_t(index)] : 115200;
}

std::string NtripSettingsModel::ConnectButtonText(int state) {
  // States 2 and 3 both offer Disconnect and state 4 offers Connect again; any state outside 0 to
  // 4 gives an empty text.
  static const char *const texts[] = {"Connect", "Connecting...", "Disconnect", "Disconnect",
                                      "Connect"};
  return state >= 0 && state <= 4 ? texts[state] : "";
}

std::string NtripSettingsModel::WindowCaption(int state) {
  static const char *const captions[] = {"Disconnected", "Connecting...", "Connected",
                                         "Receiving Data", "Error"};
  return state >= 0 && state <= 4 ? std::string("Tarvik NTRIP Client - ") + captions[state] : "";
}

std::string NtripSettingsModel::CounterText(int bytes) {
  return platform::FormatFloat("###,###,###,##0", bytes);
}

// The bar refills every 5000 bytes and runs 0 to 99: 12345 bytes gives (12345 % 5000) / 50 = 2345
// / 50 = 46.
int NtripSettingsModel::ProgressValue(int bytes) { return (bytes % 5000) / 50; }

bool NtripSettingsModel::DataOverdue(std::uint64_t nowMSecs, std::uint64_t lastDataMSecs) {
  // Only more than 30000 ms since the last data is overdue; exactly 30000 is not.
  return nowMSecs - lastDataMSecs > 30000;
}

NtripSettingsModel::AnalyserRun
NtripSettingsModel::Analyse(const std::string &bytes, double vesselLatitude, double vesselLongitude,
                            double vesselHeight, bool manualPosition) {
  AnalyserRun run;
  // The context takes the buffer size, one reading of the local time, the standard zone offset and
  // the vessel's position, so the report is built from these values alongside the analysis.
  run.Analysis = positioning::analyseRtcm(bytes);
  positioning::RtcmReportContext context;
  context.BufferSize = bytes.size();
  context.LocalTime = platform::Now();
  context.StandardOffsetMinutes = platform::StandardZoneOffsetMinutes();
  context.VesselLatitude = vesselLatitude;
  context.VesselLongitude = vesselLongitude;
  context.VesselHeight = vesselHeight;
  context.ManualPosition = manualPosition;
  run.Report = positioning::rtcmReport(run.Analysis, context);
  return run;
}
