// File descriptors of the POSIX platform: one owner per descriptor, and the move above the
// standard descriptors that every descriptor a child inherits needs.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace morvane {

// Owns one file descriptor and closes it on every path out of its scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  // Gives the descriptor up to the caller, who closes it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// `fd` moved above the standard descriptors, close-on-exec, so that a child's dup2 onto 0, 1 and
// 2 never meets one of its own descriptors there (this process may run with those closed). The
// original is closed; -1 stays -1, and so does a failed move.
inline UniqueFd AboveStandardFds(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return UniqueFd(fd);
  const UniqueFd original(fd);
  return UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

}  // namespace morvane
