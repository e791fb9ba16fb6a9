// Starting and stopping the recorder, and the watchdog that notices its end.
#pragma once

#include "platform/windows.h"

namespace morvane {

struct Context;

void StartRecording(Context& ctx);
void StopRecording(Context& ctx);
void OnRecorderWatchdogTick(Context& ctx);

// The console window of the recorder this window started, while it runs; kNoWindow otherwise.
WindowHandle FindRecorderWindow(Context& ctx);
// Whether the window shows a recording: from a start until Stop or the watchdog's alert.
bool Recording(const Context& ctx);

}  // namespace morvane
