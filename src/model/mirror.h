// What every front-end shares while it mirrors the window model: the guards that keep the model's
// answers from echoing back into it, and the painting order of overlapping controls.
#pragma once

#include <optional>
#include <utility>

#include "model/controls.h"

namespace morvane {

struct MirrorState {
  // While > 0, the widgets are being brought in line with the model: what they report meanwhile
  // is an echo of the front-end's own writes and is not fed back.
  int applying = 0;
  // The control whose input is being fed to the model, and whether that input is a focus loss;
  // the model's answers to it need not be written back to that control.
  std::optional<Ctl> feeding;
  bool feeding_focus_out = false;
};

struct Applying {
  explicit Applying(MirrorState& state) : state(state) { ++state.applying; }
  ~Applying() { --state.applying; }
  Applying(const Applying&) = delete;
  Applying& operator=(const Applying&) = delete;
  MirrorState& state;
};

struct Feeding {
  Feeding(MirrorState& state, Ctl c, bool focus_out = false)
      : state(state), old(std::exchange(state.feeding, c)), old_focus_out(state.feeding_focus_out) {
    state.feeding_focus_out = focus_out;
  }
  ~Feeding() {
    state.feeding = old;
    state.feeding_focus_out = old_focus_out;
  }
  Feeding(const Feeding&) = delete;
  Feeding& operator=(const Feeding&) = delete;
  MirrorState& state;
  std::optional<Ctl> old;
  bool old_focus_out;
};

// Painting order among overlapping controls, topmost first: the back-to-default label sits on
// the end of the path box; the edit and combo boxes lie in the gaps of the captions and check
// boxes whose texts frame them, inside group boxes, on the tab control.
constexpr int StackLayer(Kind kind) {
  switch (kind) {
    case Kind::kLabel:
      return 0;
    case Kind::kEditBox:
    case Kind::kComboBox:
      return 1;
    case Kind::kButton:
    case Kind::kCheckBox:
    case Kind::kRadioButton:
      return 2;
    case Kind::kTransparentLabel:
      return 3;
    case Kind::kGroupBox:
      return 4;
    default:
      return 5;
  }
}
inline constexpr int kStackLayers = 6;

}  // namespace morvane
