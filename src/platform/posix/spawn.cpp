#include "platform/posix/spawn.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/unique_fd.h"

extern char** environ;

namespace morvane {
namespace {

// Keeps every signal blocked in this thread while it lives, so that no handler of ours runs in
// the child before the child has put every signal back to its default action.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~AllSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t before_{};
};

// The child's side, between vfork and exec. It runs in our memory while we wait, so it makes
// system calls only: it changes nothing of ours and never returns.
[[noreturn]] void RunChild(const char* program, char* const argv[], char* const envp[],
                           int input_fd, int output_fd, int report_fd, pid_t parent) {
  int error = 0;
  if (::setpgid(0, 0) != 0) error = errno;
  // Our handlers must not run here nor survive into the program; ignored signals would.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int signo = 1; signo < NSIG; ++signo) {
    if (signo != SIGKILL && signo != SIGSTOP) ::sigaction(signo, &default_action, nullptr);
  }
  if (error == 0 && (::dup2(input_fd, STDIN_FILENO) < 0 || ::dup2(output_fd, STDOUT_FILENO) < 0 ||
                     ::dup2(output_fd, STDERR_FILENO) < 0)) {
    error = errno;
  }
  // Every other descriptor goes at exec; the report pipe stays open until then.
  if (error == 0 && ::syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = STDERR_FILENO + 1; fd < 65536; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  if (error == 0 && ::prctl(PR_SET_PDEATHSIG, SIGINT) != 0) error = errno;
  // We died before the line above: the program would run on unwatched, so it never starts.
  if (error == 0 && ::getppid() != parent) error = ESRCH;
  if (error == 0) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(program, argv, envp != nullptr ? envp : environ);
    error = errno;
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
  }
  while (::write(report_fd, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

}  // namespace

pid_t SpawnChild(const char* program, char* const argv[], int output_fd, char* const envp[]) {
  const UniqueFd input = AboveStandardFds(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (input.get() < 0 || output_fd <= STDERR_FILENO) return -1;
  // The child reports a failure before exec through this pipe; exec closes it, which tells us the
  // program runs.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  const UniqueFd report_read(report[0]);
  UniqueFd report_write = AboveStandardFds(report[1]);
  if (report_write.get() < 0) return -1;

  const pid_t parent = ::getpid();
  pid_t pid = -1;
  {
    AllSignalsBlocked blocked;
    // vfork, not fork: nothing of our memory is copied, which costs the more the larger this
    // process is, and we resume once the child has run exec (or given up).
    pid = ::vfork();
    if (pid == 0) {
      RunChild(program, argv, envp, input.get(), output_fd, report_write.get(), parent);
    }
  }
  if (pid < 0) return -1;
  report_write.Reset();
  int error = 0;
  ssize_t n = 0;
  do {
    n = ::read(report_read.get(), &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  if (n == 0) return pid;
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return -1;
}

pid_t SpawnChildToFile(const char* program, char* const argv[], const char* path,
                       char* const envp[]) {
  const UniqueFd output =
      AboveStandardFds(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (output.get() < 0) return -1;
  return SpawnChild(program, argv, output.get(), envp);
}

}  // namespace morvane
