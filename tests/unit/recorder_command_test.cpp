// The recorder's argument text, the duration and de-interlace fragments, and the handlers of the
// device and bitrate-mode lists.
#include "recording/recorder_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "text/command_line.h"

namespace morvane {
namespace {

using enum Ctl;

// Pull-source URL with no blank, so it appears unquoted right after " -i " in the pull-form
// command lines.
constexpr const char* kUrl = "rtmp://127.0.0.1/lumo/zhibo";
// Default output name with no blank, so it ends the command lines without quotes.
constexpr const char* kDefaultName = "2022年11月5日9时5分3秒.mp4";

class RecorderCommandTest : public AppFixture {
 protected:
  // Start runs the app's start-up, so every control holds its start-up value before a test
  // overwrites it.
  void SetUp() override {
    AppFixture::SetUp();
    Start();
  }

  // Replaces a device list by the given items; the first one is selected, none when empty.
  void SetDevices(Ctl box, const std::vector<std::string>& items) {
    // The list is cleared first, so items from an earlier loop case can't remain in the list.
    w_.RemoveAllItems(box);
    for (const std::string& item : items) w_.AddItem(box, item);
    // Selecting -1 for an empty list is what makes the audio input a single blank in the cases
    // without audio.
    w_.SetSelection(box, items.empty() ? -1 : 0);
  }

  // Both radio states are set independently, so tests can also reach the both-checked and
  // neither-checked states.
  void SelectSource(bool device, bool pull) {
    w_.SetChecked(单选框设备, device);
    w_.SetChecked(单选框rtmp, pull);
  }

  // The options shared by the worked command lines: frame rate 25, bitrate 3000k, maximum 4000k.
  void SetCommonOptions() {
    w_.SetText(编辑框_推流地址, kUrl);
    // A delay of 5 seconds becomes " -rw_timeout 5000000" in the pull form, which is 5 × 1,000,000
    // microseconds.
    w_.SetText(编辑框_断流延时, "5");
    w_.SetText(组合框帧率, "25");
    w_.SetText(组合框码率值1, "3000k");
    w_.SetText(组合框码率值2, "4000k");
    // Selection 0 is the fixed mode, so no " -maxrate" is added unless a case selects another
    // mode.
    w_.SetSelection(组合框选码率, 0);
    w_.SetChecked(选择框1录制时长, false);
    // The duration fragment changes only when it is composed, so it is recomposed here with the
    // box unticked; otherwise an earlier case's " -t" could remain.
    ComposeDurationArg(app_);
    // Unticked de-interlace composes to a single blank, the blank that comes before the output
    // name in the expected lines.
    w_.SetChecked(选择框反交错, false);
  }

