// The low-disk guard of the safeguards' page: no recording starts, and a running one stops the
// way Stop stops it, while the volume it writes to has less free space than the page's floor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

struct Context;

// Free space found below the floor, in whole MB.
struct LowDisk {
  uint64_t free_mb = 0;
  int64_t floor_mb = 0;
};

// What the guard finds for a recording to `output_path`: nullopt while it has nothing to say (it
// is off, there is room, or the volume cannot be measured, which the log says once a run).
std::optional<LowDisk> CheckDiskSpace(Context& ctx, std::string_view output_path);

// The log bodies: Record refused, and a recording stopped.
std::string LowDiskRefusal(const LowDisk& low);
std::string LowDiskStop(const LowDisk& low);

}  // namespace morvane
