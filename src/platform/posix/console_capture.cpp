#include "platform/posix/console_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/posix/spawn.h"
#include "platform/posix/unique_fd.h"

namespace morvane {

namespace {

using Clock = std::chrono::steady_clock;

// The longest wait of one pass when the system cannot tell us of the program's end directly.
constexpr int kFallbackPassMs = 1;

// Collects the output up to its first zero byte and at most `limit` bytes; what comes after the
// zero byte is read and dropped, so the child never blocks on a full pipe.
class Collector {
 public:
  enum class Read { kData, kNothingNow, kEnd };

  Collector(int fd, std::size_t limit) : fd_(fd), limit_(limit) {}

  // One read of what the pipe holds; kEnd at end of file or on an error.
  Read ReadOnce() {
    while (true) {
      const ssize_t n = ::read(fd_, chunk_.data(), chunk_.size());
      if (n > 0) {
        Keep(static_cast<std::size_t>(n));
        return Read::kData;
      }
      if (n == 0) return Read::kEnd;
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return Read::kNothingNow;
      return Read::kEnd;
    }
  }

  // Reads until the pipe holds nothing more for now, ends, or the limit is reached; true at its
  // end.
  bool ReadAvailable() {
    while (!Full()) {
      const Read read = ReadOnce();
      if (read == Read::kEnd) return true;
      if (read == Read::kNothingNow) return false;
    }
    return false;
  }

  // As many bytes have arrived as the capture keeps.
  bool Full() const { return total_ >= limit_; }
  std::string Take() { return std::move(text_); }

 private:
  void Keep(std::size_t n) {
    n = std::min(n, limit_ - std::min(limit_, total_));
    total_ += n;
    if (cut_) return;
    const char* end = static_cast<const char*>(std::memchr(chunk_.data(), '\0', n));
    if (end != nullptr) {
      n = static_cast<std::size_t>(end - chunk_.data());
      cut_ = true;
    }
    text_.append(chunk_.data(), n);
  }

  int fd_;
  std::size_t limit_;
  std::array<char, 65536> chunk_{};
  std::string text_;
  std::size_t total_ = 0;
  bool cut_ = false;
};

// Whether the child has ended, leaving it unreaped so that its process group id stays taken.
bool ChildEnded(pid_t pid) {
  while (true) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
      return info.si_pid != 0;
    }
    if (errno != EINTR) return true;  // ECHILD: reaped elsewhere, nothing left to wait for
  }
}

void Reap(pid_t pid) {
  while (::waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
  }
}

// A descriptor that becomes readable when the child ends, or -1 where the system has none.
UniqueFd ExitNotice(pid_t pid) {
#ifdef SYS_pidfd_open
  return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
  (void)pid;
  return UniqueFd();
#endif
}

// Milliseconds until `deadline`, rounded up, at least 0 and at most `most`.
int WaitUntil(Clock::time_point deadline, int most) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, most));
}

}  // namespace

std::string CaptureConsoleOutputPosix(std::string_view command_utf8,
                                      std::chrono::milliseconds bound, std::size_t limit,
                                      const CaptureInterrupt& interrupt) {
  return CaptureProgramOutput({"/bin/sh", "-c", std::string(command_utf8)}, bound, limit, interrupt)
      .value_or(std::string());
}

std::optional<std::string> CaptureProgramOutput(std::vector<std::string> argv,
                                                std::chrono::milliseconds bound, std::size_t limit,
                                                const CaptureInterrupt& interrupt) {
  if (argv.empty()) return std::nullopt;
  const bool interruptible = interrupt.fd >= 0 && interrupt.asked;
  if (interruptible && interrupt.asked()) return std::string();
  const Clock::time_point deadline = Clock::now() + bound;

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd read_end = AboveStandardFds(ends[0]);
  UniqueFd write_end = AboveStandardFds(ends[1]);
  if (read_end.get() < 0 || write_end.get() < 0) return std::nullopt;
  // Only our end is non-blocking; the child writes as to any pipe.
  const int status_flags = ::fcntl(read_end.get(), F_GETFL);
  if (status_flags == -1 || ::fcntl(read_end.get(), F_SETFL, status_flags | O_NONBLOCK) == -1) {
    return std::nullopt;
  }

  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const pid_t pid = SpawnChild(argv[0].c_str(), pointers.data(), write_end.get());
  // Our copy of the write end goes at once, so that the pipe ends when the child's copies do.
  write_end.Reset();
  if (pid < 0) return std::nullopt;

  // Waits on the pipe and on the program's end together, so nothing is noticed a pass late.
  const UniqueFd ended_fd = ExitNotice(pid);
  const int most_ms = ended_fd.get() >= 0 ? INT_MAX : kFallbackPassMs;
  Collector collector(read_end.get(), limit);
  bool pipe_ended = false;
  bool child_ended = false;
  while (!collector.Full() && Clock::now() < deadline) {
    if (ChildEnded(pid)) {
      child_ended = true;
      break;
    }
    std::array<pollfd, 3> waiting{};
    nfds_t count = 0;
    if (interruptible) waiting[count++] = {interrupt.fd, POLLIN, 0};
    if (ended_fd.get() >= 0) waiting[count++] = {ended_fd.get(), POLLIN, 0};
    if (!pipe_ended) waiting[count++] = {read_end.get(), POLLIN, 0};
    const int ready = ::poll(waiting.data(), count, WaitUntil(deadline, most_ms));
    if (ready <= 0) continue;
    if (!pipe_ended && waiting[count - 1].revents != 0) pipe_ended = collector.ReadAvailable();
    if (interruptible && waiting[0].revents != 0 && interrupt.asked()) break;
  }
  // Whatever the program wrote before it ended is in the pipe now.
  if (child_ended && !pipe_ended) collector.ReadAvailable();
  // The program is not reaped yet, so its process group id cannot have been reused: what it left
  // running in the background ends with it, as does a command cut short by the bound or the
  // limit.
  ::kill(-pid, SIGKILL);
  Reap(pid);
  return collector.Take();
}

}  // namespace morvane
