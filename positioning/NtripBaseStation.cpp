/*
 * Turns RTCM station positions into base-station records. newBaseStations keeps each valid fix in
 * a chunk that differs from the last one kept, updating `last` as it goes.
 * analysedBaseStationIsNew applies the same 0.00001-degree tolerance to one analysed station. A
 * station can be given as a log line, or noted as an event in the day's Events.log under the
 * survey root's dated LOG folder.
 */
#include "positioning/NtripBaseStation.h"

#include "platform/Convert.h"
#include "platform/Paths.h"
#include "platform/Time.h"
#include "platform/WholeRecord.h"
#include "positioning/RtcmAnalyser.h"
#include "positioning/RtcmReport.h"

#include <cmath>
#include <filesystem>

std::vector<NtripBaseStation> newBaseStations(NtripBaseStation &last, std::string_view chunk) {
  std::vector<NtripBaseStation> found;
  for (const positioning::RtcmStationFix &fix : positioning::rtcmStationFixes(chunk)) {
    if (!fix.PositionValid)
      continue;
    // Same Id and both coordinates within 0.00001 degrees is the same station: latitude 60.123455
    // against a kept 60.12346 differs by 0.000005 and is skipped.
    if (fix.StationId == last.Id && std::fabs(fix.Latitude - last.Latitude) <= 0.00001 &&
        std::fabs(fix.Longitude - last.Longitude) <= 0.00001)
      continue;
    last = {fix.StationId, fix.Latitude, fix.Longitude, fix.Height};
    found.push_back(last);
  }
  return found;
}

bool analysedBaseStationIsNew(const NtripBaseStation &last, const NtripBaseStation &found) {
  // A last position of exactly 0,0 counts as none yet, so a station with the same Id is still new
  // then.
  return found.Id != last.Id || (last.Latitude == 0 && last.Longitude == 0) ||
         std::fabs(found.Latitude - last.Latitude) > 0.00001 ||
         std::fabs(found.Longitude - last.Longitude) > 0.00001;
}

std::string baseStationLogLine(const NtripBaseStation &station) {
  return "Base #" + std::to_string(station.Id) + ": " +
         positioning::baseStationText(station.Latitude, station.Longitude, station.Height);
}

std::string baseStationEventFolder() {
  return platform::SurveyRoot() + platform::FormatDateTime("yyyy-mm-dd", platform::Now()) + "/LOG/";
}

std::string baseStationEventFile() {
  return baseStationEventFolder() + platform::FormatDateTime("yyyy-mm-dd", platform::Now()) +
         " Events.log";
}

void noteBaseStationEvent(const NtripBaseStation &station) {
  try {
    std::error_code error;
    // The event is noted only when the day's folder already exists; no folder is made here, and
    // the event is dropped otherwise.
    if (!std::filesystem::is_directory(baseStationEventFolder(), error))
      return;
    const std::string path = baseStationEventFile();
    std::string record =
        "Auto Event:\t" + platform::FormatDateTime("yyyy-mm-dd hhnnss", platform::Now()) +
        "000\tNTRIP Base Station #" + std::to_string(station.Id) + ": " +
        positioning::baseStationText(station.Latitude, station.Longitude, station.Height) + "\r\n";
    // Appended like every other record of the log: whole or not at all, so that a full disk
    // tears no line, and on a line of its own, as the other writers' records start.
    platform::appendWholeLines(path, {}, record);
  } catch (...) {
  }
}
