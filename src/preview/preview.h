// The live preview of the chosen source beside the main window, and its watchdog.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/devices.h"

namespace morvane {

struct Context;

// ffplay.exe in the tool's folder.
std::string PreviewerPath(const Context& ctx);

// The previewer's own form of the device argument, with two blanks in front.
// `device`: the system's own device for the item (SystemDevice), where it names its devices.
std::string PreviewVideoInputArg(std::string_view video_item,
                                 const std::optional<CaptureDevice>& device = std::nullopt,
                                 std::string_view frame_rate = {});
// The previewer's command lines, for ffplay.exe at `previewer_path` (in the tool's folder): on the
// device argument, and on a pulled stream.
std::string PreviewDeviceCommand(std::string_view previewer_path, std::string_view deinterlace_arg,
                                 std::string_view video_input_arg);
std::string PreviewStreamCommand(std::string_view previewer_path, std::string_view deinterlace_arg,
                                 std::string_view url);

// Ends every previewer this window started that still runs when the process list is taken, each
// by its own process id; `before_each` runs before each one is ended. Previewers of other
// programs, other copies and other users are left alone.
void EndOwnPreviewers(Context& ctx, const std::function<void()>& before_each = {});

void OnPreviewBoxClicked(Context& ctx);
void OnPreviewWatchdogTick(Context& ctx);

}  // namespace morvane
