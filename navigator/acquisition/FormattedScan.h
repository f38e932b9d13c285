// The C library's formatted scan of one text line, done by our own interpreter so that a pattern
// the operator types can never store through a missing argument (checkScanFormat of
// ScanFormat.h decides which ones are used at all), and so that numbers are read with "."
// whatever the locale. "nan", "inf" and hexadecimal floats are
// not numbers here: a cast or a sounder line holding them fails the scan at that value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace formattedscan {

// A value assigned by the scan: %d gives an int, %lf a double.
using ScanValue = std::variant<std::int32_t, double>;

// Scans `input` as sscanf would with `pattern` and returns the values assigned, in order; the
// scan stops at the first directive that does not match. Assigning conversions other than %d
// and %lf (with an optional width) stop the scan too; suppressed ones (%*23s, %*[^,], %*d, %*lf,
// %*c ...) skip their field. A %d beyond 32 bits and a %lf beyond the double range do not match.
std::vector<ScanValue> scan(std::string_view input, std::string_view pattern);

// How a scan takes a sentence's fields.
struct FieldRule {
  // A number is a field whole or no number: it must end where its field ends (the line's end,
  // ",", ";", "*", or what the pattern writes next), blanks between allowed, or where the
  // conversion's width stops it. "1x.34", "12.3.4", "7x25", "1 .5" and "12<SO>34" match no %lf,
  // where the C library would take 1, 12.3, 7, 1 and 12.
  bool WholeNumbers = false;
  // A tab ends a field too: the columns of a table a tab parts.
  bool TabEndsField = false;
  // A skipped number (%*lf, %*d) matches an empty field, one that the pattern's next "," closes
  // at once: a sounder leaves the fields it does not measure empty ("$SDDBT,,f,12.34,M,,F").
  bool EmptySkippedFields = false;
};

// The scan with the rule; `stoppedAtEmptyField`, when given, tells whether an assigning number
// conversion found its field empty (the sentence carries no value there, as against a damaged
// one).
std::vector<ScanValue> scan(std::string_view input, std::string_view pattern, FieldRule rule,
                            bool *stoppedAtEmptyField = nullptr);

// The doubles of a scan that assigned exactly `count` values, all doubles; empty otherwise.
std::vector<double> scanDoubles(std::string_view input, std::string_view pattern, int count,
                                FieldRule rule = {}, bool *stoppedAtEmptyField = nullptr);

} // namespace formattedscan
