// The pure compositions, over plain values and without a running tool: the recorder's fragments
// and argument text, the preview's command lines, and the stored forms of the settings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "preview/preview.h"
#include "recording/recorder_command.h"
#include "settings/settings_files.h"

namespace morvane {
namespace {

// The recorder's path goes in front of the joined arguments, which begin with their own blank, so
// each expected line reads as one whole command.
constexpr const char* kRecorder = "D:\\Capture\\ffmpeg.exe";
constexpr const char* kDefaultName = "2022年11月5日9时5分3秒.mp4";

// The options of the worked command lines: frame rate 25, bitrate 3000k, maximum 4000k.
RecordingOptions WorkedOptions() {
  // The video item keeps its own quotes, so the device fragment writes video="USB Camera" as
  // given; neither source is chosen here, and each case picks one.
  RecordingOptions o;
  o.pull_url = "rtmp://127.0.0.1/lumo/zhibo";
  o.delay = "5";
  o.video_item = "\"USB Camera\"";
  o.frame_rate = "25";
  o.bitrate = "3000k";
  o.max_rate = "4000k";
  return o;
}

struct CommandCase {
  const char* name;
  RecordingOptions options;
  const char* output;
  std::string expected;
};

TEST(RecorderCompositionTest, WorkedCommandLines) {
  RecordingOptions device_audio = WorkedOptions();
  device_audio.device_source = true;
  device_audio.audio_chosen = true;
  device_audio.audio_item = "\"Microphone (USB Audio)\"";

  // Bitrate mode 1 is the variable rate: the command gains -maxrate 4000k. Limiting to 90 minutes
  // gives -t 5400 (90 × 60), and field order 0 gives parity=0 in the yadif filter.
  RecordingOptions device_variable = WorkedOptions();
  device_variable.device_source = true;
  device_variable.bitrate_mode = 1;
  device_variable.limit_duration = true;
  device_variable.minutes = "90";
  device_variable.deinterlace = true;
  device_variable.field_order = 0;

  RecordingOptions pull = WorkedOptions();
  pull.pull_source = true;

  // With no audio chosen the audio fragment is a lone blank, hence the two blanks after the video
  // input in the second line.
  const std::vector<CommandCase> cases = {
      {"device, audio, fixed rate", device_audio, kDefaultName,
       "D:\\Capture\\ffmpeg.exe -f dshow -i video=\"USB Camera\" -f dshow -i "
       "audio=\"Microphone (USB Audio)\" -vcodec libx264 -pix_fmt yuv420p -acodec aac -strict -2 "
       "-r 25 -b:v 3000k -bufsize 3000k 2022年11月5日9时5分3秒.mp4"},
      {"device, no audio, variable rate, 90 minutes, top field first", device_variable,
       "E:\\Media\\show.mp4",
       "D:\\Capture\\ffmpeg.exe -f dshow -i video=\"USB Camera\"  -vcodec libx264 -pix_fmt "
       "yuv420p -acodec aac -strict -2 -r 25 -b:v 3000k -bufsize 3000k -maxrate 4000k -t 5400 -vf "
       "yadif=mode=0:parity=0:deint=0 E:\\Media\\show.mp4"},
      {"pulled stream", pull, kDefaultName,
       "D:\\Capture\\ffmpeg.exe -rw_timeout 5000000 -i rtmp://127.0.0.1/lumo/zhibo -c copy -r 25 "
       "-b:v 3000k -bufsize 3000k 2022年11月5日9时5分3秒.mp4"},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument holds the fragments composed before; empty here, so nothing is carried
    // over.
    const RecorderFragments f = ComposeFragments(c.options, {});
    EXPECT_EQ(kRecorder + JoinRecorderArguments(f, c.output), c.expected);
  }
}

// The devices a Linux system names itself: only the input fragments take their form; everything
// the window composes around them is the DirectShow command's.
TEST(RecorderCompositionTest, SystemDevicesCommandLines) {
  // Designated initializers must follow the order in which CaptureDevice declares its fields.
  const CaptureDevice camera{.audio = false,
                             .name = "HD Webcam",
                             .format = "v4l2",
                             .size = {},
                             .paced = false,
                             .input = "/dev/video0"};
  // The screen has a size and is paced; its command gains -video_size 1920x1080 and -framerate 25
  // (the options' frame rate) before -i. The camera, with neither, gets only -f and -i.
  const CaptureDevice screen{.audio = false,
                             .name = "屏幕 1 (1920×1080)",
                             .format = "x11grab",
                             .size = "1920x1080",
                             .paced = true,
                             .input = ":0.0+1920,0"};
  const CaptureDevice monitor{.audio = true,
                              .name = "Monitor of Built-in Audio",
                              .format = "pulse",
                              .size = {},
                              .paced = false,
                              .input = "alsa_output.pci-0000_00_1f.3.analog-stereo.monitor"};
  // The input name holds a blank, so the command quotes it: -i "alsa_input.usb-mic name".
  const CaptureDevice microphone{.audio = true,
                                 .name = "USB 麦克风",
                                 .format = "pulse",
                                 .size = {},
                                 .paced = false,
                                 .input = "alsa_input.usb-mic name"};
  struct SystemCase {
    const char* name;
    CaptureDevice video;
    std::optional<CaptureDevice> audio;
    bool variable_and_limited;
    std::string expected;
    std::string preview;
  };
  const std::vector<SystemCase> cases = {
      {"camera, no sound", camera, std::nullopt, false,
       "D:\\Capture\\ffmpeg.exe -f v4l2 -i /dev/video0  -vcodec libx264 -pix_fmt yuv420p -acodec "
       "aac -strict -2 -r 25 -b:v 3000k -bufsize 3000k 2022年11月5日9时5分3秒.mp4",
       "  -f v4l2 -i /dev/video0"},
      {"screen and what you hear", screen, monitor, false,
       "D:\\Capture\\ffmpeg.exe -f x11grab -video_size 1920x1080 -framerate 25 -i :0.0+1920,0 -f "
       "pulse -i alsa_output.pci-0000_00_1f.3.analog-stereo.monitor -vcodec libx264 -pix_fmt "
       "yuv420p -acodec aac -strict -2 -r 25 -b:v 3000k -bufsize 3000k 2022年11月5日9时5分3秒.mp4",
       "  -f x11grab -video_size 1920x1080 -framerate 25 -i :0.0+1920,0"},
      {"camera and a microphone with a blank, variable rate, 90 minutes, de-interlaced", camera,
       microphone, true,
       "D:\\Capture\\ffmpeg.exe -f v4l2 -i /dev/video0 -f pulse -i \"alsa_input.usb-mic name\" "
       "-vcodec libx264 -pix_fmt yuv420p -acodec aac -strict -2 -r 25 -b:v 3000k -bufsize 3000k "
       "-maxrate 4000k -t 5400 -vf yadif=mode=0:parity=0:deint=0 2022年11月5日9时5分3秒.mp4",
       "  -f v4l2 -i /dev/video0"},
  };
  // Each device's command takes its format and its input; the item's name, set alongside, does not
  // appear in either command.
  for (const SystemCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOptions o = WorkedOptions();
    o.device_source = true;
    o.video_item = c.video.name;
    o.video_device = c.video;
    o.audio_chosen = c.audio.has_value();
    o.audio_item = c.audio ? c.audio->name : std::string();
    o.audio_device = c.audio;
    if (c.variable_and_limited) {
      o.bitrate_mode = 1;
      o.limit_duration = true;
      o.minutes = "90";
      o.deinterlace = true;
      o.field_order = 0;
    }
    EXPECT_EQ(kRecorder + JoinRecorderArguments(ComposeFragments(o, {}), kDefaultName), c.expected);
    // The preview's input fragment starts with two blanks, in the same form as the recorder's
    // video input.
    EXPECT_EQ(PreviewVideoInputArg(o.video_item, o.video_device, o.frame_rate), c.preview);
  }
}

// With neither radio button set, the source fragment is the previous one, unchanged.
TEST(RecorderCompositionTest, SourceFragmentsFollowTheRadioButtons) {
  RecorderFragments previous;
  previous.SourceArgs = " earlier ";
  RecordingOptions neither = WorkedOptions();
  EXPECT_EQ(ComposeFragments(neither, previous).SourceArgs, " earlier ");

  RecordingOptions both = WorkedOptions();
  both.device_source = true;
  both.pull_source = true;
  // With both set, the pulled stream wins the source fragment, yet the device's video and audio
  // fragments are still composed; no audio is chosen, so the audio fragment is a single blank.
  const RecorderFragments f = ComposeFragments(both, previous);
  EXPECT_EQ(f.SourceArgs, " -rw_timeout 5000000 -i rtmp://127.0.0.1/lumo/zhibo -c copy ");
  // The device fragments were composed on the way.
  EXPECT_EQ(f.VideoInputArg, " -f dshow -i video=\"USB Camera\"");
  EXPECT_EQ(f.AudioInputArg, " ");
}

struct DurationCase {
  bool limit;
  const char* minutes;
  const char* fragment;
};

// Minutes times 60, in a short number form: 1.11 gives 66.6, the empty text gives 0, -5 gives
// -300, 20000 gives 1200000, written 1.2e+006, and 16666.67 gives 1000000.2, written 1e+006. An
// unchecked limit gives no fragment at all.
TEST(RecorderCompositionTest, DurationFragment) {
  for (const DurationCase& c : std::vector<DurationCase>{
           {true, "60", " -t 3600"},
           {true, "1.5", " -t 90"},
           {true, "0.1", " -t 6"},
           {true, "1.11", " -t 66.6"},
           {true, "", " -t 0"},
           {true, "-5", " -t -300"},
           {true, "20000", " -t 1.2e+006"},
           {true, "16666.67", " -t 1e+006"},
           {false, "60", ""},
       }) {
    SCOPED_TRACE(c.minutes);
    EXPECT_EQ(DurationFragment(c.limit, c.minutes), c.fragment);
  }
}

// The field order goes into parity as given, -1 included; with de-interlacing off the fragment is
// one blank.
TEST(RecorderCompositionTest, DeinterlaceFragment) {
  EXPECT_EQ(DeinterlaceFragment(true, 0), " -vf yadif=mode=0:parity=0:deint=0 ");
  EXPECT_EQ(DeinterlaceFragment(true, 1), " -vf yadif=mode=0:parity=1:deint=0 ");
  EXPECT_EQ(DeinterlaceFragment(true, -1), " -vf yadif=mode=0:parity=-1:deint=0 ");
  EXPECT_EQ(DeinterlaceFragment(false, 1), " ");
}

struct PreviewCase {
  const char* name;
  std::string run_directory;
  std::string deinterlace;
  std::string video_item;
  std::string url;
  std::string device_command;
  std::string stream_command;
};

// In the last case the program path holds a blank and is quoted; the inner quotes of the video
// item are escaped with a backslash, while its outer quotes stay; the URL with a blank is quoted.
// The deinterlace fragment " " leaves a run of blanks in both commands.
TEST(PreviewCompositionTest, CommandLines) {
  const std::vector<PreviewCase> cases = {
      {"plain", "D:\\Capture", " ", "\"USB Camera\"", "rtmp://h/live",
       "D:\\Capture\\ffplay.exe -y 350 -window_title \"预览\"   -f dshow -i video=\"USB Camera\"",
       "D:\\Capture\\ffplay.exe  -y 350  -window_title \"预览\" -fflags nobuffer  rtmp://h/live"},
      {"de-interlaced", "D:\\Capture", " -vf yadif=mode=0:parity=1:deint=0 ", "\"Cam\"",
       "rtmp://h/live",
       "D:\\Capture\\ffplay.exe -y 350 -window_title \"预览\" -vf yadif=mode=0:parity=1:deint=0   "
       "-f dshow -i video=\"Cam\"",
       "D:\\Capture\\ffplay.exe  -y 350  -window_title \"预览\" -fflags nobuffer  -vf "
       "yadif=mode=0:parity=1:deint=0 rtmp://h/live"},
      {"blanks and a quote", "C:\\Program Files\\录像", " ", "\"My \"Best\" Cam\"",
       "rtmp://h/my cam",
       "\"C:\\Program Files\\录像\\ffplay.exe\" -y 350 -window_title \"预览\"   -f dshow -i "
       "video=\"My \\\"Best\\\" Cam\"",
       "\"C:\\Program Files\\录像\\ffplay.exe\"  -y 350  -window_title \"预览\" -fflags nobuffer  "
       "\"rtmp://h/my cam\""},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The previewer's path is the run directory with \ffplay.exe appended.
    const std::string previewer = c.run_directory + "\\ffplay.exe";
    EXPECT_EQ(PreviewDeviceCommand(previewer, c.deinterlace, PreviewVideoInputArg(c.video_item)),
              c.device_command);
    EXPECT_EQ(PreviewStreamCommand(previewer, c.deinterlace, c.url), c.stream_command);
  }
}

struct EditValueCase {
  std::string text;
  std::string stored;
};

// A line break CR LF is stored as ><br< followed by b-r-< form "><br><", and a quote as #引号; each
// case must encode to its stored form and decode back to its text.
TEST(SettingsCodecTest, EditTextRoundTrips) {
  for (const EditValueCase& c : std::vector<EditValueCase>{
           {"", ""},
           {"rtmp://h/live", "rtmp://h/live"},
           {"a\r\nb", "a><br><b"},
           {"\"x\"", "#引号x#引号"},
           {"中\r\n\"文\"", "中><br><#引号文#引号"},
       }) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(EncodeEditText(c.text), c.stored);
    EXPECT_EQ(DecodeEditText(c.stored), c.text);
  }
  // Texts that hold the escapes come back with a line break and a quote in their place.
  EXPECT_EQ(DecodeEditText(EncodeEditText("p><br><q#引号")), "p\r\nq\"");
}

// Checked states are stored as 真 and 假. Other texts, here 0 and 假假, read back as checked.
TEST(SettingsCodecTest, CheckedStates) {
  EXPECT_EQ(EncodeChecked(true), "真");
  EXPECT_EQ(EncodeChecked(false), "假");
  EXPECT_TRUE(DecodeChecked("真"));
  EXPECT_FALSE(DecodeChecked("假"));
  EXPECT_TRUE(DecodeChecked("0"));
  EXPECT_TRUE(DecodeChecked("假假"));
}

}  // namespace
}  // namespace morvane