  std::string CommandLine(std::string_view output) {
    // The arguments begin with their own blank, so the path and the arguments are joined directly.
    return app_.RecorderPath + ComposeRecorderArguments(app_, output);
  }
};

TEST_F(RecorderCommandTest, RecorderPathIsInTheRunDirectory) {
  EXPECT_EQ(app_.RecorderPath, "D:\\Capture\\ffmpeg.exe");
}

// The three worked command lines, byte for byte.
struct WorkedCase {
  const char* name;
  bool device;
  std::vector<std::string> audio;  // empty: no audio device chosen
  // 0 is the fixed mode; any other value adds " -maxrate" with the text of 组合框码率值2.
  int bitrate_mode;
  const char* minutes;  // nullptr: duration box not ticked
  int field_order;      // selection of the field order; -2: de-interlace not ticked
  const char* output;
  std::string expected;
};

// With no audio device the audio fragment is a single blank, which explains the two blanks before
// "-vcodec" in the second case; 90 minutes give -t 5400 (90 × 60).
TEST_F(RecorderCommandTest, WorkedCommandLines) {
  const std::vector<WorkedCase> cases = {
      {"device, audio, fixed rate",
       true,
       {"\"Microphone (USB Audio)\""},
       0,
       nullptr,
       -2,
       kDefaultName,
       "D:\\Capture\\ffmpeg.exe -f dshow -i video=\"USB Camera\" -f dshow -i "
       "audio=\"Microphone (USB Audio)\" -vcodec libx264 -pix_fmt yuv420p -acodec aac -strict -2 "
       "-r 25 -b:v 3000k -bufsize 3000k 2022年11月5日9时5分3秒.mp4"},
      {"device, no audio, variable rate, 90 minutes, top field first",
       true,
       {},
       1,
       "90",
       0,
       "E:\\Media\\show.mp4",
       "D:\\Capture\\ffmpeg.exe -f dshow -i video=\"USB Camera\"  -vcodec libx264 -pix_fmt yuv420p "
       "-acodec aac -strict -2 -r 25 -b:v 3000k -bufsize 3000k -maxrate 4000k -t 5400 -vf "
       "yadif=mode=0:parity=0:deint=0 E:\\Media\\show.mp4"},
      {"pull stream, delay 5",
       false,
       {},
       0,
       nullptr,
       -2,
       kDefaultName,
       std::string("D:\\Capture\\ffmpeg.exe -rw_timeout 5000000 -i ") + kUrl +
           " -c copy -r 25 -b:v 3000k -bufsize 3000k 2022年11月5日9时5分3秒.mp4"},
  };
  for (const WorkedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts again from the common options, so no case depends on the one before it.
    SetCommonOptions();
    // Exactly one source is checked in each case.
    SelectSource(c.device, !c.device);
    // The video list is filled in the pull case too, and the pull command line still contains no
    // device.
    SetDevices(组合框1视频设备, {"\"USB Camera\""});
    SetDevices(组合框2音频设备, c.audio);
    w_.SetSelection(组合框选码率, c.bitrate_mode);
    if (c.minutes != nullptr) {
      w_.SetText(编辑框录制时长, c.minutes);
      w_.SetChecked(选择框1录制时长, true);
      // This recomposes as a click on the box would; the start composes the fragment again from
      // the same minutes.
      ComposeDurationArg(app_);
    }
    // -1 can't serve as the marker here, because it is a real selection: ticked with nothing
    // selected it still gives parity=-1.
    if (c.field_order != -2) {
      w_.SetChecked(选择框反交错, true);
      w_.SetSelection(组合框反交错场, c.field_order);
    }
    EXPECT_EQ(CommandLine(c.output), c.expected);
  }
}

TEST_F(RecorderCommandTest, DeviceFragmentsAreKept) {
  SetCommonOptions();
  SelectSource(true, false);
  SetDevices(组合框1视频设备, {"\"Cam A\"", "\"Cam B\""});
  // The second item is selected, so the fragment must come from the selection and not from the
  // first item.
  w_.SetSelection(组合框1视频设备, 1);
  SetDevices(组合框2音频设备, {"\"Mic\""});
  // The return value is dropped here; every fragment is read back from app_.fragments, where the
  // compose stores each one.
  ComposeRecorderArguments(app_, "out.mp4");
  EXPECT_EQ(app_.fragments.VideoInputArg, " -f dshow -i video=\"Cam B\"");
  EXPECT_EQ(app_.fragments.AudioInputArg, " -f dshow -i audio=\"Mic\"");
  // The source part is the video and the audio fragments followed by the codec options, and it
  // ends in a blank that separates it from the frame rate.
  EXPECT_EQ(app_.fragments.SourceArgs,
            " -f dshow -i video=\"Cam B\" -f dshow -i audio=\"Mic\" -vcodec libx264 -pix_fmt "
            "yuv420p -acodec aac -strict -2 ");
  // The frame rate has no blank of its own in front; the trailing blank of the source part
  // provides it.
  EXPECT_EQ(app_.fragments.FrameRateArg, "-r 25");
  EXPECT_EQ(app_.fragments.BitrateArg, " -b:v 3000k -bufsize 3000k");
  EXPECT_EQ(app_.fragments.MaxRateArg, "");
  EXPECT_EQ(app_.fragments.DeinterlaceArg, " ");

  // No audio item selected: a single blank stands in for the audio input.
  w_.SetSelection(组合框2音频设备, -1);
  ComposeRecorderArguments(app_, "out.mp4");
  EXPECT_EQ(app_.fragments.AudioInputArg, " ");
}

TEST_F(RecorderCommandTest, BothSourcesSelectedThePullFormWins) {
  SetCommonOptions();
  SetDevices(组合框1视频设备, {"\"USB Camera\""});
  // Both sources are checked: the pull form is composed after the device form and replaces it.
  SelectSource(true, true);
  const std::string args = ComposeRecorderArguments(app_, "out.mp4");
  EXPECT_EQ(app_.fragments.SourceArgs,
            std::string(" -rw_timeout 5000000 -i ") + kUrl + " -c copy ");
  // rfind with position 0 returns 0 only when the arguments start with the source part.
  EXPECT_EQ(args.rfind(app_.fragments.SourceArgs, 0), 0u);
  // The device fragments were still composed on the way.
  EXPECT_EQ(app_.fragments.VideoInputArg, " -f dshow -i video=\"USB Camera\"");
}

TEST_F(RecorderCommandTest, NeitherSourceSelectedKeepsThePreviousSourceArgs) {
  SetCommonOptions();
  // With neither source checked the source part is not rewritten, so it keeps whatever the last
  // compose left in it.
  SelectSource(false, false);
  // Before any start the source part is empty.
  EXPECT_EQ(ComposeRecorderArguments(app_, "out.mp4"), "-r 25 -b:v 3000k -bufsize 3000k out.mp4");

  SelectSource(false, true);
  ComposeRecorderArguments(app_, "out.mp4");
  const std::string pulled = app_.fragments.SourceArgs;
  SelectSource(false, false);
  // The URL and the delay are changed while neither source is checked, and the kept text does not
  // change with them.
  w_.SetText(编辑框_推流地址, "rtmp://other/stream");
  w_.SetText(编辑框_断流延时, "9");
  EXPECT_EQ(ComposeRecorderArguments(app_, "out.mp4"),
            pulled + "-r 25 -b:v 3000k -bufsize 3000k out.mp4");
  EXPECT_EQ(app_.fragments.SourceArgs, pulled);
}

struct DelayCase {
  const char* text;
  const char* microseconds;
};

// The delay is multiplied by 1,000,000 in 64 bits: 2148 gives 2,148,000,000, above 2,147,483,647.
// Leading digits are read, full-width digits count, leading blanks are skipped, a fraction is
// dropped, and text without digits gives 0. 99999999999 is capped at 2147483647 before the
// multiplication, giving 2147483647000000.
TEST_F(RecorderCommandTest, StreamBreakDelayInMicroseconds) {
  const std::vector<DelayCase> cases = {
      {"5", "5000000"},
      {"2147", "2147000000"},
      {"2148", "2148000000"},  // computed in 64 bits: no wrap-around
      {"9999", "9999000000"},
      {"abc", "0"},
      {"", "0"},
      {".", "0"},
      {"5.9", "5000000"},
      {"５", "5000000"},  // full-width digit
      {"１２", "12000000"},
      {"  7", "7000000"},
      {"-5", "-5000000"},  // a negative delay stays as typed
      {"99999999999", "2147483647000000"},
  };
  SetCommonOptions();
  // Only the pull form carries the delay, so the pull source is checked once before the loop.
  SelectSource(false, true);
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.text);
    w_.SetText(编辑框_断流延时, c.text);
    ComposeRecorderArguments(app_, "out.mp4");
    EXPECT_EQ(app_.fragments.SourceArgs,
              std::string(" -rw_timeout ") + c.microseconds + " -i " + kUrl + " -c copy ");
  }
}

