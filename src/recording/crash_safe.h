// Crash-safe recording, an option of the safeguards' page. The recorder writes a fragmented MP4,
// which stays playable however the recorder ends, under a temporary name beside the final one;
// once the recorder has ended, a second run of it copies the streams into a normal MP4 (index in
// front) under the final name, and the fragmented file goes only when that succeeded. A journal
// entry in the run folder names the two until then, so that the leftover of a crash or a power
// cut is finished at the next start-up.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

struct Context;

inline constexpr std::string_view kJournalFolder = "unfinished";
// What the recorder is given in front of its output for a fragmented file.
inline constexpr std::string_view kFragmentedOutput =
    "-movflags +frag_keyframe+empty_moov+default_base_moof ";
// How often the finishing timer looks, while a recorder or a finishing run is awaited.
inline constexpr int kFinishingTickMs = 500;
// How long shut-down waits for what is being finished; the rest is finished at the next start.
inline constexpr int64_t kFinishAtShutDownMs = 60000;

bool CrashSafeChosen(const Context& ctx);

// The name of the fragmented file while it is written ("a.录制中.mp4" for "a.mp4"), and the one
// it keeps when it cannot be finished ("a.未整理.mp4").
std::string FragmentedPathFor(std::string_view final_path);
std::string KeptPathFor(std::string_view final_path);

// Journals a recording to `final_path` and gives the path its recorder writes.
std::string BeginCrashSafeRecording(Context& ctx, const std::string& final_path);
// The recording's recorder ends or was asked to: its file is finished once it is gone.
void FinishWhenRecorderEnds(Context& ctx);
void OnFinishingTick(Context& ctx);
// Every leftover the journal names is finished (start-up of the folder's only copy).
void FinishLeftovers(Context& ctx);
// Waits, bounded by kFinishAtShutDownMs and without handling events, for what is being finished.
void FinishBeforeExit(Context& ctx);

}  // namespace morvane
