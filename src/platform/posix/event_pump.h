// The event loop on a POSIX system without a window system of its own: the window's timers, the
// ends of the programs we started, and the signals that ask the process to end.
#pragma once

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/posix/children.h"
#include "platform/posix/signal_watch.h"

namespace morvane {

class PosixEventPump final : public EventPump {
 public:
  PosixEventPump(Clock& clock, ChildRegistry& children) : clock_(clock), children_(children) {}

  void SetTimerSource(TimerSource* timers) override { timers_ = timers; }
  // Reaps ended children, then raises the timer ticks that are due.
  void ProcessEvents() override;
  // Handles events until `ms` milliseconds have passed on the monotonic clock, or at once when a
  // termination signal has been caught. It sleeps between events: until the next due tick, the
  // end of a child, or a signal, whichever comes first.
  void DelayWithEvents(int ms) override;
  void Sleep(int ms) override;

  // SIGTERM, SIGINT and SIGHUP end the process through the loop from now on; see SignalWatch.
  void CatchTerminationSignals() { signals_.CatchTerminationSignals(); }
  // The first termination signal caught, or 0: the owner of the loop closes the main window and
  // ends the process with it.
  int TerminationSignal() const { return signals_.TerminationSignal(); }

 private:
  Clock& clock_;
  ChildRegistry& children_;
  TimerSource* timers_ = nullptr;
  SignalWatch signals_;
};

}  // namespace morvane
