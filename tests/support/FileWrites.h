// Counts the writes that reach one file, as the kernel sees them (inotify): each rename onto its
// name, each file made under it (with its first close), and each later write of it closed. A
// test of how often a command rewrites a file.
#pragma once

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

class FileWrites {
public:
  explicit FileWrites(const std::string &path)
      : name_(std::filesystem::path(path).filename().string()) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || ::inotify_add_watch(fd_, std::filesystem::path(path).parent_path().c_str(),
                                       IN_MOVED_TO | IN_CREATE | IN_CLOSE_WRITE) < 0)
      throw std::runtime_error("cannot watch the folder of " + path);
  }
  ~FileWrites() { ::close(fd_); }
  FileWrites(const FileWrites &) = delete;
  FileWrites &operator=(const FileWrites &) = delete;

  // The writes since the last call (the kernel has queued them all by the time a write returns).
  int take() {
    int count = 0;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0)
        return count;
      for (ssize_t at = 0; at < n;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        if (event->len > 0 && name_ == event->name) {
          // A file made under the name is one write with the close that follows it.
          if (!(event->mask & IN_CLOSE_WRITE) || !made_)
            ++count;
          made_ = (event->mask & IN_CREATE) != 0;
        }
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
  }

private:
  std::string name_;
  int fd_ = -1;
  bool made_ = false; // the last event made the file
};

} // namespace testsupport
