// The capture devices a Linux system names itself: cameras from a sysfs tree and the nodes' own
// capability flags, sound sources from the sound server's listing, screens from the monitors.
#include "platform/posix/posix_devices.h"

#include <linux/videodev2.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "test_folder.h"

namespace morvane {
namespace {

// What a test checks of a device: its kind, name, and the recorder's input for it.
std::string Describe(const CaptureDevice& d) {
  // Flattens a device into one comparable line. -video_size appears only when a size is set and
  // "paced" only for paced devices, so a mismatch shows every field at once.
  return std::string(d.audio ? "audio " : "video ") + d.name + " | -f " + d.format +
         (d.size.empty() ? "" : " -video_size " + d.size) + (d.paced ? " paced" : "") + " -i " +
         d.input;
}

std::vector<std::string> Describe(const std::vector<CaptureDevice>& devices) {
  std::vector<std::string> out;
  for (const CaptureDevice& d : devices) out.push_back(Describe(d));
  return out;
}

// A node of the fake video4linux class folder: its name file and the flags its driver tells.
struct Node {
  std::string entry;  // "video0"
  std::string card;   // the name file's line; none written when empty
  // nullopt stands for a node whose flags cannot be read.
  std::optional<uint32_t> caps;
};

struct CameraCase {
  const char* name;
  std::vector<Node> nodes;
  std::vector<std::string> expected;
};

// gtest names a failing parameter by its case name instead of dumping the struct.
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class CameraListTest : public testing::TestWithParam<CameraCase> {};

TEST_P(CameraListTest, KeepsTheNodesThatCaptureVideo) {
  const CameraCase& c = GetParam();
  // A fresh folder per case keeps nodes from earlier cases out.
  const std::filesystem::path tree = FreshTestFolder("v4l-") / "video4linux";
  std::filesystem::create_directories(tree);
  std::map<std::string, std::optional<uint32_t>> caps;
  for (const Node& node : c.nodes) {
    std::filesystem::create_directories(tree / node.entry);
    if (!node.card.empty()) std::ofstream(tree / node.entry / "name") << node.card << "\n";
    // The keys are the /dev paths ListCameras asks about.
    caps["/dev/" + node.entry] = node.caps;
  }
  std::vector<std::string> asked;
  // Records every node asked about. A node that is not in the map answers like one whose flags
  // cannot be read.
  const auto device_caps = [&](const std::string& node) -> std::optional<uint32_t> {
    asked.push_back(node);
    const auto it = caps.find(node);
    return it != caps.end() ? it->second : std::nullopt;
  };
  std::unique_ptr<Encoding> encoding = MakeSystemEncoding();
  EXPECT_EQ(Describe(ListCameras(tree, device_caps, *encoding)), c.expected);
  // Only video nodes are asked.
  for (const std::string& node : asked) EXPECT_TRUE(node.starts_with("/dev/video")) << node;
}

constexpr uint32_t kCapture = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
// These flags lack V4L2_CAP_VIDEO_CAPTURE, so a webcam's metadata node is left out.
constexpr uint32_t kMeta = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;

// Only video<N> entries are asked. Nodes are listed by number, so video2 comes before video10, and
// single-plane and multi-plane capture both qualify. Output-only nodes and nodes with unreadable
// flags are dropped, and a node without a name file is named by its entry.
INSTANTIATE_TEST_SUITE_P(
    Trees, CameraListTest,
    testing::Values(CameraCase{"WebcamWithMetadataNode",
                               {{"video0", "HD Webcam: HD Webcam", kCapture},
                                {"video1", "HD Webcam: HD Webcam", kMeta}},
                               {"video HD Webcam: HD Webcam | -f v4l2 -i /dev/video0"}},
                    CameraCase{"CaptureCardInMultiplePlanesAndNodesInNumberOrder",
                               {{"video10", "USB Capture HDMI", V4L2_CAP_VIDEO_CAPTURE_MPLANE},
                                {"video2", "Integrated Camera", kCapture},
                                {"v4l-subdev0", "sensor", kCapture},
                                {"vbi0", "tuner", kCapture}},
                               {"video Integrated Camera | -f v4l2 -i /dev/video2",
                                "video USB Capture HDMI | -f v4l2 -i /dev/video10"}},
                    CameraCase{"OutputOnlyAndUnaskableNodesLeftOut",
                               {{"video0", "Loopback out", V4L2_CAP_VIDEO_OUTPUT},
                                {"video1", "Busy", std::nullopt},
                                {"video2", "", kCapture}},
                               {"video video2 | -f v4l2 -i /dev/video2"}},
                    CameraCase{"None", {}, {}}),
    [](const testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.name); });

TEST(CameraListTest, NoVideoClassFolderListsNothing) {
  std::unique_ptr<Encoding> encoding = MakeSystemEncoding();
  // A missing class folder gives an empty list, even though every node would answer with capture
  // flags.
  EXPECT_TRUE(ListCameras(
                  FreshTestFolder("v4l-") / "absent",
                  [](const std::string&) { return std::optional<uint32_t>(kCapture); }, *encoding)
                  .empty());
}

// `pactl list sources` in the C locale, as PulseAudio and PipeWire's pulse server answer (UTF-8;
// this file's literals are GBK).
constexpr std::string_view kPulseListing =
    "Source #0\n"
    "\tState: SUSPENDED\n"
    "\tName: alsa_output.pci-0000_00_1f.3.analog-stereo.monitor\n"
    "\tDescription: Monitor of Built-in Audio Analog Stereo\n"
    "\tDriver: module-alsa-card.c\n"
    "\tProperties:\n"
    "\t\tdevice.description = \"Monitor of Built-in Audio Analog Stereo\"\n"
    "\t\tName: not a field\n"
    "\n"
    "Source #1\n"
    "\tState: RUNNING\n"
    "\tName: alsa_input.usb-0d8c_USB_Sound-00.mono-fallback\n"
    "\tDescription: USB \xE9\xBA\xA6\xE5\x85\x8B\xE9\xA3\x8E\n"  // UTF-8
    "\n"
    "Source #2\n"
    "\tName: bluez_source.emoji\n"
    "\tDescription: Headset \xF0\x9F\x8E\xA7\n"
    "\n"
    "Source #3\n"
    "\tName: nameless.description\n";

TEST(PulseSourcesTest, EverySourceByItsDescription) {
  std::unique_ptr<Encoding> encoding = MakeSystemEncoding();
  // Name and Description are taken only from singly indented fields, so the "Name:" line under
  // Properties is ignored. A description with no form in the system encoding, or a missing
  // description, falls back to the source's name.
  EXPECT_EQ(Describe(ParsePulseSources(kPulseListing, *encoding)),
            (std::vector<std::string>{
                "audio Monitor of Built-in Audio Analog Stereo | -f pulse -i "
                "alsa_output.pci-0000_00_1f.3.analog-stereo.monitor",
                "audio USB 麦克风 | -f pulse -i alsa_input.usb-0d8c_USB_Sound-00.mono-fallback",
                // A description without a GBK form: the source's own name.
                "audio bluez_source.emoji | -f pulse -i bluez_source.emoji",
                "audio nameless.description | -f pulse -i nameless.description"}));
}

TEST(PulseSourcesTest, NoServerNoSources) {
  std::unique_ptr<Encoding> encoding = MakeSystemEncoding();
  // Empty output, or the error text of a server that cannot be reached, gives no sources rather
  // than a malformed entry.
  EXPECT_TRUE(ParsePulseSources("", *encoding).empty());
  EXPECT_TRUE(ParsePulseSources("Connection failure: Connection refused\n"
                                "pa_context_connect() failed: Connection refused\n",
                                *encoding)
                  .empty());
}

TEST(ScreenDevicesTest, EachMonitorAtItsPlaceOnTheDisplaysFirstScreen) {
  // Each rectangle is x, y, width and height. It becomes an x11grab device of its size, whose
  // input is the display with screen ".0" added plus the rectangle's offset. The zero-size
  // rectangle gives no device.
  EXPECT_EQ(
      Describe(ScreenDevices({{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}, {0, 0, 0, 0}}, ":0")),
      (std::vector<std::string>{
          "video 屏幕 1 (1920×1080) | -f x11grab -video_size 1920x1080 paced -i :0.0+0,0",
          "video 屏幕 2 (1280×1024) | -f x11grab -video_size 1280x1024 paced -i :0.0+1920,0"}));
  // A display that already names a screen is used as given.
  EXPECT_EQ(Describe(ScreenDevices({{0, 0, 800, 600}}, "host:12.1")),
            (std::vector<std::string>{
                "video 屏幕 1 (800×600) | -f x11grab -video_size 800x600 paced -i host:12.1+0,0"}));
  // Without a display name there are no screens to grab.
  EXPECT_TRUE(ScreenDevices({{0, 0, 800, 600}}, "").empty());
}

}  // namespace
}  // namespace morvane
