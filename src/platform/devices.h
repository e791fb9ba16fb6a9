// The capture devices of the machine, where the system names them itself. On Windows the
// recorder's DirectShow listing names them instead (device discovery reads it); a Linux system
// has no DirectShow, and names its cameras, sound sources and screens on its own.
#pragma once

#include <string>
#include <vector>

namespace morvane {

// A device as the lists show it, and the recorder's input for it:
//   -f FORMAT [-video_size SIZE] [-framerate RATE] -i INPUT
struct CaptureDevice {
  bool audio = false;
  std::string name;    // GBK, as the lists show it
  std::string format;  // "v4l2", "x11grab", "pulse"
  std::string size;    // a screen's "WIDTHxHEIGHT"; empty for any other device
  bool paced = false;  // takes the window's frame rate as its own (a screen)
  std::string input;   // "/dev/video0", ":0.0+0,0", a sound source's name
};

class CaptureDevices {
 public:
  virtual ~CaptureDevices() = default;
  // False where the recorder's DirectShow listing names the devices.
  virtual bool Native() const = 0;
  // Video devices first, then sound sources, each in the system's order. Where the recorder's
  // listing names the devices, only those the system offers beside them (the Windows desktop).
  virtual std::vector<CaptureDevice> List() = 0;
};

// The simulated machine: the recorder lists the devices, and nothing is offered beside them.
class RecorderListedDevices final : public CaptureDevices {
 public:
  bool Native() const override { return false; }
  std::vector<CaptureDevice> List() override { return {}; }
};

// Windows: the recorder lists the DirectShow devices, and the desktop (the whole virtual screen,
// through GDI) follows them as a video device, recorded at the window's frame rate.
class DirectShowAndDesktop final : public CaptureDevices {
 public:
  bool Native() const override { return false; }
  std::vector<CaptureDevice> List() override {
    return {{.audio = false,
             .name = "桌面",
             .format = "gdigrab",
             .size = {},
             .paced = true,
             .input = "desktop"}};
  }
};

}  // namespace morvane
