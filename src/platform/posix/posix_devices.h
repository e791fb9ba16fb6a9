// The capture devices of a Linux system: its cameras (V4L2), its screens (X11) and its sound
// sources (PulseAudio, which PipeWire serves as well), named as the system names them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"
#include "platform/encoding.h"
#include "platform/windows.h"

namespace morvane {

// The screens of the display, where the window system tells them.
class ScreenSource {
 public:
  virtual ~ScreenSource() = default;
  // Each monitor's place on the screen, in the window system's order; empty when it tells none.
  virtual std::vector<Rect> Monitors() = 0;
  // The display as the recorder's x11grab names it (":0", "host:1"); empty for none.
  virtual std::string DisplayName() = 0;
};

// The cameras among the nodes of `video4linux` (/sys/class/video4linux), by number: those whose
// own capability flags (`device_caps`, given the node's path under /dev) say they capture video,
// so that a camera's metadata node is left out. Each is shown by its card name.
std::vector<CaptureDevice> ListCameras(
    const std::filesystem::path& video4linux,
    const std::function<std::optional<uint32_t>(const std::string& node)>& device_caps,
    Encoding& encoding);
// The node's own capability flags, asked of its driver; nullopt when it cannot be opened or asked.
std::optional<uint32_t> AskDeviceCaps(const std::string& node);

// The sound sources in `pactl list sources` (C locale), monitors of the outputs included, each
// shown by its description (its name when the description has no GBK form).
std::vector<CaptureDevice> ParsePulseSources(std::string_view listing, Encoding& encoding);

// Each monitor as a video device, "屏幕 N (W×H)", recorded at the window's frame rate.
std::vector<CaptureDevice> ScreenDevices(const std::vector<Rect>& monitors,
                                         std::string_view display);

class PosixCaptureDevices final : public CaptureDevices {
 public:
  explicit PosixCaptureDevices(Encoding& encoding) : encoding_(encoding) {}
  // Where the screens come from; null for none (no display).
  void SetScreens(ScreenSource* screens) { screens_ = screens; }
  // Asks the sound server for its sources now, on a thread of its own, so that the answer is
  // there when start-up lists the devices; without it List asks then.
  void Prepare();

  bool Native() const override { return true; }
  // Cameras, screens, then sound sources.
  std::vector<CaptureDevice> List() override;

 private:
  Encoding& encoding_;
  ScreenSource* screens_ = nullptr;
  std::future<std::optional<std::string>> sound_listing_;
};

}  // namespace morvane
