#include "positioning/NmeaPosition.h"

#include "platform/Convert.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace positioning {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A field without the blanks a receiver may pad it with; those inside it are damage.
std::string_view withoutBlanksAfter(std::string_view field) {
  while (!field.empty() && field.back() == ' ')
    field.remove_suffix(1);
  return field;
}

} // namespace

std::optional<long double> nmeaCoordinate(std::string_view value, std::string_view hemisphere) {
  value = withoutBlanksAfter(value);
  const bool eastWest = hemisphere == "E" || hemisphere == "W";
  if (!eastWest && hemisphere != "N" && hemisphere != "S")
    return std::nullopt;
  // The degrees and the whole minutes stand before the dot, digits only and exactly as many as
  // the form has: a digit lost or doubled by noise would put the boat elsewhere.
  const std::size_t degreeDigits = eastWest ? 3 : 2;
  const std::size_t dot = degreeDigits + 2;
  if (value.size() <= dot || value[dot] != '.')
    return std::nullopt;
  for (std::size_t i = 0; i < value.size(); ++i)
    if (i != dot && !isDigit(value[i]))
      return std::nullopt;
  const std::string degreeText(value.substr(0, degreeDigits));
  const std::string minuteText(value.substr(degreeDigits));
  double minutes = -1;
  if (!platform::TryStrToFloat(minuteText, minutes, platform::FormatSettings::navigation()) ||
      !(minutes >= 0 && minutes < 60))
    return std::nullopt;
  const long double degrees = std::stoi(degreeText) + static_cast<long double>(minutes) / 60;
  if (degrees > (eastWest ? 180 : 90))
    return std::nullopt;
  return hemisphere == "S" || hemisphere == "W" ? -degrees : degrees;
}

std::optional<int> ggaFixQuality(std::string_view field) {
  field = withoutBlanksAfter(field);
  // Nine digits at most: more is no quality any receiver sends, and would not fit an int.
  if (field.empty() || field.size() > 9 || !std::all_of(field.begin(), field.end(), isDigit))
    return std::nullopt;
  int quality = 0;
  for (char c : field)
    quality = quality * 10 + (c - '0');
  return quality;
}

std::optional<GgaPosition> ggaPosition(const std::vector<std::string> &fields) {
  if (fields.size() < 10)
    return std::nullopt;
  // A receiver without a fix may still send a position (its last one, or one it guesses): only a
  // fix quality of 1 or more makes it a fix. An empty or damaged quality is none either.
  const std::optional<int> quality = ggaFixQuality(fields[6]);
  if (!quality || *quality < 1)
    return std::nullopt;
  // The latitude's hemisphere is N or S and the longitude's E or W: a letter changed by noise
  // would read the wrong number of degree digits.
  if ((fields[3] != "N" && fields[3] != "S") || (fields[5] != "E" && fields[5] != "W"))
    return std::nullopt;
  const auto latitude = nmeaCoordinate(fields[2], fields[3]);
  const auto longitude = nmeaCoordinate(fields[4], fields[5]);
  if (!latitude || !longitude)
    return std::nullopt;
  return GgaPosition{static_cast<double>(*latitude), static_cast<double>(*longitude)};
}

} // namespace positioning
