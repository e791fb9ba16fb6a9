#include "recording/crash_safe.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/context.h"
#include "model/messages.h"
#include "model/run_log.h"
#include "text/command_line.h"
#include "text/gbk_text.h"
#include "text/numbers.h"

namespace morvane {
namespace {

constexpr std::string_view kExtension = ".mp4";
constexpr std::string_view kFragmentedMark = ".录制中";
constexpr std::string_view kKeptMark = ".未整理";

// The path without its ".mp4" (any letter case), or whole when it has none.
std::string_view Stem(std::string_view path) {
  // ASCII bytes are never the second byte of a double-byte character, so the tail is whole.
  const std::size_t n = kExtension.size();
  if (path.size() > n && SameTextIgnoringCase(path.substr(path.size() - n), kExtension)) {
    return path.substr(0, path.size() - n);
  }
  return path;
}

// The journal entry: the fragmented file's path, then the final one, each on a line of its own.
std::string JournalText(const UnfinishedRecording& u) {
  return u.fragmented + "\r\n" + u.final_path + "\r\n";
}

std::optional<UnfinishedRecording> ReadJournal(std::string_view text, std::string journal) {
  const std::size_t first = text.find("\r\n");
  if (first == std::string_view::npos || first == 0) return std::nullopt;
  const std::size_t second = text.find("\r\n", first + 2);
  if (second == std::string_view::npos || second == first + 2) return std::nullopt;
  UnfinishedRecording u;
  u.fragmented = std::string(text.substr(0, first));
  u.final_path = std::string(text.substr(first + 2, second - first - 2));
  u.journal = std::move(journal);
  return u;
}

// A name for a new journal entry: the moment and the log number, with a suffix should two
// recordings start within one entry.
std::string NewJournalName(Context& ctx) {
  const std::string stem = FileStamp(ctx.platform.clock.LocalNow(), ctx.LogCounter);
  const std::string folder(kJournalFolder);
  std::string name = PathIn(ctx, folder, stem + ".txt");
  for (int n = 1; ctx.platform.files.Exists(name); ++n) {
    name = PathIn(ctx, folder, stem + "_" + FormatInt(n) + ".txt");
  }
  return name;
}

void ArmFinishing(Context& ctx) {
  const bool awaited = std::any_of(ctx.Unfinished.begin(), ctx.Unfinished.end(),
                                   [](const UnfinishedRecording& u) { return u.recorder_ending; });
  ctx.window.SetPeriod(Ctl::时钟3整理, awaited ? kFinishingTickMs : 0);
}

// The fragmented file under the name that says it was not finished; the final file, which the
// failed run may have begun, goes.
void KeepFragmented(Context& ctx, const UnfinishedRecording& u) {
  Files& files = ctx.platform.files;
  files.RemoveFile(u.final_path);
  const std::string stem(Stem(u.final_path));
  std::string kept = KeptPathFor(u.final_path);
  for (int n = 1; files.Exists(kept); ++n) {
    kept = stem + std::string(kKeptMark) + "_" + FormatInt(n) + std::string(kExtension);
  }
  if (!files.RenameFile(u.fragmented, kept)) kept = u.fragmented;
  files.RemoveFile(u.journal);
  AppendLogEntry(ctx,
                 std::string(msg::kFinishFailed) + kept + std::string(msg::kFinishFailedPlayable),
                 kAlert);
  SetLogColour(ctx, kLogPinkRed);
  SetCaption(ctx, msg::kCaptionFinishFailed);
}

// The recorder is gone: the streams are copied into the final file by a second, hidden run. True
// while that runs; false when there was nothing to finish or it could not start.
bool StartFinisher(Context& ctx, UnfinishedRecording& u) {
  Files& files = ctx.platform.files;
  const std::optional<uint64_t> size = files.FileSize(u.fragmented);
  if (!size || *size == 0) {
    // The recorder never wrote a picture: nothing was recorded, and nothing is left behind.
    files.RemoveFile(u.fragmented);
    files.RemoveFile(u.journal);
    return false;
  }
  // "-y": the final name was free when the recording began, so what has it now is an earlier,
  // cut-short finishing of this same file. A recorder that was killed may have written half a
  // picture last; it is left out rather than copied as a broken one.
  const std::string command = QuoteProgram(ctx.RecorderPath) +
                              " -y -v error -fflags +discardcorrupt -i " +
                              QuoteArgument(u.fragmented) +
                              " -map 0 -c copy -movflags +faststart " + QuoteArgument(u.final_path);
  u.finisher = ctx.platform.processes.RunProgram(command, ShowMode::kHide);
  if (u.finisher == kNoProcess) {
    KeepFragmented(ctx, u);
    return false;
  }
  AppendToLog(ctx, std::string(msg::kFinishing) + u.final_path);
  return true;
}

// The finishing run has ended: the fragmented file goes only when the normal one is whole.
void EndFinisher(Context& ctx, const UnfinishedRecording& u, int status) {
  Files& files = ctx.platform.files;
  const std::optional<uint64_t> size = files.FileSize(u.final_path);
  if (status != 0 || !size || *size == 0) {
    KeepFragmented(ctx, u);
    return;
  }
  files.RemoveFile(u.fragmented);
  files.RemoveFile(u.journal);
  AppendToLog(ctx, std::string(msg::kFinished) + u.final_path);
}

// One look at a recording: false once it is done with.
bool Advance(Context& ctx, UnfinishedRecording& u) {
  Processes& processes = ctx.platform.processes;
  if (!u.recorder_ending) return true;
  if (u.finisher == kNoProcess) {
    if (u.recorder != kNoProcess && !processes.ExitStatus(u.recorder).has_value()) return true;
    return StartFinisher(ctx, u);
  }
  const std::optional<int> status = processes.ExitStatus(u.finisher);
  if (!status) return true;
  EndFinisher(ctx, u, *status);
  return false;
}

}  // namespace

bool CrashSafeChosen(const Context& ctx) { return ctx.window.Checked(Ctl::选择框_防崩溃录制); }

std::string FragmentedPathFor(std::string_view final_path) {
  return std::string(Stem(final_path)) + std::string(kFragmentedMark) + std::string(kExtension);
}

std::string KeptPathFor(std::string_view final_path) {
  return std::string(Stem(final_path)) + std::string(kKeptMark) + std::string(kExtension);
}

std::string BeginCrashSafeRecording(Context& ctx, const std::string& final_path) {
  UnfinishedRecording u;
  u.fragmented = FragmentedPathFor(final_path);
  u.final_path = final_path;
  // Without a journal entry the recording is still fragmented and playable; only a crash's
  // leftover would then wait for the user.
  if (ctx.platform.files.CreateFolder(std::string(kJournalFolder))) {
    const std::string journal = NewJournalName(ctx);
    if (ctx.platform.files.WriteFile(journal, JournalText(u))) u.journal = journal;
  }
  ctx.Unfinished.push_back(u);
  return u.fragmented;
}

void FinishWhenRecorderEnds(Context& ctx) {
  for (UnfinishedRecording& u : ctx.Unfinished) u.recorder_ending = true;
  ArmFinishing(ctx);
}

void OnFinishingTick(Context& ctx) {
  // An entry may start a program, which does not reach back into this list.
  std::erase_if(ctx.Unfinished, [&](UnfinishedRecording& u) { return !Advance(ctx, u); });
  ArmFinishing(ctx);
}

void FinishLeftovers(Context& ctx) {
  Files& files = ctx.platform.files;
  const std::string folder(kJournalFolder);
  std::vector<std::string> names = files.ListFiles(folder);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string journal = PathIn(ctx, folder, name);
    const std::optional<std::string> text = files.ReadFile(journal);
    std::optional<UnfinishedRecording> u =
        text ? ReadJournal(*text, journal) : std::optional<UnfinishedRecording>();
    if (!u || !files.Exists(u->fragmented)) {
      files.RemoveFile(journal);
      continue;
    }
    AppendToLog(ctx, std::string(msg::kLeftoverFound) + u->fragmented);
    u->recorder_ending = true;
    ctx.Unfinished.push_back(std::move(*u));
  }
  ArmFinishing(ctx);
}

void FinishBeforeExit(Context& ctx) {
  Clock& clock = ctx.platform.clock;
  const int64_t until = clock.MonotonicMs() + kFinishAtShutDownMs;
  while (!ctx.Unfinished.empty() && clock.MonotonicMs() < until) {
    OnFinishingTick(ctx);
    if (ctx.Unfinished.empty()) break;
    ctx.platform.events.Sleep(kFinishingTickMs / 5);
  }
}

}  // namespace morvane
