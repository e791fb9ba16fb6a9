// What the simulated ffmpeg.exe and ffplay.exe do, for the driver's and the tests' simulated
// machines. Only what the tool relies on is imitated: the recorder's output file, its -t limit
// and its exit when it cannot write, and the previewer's titled video window.
#pragma once

#include "platform/sim/sim_platform.h"

namespace morvane {

// The recorder writes the file named by its last argument. Its folder must exist, or it ends at
// once; an existing file is left alone, and the recorder then waits at its overwrite question for
// good. With "-t SECONDS" it ends after that long. With "-movflags +faststart", it copies the
// "-i" file into the output and ends 200 ms later: with 0, or with 1 when the input is missing or
// the drive lacks the room.
SimProgram SimulatedRecorder();
// The previewer opens a window titled by its -window_title argument `window_delay_ms` after its
// start.
SimProgram SimulatedPreviewer(int window_delay_ms);

inline constexpr int kDefaultPreviewWindowDelayMs = 1500;

// Both, as ffmpeg.exe and ffplay.exe.
void RegisterSimulatedPrograms(SimPlatform& sim,
                               int preview_window_delay_ms = kDefaultPreviewWindowDelayMs);

}  // namespace morvane
