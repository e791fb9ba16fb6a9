// The live preview of the chosen source beside the main window, and its watchdog.
#pragma once

namespace morvane {

struct Context;

void OnPreviewBoxClicked(Context& ctx);
void OnPreviewWatchdogTick(Context& ctx);

}  // namespace morvane