struct DurationCase {
  const char* minutes;
  const char* duration_arg;
};

// Minutes × 60 is written with at most six significant digits: 1.11 gives 66.6, 20000 gives
// 1,200,000 written as 1.2e+006, and 16666.67 gives 1,000,000.2 written as 1e+006. An exponent is
// read (1e2 is 100 minutes, so 6000), trailing text is ignored (2.5x gives 150), and empty or
// non-numeric text gives 0.
TEST_F(RecorderCommandTest, DurationFromMinutes) {
  const std::vector<DurationCase> cases = {
      {"60", " -t 3600"},
      {"90", " -t 5400"},
      {"1.5", " -t 90"},
      {"0.1", " -t 6"},
      {"1.11", " -t 66.6"},
      {"0.01", " -t 0.6"},
      {"", " -t 0"},
      {"abc", " -t 0"},
      {"-5", " -t -300"},
      {"20000", " -t 1.2e+006"},
      {"16666.67", " -t 1e+006"},
      {"９０", " -t 5400"},
      {"1e2", " -t 6000"},
      {"2.5x", " -t 150"},
  };
  // The box is ticked once, and each case recomposes the fragment from its own minutes.
  w_.SetChecked(选择框1录制时长, true);
  for (const DurationCase& c : cases) {
    SCOPED_TRACE(c.minutes);
    w_.SetText(编辑框录制时长, c.minutes);
    ComposeDurationArg(app_);
    EXPECT_EQ(app_.fragments.DurationArg, c.duration_arg);
  }
  w_.SetChecked(选择框1录制时长, false);
  // Once the box is unticked the fragment is emptied, whatever minutes the box holds.
  ComposeDurationArg(app_);
  EXPECT_EQ(app_.fragments.DurationArg, "");
}

