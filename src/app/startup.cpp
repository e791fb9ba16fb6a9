#include "app/startup.h"

#include <array>

#include "devices/discovery.h"
#include "model/context.h"
#include "model/messages.h"
#include "model/run_log.h"
#include "preview/preview.h"
#include "recording/crash_safe.h"
#include "recording/recording_control.h"
#include "settings/restore.h"
#include "settings/settings_files.h"

namespace morvane {
namespace {

// What cannot work without the recorder, disabled in this order when it is missing.
constexpr std::array kRecordingControls = {
    Ctl::按钮_开始录制,   Ctl::单选框设备,      Ctl::按钮_保存到,    Ctl::编辑框_视频路径,
    Ctl::编辑框_推流地址, Ctl::编辑框_断流延时, Ctl::组合框帧率,     Ctl::组合框选码率,
    Ctl::组合框码率值2,   Ctl::组合框码率值1,   Ctl::单选框rtmp,     Ctl::选择框反交错,
    Ctl::组合框反交错场,  Ctl::选择框1录制时长, Ctl::编辑框录制时长, Ctl::选择框_定时录制,
    Ctl::编辑框定时录制,
};

// How far a second copy's window lies right of and below the first one's.
constexpr int kSecondCopyOffset = 40;

}  // namespace

void StartUp(Context& ctx) {
  WindowModel& w = ctx.window;
  ctx.LogCounter = 0;
  w.SetWindowLeft(50);
  // A second copy in this folder opens beside the first instead of exactly on top of it, and
  // says that the two share last.ini.
  const bool only_copy = ctx.platform.processes.ClaimFolder(ctx.RunDirectory);
  if (!only_copy) {
    Rect place = w.WindowRect();
    place.left += kSecondCopyOffset;
    place.top += kSecondCopyOffset;
    w.SetWindowRect(place);
  }
  ctx.RecorderPath = PathIn(ctx, ctx.RunDirectory, "ffmpeg.exe");
  if (ctx.platform.devices.Native())
    w.SetText(Ctl::单选框设备, std::string(msg::kOwnDevicesCaption));
  AppendLogEntry(ctx, "", kNewEntry);
  if (!only_copy) AppendToLog(ctx, msg::kAnotherCopy);

  if (ctx.platform.files.Exists(ctx.RecorderPath)) {
    DiscoverCaptureDevices(ctx);
  } else {
    for (Ctl c : kRecordingControls) w.SetEnabled(c, false);
    AppendToLog(ctx, msg::kRecorderMissing);
  }
  if (!ctx.platform.files.Exists(PreviewerPath(ctx))) {
    w.SetEnabled(Ctl::选择框2预览, false);
    AppendToLog(ctx, msg::kPreviewerMissing);
  }
  if (w.Checked(Ctl::单选框设备)) {
    w.SetEnabled(Ctl::组合框1视频设备, true);
    w.SetEnabled(Ctl::组合框2音频设备, true);
  }
  w.SetFillBackground(Ctl::选择夹1, true, std::nullopt);

  // The previous run's state; the stored device lists replace the ones just discovered.
  LoadSettingsFile(ctx, PathIn(ctx, ctx.RunDirectory, "last.ini"));
  ApplyRestoredSettings(ctx);
  // A crash's leftovers are finished by the folder's only copy: another copy's are its own, and
  // may still be written.
  if (only_copy && ctx.platform.files.Exists(ctx.RecorderPath)) FinishLeftovers(ctx);
}

void ShutDown(Context& ctx) {
  if (WindowHandle recorder = FindRecorderWindow(ctx); recorder != kNoWindow) {
    ctx.platform.windows.PostCloseMessage(recorder);
  }
  FinishWhenRecorderEnds(ctx);
  // No file stays open between profile calls, so there is no file left to close here.
  EndOwnPreviewers(ctx);
  SaveSettingsFile(ctx, PathIn(ctx, ctx.RunDirectory, "last.ini"));
  FinishBeforeExit(ctx);
}

}  // namespace morvane
