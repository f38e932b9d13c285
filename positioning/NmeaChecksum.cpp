#include "positioning/NmeaChecksum.h"

#include <cctype>
#include <cstdio>

namespace positioning {

std::string nmeaChecksum(std::string_view body) {
  unsigned char sum = 0;
  for (const char c : body)
    sum ^= static_cast<unsigned char>(c);
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", sum);
  return digits;
}

namespace {

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isSentenceStart(char c) { return c == '$' || c == '!'; }

} // namespace

bool nmeaEndsInChecksum(std::string_view line) {
  return line.size() >= 3 && line[line.size() - 3] == '*' && isHexDigit(line[line.size() - 2]) &&
         isHexDigit(line.back());
}

bool nmeaChecksumFails(std::string_view line) {
  // A line that ends in "*hh" is a sentence with a checksum whatever its first byte: one whose
  // start was hit on the way ("#SDDPT,...*66") is a damaged sentence, not a sounder's plain
  // text, and is checked from its first byte, where its start belongs.
  const std::size_t start = line.find_first_of("$!");
  if (nmeaEndsInChecksum(line) &&
      (start == std::string_view::npos || start != 0 || line.find('*') != line.size() - 3))
    return true;
  // The body starts after the "$" or "!"; a line without one is not an NMEA sentence (some
  // sounders send plain text) and has no checksum to check.
  if (start == std::string_view::npos)
    return false;
  const std::size_t star = line.find('*', start);
  if (star == std::string_view::npos)
    return false;
  std::string_view digits = line.substr(star + 1);
  while (!digits.empty() && (digits.back() == '\r' || digits.back() == '\n' ||
                             digits.back() == ' ' || digits.back() == '\t'))
    digits.remove_suffix(1);
  if (digits.size() != 2)
    return true;
  const std::string right = nmeaChecksum(line.substr(start + 1, star - start - 1));
  // Either case of hexadecimal digit is a receiver's own way of writing the same sum.
  for (std::size_t i = 0; i < 2; ++i)
    if (std::toupper(static_cast<unsigned char>(digits[i])) != right[i])
      return true;
  return false;
}

bool nmeaSentencesRunTogether(std::string_view line) {
  return !line.empty() && line.find_first_of("$!", 1) != std::string_view::npos;
}

bool nmeaIsSentence(std::string_view line) { return !line.empty() && isSentenceStart(line[0]); }

NmeaLineFault nmeaLineFault(std::string_view line) {
  if (nmeaSentencesRunTogether(line))
    return NmeaLineFault::RunTogether;
  if (nmeaChecksumFails(line))
    return NmeaLineFault::ChecksumWrong;
  return NmeaLineFault::None;
}

} // namespace positioning
