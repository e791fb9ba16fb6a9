// Every text the tool reports through the run log and the window caption.
#pragma once

#include <string_view>

namespace morvane::msg {

// Log lines and entry bodies.
inline constexpr std::string_view kRecorderMissing =
    "\r\n！！！ffmpeg.exe不存在，无法启动录制，请复制到程序旁边";
inline constexpr std::string_view kPreviewerMissing =
    "\r\n\r\n！！！ffplay.exe不存在，无法预览视频，请复制到程序旁边";
inline constexpr std::string_view kDevicesFoundBefore = "\r\n总共发现";
inline constexpr std::string_view kDevicesFoundAfter = "个音视频设备:";
// The device source's caption where the system names its devices itself (no DirectShow).
inline constexpr std::string_view kOwnDevicesCaption = "采集设备";
inline constexpr std::string_view kSaveFolder = "\r\n文件保存位置：";
inline constexpr std::string_view kRecordRefused = "\r\n！！！录制失败，请先选择视频设备。";
inline constexpr std::string_view kRecorderStarted =
    "\r\n录制指令发出，ffmpeg.exe窗口将最小化，请勿关闭。\r\nffmpeg";
inline constexpr std::string_view kRecordingStopped = "\r\n录制结束，关闭后台程序";
inline constexpr std::string_view kRecorderGone =
    "\r\n！！！录制停止，视频源错误或窗口被关闭，请检查";
inline constexpr std::string_view kScheduleFired = "\r\n\r\n    ****定时录制任务启动****";
inline constexpr std::string_view kScheduleSkipped =
    "\r\n\r\n    ****定时录制时间已到，正在录制中，本次定时任务跳过****";
inline constexpr std::string_view kAnotherCopy =
    "\r\n！！！本文件夹中已有另一个程序副本在运行，last.ini 由最后关闭的副本写入";
inline constexpr std::string_view kPreviewNeedsDevice = "\r\n！！！请先选择视频设备 ";
inline constexpr std::string_view kPreviewDevice = "\r\n预览设备频源\r\n";
inline constexpr std::string_view kPreviewDeviceSlow = "\r\n*****预览窗口打开较慢，请耐心";
inline constexpr std::string_view kPreviewStream = "\r\n预览拉流视频源：";
inline constexpr std::string_view kPreviewStreamSlow =
    "\r\n*****预览窗口打开较慢，无信号源10秒后自动取消预览。";
inline constexpr std::string_view kPreviewClosed = "\r\n关闭预览窗口";
inline constexpr std::string_view kPreviewerGone = "\r\n！！！视频源错误或ffplay被关闭了，请检查";
inline constexpr std::string_view kSettingsNotSaved = "\r\n！！！保存设置失败，无法写入";
// The low-disk guard: "剩余空间不足：剩余 N MB，低于 M MB，..." and the volume it cannot measure.
// The recorder's own last words after an end the tool did not ask for.
inline constexpr std::string_view kRecorderSaid = "\r\nffmpeg报告：";
inline constexpr std::string_view kLowDiskFree = "\r\n！！！保存位置剩余空间不足：剩余";
inline constexpr std::string_view kLowDiskBelow = "MB，低于";
inline constexpr std::string_view kLowDiskNotStarted = "，未开始录制。";
inline constexpr std::string_view kLowDiskStopped = "，已停止录制，文件已保存。";
inline constexpr std::string_view kLowDiskUnmeasured =
    "\r\n*****无法测量保存位置的剩余空间，低空间保护对它不起作用";
// Crash-safe recording: the fragmented file becomes a normal MP4.
inline constexpr std::string_view kFinishing = "\r\n正在整理录制文件，请稍候：";
inline constexpr std::string_view kFinished = "\r\n录制文件已整理完成：";
inline constexpr std::string_view kLeftoverFound = "\r\n发现上次未整理完的录制文件：";
inline constexpr std::string_view kFinishFailed = "\r\n！！！录制文件整理失败，分段文件已保留为：";
inline constexpr std::string_view kFinishFailedPlayable = "（可以播放）";

// Captions.
inline constexpr std::string_view kCaptionAtCreation = "Morvane";
inline constexpr std::string_view kCaptionIdle = "Tavonik";
inline constexpr std::string_view kCaptionRecordRefused = "！！！录制失败，请先选择视频设备。";
inline constexpr std::string_view kCaptionRecorderGone =
    "！！！录制停止，视频源错误或窗口被关闭，请检查";
inline constexpr std::string_view kCaptionScheduleRunning = "定时录制进行中……";
inline constexpr std::string_view kCaptionScheduleSkipped = "定时录制已跳过：正在录制中";
inline constexpr std::string_view kCaptionLowDiskRefused = "！！！剩余空间不足，未开始录制";
inline constexpr std::string_view kCaptionLowDiskStopped = "！！！剩余空间不足，已停止录制";
inline constexpr std::string_view kCaptionFinishFailed = "！！！录制文件整理失败，分段文件已保留";
inline constexpr std::string_view kCaptionPreviewerGone =
    "！！！视频源错误或ffplay被关闭了，请检查";

// An alert says the same in the log and in the caption: the log line is the caption after a
// line break.
constexpr bool LogLineOfCaption(std::string_view line, std::string_view caption) {
  return line.starts_with("\r\n") && line.substr(2) == caption;
}
static_assert(LogLineOfCaption(kRecordRefused, kCaptionRecordRefused));
static_assert(LogLineOfCaption(kRecorderGone, kCaptionRecorderGone));
static_assert(LogLineOfCaption(kPreviewerGone, kCaptionPreviewerGone));

}  // namespace morvane::msg
