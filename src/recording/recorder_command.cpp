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

std::string ComposeRecorderArguments(Context& ctx, std::string_view output_path) {
  using enum Ctl;
  const WindowModel& w = ctx.window;

  const std::string pull_url = w.Text(编辑框_推流地址);
  const std::string delay_us = DelayMicroseconds(w.Text(编辑框_断流延时));

  if (w.Checked(单选框设备)) {
    ctx.VideoInputArg =
        " -f dshow -i video=" + QuoteDeviceName(SelectedItemText(w, 组合框1视频设备));
    ctx.AudioInputArg =
        w.Text(组合框2音频设备).empty()
            ? std::string(" ")
            : " -f dshow -i audio=" + QuoteDeviceName(SelectedItemText(w, 组合框2音频设备));
    ctx.SourceArgs = ctx.VideoInputArg + ctx.AudioInputArg +
                     " -vcodec libx264 -pix_fmt yuv420p -acodec aac -strict -2 ";
  }
  // Tested after the device source, so the pull form wins when both buttons are selected; with
  // neither selected the arguments of the previous start stay.
  if (w.Checked(单选框rtmp)) {
    ctx.SourceArgs = " -rw_timeout " + delay_us + " -i " + QuoteArgument(pull_url) + " -c copy ";
  }

  ctx.FrameRateArg = "-r " + w.Text(组合框帧率);
  const std::string& bitrate = w.Text(组合框码率值1);
  ctx.BitrateArg = " -b:v " + bitrate + " -bufsize " + bitrate;
  ctx.MaxRateArg = " -maxrate " + w.Text(组合框码率值2);
  ComposeDeinterlaceArg(ctx);
  if (w.Selection(组合框选码率) == 0) ctx.MaxRateArg.clear();
  // The limit the window shows now, not the one composed at the last click: minutes typed after
  // ticking the box count.
  ComposeDurationArg(ctx);

  std::string arguments = ctx.SourceArgs;
  arguments += ctx.FrameRateArg;
  arguments += ctx.BitrateArg;
  arguments += ctx.MaxRateArg;
  arguments += ctx.DurationArg;
  arguments += ctx.DeinterlaceArg;
  arguments += QuoteArgument(output_path);
  return arguments;
}

void ComposeDurationArg(Context& ctx) {
  const WindowModel& w = ctx.window;
  if (!w.Checked(Ctl::选择框1录制时长)) {
    ctx.DurationArg.clear();
    return;
  }
  const float minutes = ReadSingle(w.Text(Ctl::编辑框录制时长));
  const float seconds = static_cast<float>(static_cast<double>(minutes) * 60.0);
  ctx.DurationArg = " -t " + FormatGeneral6(static_cast<double>(seconds));
}

void ComposeDeinterlaceArg(Context& ctx) {
  const WindowModel& w = ctx.window;
  if (w.Checked(Ctl::选择框反交错)) {
    const int32_t parity = w.ItemValue(Ctl::组合框反交错场, w.Selection(Ctl::组合框反交错场));
    ctx.DeinterlaceArg = " -vf yadif=mode=0:parity=" + FormatInt(parity) + ":deint=0 ";
  } else {
    // Not `= " "`: GCC 12 at -O3 reports a false -Wrestrict overlap for that assignment here.
    ctx.DeinterlaceArg.assign(1, ' ');
  }
}

std::string QuoteDeviceName(std::string_view item) {
  if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
    return QuoteAlways(item.substr(1, item.size() - 2));
  }
  return QuoteArgument(item);
}

void OnDeviceSourceClicked(Context& ctx) { ShowSourceControls(ctx.window, true); }
void OnPullSourceClicked(Context& ctx) { ShowSourceControls(ctx.window, false); }

void OnVideoDeviceSelected(Context& ctx) {
  // A write from code raises no click, so an open preview stays open.
  ctx.window.SetChecked(Ctl::选择框2预览, false);
}

void OnBitrateModeSelected(Context& ctx) {
  using enum Ctl;
  WindowModel& w = ctx.window;
  const bool variable = w.Selection(组合框选码率) == 1;
  w.SetVisible(透明标签码率箭头, variable);
  w.SetVisible(组合框码率值2, variable);
  // The items at the current selections, not the typed texts.
  SetCaption(ctx, SelectedItemText(w, 组合框码率值1) + "-" + SelectedItemText(w, 组合框码率值2));
}

}  // namespace morvane
