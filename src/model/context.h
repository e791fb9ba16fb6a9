// What every handler works on: the platform the tool runs on, its main window, and the shared
// texts and counters that live for the whole process. It knows none of the features.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/window_model.h"
#include "platform/platform.h"
#include "text/date_time.h"

namespace morvane {

// The fragments the recorder's argument text is joined from, composed when a recording or a
// preview starts.
struct RecorderFragments {
  std::string SourceArgs;
  std::string VideoInputArg;
  std::string AudioInputArg;
  std::string FrameRateArg;
  std::string BitrateArg;
  std::string MaxRateArg;
  std::string DurationArg;
  std::string DeinterlaceArg;
};

// A crash-safe recording's fragmented file, to be made a normal MP4 once its recorder is gone.
struct UnfinishedRecording {
  std::string fragmented;  // what the recorder writes
  std::string final_path;  // the name the normal MP4 gets
  std::string journal;     // the entry that names the two until the file is finished
  ProcessId recorder = kNoProcess;
  // Stop, the watchdog or shut-down has let the recorder go; a leftover has none.
  bool recorder_ending = false;
  ProcessId finisher = kNoProcess;  // the recorder's second run that copies the streams
};

struct Context {
  // `run_directory` is the folder of the tool's executable, without a trailing backslash.
  Context(Platform& platform, std::string run_directory);

  Platform& platform;
  WindowModel window;

  const std::string RunDirectory;
  // The recorder's program, and the fragments its argument text was last joined from.
  std::string RecorderPath;
  RecorderFragments fragments;
  // The text the last window search looked for in window titles.
  std::string SearchTitle;
  // The capture devices the system named at start-up, where it names them itself (Linux); the
  // device lists show their names, and a recording or preview reads a device by its name here.
  std::vector<CaptureDevice> Devices;
  // The recorder this window started last; kNoProcess before the first start and after a start
  // that failed. Stop, the watchdog and shut-down act on its windows only.
  ProcessId Recorder = kNoProcess;
  // The previewers this window started and has not ended yet, oldest first.
  std::vector<ProcessId> Previewers;
  // The previewer whose video window had not opened when the preview was placed: the preview
  // watchdog places that window when it comes, once; kNoProcess otherwise.
  ProcessId PreviewAwaitingPlace = kNoProcess;
  // The output file of the recording started last, as the recorder was given it.
  std::string RecordingPath;
  // Crash-safe recordings not finished yet, oldest first.
  std::vector<UnfinishedRecording> Unfinished;
  // Where the recorder started last reports its warnings and errors; empty for none.
  std::string RecorderReport;
  // When that recording started (the clock's monotonic milliseconds), and the duration limit it
  // was given (0 for none).
  int64_t RecordingStartedMs = 0;
  int64_t RecordingLimitMs = 0;
  // The low-disk guard has said once in this run that it cannot measure a volume.
  bool DiskUnmeasuredNoted = false;
  // The number of the last numbered log entry.
  int32_t LogCounter = 0;
  // Suffix of the next candidate output name; shared by all recordings of the run.
  int32_t NameSuffixCounter = 0;
  // The folder last shown by the save button.
  std::string SaveFolder;
  // The schedule timer's last look at the clock (its arming, before the first tick): a scheduled
  // second after it that no tick fell into is caught up by the next tick.
  DateTime ScheduleCheckedUpTo;
};

// `name` in `folder`, joined as the system joins paths (Files::Separator).
std::string PathIn(const Context& ctx, std::string_view folder, std::string_view name);

}  // namespace morvane
