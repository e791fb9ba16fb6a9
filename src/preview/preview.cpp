#include "preview/preview.h"

#include <string>

#include "model/context.h"
#include "model/messages.h"
#include "model/run_log.h"
#include "model/window_search.h"
#include "recording/recorder_command.h"
#include "text/command_line.h"

namespace morvane {
namespace {

constexpr std::string_view kPreviewerExe = "ffplay.exe";
constexpr std::string_view kPreviewTitle = "预览";

WindowHandle FindWindowTitled(Context& ctx, std::string_view title_part) {
  ctx.SearchTitle = std::string(title_part);
  return FindWindowByTitlePart(ctx);
}

// Starts the previewer on the chosen source and logs it. False when the device source has no
// video device chosen: the click is refused and nothing else of opening runs.
bool StartPreviewer(Context& ctx) {
  using enum Ctl;
  WindowModel& w = ctx.window;
  Processes& processes = ctx.platform.processes;

  // The preview's own form of the device argument, composed whatever the source.
  ctx.VideoInputArg =
      PreviewVideoInputArg(w.ItemText(组合框1视频设备, w.Selection(组合框1视频设备)));

  if (w.Checked(单选框设备)) {
    if (w.Text(组合框1视频设备).empty()) {
      AppendLogEntry(ctx, msg::kPreviewNeedsDevice, 2, false);
      w.SetChecked(选择框2预览, false);
      return false;
    }
    const std::string command =
        PreviewDeviceCommand(ctx.RunDirectory, ctx.DeinterlaceArg, ctx.VideoInputArg);
    if (processes.RunProgram(command, ShowMode::kNormal)) {
      AppendLogEntry(ctx, std::string(msg::kPreviewDevice) + command, 2, false);
      AppendToLog(ctx, msg::kPreviewDeviceSlow);
    }
    return true;
  }

  const std::string& url = w.Text(编辑框_推流地址);
  const std::string command = PreviewStreamCommand(ctx.RunDirectory, ctx.DeinterlaceArg, url);
  if (processes.RunProgram(command, ShowMode::kNormal)) {
    AppendLogEntry(ctx, std::string(msg::kPreviewStream) + url, 2, false);
    AppendToLog(ctx, "\r\n" + command);
    AppendToLog(ctx, msg::kPreviewStreamSlow);
  }
  return true;
}

// Waits for the previewer's windows, minimises its console window and puts the video window (or,
// when that has not opened yet, the console window) against the main window's right edge.
void PlacePreviewWindow(Context& ctx) {
  Windows& windows = ctx.platform.windows;
  // Other handlers, timer ticks included, may run during this first second.
  ctx.platform.events.DelayWithEvents(1000);

  WindowHandle window = FindWindowTitled(ctx, kPreviewerExe);
  if (window != kNoWindow) windows.MinimiseWindow(window);

  ctx.platform.events.Sleep(1000);

  if (const WindowHandle video = FindWindowTitled(ctx, kPreviewTitle); video != kNoWindow) {
    window = video;
  }
  ctx.window.SetPeriod(Ctl::时钟2ffplay, 1000);

  const Rect main = ctx.window.WindowRect();
  if (window != kNoWindow) {
    windows.MoveWindow(window, {main.left + main.width, main.top, main.width, main.height}, true);
  }
}

void ClosePreviews(Context& ctx) {
  EndEveryPreviewer(ctx, [&] {
    AppendLogEntry(ctx, msg::kPreviewClosed, 2, false);
    ctx.window.SetPeriod(Ctl::时钟2ffplay, 0);
  });
}

}  // namespace

void EndEveryPreviewer(Context& ctx, const std::function<void()>& before_each) {
  Processes& processes = ctx.platform.processes;
  // Each listed previewer is ended by its own process id, so one that is still ending cannot be
  // hit twice while another keeps running.
  for (const ProcessEntry& process : processes.ListProcesses()) {
    if (process.exe_name != kPreviewerExe) continue;
    if (before_each) before_each();
    processes.TerminateProcess(process.pid);
  }
}

std::string PreviewVideoInputArg(std::string_view video_item) {
  return "  -f dshow -i video=" + QuoteDeviceName(video_item);
}

// The previewer's path has blanks when the tool's folder has.
std::string PreviewDeviceCommand(std::string_view run_directory, std::string_view deinterlace_arg,
                                 std::string_view video_input_arg) {
  return QuoteProgram(std::string(run_directory) + "\\ffplay.exe") +
         " -y 350 -window_title \"预览\"" + std::string(deinterlace_arg) +
         std::string(video_input_arg);
}

std::string PreviewStreamCommand(std::string_view run_directory, std::string_view deinterlace_arg,
                                 std::string_view url) {
  return QuoteProgram(std::string(run_directory) + "\\ffplay.exe") +
         "  -y 350  -window_title \"预览\" -fflags nobuffer " + std::string(deinterlace_arg) +
         QuoteArgument(url);
}

void OnPreviewBoxClicked(Context& ctx) {
  // Every entry of this click carries this one number; a click that writes none skips it.
  ++ctx.LogCounter;
  ComposeDeinterlaceArg(ctx);

  if (ctx.window.Checked(Ctl::选择框2预览)) {
    if (!StartPreviewer(ctx)) return;
    // Whether or not the previewer started: a failed start is reported by the watchdog.
    PlacePreviewWindow(ctx);
  } else {
    ClosePreviews(ctx);
  }
  SetLogColour(ctx, kLogWhite);
  SetCaption(ctx, msg::kCaptionIdle);
}

void OnPreviewWatchdogTick(Context& ctx) {
  WindowModel& w = ctx.window;
  if (FindWindowTitled(ctx, kPreviewerExe) != kNoWindow) return;
  w.SetPeriod(Ctl::时钟2ffplay, 0);
  AppendLogEntry(ctx, msg::kPreviewerGone, 3, true);
  SetCaption(ctx, msg::kCaptionPreviewerGone);
  SetLogColour(ctx, kLogPinkRed);
  // A program write, not a click: the closing steps do not run.
  w.SetChecked(Ctl::选择框2预览, false);
  // Back to idle even while a recording continues.
  w.SetEnabled(Ctl::按钮_开始录制, true);
  w.SetEnabled(Ctl::按钮_停止录制, false);
}

}  // namespace morvane
