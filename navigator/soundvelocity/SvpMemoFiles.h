// The memo files that carry the profile's four lists from one run to the next. A list emptied by
// a cast loaded but not yet processed never wipes the profile a memo file holds.
#pragma once

#include "navigator/soundvelocity/SvpProcessing.h"

#include <string>

namespace svp {

// Writes the rows to the memo file at `path` (a line each, CR LF), unless they are blank while
// the file holds a row that is not (or more than a memo file is read): the file then stays as it
// was and the answer is false. Raises EFileError naming the file when it cannot be written.
bool saveMemoKeepingProfile(const Rows &rows, const std::string &path);

} // namespace svp
