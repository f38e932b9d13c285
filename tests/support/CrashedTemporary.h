// What a save cut short leaves behind: a whole-file rewrite's temporary, written by a process
// that ended before the rename, as a kill -9 or a power cut would leave it.
#pragma once

#include "platform/AtomicFile.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Every file in `folder`, hidden ones too: that is where temporaries would be.
inline QStringList folderEntries(const std::string &folder) {
  return QDir(QString::fromStdString(folder))
      .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A temporary beside `path` that a process left when it ended between writing and renaming.
inline void leaveTemporaryAsACrashWould(const std::string &path, const std::string &content) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto *file = new platform::AtomicFile(path); // never destroyed: the process just ends
    file->write(content);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The hidden files of `folder`.
inline QStringList temporariesIn(const std::string &folder) {
  QStringList found;
  for (const QString &name : folderEntries(folder))
    if (name.startsWith(QStringLiteral(".")))
      found << name;
  return found;
}

} // namespace testsupport
