#include "navigator/soundvelocity/SvpMemoFiles.h"

#include "platform/Paths.h"
#include "platform/StringList.h"

#include <QFileInfo>

namespace svp {

namespace {

bool holdsRows(const std::string &path) {
  if (!QFileInfo(platform::pathText(path)).isFile())
    return false;
  try {
    return !blankRows(platform::loadStringsFromFile(path, SourceSizeLimit));
  } catch (const platform::EFileTooLarge &) {
    return true; // more than any list this window writes: not ours to wipe
  } catch (const platform::EFileError &) {
    return false; // unreadable: the write below says what is wrong with it
  }
}

} // namespace

bool saveMemoKeepingProfile(const Rows &rows, const std::string &path) {
  if (blankRows(rows) && holdsRows(path))
    return false;
  platform::saveStringsToFile(rows, path);
  return true;
}

} // namespace svp
