// The words a surveyor reads when a stored setting was not taken as it stands.
#pragma once

#include <QString>

namespace navigator {

// `setting` names the setting as its window labels it ("Vessel Geometry, Total number of
// circles"), `why` says what is wrong with the stored text ("is not a whole number") and `used`
// what is used instead.
inline QString storedSettingReplaced(const QString &setting, const QString &stored,
                                     const QString &why, const QString &used) {
  return QStringLiteral("%1: the stored value \"%2\" %3; %4 is used instead.")
      .arg(setting, stored, why, used);
}

} // namespace navigator
