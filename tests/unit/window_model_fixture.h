// A window model on a clock that moves only when told, with every raised event recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/controls.h"
#include "model/window_model.h"
#include "platform/clock.h"

namespace morvane {

// Failure messages name controls by their position in control order.
inline void PrintTo(Ctl c, std::ostream* os) { *os << "Ctl#" << static_cast<int>(c); }
inline void PrintTo(ControlEvent e, std::ostream* os) { *os << "Event#" << static_cast<int>(e); }

// A clock that moves only when the test says so.
class FakeClock : public Clock {
 public:
  DateFields LocalNow() override { return {2024, 5, 1, 8, 30, 15}; }
  int64_t MonotonicMs() override { return now_ms; }
  int64_t now_ms = 0;
};

// One raised event, with the control's state as the handler would see it.
struct Raised {
  Ctl control;
  ControlEvent event;
  int arg;
  std::string text;
  bool checked;
  int selection;
};

class RecordingSink : public EventSink {
 public:
  explicit RecordingSink(const WindowModel& window) : window_(window) {}
  void OnControlEvent(Ctl control, ControlEvent event, int arg) override {
    events.push_back({control, event, arg, window_.Text(control), window_.Checked(control),
                      window_.Selection(control)});
  }
  int Count(Ctl control, ControlEvent event) const {
    int n = 0;
    for (const Raised& r : events) n += r.control == control && r.event == event ? 1 : 0;
    return n;
  }
  std::vector<Raised> events;

 private:
  const WindowModel& window_;
};

class WindowModelTest : public testing::Test {
 protected:
  WindowModelTest() { w_.SetEventSink(&sink_); }

  FakeClock clock_;
  WindowModel w_{clock_, Rect{100, 50, 1000, 800}};
  RecordingSink sink_{w_};
};

}  // namespace morvane