TEST_F(RecorderCommandTest, DurationIsComposedByTheClickAndAtEveryStart) {
  SetCommonOptions();
  SelectSource(false, true);
  w_.SetText(编辑框录制时长, "60");
  // The click ticks the box and composes the fragment from the 60 already typed: 60 × 60 = 3600.
  ASSERT_TRUE(user_.Click(选择框1录制时长));
  EXPECT_EQ(app_.fragments.DurationArg, " -t 3600");

  // Minutes typed after ticking the box are the ones the next start uses.
  ASSERT_TRUE(user_.Type(编辑框录制时长, "\b\b0.1"));
  // Typing alone doesn't recompose, so the fragment still holds the value from the click.
  EXPECT_EQ(app_.fragments.DurationArg, " -t 3600");
  // The start recomposes from 0.1 minutes, 0.1 × 60 = 6; the trailing blank in " -t 6 " rules out
  // a longer number.
  EXPECT_NE(ComposeRecorderArguments(app_, "out.mp4").find(" -t 6 "), std::string::npos);
  EXPECT_EQ(app_.fragments.DurationArg, " -t 6");

  // A second click unticks the box and empties the fragment at once.
  ASSERT_TRUE(user_.Click(选择框1录制时长));
  EXPECT_EQ(app_.fragments.DurationArg, "");
  EXPECT_EQ(ComposeRecorderArguments(app_, "out.mp4").find(" -t "), std::string::npos);
  ASSERT_TRUE(user_.ReplaceText(编辑框录制时长, "30"));
  // Ticking again composes the fragment from the 30 typed in the meantime, 30 × 60 = 1800.
  ASSERT_TRUE(user_.Click(选择框1录制时长));
  EXPECT_EQ(app_.fragments.DurationArg, " -t 1800");
  EXPECT_NE(ComposeRecorderArguments(app_, "out.mp4").find(" -t 1800 "), std::string::npos);
}

struct DeinterlaceCase {
  bool ticked;
  int selection;
  const char* expected;
};

// Selection 0 gives parity 0, selection 1 gives parity 1, and any other selection gives parity -1;
// unticked gives a single blank. The ticked fragment ends in a blank that separates it from the
// output name.
TEST_F(RecorderCommandTest, DeinterlaceFragment) {
  const std::vector<DeinterlaceCase> cases = {
      {true, 0, " -vf yadif=mode=0:parity=0:deint=0 "},
      {true, 1, " -vf yadif=mode=0:parity=1:deint=0 "},
      {true, 2, " -vf yadif=mode=0:parity=-1:deint=0 "},
      {true, -1, " -vf yadif=mode=0:parity=-1:deint=0 "},  // no field order chosen
      {false, 1, " "},
  };
  for (const DeinterlaceCase& c : cases) {
    SCOPED_TRACE(c.selection);
    w_.SetChecked(选择框反交错, c.ticked);
    w_.SetSelection(组合框反交错场, c.selection);
    ComposeDeinterlaceArg(app_);
    EXPECT_EQ(app_.fragments.DeinterlaceArg, c.expected);
  }
}

