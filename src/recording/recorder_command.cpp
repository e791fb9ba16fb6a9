#include "recording/recorder_command.h"

#include <cstdint>
#include <string>

#include "model/context.h"
#include "model/run_log.h"
#include "text/command_line.h"
#include "text/numbers.h"

namespace morvane {
namespace {

// The text of the item at the box's current selection; empty when nothing is selected.
std::string SelectedItemText(const WindowModel& w, Ctl box) {
  return std::string(w.ItemText(box, w.Selection(box)));
}

// The two source radio buttons show their own controls and hide the other source's.
void ShowSourceControls(WindowModel& w, bool device_source) {
  w.SetVisible(Ctl::组合框1视频设备, device_source);
  w.SetVisible(Ctl::组合框2音频设备, device_source);
  w.SetVisible(Ctl::编辑框_推流地址, !device_source);
  w.SetVisible(Ctl::编辑框_断流延时, !device_source);
  w.SetVisible(Ctl::透明标签1, !device_source);
  w.SetVisible(Ctl::透明标签4, !device_source);
}

// The stream-break delay as the recorder's time-out in microseconds. Computed in 64 bits so that
// delays of 2148 s and more stay positive; a negative delay keeps its sign.
std::string DelayMicroseconds(std::string_view delay_text) {
  const int64_t seconds = ReadInteger(delay_text);
  return FormatInt(seconds * 1000000);
}

}  // namespace

RecorderFragments ComposeFragments(const RecordingOptions& o, const RecorderFragments& previous) {
  RecorderFragments f = previous;
  if (o.device_source) {
    if (o.video_device) {
      f.VideoInputArg = " " + DeviceInputArgs(*o.video_device, o.frame_rate);
      f.AudioInputArg = o.audio_chosen && o.audio_device
                            ? " " + DeviceInputArgs(*o.audio_device, o.frame_rate)
                            : std::string(" ");
    } else {
      f.VideoInputArg = " -f dshow -i video=" + QuoteDeviceName(o.video_item);
      f.AudioInputArg =
          o.audio_chosen ? " -f dshow -i audio=" + QuoteDeviceName(o.audio_item) : std::string(" ");
    }
    f.SourceArgs = f.VideoInputArg + f.AudioInputArg +
                   " -vcodec libx264 -pix_fmt yuv420p -acodec aac -strict -2 ";
  }
  // Tested after the device source, so the pull form wins when both buttons are selected; with
  // neither selected the arguments of the previous start stay.
  if (o.pull_source) {
    // A filter needs decoded pictures: with de-interlacing the video is encoded again, with the
    // window's frame rate and bitrate, and the sound is still copied.
    f.SourceArgs =
        " -rw_timeout " + DelayMicroseconds(o.delay) + " -i " + QuoteArgument(o.pull_url) +
        (o.deinterlace ? " -vcodec libx264 -pix_fmt yuv420p -acodec copy " : " -c copy ");
  }
  f.FrameRateArg = "-r " + o.frame_rate;
  f.BitrateArg = " -b:v " + o.bitrate + " -bufsize " + o.bitrate;
  f.MaxRateArg = o.bitrate_mode == 0 ? std::string() : " -maxrate " + o.max_rate;
  f.DurationArg = DurationFragment(o.limit_duration, o.minutes);
  f.DeinterlaceArg = DeinterlaceFragment(o.deinterlace, o.field_order);
  return f;
}

std::string JoinRecorderArguments(const RecorderFragments& f, std::string_view output_path,
                                  std::string_view before_output) {
  std::string arguments = f.SourceArgs;
  arguments += f.FrameRateArg;
  arguments += f.BitrateArg;
  arguments += f.MaxRateArg;
  arguments += f.DurationArg;
  arguments += f.DeinterlaceArg;
  arguments += before_output;
  arguments += QuoteArgument(output_path);
  return arguments;
}

std::string DurationFragment(bool limit_duration, std::string_view minutes) {
  if (!limit_duration) return {};
  const float read = ReadSingle(minutes);
  const float seconds = static_cast<float>(static_cast<double>(read) * 60.0);
  return " -t " + FormatGeneral6(static_cast<double>(seconds));
}

std::string DeinterlaceFragment(bool deinterlace, int32_t field_order) {
  if (deinterlace) return " -vf yadif=mode=0:parity=" + FormatInt(field_order) + ":deint=0 ";
  // Not `std::string(" ")`: GCC 12 at -O3 reports a false -Wrestrict overlap for that here.
  std::string blank;
  blank.assign(1, ' ');
  return blank;
}

RecordingOptions ReadRecordingOptions(const Context& ctx) {
  using enum Ctl;
  const WindowModel& w = ctx.window;
  RecordingOptions o;
  o.device_source = w.Checked(单选框设备);
  o.pull_source = w.Checked(单选框rtmp);
  o.pull_url = w.Text(编辑框_推流地址);
  o.delay = w.Text(编辑框_断流延时);
  o.video_item = SelectedItemText(w, 组合框1视频设备);
  o.audio_chosen = !w.Text(组合框2音频设备).empty();
  o.audio_item = SelectedItemText(w, 组合框2音频设备);
  o.video_device = SystemDevice(ctx, o.video_item, false);
  o.audio_device = SystemDevice(ctx, o.audio_item, true);
  o.frame_rate = w.Text(组合框帧率);
  o.bitrate = w.Text(组合框码率值1);
  o.max_rate = w.Text(组合框码率值2);
  o.bitrate_mode = w.Selection(组合框选码率);
  // The limit the window shows now, not the one composed at the last click: minutes typed after
  // ticking the box count.
  o.limit_duration = w.Checked(选择框1录制时长);
  o.minutes = w.Text(编辑框录制时长);
  o.deinterlace = w.Checked(选择框反交错);
  o.field_order = w.ItemValue(组合框反交错场, w.Selection(组合框反交错场));
  return o;
}

std::string ComposeRecorderArguments(Context& ctx, std::string_view output_path,
                                     std::string_view before_output) {
  ctx.fragments = ComposeFragments(ReadRecordingOptions(ctx), ctx.fragments);
  return JoinRecorderArguments(ctx.fragments, output_path, before_output);
}

void ComposeDurationArg(Context& ctx) {
  ctx.fragments.DurationArg = DurationFragment(ctx.window.Checked(Ctl::选择框1录制时长),
                                               ctx.window.Text(Ctl::编辑框录制时长));
}

void ComposeDeinterlaceArg(Context& ctx) {
  const WindowModel& w = ctx.window;
  ctx.fragments.DeinterlaceArg =
      DeinterlaceFragment(w.Checked(Ctl::选择框反交错),
                          w.ItemValue(Ctl::组合框反交错场, w.Selection(Ctl::组合框反交错场)));
}

std::string QuoteDeviceName(std::string_view item) {
  if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
    return QuoteAlways(item.substr(1, item.size() - 2));
  }
  return QuoteArgument(item);
}

