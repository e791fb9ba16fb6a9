#include "preview/preview.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Starts the previewer on the chosen source, logs it and keeps it among this window's previewers.
// Nullopt when the device source has no video device chosen: the click is refused and nothing
// else of opening runs; kNoProcess when the previewer could not be started.
std::optional<ProcessId> StartPreviewer(Context& ctx) {
  using enum Ctl;
  WindowModel& w = ctx.window;
  Processes& processes = ctx.platform.processes;

  // The preview's own form of the device argument, composed whatever the source.
  const std::string video_item(w.ItemText(组合框1视频设备, w.Selection(组合框1视频设备)));
  ctx.fragments.VideoInputArg =
      PreviewVideoInputArg(video_item, SystemDevice(ctx, video_item, false), w.Text(组合框帧率));

  if (w.Checked(单选框设备)) {
    if (w.Text(组合框1视频设备).empty()) {
      AppendLogEntry(ctx, msg::kPreviewNeedsDevice, kSameNumber);
      w.SetChecked(选择框2预览, false);
      return std::nullopt;
    }
    const std::string command = PreviewDeviceCommand(
        PreviewerPath(ctx), ctx.fragments.DeinterlaceArg, ctx.fragments.VideoInputArg);
    const ProcessId previewer = processes.RunProgram(command, ShowMode::kNormal);
    if (previewer != kNoProcess) {
      ctx.Previewers.push_back(previewer);
      AppendLogEntry(ctx, std::string(msg::kPreviewDevice) + command, kSameNumber);
      AppendToLog(ctx, msg::kPreviewDeviceSlow);
    }
    return previewer;
  }

  const std::string& url = w.Text(编辑框_推流地址);
  const std::string command =
      PreviewStreamCommand(PreviewerPath(ctx), ctx.fragments.DeinterlaceArg, url);
  const ProcessId previewer = processes.RunProgram(command, ShowMode::kNormal);
  if (previewer != kNoProcess) {
    ctx.Previewers.push_back(previewer);
    AppendLogEntry(ctx, std::string(msg::kPreviewStream) + url, kSameNumber);
    AppendToLog(ctx, "\r\n" + command);
    AppendToLog(ctx, msg::kPreviewStreamSlow);
  }
  return previewer;
}

// Flush against the main window's right edge, top-aligned, of the main window's size.
Rect BesideMainWindow(const Context& ctx) {
  const Rect main = ctx.window.WindowRect();
  return {main.left + main.width, main.top, main.width, main.height};
}

// Waits for the windows of the previewer just started, minimises its console window and puts the
// video window (or, when that has not opened yet, the console window) against the main window's
// right edge.
void PlacePreviewWindow(Context& ctx, ProcessId previewer) {
  Windows& windows = ctx.platform.windows;
  // Other handlers, timer ticks included, may run during this first second.
  ctx.platform.events.DelayWithEvents(1000);

  WindowHandle window = FindWindowByTitlePart(ctx, kPreviewerExe, previewer);
  if (window != kNoWindow) windows.MinimiseWindow(window);

  ctx.platform.events.Sleep(1000);

  if (const WindowHandle video = FindWindowByTitlePart(ctx, kPreviewTitle, previewer);
      video != kNoWindow) {
    window = video;
    ctx.PreviewAwaitingPlace = kNoProcess;
  } else {
    ctx.PreviewAwaitingPlace = previewer;
  }
  ctx.window.SetPeriod(Ctl::时钟2ffplay, 1000);
  if (window != kNoWindow) windows.MoveWindow(window, BesideMainWindow(ctx), true);
}

// The video window that was not there when the preview was placed gets its place when it comes
// (a previewer may take seconds to open a stream), once per opening.
void PlaceLateVideoWindow(Context& ctx) {
  if (ctx.PreviewAwaitingPlace == kNoProcess) return;
  const WindowHandle video = FindWindowByTitlePart(ctx, kPreviewTitle, ctx.PreviewAwaitingPlace);
  if (video == kNoWindow) return;
  ctx.platform.windows.MoveWindow(video, BesideMainWindow(ctx), true);
  ctx.PreviewAwaitingPlace = kNoProcess;
}