TEST_F(RecorderCommandTest, DeinterlaceIsComposedAtEveryStart) {
  SetCommonOptions();
  SelectSource(false, true);
  w_.SetChecked(选择框反交错, true);
  w_.SetSelection(组合框反交错场, -1);
  // The start composes the de-interlace fragment itself from the current check and selection.
  const std::string args = ComposeRecorderArguments(app_, "out.mp4");
  EXPECT_TRUE(args.ends_with(" -vf yadif=mode=0:parity=-1:deint=0 out.mp4")) << args;
  // Unticking without composing the fragment first still removes -vf from the next start.
  w_.SetChecked(选择框反交错, false);
  EXPECT_EQ(ComposeRecorderArguments(app_, "out.mp4"),
            std::string(" -rw_timeout 5000000 -i ") + kUrl +
                " -c copy -r 25 -b:v 3000k -bufsize 3000k out.mp4");
}

struct MaxRateCase {
  int mode_selection;
  const char* expected;
};

// Only selection 0 leaves the maximum rate out; the rate text is still read while its box is
// hidden.
TEST_F(RecorderCommandTest, MaximumRateOnlyForAVariableBitrate) {
  const std::vector<MaxRateCase> cases = {
      {0, ""},
      {1, " -maxrate 8000k"},
      {-1, " -maxrate 8000k"},  // anything but the fixed rate counts as variable
  };
  SetCommonOptions();
  SelectSource(false, true);
  w_.SetText(组合框码率值2, "8000k");
  // Read also while the box is hidden.
  w_.SetVisible(组合框码率值2, false);
  for (const MaxRateCase& c : cases) {
    SCOPED_TRACE(c.mode_selection);
    w_.SetSelection(组合框选码率, c.mode_selection);
    const std::string args = ComposeRecorderArguments(app_, "out.mp4");
    EXPECT_EQ(app_.fragments.MaxRateArg, c.expected);
    // A non-empty expected fragment must appear in the command line, and an empty one must not.
    EXPECT_EQ(args.find(" -maxrate ") != std::string::npos, *c.expected != '\0');
  }
}

// Empty frame-rate and bitrate texts go in as they are, leaving two blanks after each option; the
// URL and the output name, which contain blanks, are quoted.
TEST_F(RecorderCommandTest, TextsGoInUncheckedAndBlanksQuoted) {
  SetCommonOptions();
  SelectSource(false, true);
  w_.SetText(编辑框_推流地址, "rtmp://h/a b");
  w_.SetText(组合框帧率, "");
  w_.SetText(组合框码率值1, "");
  EXPECT_EQ(ComposeRecorderArguments(app_, "my file.mp4"),
            " -rw_timeout 5000000 -i \"rtmp://h/a b\" -c copy -r  -b:v  -bufsize  \"my file.mp4\"");
}

// The user's and the system's texts reach the recorder as one argument each: with blanks in
// quotes, without blanks as they are.
struct QuotedCase {
  const char* name;
  const char* url;
  const char* output;
  const char* expected_tail;  // from " -i " to the end
};

