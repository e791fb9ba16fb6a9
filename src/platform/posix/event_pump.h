// The event loop on a POSIX system without a window system of its own: the window's timers, the
// ends of the programs we started, and the signals that ask the process to end.
#pragma once

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/posix/children.h"
#include "platform/posix/signal_watch.h"

namespace morvane {

// A window system's own event loop, which the pump runs whenever the core waits, so that the
// window answers during every wait as a Windows window does; the Qt window supplies one.
class ToolkitEvents {
 public:
  virtual ~ToolkitEvents() = default;
  // Handles the toolkit's pending events; with `ms` > 0, goes on handling them as they come for
  // that long, or until a termination signal has been caught.
  virtual void HandleEvents(int ms) = 0;
  // Keeps the window drawn for `ms` milliseconds while neither the user's input nor any handler
  // of the core runs; the input waits for the next time events are handled.
  virtual void Hold(int ms) = 0;
};

class PosixEventPump final : public EventPump {
 public:
  PosixEventPump(Clock& clock, ChildRegistry& children) : clock_(clock), children_(children) {}

  void SetTimerSource(TimerSource* timers) override { timers_ = timers; }
  // The toolkit whose events every wait handles as well; null for none (the headless driver).
  void SetToolkit(ToolkitEvents* toolkit) { toolkit_ = toolkit; }
  // The toolkit's pending events, then the pump's own.
  void ProcessEvents() override;
  // Reaps ended children, then raises the timer ticks that are due: what the toolkit's loop runs
  // when the pump's pipe or the next tick wakes it.
  void ProcessOwnEvents();
  // Handles events until `ms` milliseconds have passed on the monotonic clock, or at once when a
  // termination signal has been caught. Between events it waits in the toolkit's loop, or without
  // one sleeps: until the next due tick, the end of a child, or a signal, whichever comes first.
  void DelayWithEvents(int ms) override;
  // Holds the thread; with a toolkit, its window keeps being drawn (ToolkitEvents::Hold).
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
  ToolkitEvents* toolkit_ = nullptr;
  SignalWatch signals_;
};

}  // namespace morvane
