// A window model on a clock that moves only when told, with every raised event recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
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

// A user at the window: before using a control, they turn to the tab page it lies on, as the
// screen makes them. Tests of what lies behind a control go through this; tests of the model's
// own refusals call its User* operations directly.
class User {
 public:
  // The page turns add nothing to `sink`'s record, when one is given.
  explicit User(WindowModel& w, RecordingSink* sink = nullptr) : w_(w), sink_(sink) {}

  bool Click(Ctl c) { return Reach(c), w_.UserClick(c); }
  bool SelectItem(Ctl c, int index) { return Reach(c), w_.UserSelectItem(c, index); }
  bool ReplaceText(Ctl c, std::string text, std::optional<int> caret = std::nullopt) {
    return Reach(c), w_.UserReplaceText(c, std::move(text), caret);
  }
  bool Type(Ctl c, std::string_view text) { return Reach(c), w_.UserType(c, text); }
  bool KeyUp(Ctl c, int key_code) { return Reach(c), w_.UserKeyUp(c, key_code); }

  // Turns to the control's page when another one is current.
  void Reach(Ctl c) {
    const int page = w_.Control(c).page;
    if (page < 0 || w_.CurrentTab(Ctl::选择夹1) == page) return;
    const std::size_t keep = sink_ != nullptr ? sink_->events.size() : 0;
    w_.UserSelectTab(page);
    if (sink_ != nullptr) sink_->events.resize(keep);
  }

 private:
  WindowModel& w_;
  RecordingSink* sink_;
};

class WindowModelTest : public testing::Test {
 protected:
  WindowModelTest() { w_.SetEventSink(&sink_); }

  FakeClock clock_;
  WindowModel w_{clock_, Rect{100, 50, 1000, 800}};
  RecordingSink sink_{w_};
  User user_{w_, &sink_};
};

}  // namespace morvane
