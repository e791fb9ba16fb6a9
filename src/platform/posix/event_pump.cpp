#include "platform/posix/event_pump.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

namespace morvane {

void PosixEventPump::ProcessEvents() {
  if (toolkit_ != nullptr) toolkit_->HandleEvents(0);
  ProcessOwnEvents();
}

void PosixEventPump::ProcessOwnEvents() {
  // Emptied first: a child that ends from here on writes to the pipe again.
  signals_.Drain();
  children_.Reap();
  if (timers_ == nullptr) return;
  const int64_t due = timers_->NextTimerDue();
  const int64_t now = clock_.MonotonicMs();
  if (due >= 0 && due <= now) timers_->FireDueTimers(now);
}

void PosixEventPump::DelayWithEvents(int ms) {
  const int64_t deadline = clock_.MonotonicMs() + std::max(ms, 0);
  for (;;) {
    // Handlers that run here may replace the timer source or wait themselves; read it afresh.
    ProcessOwnEvents();
    if (signals_.TerminationSignal() != 0) return;
    const int64_t now = clock_.MonotonicMs();
    if (now >= deadline) return;
    int64_t wait = deadline - now;
    if (timers_ != nullptr) {
      const int64_t due = timers_->NextTimerDue();
      if (due >= 0) wait = std::min(wait, std::max<int64_t>(due - now, 0));
    }
    if (wait <= 0) continue;
    if (toolkit_ != nullptr) {
      // Its loop wakes on the pump's pipe too, and then runs ProcessOwnEvents itself.
      toolkit_->HandleEvents(static_cast<int>(std::min<int64_t>(wait, INT_MAX)));
      continue;
    }
    pollfd signal_pipe{signals_.fd(), POLLIN, 0};
    ::poll(&signal_pipe, signal_pipe.fd >= 0 ? 1 : 0,
           static_cast<int>(std::min<int64_t>(wait, INT_MAX)));
  }
}

void PosixEventPump::Sleep(int ms) {
  if (ms > 0 && toolkit_ != nullptr) {
    toolkit_->Hold(ms);
    return;
  }
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace morvane
