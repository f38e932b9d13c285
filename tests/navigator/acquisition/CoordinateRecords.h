// The records of a day's coordinates file, its heading line left out, each split into its
// fields.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<QStringList> coordinateRecords(const std::string &text) {
  const QStringList lines = QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
  std::vector<QStringList> out;
  for (qsizetype i = 1; i < lines.size(); ++i)
    out.push_back(lines[i].split(','));
  return out;
}

} // namespace testsupport
