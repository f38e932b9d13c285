/*
 * Holds the fixed table of echo-sounder message types and the checks a depth line is put through
 * against one type: lookup by exact name, marker containment, whether a line holds more than one
 * message, and which depths a type carries. The table is a function-local static built on first
 * call, so the pointers findSbesMessageType returns stay valid for the program's life. Types are
 * told apart by their Name text, so renaming a table entry changes what these functions answer.
 */
#include "navigator/acquisition/SbesMessageTypes.h"

#include "positioning/NmeaChecksum.h"

namespace navigator {

const std::array<SbesMessageType, 8> &sbesMessageTypes() {
  using Markers = std::array<std::string_view, 2>;
  static const std::array<SbesMessageType, 8> types = {{
      {"Tarvik SMT", Markers{"SMT", ""}, "%*8s,%lf,%lf", 2, LowFreqFrame::Hide},
      {"NMEA DPT", Markers{"DPT", ""}, "%*6s,%lf", 1, LowFreqFrame::Hide},
      {"NMEA DBT", Markers{"DBT", ""}, "%*6s,%*lf,%*1s,%lf", 1, LowFreqFrame::Hide},
      {"Tarvik XDR HI", Markers{"XDHI", ""}, "%*8s,%lf", 1, LowFreqFrame::Hide},
      {"Tarvik XDR LO", Markers{"XDHI", "XDLO"}, "%*8s,%*lf,%*8s,%lf", 1, LowFreqFrame::Show},
      {"Tarvik XDR H/L", Markers{"XDHI", "XDLO"}, "%*8s,%lf,%*8s,%lf", 2, LowFreqFrame::Show},
      {"ODC HI", Markers{",B,", ""}, "%*42s,%lf", 1, LowFreqFrame::Hide},
      {"OTHER", Markers{"", ""}, "", 1, LowFreqFrame::Unchanged},
  }};
  return types;
}

const SbesMessageType *findSbesMessageType(std::string_view name) {
  for (const auto &type : sbesMessageTypes())
    if (type.Name == name)
      return &type;
  return nullptr;
}

bool sbesSentenceMatches(const SbesMessageType &type, std::string_view sentence) {
  // An empty marker is skipped, so "OTHER", with both empty, matches every line, and a one-marker
  // type checks only its first.
  for (std::string_view marker : type.Markers)
    if (!marker.empty() && sentence.find(marker) == std::string_view::npos)
      return false;
  return true;
}

bool sbesPlainText(const SbesMessageType &type) {
  return type.Name == "OTHER" || type.Name == "ODC HI";
}

bool sbesSentencesRunTogether(const SbesMessageType &type, std::string_view line) {
  // A plain-text sounder's line may hold a "$" or "!" of its own; only a line that is a
  // sentence is one sentence alone.
  if (sbesPlainText(type) && !positioning::nmeaIsSentence(line))
    return false;
  // Only the two-sentence "Tarvik XDR" types have "XDHI" as first marker; every other type goes
  // through the general NMEA check.
  if (type.Markers[0] != "XDHI")
    return positioning::nmeaSentencesRunTogether(line);
  // "$..XDHI,h,$..XDLO,l": the high-frequency part first, at the line's beginning, the
  // low-frequency part second, and nothing more.
  const std::size_t first = line.find_first_of("$!");
  if (first == std::string_view::npos)
    return false;
  if (first != 0)
    return true;
  const std::size_t second = line.find_first_of("$!", first + 1);
  // One sentence starting the line is a whole message: the high-frequency part alone.
  if (second == std::string_view::npos)
    return false;
  if (line.find_first_of("$!", second + 1) != std::string_view::npos)
    return true;
  const std::string_view hi = line.substr(first, second - first), lo = line.substr(second);
  // "$..XDHI,1,$..XDLO,2" gives false; "$..XDHI,1,$..XDHI,2" gives true, as the second part holds
  // "XDHI".
  return hi.find("XDHI") == std::string_view::npos || lo.find("XDLO") == std::string_view::npos ||
         lo.find("XDHI") != std::string_view::npos;
}

bool sbesCarriesHighFrequency(const SbesMessageType &type) { return type.Name != "Tarvik XDR LO"; }

bool sbesCarriesLowFrequency(const SbesMessageType &type) {
  return type.Name == "Tarvik XDR LO" || type.Name == "Tarvik XDR H/L";
}

std::optional<int> realtimeClientHeight(LowFreqFrame frame) {
  switch (frame) {
  case LowFreqFrame::Hide:
    return realtimeHeightLowFreqHidden;
  case LowFreqFrame::Show:
    return realtimeHeightLowFreqShown;
  // Unchanged leaves the window's height as it is, so no value is returned.
  case LowFreqFrame::Unchanged:
    break;
  }
  return std::nullopt;
}

} // namespace navigator
