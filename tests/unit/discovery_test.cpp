#include "devices/discovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app_fixture.h"
#include "platform/host_files.h"
#include "recording/recorder_command.h"

namespace morvane {
namespace {

using enum Ctl;

// Counts the event passes it is asked for and hands each on to `inner`, if any.
class CountingPump final : public EventPump {
 public:
  explicit CountingPump(EventPump* inner = nullptr) : inner_(inner) {}
  void SetTimerSource(TimerSource* timers) override {
    if (inner_ != nullptr) inner_->SetTimerSource(timers);
  }
  void ProcessEvents() override {
    ++process_events;
    if (inner_ != nullptr) inner_->ProcessEvents();
  }
  void DelayWithEvents(int ms) override {
    if (inner_ != nullptr) inner_->DelayWithEvents(ms);
  }
  void Sleep(int ms) override {
    if (inner_ != nullptr) inner_->Sleep(ms);
  }

  int process_events = 0;

 private:
  EventPump* inner_;
};

// Records every captured command and answers with the simulated machine's listing.
class RecordingProcesses final : public Processes {
 public:
  explicit RecordingProcesses(Processes& inner) : inner_(inner) {}
  ProcessId RunProgram(std::string_view command_line, ShowMode show,
                       std::span<const EnvironmentVariable> environment = {}) override {
    return inner_.RunProgram(command_line, show, environment);
  }
  std::vector<ProcessEntry> ListProcesses() override { return inner_.ListProcesses(); }
  bool TerminateProcess(ProcessId pid) override { return inner_.TerminateProcess(pid); }
  std::optional<int> ExitStatus(ProcessId pid) override { return inner_.ExitStatus(pid); }
  bool ClaimFolder(std::string_view folder) override { return inner_.ClaimFolder(folder); }
  std::string CaptureConsoleOutput(std::string_view command) override {
    commands.emplace_back(command);
    return inner_.CaptureConsoleOutput(command);
  }

  std::vector<std::string> commands;

 private:
  Processes& inner_;
};

// A device listing, as the recorder writes it (UTF-8), from tests/fixtures/devices.
std::string Listing(std::string_view name) {
  const std::filesystem::path folder =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "devices";
  std::optional<std::string> bytes = ReadHostFile(folder / std::string(name));
  EXPECT_TRUE(bytes.has_value()) << "missing fixture " << name;
  return bytes.value_or("");
}

// The tool on the simulated machine, with its event passes counted and its captures recorded.
// Start-up is not run, so discovery runs once, when the test calls it.
class DiscoverCaptureDevicesTest : public AppFixture {
 protected:
  // Discovery over `listing`, with one item already in each device list.
  void Discover(std::string listing) {
    sim_.SetDeviceListing(std::move(listing));
    app.window.AddItem(组合框1视频设备, "\"Old Camera\"", 7);
    app.window.AddItem(组合框2音频设备, "\"Old Microphone\"", 8);
    log_before_ = Log();
    DiscoverCaptureDevices(app);
  }
  const std::string& Log() const { return app.window.Text(编辑框1日志); }
  // What discovery appended to the log.
  std::string Appended() const { return Log().substr(log_before_.size()); }

  // The items that discovery added behind the one the list had before, which must still be first:
  // the lists are not cleared.
  std::vector<std::string> NewItems(Ctl c) const {
    const WindowModel& w = app.window;
    EXPECT_EQ(w.ItemText(c, 0), c == 组合框1视频设备 ? "\"Old Camera\"" : "\"Old Microphone\"");
    EXPECT_EQ(w.ItemValue(c, 0), c == 组合框1视频设备 ? 7 : 8);
    std::vector<std::string> items;
    for (int i = 1; i < w.ItemCount(c); ++i) {
      items.emplace_back(w.ItemText(c, i));
      EXPECT_EQ(w.ItemValue(c, i), 0) << "item " << i;
    }
    return items;
  }

