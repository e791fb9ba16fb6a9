#include "recording/recording_control.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/context.h"
#include "model/messages.h"
#include "model/run_log.h"
#include "model/window_search.h"
#include "recording/crash_safe.h"
#include "recording/disk_guard.h"
#include "recording/output_naming.h"
#include "recording/recorder_command.h"
#include "recording/recorder_report.h"
#include "recording/schedule.h"
#include "text/command_line.h"
#include "text/numbers.h"

namespace morvane {
namespace {

constexpr std::string_view kRecorderTitle = "ffmpeg.exe";
// How much earlier than its limit a recording may end and still count as ended by it: the
// watchdog looks once a second, and the recorder takes a moment to start.
constexpr int64_t kLimitSlackMs = 3000;

// Record and Stop show whether a recording runs. A button that its own click disables hands the
// keyboard focus to the other one, so the keyboard never loses both.
void ShowRecording(WindowModel& w, bool recording) {
  const Ctl disabled = recording ? Ctl::按钮_开始录制 : Ctl::按钮_停止录制;
  const Ctl enabled = recording ? Ctl::按钮_停止录制 : Ctl::按钮_开始录制;
  w.SetEnabled(enabled, true);
  w.SetEnabled(disabled, false);
  if (w.Focus() == disabled) w.SetFocus(enabled);
}

// The schedule controls become usable again, and its timer runs again while its box is ticked.
void ReleaseSchedule(Context& ctx) {
  WindowModel& w = ctx.window;
  if (w.Checked(Ctl::选择框_定时录制)) ArmSchedule(ctx);
  w.SetEnabled(Ctl::选择框_定时录制, true);
  w.SetEnabled(Ctl::编辑框定时录制, true);
}

// After an end nobody asked for, the recorder's last complaint, when its report has one. A
// recording that ran its whole duration limit ended as asked.
void AppendRecorderWords(Context& ctx) {
  if (ctx.RecorderReport.empty()) return;
  const int64_t ran_ms = ctx.platform.clock.MonotonicMs() - ctx.RecordingStartedMs;
  if (ctx.RecordingLimitMs > 0 && ran_ms + kLimitSlackMs >= ctx.RecordingLimitMs) return;
  const std::optional<std::string> report = ctx.platform.files.ReadFile(ctx.RecorderReport);
  if (!report) return;
  if (const std::string line = LastReportedLine(ctx, *report); !line.empty()) {
    AppendToLog(ctx, std::string(msg::kRecorderSaid) + line);
  }
}

}  // namespace

WindowHandle FindRecorderWindow(Context& ctx) {
  return FindWindowByTitlePart(ctx, kRecorderTitle, ctx.Recorder);
}

bool Recording(const Context& ctx) { return ctx.window.Period(Ctl::时钟1ffmpeg) > 0; }

void StartRecording(Context& ctx) {
  WindowModel& w = ctx.window;
  const std::string path = ChooseOutputPath(ctx);

  if (w.Checked(Ctl::单选框设备) && w.Text(Ctl::组合框1视频设备).empty()) {
    ++ctx.LogCounter;
    SetLogColour(ctx, kLogMagenta);
    AppendLogEntry(ctx, msg::kRecordRefused, kSameNumber);
    SetCaption(ctx, msg::kCaptionRecordRefused);
    SetCaption(ctx, msg::kCaptionIdle);
    ReleaseSchedule(ctx);
    return;
  }
  if (const std::optional<LowDisk> low = CheckDiskSpace(ctx, path)) {
    ++ctx.LogCounter;
    SetLogColour(ctx, kLogMagenta);
    AppendLogEntry(ctx, LowDiskRefusal(*low), kSameNumber);
    SetCaption(ctx, msg::kCaptionLowDiskRefused);
    ReleaseSchedule(ctx);
    return;
  }

  ++ctx.LogCounter;
  // Crash-safe, the recorder writes a fragmented file that is finished once it has ended.
  const bool fragmented = CrashSafeChosen(ctx);
  ctx.RecordingPath = fragmented ? BeginCrashSafeRecording(ctx, path) : path;
  const std::string args =
      ComposeRecorderArguments(ctx, ctx.RecordingPath, fragmented ? kFragmentedOutput : "");
  // The report changes no command line: the recorder finds it in its environment.
  const std::optional<EnvironmentVariable> report = PrepareRecorderReport(ctx);
  ctx.RecordingStartedMs = ctx.platform.clock.MonotonicMs();
  ctx.RecordingLimitMs =
      w.Checked(Ctl::选择框1录制时长)
          ? static_cast<int64_t>(TextToNumber(w.Text(Ctl::编辑框录制时长)) * 60000.0)
          : 0;
  ctx.Recorder =
      ctx.platform.processes.RunProgram(QuoteProgram(ctx.RecorderPath) + args, ShowMode::kMinimize,
                                        report ? std::span<const EnvironmentVariable>(&*report, 1)
                                               : std::span<const EnvironmentVariable>());
  if (fragmented) ctx.Unfinished.back().recorder = ctx.Recorder;
  if (ctx.Recorder != kNoProcess) {
    AppendLogEntry(ctx, std::string(msg::kRecorderStarted) + args, kSameNumber);
    SetLogColour(ctx, kLogWhite);
    SetCaption(ctx, msg::kCaptionIdle);
  }
  // A recorder that could not be started is reported by the watchdog's first tick.
  ShowRecording(w, true);
  w.SetEnabled(Ctl::选择框_定时录制, false);
  w.SetEnabled(Ctl::编辑框定时录制, false);
  w.SetPeriod(Ctl::时钟1ffmpeg, 1000);
}

void StopRecording(Context& ctx) {
  WindowModel& w = ctx.window;
  const WindowHandle recorder = FindRecorderWindow(ctx);
  AppendLogEntry(ctx, msg::kRecordingStopped, kNewEntry);
  // The recorder finishes its file when its console window closes; nothing waits for that.
  if (recorder != kNoWindow) ctx.platform.windows.PostCloseMessage(recorder);
  FinishWhenRecorderEnds(ctx);
  ShowRecording(w, false);
  w.SetPeriod(Ctl::时钟1ffmpeg, 0);
  ReleaseSchedule(ctx);
}

void OnRecorderWatchdogTick(Context& ctx) {
  WindowModel& w = ctx.window;
  if (const WindowHandle recorder = FindRecorderWindow(ctx); recorder != kNoWindow) {
    if (const std::optional<LowDisk> low = CheckDiskSpace(ctx, ctx.RecordingPath)) {
      // Stopped as Stop stops it, so that the recorder finishes its file while there is room.
      ctx.platform.windows.PostCloseMessage(recorder);
      FinishWhenRecorderEnds(ctx);
      ShowRecording(w, false);
      w.SetPeriod(Ctl::时钟1ffmpeg, 0);
      AppendLogEntry(ctx, LowDiskStop(*low), kAlert);
      SetLogColour(ctx, kLogPinkRed);
      SetCaption(ctx, msg::kCaptionLowDiskStopped);
      ReleaseSchedule(ctx);
    }
    return;
  }
  w.SetPeriod(Ctl::时钟1ffmpeg, 0);
  AppendLogEntry(ctx, msg::kRecorderGone, kAlert);
  AppendRecorderWords(ctx);
  SetLogColour(ctx, kLogPinkRed);
  SetCaption(ctx, msg::kCaptionRecorderGone);
  ShowRecording(w, false);
  ReleaseSchedule(ctx);
  FinishWhenRecorderEnds(ctx);
}

}  // namespace morvane
