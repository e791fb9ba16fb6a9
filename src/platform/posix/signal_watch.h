// Signals as events of the event loop. The handlers only record a signal and write one byte to a
// pipe; the loop sleeps on that pipe and does the work, outside any handler.
#pragma once

#include <csignal>

namespace morvane {

class SignalWatch {
 public:
  // Watches SIGCHLD from now on, so that the loop wakes when a child ends. All watches of the
  // process share one pipe and one set of handlers; the last one to go removes them.
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // From now on SIGTERM, SIGINT and SIGHUP only ask the loop to end the process, the first one
  // counting. A signal that was ignored when we started (nohup, a background job) stays ignored.
  void CatchTerminationSignals();

  // Readable while a signal is waiting to be handled.
  int fd() const;
  // Empties the pipe; call before acting on what the signals asked for.
  void Drain();
  // The first termination signal caught, or 0.
  int TerminationSignal() const;
};

}  // namespace morvane
