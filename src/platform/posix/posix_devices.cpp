/*
 * Gathers the capture devices offered to the core on Linux: cameras from the video4linux nodes in
 * sysfs, kept only when their driver's capability flags say they capture video; screens from a
 * ScreenSource, as x11grab inputs; and sound sources parsed from pactl's listing. Each name is
 * converted to GBK for the lists, falling back to the node or source name.
 * PosixCaptureDevices::List runs the three in that order. Prepare may start the pactl query early
 * on its own thread, and List then takes that answer once.
 */
#include "platform/posix/posix_devices.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/posix/console_capture.h"

namespace morvane {
namespace {

// The number of a node named "videoN"; nullopt for any other name.
std::optional<int> VideoNodeNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "video";
  // A bare "video" with no digits is refused here, as is any name that does not start with
  // "video".
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) {
    return std::nullopt;
  }
  int number = 0;
  for (std::size_t i = kPrefix.size(); i < name.size(); ++i) {
    // Checked before each digit: while number is at most 100000, the next step reaches at most
    // 1000009, so int cannot overflow. A trailing non-digit, as in "video0a", refuses the whole
    // name.
    if (name[i] < '0' || name[i] > '9' || number > 100000) return std::nullopt;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

std::string TrimLineEnd(std::string text) {
  // Strips only trailing newline, CR and space characters, so "Cam \r" becomes "Cam"; leading and
  // inner spaces stay.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// Text in the lists' GBK; `fallback` when it has no GBK form.
std::string Shown(Encoding& encoding, const std::string& utf8, const std::string& fallback) {
  std::optional<std::string> gbk = Utf8ToGbk(encoding, utf8);
  // An empty conversion counts as a failure too, so a blank name or one without a GBK form shows
  // the fallback.
  return gbk && !gbk->empty() ? std::move(*gbk) : fallback;
}

// How long the sound server may take to answer before start-up goes on without its sources.
constexpr std::chrono::seconds kPulseBound(3);

// The sound server's sources in its own words; the C locale keeps them English, whatever the
// user's language.
std::optional<std::string> AskSoundServer() {
  // Run through env so that the locale variable is set for pactl alone, without changing this
  // process's environment.
  return CaptureProgramOutput({"/usr/bin/env", "LC_ALL=C", "pactl", "list", "sources"}, kPulseBound,
                              kCaptureLimit);
}

}  // namespace

std::vector<CaptureDevice> ListCameras(
    const std::filesystem::path& video4linux,
    const std::function<std::optional<uint32_t>(const std::string& node)>& device_caps,
    Encoding& encoding) {
  std::vector<std::pair<int, std::string>> nodes;
  std::error_code error;
  // The error_code form yields no entries, rather than throwing, when the folder cannot be opened.
  for (const auto& entry : std::filesystem::directory_iterator(video4linux, error)) {
    const std::string name = entry.path().filename().string();
    if (const std::optional<int> number = VideoNodeNumber(name)) nodes.emplace_back(*number, name);
  }
  // Pairs sort by number first, so video2 comes before video10, which a sort by name would
  // reverse.
  std::sort(nodes.begin(), nodes.end());
  std::vector<CaptureDevice> cameras;
  for (const auto& [number, name] : nodes) {
    const std::string node = "/dev/" + name;
    const std::optional<uint32_t> caps = device_caps(node);
    // A node whose flags cannot be read, or which neither single-plane nor multi-plane capture, is
    // skipped.
    if (!caps || (*caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) == 0) continue;
    // An unreadable name file leaves card_name empty, and the node name ("video0") is shown
    // instead.
    std::ifstream card(video4linux / name / "name");
    std::string card_name;
    std::getline(card, card_name);
    card_name = TrimLineEnd(std::move(card_name));
    cameras.push_back({.audio = false,
                       .name = Shown(encoding, card_name.empty() ? name : card_name, name),
                       .format = "v4l2",
                       .size = {},
                       .paced = false,
                       .input = node});
  }
  return cameras;
}

std::optional<uint32_t> AskDeviceCaps(const std::string& node) {
  // Opened non-blocking, so a busy device does not hold up the listing; the descriptor is closed
  // before the answer is looked at.
  const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  v4l2_capability capability{};
  const bool asked = ::ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0;
  ::close(fd);
  if (!asked) return std::nullopt;
  // A driver that tells each node's own flags sets this; an old one tells the whole device's.
  return (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps
                                                               : capability.capabilities;
}

std::vector<CaptureDevice> ParsePulseSources(std::string_view listing, Encoding& encoding) {
  std::vector<CaptureDevice> sources;
  std::string name;
  std::string description;
  bool in_source = false;
  // Emits the block gathered so far and resets both fields. A block without a Name line yields
  // nothing, and a missing Description falls back to the name.
  const auto finish = [&] {
    if (in_source && !name.empty()) {
      sources.push_back({.audio = true,
                         .name = Shown(encoding, description.empty() ? name : description, name),
                         .format = "pulse",
                         .size = {},
                         .paced = false,
                         .input = name});
    }
    name.clear();
    description.clear();
  };
  std::size_t at = 0;
  while (at < listing.size()) {
    // The last line may lack its newline; it is then taken up to the end, and at passes the size,
    // which ends the loop.
    std::size_t end = listing.find('\n', at);
    if (end == std::string_view::npos) end = listing.size();
    std::string_view line = listing.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only lines indented by exactly one tab match below, so properties nested deeper (two tabs)
    // never overwrite the name or description.
    if (line.starts_with("Source #")) {
      finish();
      in_source = true;
    } else if (line.starts_with("\tName: ")) {
      // 7 is the length of "\tName: ", and 14 below is the length of "\tDescription: ".
      name = std::string(line.substr(7));
    } else if (line.starts_with("\tDescription: ")) {
      description = std::string(line.substr(14));
    } else if (!line.empty() && line[0] != '\t') {
      // Anything else at the left edge ends the block.
      finish();
      in_source = false;
    }
  }
  // Emits the last source when the listing ends inside its block.
  finish();
  return sources;
}

std::vector<CaptureDevice> ScreenDevices(const std::vector<Rect>& monitors,
                                         std::string_view display) {
  std::vector<CaptureDevice> screens;
  // Without a display there is nothing x11grab could open, whatever the monitors.
  if (display.empty()) return screens;
  // x11grab takes the display and its screen; a display named without a screen means screen 0.
  std::string base(display);
  // A screen is added only when no dot follows the last colon: ":0" becomes ":0.0", and "host:1.2"
  // stays.
  if (const std::size_t colon = base.rfind(':');
      colon != std::string::npos && base.find('.', colon) == std::string::npos) {
    base += ".0";
  }
  int number = 0;
  for (const Rect& m : monitors) {
    // Monitors without area are skipped and use up no number, so the names count 1, 2, … over the
    // shown ones only.
    if (m.width <= 0 || m.height <= 0) continue;
    ++number;
    const std::string size = std::to_string(m.width) + "x" + std::to_string(m.height);
    // A monitor of 1920x1080 at left 1920, top 0 on ":0" gives size "1920x1080" and input
    // ":0.0+1920,0".
    screens.push_back({.audio = false,
                       .name = "屏幕 " + std::to_string(number) + " (" + std::to_string(m.width) +
                               "×" + std::to_string(m.height) + ")",
                       .format = "x11grab",
                       .size = size,
                       .paced = true,
                       .input = base + "+" + std::to_string(m.left) + "," + std::to_string(m.top)});
  }
  return screens;
}

void PosixCaptureDevices::Prepare() {
  // A query that is already pending is not started twice.
  if (!sound_listing_.valid()) sound_listing_ = std::async(std::launch::async, AskSoundServer);
}

std::vector<CaptureDevice> PosixCaptureDevices::List() {
  std::vector<CaptureDevice> devices =
      ListCameras("/sys/class/video4linux", AskDeviceCaps, encoding_);
  if (screens_ != nullptr) {
    for (CaptureDevice& screen : ScreenDevices(screens_->Monitors(), screens_->DisplayName())) {
      devices.push_back(std::move(screen));
    }
  }
  // get consumes the future, so a later List, or one without Prepare, asks the server on this
  // thread and waits up to kPulseBound.
  const std::optional<std::string> listing =
      sound_listing_.valid() ? sound_listing_.get() : AskSoundServer();
  if (listing) {
    for (CaptureDevice& source : ParsePulseSources(*listing, encoding_)) {
      devices.push_back(std::move(source));
    }
  }
  return devices;
}

}  // namespace morvane