  CountingPump pump_{&sim_.events()};
  RecordingProcesses processes_{sim_.processes()};
  Platform platform_{sim_.clock(),           *encoding_,     sim_.files(), processes_,
                     sim_.windows(),         sim_.dialogs(), pump_,        sim_.platform().profiles,
                     sim_.platform().devices};
  App app{platform_, sim_.RunDirectory()};
  std::string log_before_;
};

struct DiscoveryCase {
  const char* fixture;
  std::string log;  // what discovery appends to the log
  std::vector<std::string> video;
  std::vector<std::string> audio;
};

void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.fixture; }

class DiscoveryListingTest : public DiscoverCaptureDevicesTest,
                             public ::testing::WithParamInterface<DiscoveryCase> {};

TEST_P(DiscoveryListingTest, LogsAndSortsTheEntries) {
  const DiscoveryCase& c = GetParam();
  Discover(Listing(c.fixture));

  EXPECT_TRUE(Log().starts_with(log_before_));
  EXPECT_EQ(Appended(), c.log);
  EXPECT_EQ(NewItems(组合框1视频设备), c.video);
  EXPECT_EQ(NewItems(组合框2音频设备), c.audio);
  EXPECT_EQ(app.LogCounter, 0);
  // Three event passes for every entry found.
  EXPECT_EQ(pump_.process_events, 3 * static_cast<int>(c.video.size() + c.audio.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DiscoveryListingTest,
    ::testing::Values(
        // The first "]" at or after byte 1000 opens a device line: `] "` starts every entry, and
        // the alternative-name lines and type words play no part. Only "Audio" and "Sound", in
        // that case, make an audio device.
        DiscoveryCase{"one_per_line.txt",
                      "\r\n总共发现6个音视频设备:"
                      "\r\n\"Integrated Webcam\""
                      "\r\n\"USB Audio Camera\""
                      "\r\n\"Microphone (Realtek(R) Audio)\""
                      "\r\n\"Microphone Array (Intel Smart Mic)\""
                      "\r\n\"麦克风 (USB Sound Card)\""
                      "\r\n\"virtual-audio-capturer\"",
                      {"\"Integrated Webcam\"", "\"Microphone Array (Intel Smart Mic)\"",
                       "\"virtual-audio-capturer\""},
                      {"\"USB Audio Camera\"", "\"Microphone (Realtek(R) Audio)\"",
                       "\"麦克风 (USB Sound Card)\""}},
        // The first "]" at or after byte 1000 opens the video heading: the start marker runs
        // over the heading into the next line and occurs once.
        DiscoveryCase{"headings.txt",
                      "\r\n总共发现1个音视频设备:"
                      "\r\n\"Integrated Webcam\"",
                      {"\"Integrated Webcam\""},
                      {}},
        // The first "]" at or after byte 1000 opens a device line under a heading: `]  "` finds
        // the devices under both headings.
        DiscoveryCase{"headings_device_first.txt",
                      "\r\n总共发现4个音视频设备:"
                      "\r\n\"Integrated Webcam\""
                      "\r\n\"USB Audio Camera\""
                      "\r\n\"Microphone (High Definition Audio Device)\""
                      "\r\n\"线路输入 (Sound Blaster Play! 3)\"",
                      {"\"Integrated Webcam\""},
                      {"\"USB Audio Camera\"", "\"Microphone (High Definition Audio Device)\"",
                       "\"线路输入 (Sound Blaster Play! 3)\""}},
        // The first "]" at or after byte 1000 opens an alternative-name line: the identifiers
        // become the entries, and they hold neither word.
        DiscoveryCase{"alternative_name.txt",
                      "\r\n总共发现3个音视频设备:"
                      "\r\n\"@device_pnp_\\\\?\\usb#vid_1b2c&pid_3d4e&mi_00#7&2a1b3c4d&0&0000#"
                      "{9f1e2d3c-4b5a-6978-8a9b-0c1d2e3f4a5b}\\global\""
                      "\r\n\"@device_cm_{4c3b2a19-0817-4e6d-9c5b-a4f3e2d1c0b9}\\wave_"
                      "{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}\""
                      "\r\n\"@device_cm_{4c3b2a19-0817-4e6d-9c5b-a4f3e2d1c0b9}\\wave_"
                      "{3d4e5f6a-7b8c-4d9e-9fa0-2b3c4d5e6f70}\"",
                      {"\"@device_pnp_\\\\?\\usb#vid_1b2c&pid_3d4e&mi_00#7&2a1b3c4d&0&0000#"
                       "{9f1e2d3c-4b5a-6978-8a9b-0c1d2e3f4a5b}\\global\"",
                       "\"@device_cm_{4c3b2a19-0817-4e6d-9c5b-a4f3e2d1c0b9}\\wave_"
                       "{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}\"",
                       "\"@device_cm_{4c3b2a19-0817-4e6d-9c5b-a4f3e2d1c0b9}\\wave_"
                       "{3d4e5f6a-7b8c-4d9e-9fa0-2b3c4d5e6f70}\""},
                      {}},
        // Nothing removes duplicates.
        DiscoveryCase{"duplicates.txt",
                      "\r\n总共发现4个音视频设备:"
                      "\r\n\"USB2.0 PC Camera\""
                      "\r\n\"USB2.0 PC Camera\""
                      "\r\n\"Microphone (USB Audio Device)\""
                      "\r\n\"Microphone (USB Audio Device)\"",
                      {"\"USB2.0 PC Camera\"", "\"USB2.0 PC Camera\""},
                      {"\"Microphone (USB Audio Device)\"", "\"Microphone (USB Audio Device)\""}},
        // "®" has no GBK form: the whole listing is dropped.
        DiscoveryCase{"trademark.txt", "\r\n总共发现0个音视频设备:", {}, {}},
        // No "]" can stand at or after byte 1000, and this listing has no `]"`.
        DiscoveryCase{"short.txt", "\r\n总共发现0个音视频设备:", {}, {}},
        DiscoveryCase{"empty.txt", "\r\n总共发现0个音视频设备:", {}, {}}),
    [](const ::testing::TestParamInfo<DiscoveryCase>& info) {
      std::string name = info.param.fixture;
      name.resize(name.find('.'));
      return name;
    });

TEST_F(DiscoverCaptureDevicesTest, AsksTheRecorderByItsBareName) {
  Discover(Listing("one_per_line.txt"));
  EXPECT_EQ(processes_.commands,
            std::vector<std::string>{"ffmpeg -list_devices true -f dshow  -i dummy"});
}

TEST_F(DiscoverCaptureDevicesTest, InvalidUtf8DropsTheWholeListing) {
  std::string listing = Listing("one_per_line.txt");
  const std::size_t name = listing.find("Integrated Webcam");
  ASSERT_NE(name, std::string::npos);
  listing.insert(name, "\xC3\x28");  // a lead byte without its continuation
  Discover(listing);
  EXPECT_EQ(Appended(), "\r\n总共发现0个音视频设备:");
  EXPECT_EQ(app.window.ItemCount(组合框1视频设备), 1);
  EXPECT_EQ(app.window.ItemCount(组合框2音频设备), 1);
  EXPECT_EQ(pump_.process_events, 0);
}

// A listing whose first "]" at or after byte 1000 is directly followed by a quote, has no quote
// behind it, or that has no "]" there at all: the start marker is `]"`, and only that exact pair
// starts an entry.
TEST_F(DiscoverCaptureDevicesTest, WithoutANameTheMarkerIsABracketAndAQuote) {
  const std::string lines = "[x]\"Bare Audio\" (audio)\n[x] \"Spaced\" (video)\n]\"Second\"\n";
  const std::string padding(1000, '-');
  Discover(lines);
  EXPECT_EQ(Appended(), "\r\n总共发现2个音视频设备:\r\n\"Bare Audio\"\r\n\"Second\"");
  for (const std::string& listing :
       {padding + lines, lines + padding, lines + padding + "]no quote here"}) {
    sim_.SetDeviceListing(listing);
    log_before_ = Log();
    DiscoverCaptureDevices(app);
    EXPECT_EQ(Appended(), "\r\n总共发现2个音视频设备:\r\n\"Bare Audio\"\r\n\"Second\"")
        << listing.size();
  }
}

TEST_F(DiscoverCaptureDevicesTest, WordTestLooksAtTheEntryOnly) {
  // The type word in parentheses is outside the quotes; other spellings of the words do not
  // count, and neither does a word that only the text behind the quotes completes.
  Discover(std::string(1000, '-') +
           "\n[dshow] \"USB Camera\" (Audio)\n[dshow] \"AUDIO SOUND audio sound\" (video)\n"
           "[dshow] \"Soun\"d (video)\n[dshow] \"SoundCam\" (video)\n");
  EXPECT_EQ(
      NewItems(组合框1视频设备),
      (std::vector<std::string>{"\"USB Camera\"", "\"AUDIO SOUND audio sound\"", "\"Soun\""}));
  EXPECT_EQ(NewItems(组合框2音频设备), std::vector<std::string>{"\"SoundCam\""});
}

// ---- A system that names its devices itself (Linux) ----

class FakeSystemDevices final : public CaptureDevices {
 public:
  bool Native() const override { return native; }
  std::vector<CaptureDevice> List() override {
    ++asked;
    return devices;
  }
  std::vector<CaptureDevice> devices = {
      {false, "HD Webcam", "v4l2", "", false, "/dev/video0"},
      {false, "屏幕 1 (1920×1080)", "x11grab", "1920x1080", true, ":0.0+0,0"},
      {true, "Monitor of Built-in Audio", "pulse", "", false, "built_in.monitor"},
  };
  int asked = 0;
  bool native = true;
};

// The tool started on the simulated machine with the fake system's devices.
class SystemDevicesTest : public AppFixture {
 protected:
  void StartTool() { app.Start(); }

  FakeSystemDevices devices_;
  RecordingProcesses processes_{sim_.processes()};
  Platform platform_{sim_.clock(),   *encoding_,     sim_.files(),  processes_,
                     sim_.windows(), sim_.dialogs(), sim_.events(), sim_.platform().profiles,
                     devices_};
  App app{platform_, sim_.RunDirectory()};
};

TEST_F(SystemDevicesTest, StartUpListsTheSystemsDevicesUnderTheirOwnNames) {
  StartTool();
  EXPECT_EQ(devices_.asked, 1);
  // The recorder is not asked for DirectShow devices.
  EXPECT_EQ(processes_.commands, std::vector<std::string>{});
  EXPECT_NE(app.window.Text(编辑框1日志)
                .find("\r\n总共发现3个音视频设备:\r\nHD Webcam\r\n屏幕 1 (1920×1080)\r\nMonitor "
                      "of Built-in Audio"),
            std::string::npos)
      << app.window.Text(编辑框1日志);
  EXPECT_EQ(app.window.ItemCount(组合框1视频设备), 2);
  EXPECT_EQ(app.window.ItemText(组合框1视频设备, 1), "屏幕 1 (1920×1080)");
  EXPECT_EQ(app.window.ItemCount(组合框2音频设备), 1);
  EXPECT_EQ(app.window.ItemText(组合框2音频设备, 0), "Monitor of Built-in Audio");
  // The device source says what it is on a system without DirectShow.
  EXPECT_EQ(app.window.Text(单选框设备), "采集设备");
}

TEST_F(SystemDevicesTest, TheChosenDevicesInputsReachTheRecorderAndTheGoneOneKeepsItsName) {
  StartTool();
  app.window.SetSelection(组合框1视频设备, 1);
  app.window.SetSelection(组合框2音频设备, 0);
  const RecordingOptions o = ReadRecordingOptions(app);
  ASSERT_TRUE(o.video_device && o.audio_device);
  EXPECT_EQ(o.video_device->input, ":0.0+0,0");
  EXPECT_EQ(o.audio_device->input, "built_in.monitor");

  // A camera saved in the settings that is gone: its name goes to the recorder, which reports it
  // missing.
  app.window.AddItem(组合框1视频设备, "Old Camera", 0);
  app.window.SetSelection(组合框1视频设备, 2);
  const std::optional<CaptureDevice> gone = ReadRecordingOptions(app).video_device;
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ(DeviceInputArgs(*gone, "25"), "-f v4l2 -i \"Old Camera\"");
}

TEST_F(DiscoverCaptureDevicesTest, TheRecorderListsWhereTheSystemDoesNot) {
  EXPECT_FALSE(SystemDevice(app, "\"USB Camera\"", false).has_value());
}

// Windows: the desktop follows the recorder's DirectShow devices, which keep their own form.
TEST_F(SystemDevicesTest, TheDesktopFollowsTheDirectShowDevices) {
  devices_.native = false;
  devices_.devices = DirectShowAndDesktop().List();
  sim_.SetDeviceListing(Listing("one_per_line.txt"));
  StartTool();
  EXPECT_EQ(processes_.commands,
            std::vector<std::string>{"ffmpeg -list_devices true -f dshow  -i dummy"});
  EXPECT_EQ(app.window.Text(单选框设备), "DirectShow设备");
  const int videos = app.window.ItemCount(组合框1视频设备);
  ASSERT_GE(videos, 2);
  EXPECT_EQ(app.window.ItemText(组合框1视频设备, videos - 1), "桌面");
  const std::string log = app.window.Text(编辑框1日志);
  EXPECT_NE(log.find("\r\n桌面"), std::string::npos) << log;

  app.window.SetSelection(组合框1视频设备, videos - 1);
  RecordingOptions o = ReadRecordingOptions(app);
  o.device_source = true;
  EXPECT_EQ(ComposeFragments(o, {}).VideoInputArg, " -f gdigrab -framerate 25 -i desktop");
  app.window.SetSelection(组合框1视频设备, 0);
  o = ReadRecordingOptions(app);
  o.device_source = true;
  EXPECT_FALSE(o.video_device.has_value());
  EXPECT_EQ(ComposeFragments(o, {}).VideoInputArg,
            " -f dshow -i video=" + QuoteDeviceName(app.window.ItemText(组合框1视频设备, 0)));
}

}  // namespace
}  // namespace morvane
