// Starting and stopping the recorder, and the watchdog that notices its end.
#pragma once

namespace morvane {

struct Context;

void StartRecording(Context& ctx);
void StopRecording(Context& ctx);
void OnRecorderWatchdogTick(Context& ctx);

}  // namespace morvane
