#include "platform/posix/signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace morvane {
namespace {

// Process-wide, as signal handlers are: the pipe's two ends, how many watches use them, and the
// first termination signal.
int g_read_end = -1;
volatile sig_atomic_t g_write_end = -1;
int g_users = 0;
volatile sig_atomic_t g_termination = 0;

constexpr std::array<int, 3> kTerminationSignals = {SIGTERM, SIGINT, SIGHUP};

void Wake() {
  const int saved = errno;
  const char byte = 0;
  // A full pipe is awake already.
  [[maybe_unused]] const ssize_t n = ::write(g_write_end, &byte, 1);
  errno = saved;
}

void OnChild(int) { Wake(); }

void OnTermination(int signo) {
  if (g_termination == 0) g_termination = signo;
  Wake();
}

void Install(int signo, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | (signo == SIGCHLD ? SA_NOCLDSTOP : 0);
  ::sigaction(signo, &action, nullptr);
}

void Uninstall(int signo) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signo, &action, nullptr);
}

}  // namespace

SignalWatch::SignalWatch() {
  if (g_users++ > 0) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_read_end = ends[0];
  g_write_end = ends[1];
  Install(SIGCHLD, OnChild);
}

SignalWatch::~SignalWatch() {
  if (--g_users > 0) return;
  Uninstall(SIGCHLD);
  for (int signo : kTerminationSignals) {
    struct sigaction current {};
    if (::sigaction(signo, nullptr, &current) == 0 && current.sa_handler == OnTermination) {
      Uninstall(signo);
    }
  }
  if (g_read_end >= 0) ::close(g_read_end);
  if (g_write_end >= 0) ::close(g_write_end);
  g_read_end = -1;
  g_write_end = -1;
  g_termination = 0;
}

void SignalWatch::CatchTerminationSignals() {
  for (int signo : kTerminationSignals) {
    struct sigaction current {};
    if (::sigaction(signo, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    Install(signo, OnTermination);
  }
}

int SignalWatch::fd() const { return g_read_end; }

void SignalWatch::Drain() {
  if (g_read_end < 0) return;
  std::array<char, 256> bytes;
  while (::read(g_read_end, bytes.data(), bytes.size()) > 0) {
  }
}

int SignalWatch::TerminationSignal() const { return g_termination; }

}  // namespace morvane