TEST_F(RecorderCommandTest, PullUrlAndOutputPathAreOneArgumentEach) {
  const std::vector<QuotedCase> cases = {
      {"no blanks", kUrl, "D:\\Media\\show.mp4",
       " -i rtmp://127.0.0.1/lumo/zhibo -c copy -r 25 -b:v 3000k -bufsize 3000k "
       "D:\\Media\\show.mp4"},
      {"folder with a blank", kUrl, "D:\\my videos\\clip.mp4",
       " -i rtmp://127.0.0.1/lumo/zhibo -c copy -r 25 -b:v 3000k -bufsize 3000k "
       "\"D:\\my videos\\clip.mp4\""},
      {"URL with a blank and a tab", "rtmp://h/live/a b\tc", "out.mp4",
       " -i \"rtmp://h/live/a b\tc\" -c copy -r 25 -b:v 3000k -bufsize 3000k out.mp4"},
      {"Chinese folder with a blank", kUrl, "E:\\录像 文件\\节目.mp4",
       " -i rtmp://127.0.0.1/lumo/zhibo -c copy -r 25 -b:v 3000k -bufsize 3000k "
       "\"E:\\录像 文件\\节目.mp4\""},
      {"a quote in the URL", "rtmp://h/a\"b", "out.mp4",
       " -i \"rtmp://h/a\\\"b\" -c copy -r 25 -b:v 3000k -bufsize 3000k out.mp4"},
  };
  for (const QuotedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetCommonOptions();
    SelectSource(false, true);
    w_.SetText(编辑框_推流地址, c.url);
    const std::string args = ComposeRecorderArguments(app_, c.output);
    EXPECT_EQ(args, std::string(" -rw_timeout 5000000") + c.expected_tail);
    // What the recorder gets back: the URL and the output path whole.
    const std::vector<std::string> argv = SplitCommandLine("ffmpeg.exe" + args);
    ASSERT_GE(argv.size(), 4u);
    EXPECT_EQ(argv[4], c.url);
    EXPECT_EQ(argv.back(), c.output);
  }
}

struct DeviceQuoteCase {
  const char* item;
  const char* argument;  // the text after "video="
  const char* name;      // what the recorder reads after "video="
};

TEST_F(RecorderCommandTest, AQuoteInADeviceNameStaysInsideItsQuotes) {
  // A listed name already in quotes is placed inside one pair of quotes. Inner quotes get a
  // backslash, and a backslash in front of the closing quote is doubled. Other backslashes stay as
  // they are. A bare name is quoted only when it contains a blank, so a name holding option-like
  // text still reads back as one argument.
  const std::vector<DeviceQuoteCase> cases = {
      {"\"USB Camera\"", "\"USB Camera\"", "USB Camera"},
      {"\"Cam\"", "\"Cam\"", "Cam"},
      {"\"My \"Best\" Cam\"", "\"My \\\"Best\\\" Cam\"", "My \"Best\" Cam"},
      {"\"Cam \"\" -y x.mp4 \"\"", "\"Cam \\\"\\\" -y x.mp4 \\\"\"", "Cam \"\" -y x.mp4 \""},
      {"\"Cam\\\"", "\"Cam\\\\\"", "Cam\\"},
      {"\"@device_pnp_\\\\?\\usb#vid\"", "\"@device_pnp_\\\\?\\usb#vid\"",
       "@device_pnp_\\\\?\\usb#vid"},
      {"Bare Cam", "\"Bare Cam\"", "Bare Cam"},
      {"BareCam", "BareCam", "BareCam"},
  };
  for (const DeviceQuoteCase& c : cases) {
    SCOPED_TRACE(c.item);
    SetCommonOptions();
    SelectSource(true, false);
    SetDevices(组合框1视频设备, {c.item});
    SetDevices(组合框2音频设备, {});
    const std::string args = ComposeRecorderArguments(app_, "out.mp4");
    EXPECT_EQ(app_.fragments.VideoInputArg, std::string(" -f dshow -i video=") + c.argument);
    const std::vector<std::string> argv = SplitCommandLine("ffmpeg.exe" + args);
    ASSERT_GE(argv.size(), 6u);
    // The missing audio device adds only a blank and no argument, so -vcodec comes right after the
    // video argument.
    EXPECT_EQ(argv[4], std::string("video=") + c.name);
    EXPECT_EQ(argv[5], "-vcodec");
  }
}