std::string DeviceInputArgs(const CaptureDevice& device, std::string_view frame_rate) {
  std::string args = "-f " + device.format;
  if (!device.size.empty()) args += " -video_size " + device.size;
  if (device.paced) args += " -framerate " + QuoteArgument(frame_rate);
  return args + " -i " + QuoteArgument(device.input);
}

std::optional<CaptureDevice> SystemDevice(const Context& ctx, std::string_view item, bool audio) {
  for (const CaptureDevice& device : ctx.Devices) {
    if (device.audio == audio && device.name == item) return device;
  }
  if (!ctx.platform.devices.Native()) return std::nullopt;
  return CaptureDevice{.audio = audio,
                       .name = std::string(item),
                       .format = audio ? "pulse" : "v4l2",
                       .size = {},
                       .paced = false,
                       .input = std::string(item)};
}

void OnDeviceSourceClicked(Context& ctx) { ShowSourceControls(ctx.window, true); }
void OnPullSourceClicked(Context& ctx) { ShowSourceControls(ctx.window, false); }

void OnVideoDeviceSelected(Context& ctx) {
  // A write from code raises no click, so an open preview stays open.
  ctx.window.SetChecked(Ctl::选择框2预览, false);
}

void ShowMaximumRateForMode(WindowModel& w) {
  const bool variable = w.Selection(Ctl::组合框选码率) == 1;
  w.SetVisible(Ctl::透明标签码率箭头, variable);
  w.SetVisible(Ctl::组合框码率值2, variable);
}

void OnBitrateModeSelected(Context& ctx) {
  using enum Ctl;
  WindowModel& w = ctx.window;
  ShowMaximumRateForMode(w);
  // The items at the current selections, not the typed texts.
  SetCaption(ctx, SelectedItemText(w, 组合框码率值1) + "-" + SelectedItemText(w, 组合框码率值2));
}

}  // namespace morvane
