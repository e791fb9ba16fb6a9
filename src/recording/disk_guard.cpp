/*
 * Decides whether the low-disk guard stops or refuses a recording, and words the two log bodies
 * around one shared amounts text. CheckDiskSpace measures the free space of the output's folder
 * against the floor box.
 */
#include "recording/disk_guard.h"

#include "model/context.h"
#include "model/messages.h"
#include "model/run_log.h"
#include "text/numbers.h"
#include "text/path_text.h"

namespace morvane {
namespace {

constexpr uint64_t kMegabyte = uint64_t{1} << 20;

std::string Amounts(const LowDisk& low) {
  return FormatInt(static_cast<int64_t>(low.free_mb)) + std::string(msg::kLowDiskBelow) +
         FormatInt(low.floor_mb) + "MB";
}

}  // namespace

std::optional<LowDisk> CheckDiskSpace(Context& ctx, std::string_view output_path) {
  const WindowModel& w = ctx.window;
  if (!w.Checked(Ctl::选择框_低空间停止)) return std::nullopt;
  const int64_t floor_mb = ReadInteger(w.Text(Ctl::编辑框_最低空间));
  const std::optional<uint64_t> free = ctx.platform.files.FreeSpace(FolderOf(output_path));
  if (!free) {
    // The flag makes an unmeasurable volume show in the log only once, however often the guard
    // runs.
    if (!ctx.DiskUnmeasuredNoted) AppendToLog(ctx, msg::kLowDiskUnmeasured);
    ctx.DiskUnmeasuredNoted = true;
    return std::nullopt;
  }
  // A floor of zero or below turns the guard off. A floor of 1024 with 900 MB free gives
  // LowDisk{900, 1024}.
  if (floor_mb <= 0 || *free >= static_cast<uint64_t>(floor_mb) * kMegabyte) return std::nullopt;
  // Whole MB, rounded down.
  return LowDisk{*free / kMegabyte, floor_mb};
}

std::string LowDiskRefusal(const LowDisk& low) {
  return std::string(msg::kLowDiskFree) + Amounts(low) + std::string(msg::kLowDiskNotStarted);
}

std::string LowDiskStop(const LowDisk& low) {
  return std::string(msg::kLowDiskFree) + Amounts(low) + std::string(msg::kLowDiskStopped);
}

}  // namespace morvane