void ClosePreviews(Context& ctx) {
  ctx.PreviewAwaitingPlace = kNoProcess;
  EndOwnPreviewers(ctx, [&] {
    AppendLogEntry(ctx, msg::kPreviewClosed, kSameNumber);
    ctx.window.SetPeriod(Ctl::时钟2ffplay, 0);
  });
}

}  // namespace

std::string PreviewerPath(const Context& ctx) {
  return PathIn(ctx, ctx.RunDirectory, std::string(kPreviewerExe));
}

void EndOwnPreviewers(Context& ctx, const std::function<void()>& before_each) {
  Processes& processes = ctx.platform.processes;
  const std::vector<ProcessId> own = std::exchange(ctx.Previewers, {});
  // Each listed previewer is ended by its own process id, so one that is still ending cannot be
  // hit twice while another keeps running. The name guards against an id the system reused.
  for (const ProcessEntry& process : processes.ListProcesses()) {
    if (process.exe_name != kPreviewerExe ||
        std::find(own.begin(), own.end(), process.pid) == own.end()) {
      continue;
    }
    if (before_each) before_each();
    processes.TerminateProcess(process.pid);
  }
}

std::string PreviewVideoInputArg(std::string_view video_item,
                                 const std::optional<CaptureDevice>& device,
                                 std::string_view frame_rate) {
  if (device) return "  " + DeviceInputArgs(*device, frame_rate);
  return "  -f dshow -i video=" + QuoteDeviceName(video_item);
}

// The previewer's path has blanks when the tool's folder has.
std::string PreviewDeviceCommand(std::string_view previewer_path, std::string_view deinterlace_arg,
                                 std::string_view video_input_arg) {
  return QuoteProgram(previewer_path) + " -y 350 -window_title \"预览\"" +
         std::string(deinterlace_arg) + std::string(video_input_arg);
}

std::string PreviewStreamCommand(std::string_view previewer_path, std::string_view deinterlace_arg,
                                 std::string_view url) {
  return QuoteProgram(previewer_path) + "  -y 350  -window_title \"预览\" -fflags nobuffer " +
         std::string(deinterlace_arg) + QuoteArgument(url);
}

void OnPreviewBoxClicked(Context& ctx) {
  // Every entry of this click carries this one number; a click that writes none skips it.
  ++ctx.LogCounter;
  ComposeDeinterlaceArg(ctx);

  if (ctx.window.Checked(Ctl::选择框2预览)) {
    const std::optional<ProcessId> previewer = StartPreviewer(ctx);
    if (!previewer) return;
    // Whether or not the previewer started: a failed start is reported by the watchdog.
    PlacePreviewWindow(ctx, *previewer);
  } else {
    ClosePreviews(ctx);
  }
  SetLogColour(ctx, kLogWhite);
  SetCaption(ctx, msg::kCaptionIdle);
}

void OnPreviewWatchdogTick(Context& ctx) {
  WindowModel& w = ctx.window;
  if (FindWindowByTitlePart(ctx, kPreviewerExe, ctx.Previewers) != kNoWindow) {
    PlaceLateVideoWindow(ctx);
    return;
  }
  // None of this window's previewers shows its console window any more.
  ctx.Previewers.clear();
  ctx.PreviewAwaitingPlace = kNoProcess;
  w.SetPeriod(Ctl::时钟2ffplay, 0);
  AppendLogEntry(ctx, msg::kPreviewerGone, kAlert);
  SetCaption(ctx, msg::kCaptionPreviewerGone);
  SetLogColour(ctx, kLogPinkRed);
  // A program write, not a click: the closing steps do not run. Record and Stop belong to the
  // recording, which goes on without the preview.
  w.SetChecked(Ctl::选择框2预览, false);
}

}  // namespace morvane