// Bitrate mode: the maximum-rate box and its arrow follow the mode; the caption shows the items
// at the current selections.
TEST_F(RecorderCommandTest, BitrateModeShowsMaximumRateAndCaption) {
  // Selections 2 and 3 hold the items "3000k" and "4000k", and the caption joins them with "-".
  w_.SetSelection(组合框码率值1, 2);
  w_.SetSelection(组合框码率值2, 3);
  ASSERT_TRUE(user_.SelectItem(组合框选码率, 1));
  EXPECT_TRUE(w_.Visible(组合框码率值2));
  EXPECT_TRUE(w_.Visible(透明标签码率箭头));
  EXPECT_EQ(w_.Caption(), "3000k-4000k");

  // Selection 0 of the first rate list holds "1000k"; hiding the maximum box doesn't stop the
  // caption from being written.
  w_.SetSelection(组合框码率值1, 0);
  ASSERT_TRUE(user_.SelectItem(组合框选码率, 0));
  EXPECT_FALSE(w_.Visible(组合框码率值2));
  EXPECT_FALSE(w_.Visible(透明标签码率箭头));
  EXPECT_EQ(w_.Caption(), "1000k-4000k");  // written in the fixed mode too
}

TEST_F(RecorderCommandTest, BitrateModeCaptionIgnoresTypedRates) {
  w_.SetSelection(组合框码率值1, 2);
  w_.SetSelection(组合框码率值2, 3);
  // The typed text matches no item, so the first list has no selection and the caption's first
  // part is empty.
  ASSERT_TRUE(user_.ReplaceText(组合框码率值1, "3500k"));  // matches no item
  ASSERT_EQ(w_.Selection(组合框码率值1), -1);
  ASSERT_TRUE(user_.SelectItem(组合框选码率, 1));
  EXPECT_EQ(w_.Caption(), "-4000k");
  // The typed text is what the command line carries.
  SetCommonOptions();
  // The command line takes the typed text and not the selected item.
  w_.SetText(组合框码率值1, "3500k");
  SelectSource(false, true);
  ComposeRecorderArguments(app_, "out.mp4");
  EXPECT_EQ(app_.fragments.BitrateArg, " -b:v 3500k -bufsize 3500k");
}

// The window as created, before start-up writes any selection.
TEST(RecorderCommandWindowTest, BitrateModeCaptionOfTheWindowAsCreated) {
  SimOptions options;
  // A fresh folder and no Start: the window keeps the selections it was created with.
  options.root = FreshTestFolder();
  std::unique_ptr<Encoding> encoding = MakeSystemEncoding();
  SimPlatform sim(options, *encoding);
  App app(sim.platform(), sim.RunDirectory());
  app.window.SetSelection(组合框选码率, 1);
  // The handler is called directly, as selecting the mode would call it.
  OnBitrateModeSelected(app);
  EXPECT_EQ(app.window.Caption(), "4000k-6000k");
  EXPECT_TRUE(app.window.Visible(组合框码率值2));
}

TEST_F(RecorderCommandTest, VideoDeviceChoiceUnticksThePreviewWithoutAClick) {
  // The preview is ticked, and the log counter and the log text are saved so any run of the
  // preview's click would show.
  SetDevices(组合框1视频设备, {"\"Cam A\"", "\"Cam B\""});
  w_.SetChecked(选择框2预览, true);
  const int32_t counter = app_.LogCounter;
  const std::string log = w_.Text(编辑框1日志);
  ASSERT_TRUE(user_.SelectItem(组合框1视频设备, 1));
  // The preview is unticked by setting its check state, not by running its click, so the counter
  // and the log stay unchanged and no command is issued.
  EXPECT_FALSE(w_.Checked(选择框2预览));
  // No click ran: the preview's click raises the counter as its first step.
  EXPECT_EQ(app_.LogCounter, counter);
  EXPECT_EQ(w_.Text(编辑框1日志), log);
  EXPECT_TRUE(sim_.Commands().empty());
  EXPECT_EQ(w_.Text(组合框1视频设备), "\"Cam B\"");
}

TEST_F(RecorderCommandTest, AudioDeviceChoiceChangesNothingElse) {
  SetDevices(组合框2音频设备, {"\"Mic\""});
  w_.SetChecked(选择框2预览, true);
  const std::string caption = w_.Caption();
  // Choosing an audio device leaves the preview ticked and the caption unchanged.
  ASSERT_TRUE(user_.SelectItem(组合框2音频设备, 0));
  EXPECT_TRUE(w_.Checked(选择框2预览));
  EXPECT_EQ(w_.Caption(), caption);
}

}  // namespace
}  // namespace morvane
