// The live preview of the chosen source beside the main window, and its watchdog.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

struct Context;

// The previewer's own form of the device argument, with two blanks in front.
std::string PreviewVideoInputArg(std::string_view video_item);
// The previewer's command lines: on the device argument, and on a pulled stream.
std::string PreviewDeviceCommand(std::string_view run_directory, std::string_view deinterlace_arg,
                                 std::string_view video_input_arg);
std::string PreviewStreamCommand(std::string_view run_directory, std::string_view deinterlace_arg,
                                 std::string_view url);

void OnPreviewBoxClicked(Context& ctx);
void OnPreviewWatchdogTick(Context& ctx);

}  // namespace morvane
