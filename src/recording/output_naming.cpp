#include "recording/output_naming.h"

#include <string>
#include <string_view>

#include "model/context.h"
#include "model/messages.h"
#include "model/run_log.h"
#include "platform/dialogs.h"
#include "recording/crash_safe.h"
#include "text/date_time.h"
#include "text/gbk_text.h"
#include "text/numbers.h"

namespace morvane {
namespace {

// The path box's text that stands for "name the file after the moment the recording starts".
constexpr std::string_view kDefaultNameMarker = "默认时间文件名";
constexpr std::string_view kExtension = ".mp4";

// The name ends in ".mp4" twice (either in any letter case): the user typed or pasted the
// extension that the box had added already.
bool EndsInDoubledExtension(std::string_view text) {
  // ASCII bytes can be no second byte of a double-byte character, so the tail is whole.
  const std::size_t n = kExtension.size();
  return text.size() >= 2 * n && SameTextIgnoringCase(text.substr(text.size() - n), kExtension) &&
         SameTextIgnoringCase(text.substr(text.size() - 2 * n, n), kExtension);
}

// Without the ".mp4" the box added when the name also ends in the user's own.
std::string WithoutDoubledExtension(std::string text) {
  if (EndsInDoubledExtension(text)) text.resize(text.size() - kExtension.size());
  return text;
}

// A name is taken by a file, and by a crash-safe recording to it that is not finished yet (a
// leftover's finishing would overwrite it).
bool Taken(Context& ctx, const std::string& path) {
  return ctx.platform.files.Exists(path) || ctx.platform.files.Exists(FragmentedPathFor(path));
}

std::string CurrentDateTimeText(Context& ctx) {
  return DateTimeToText(CurrentDateTime(ctx.platform.clock));
}

// The first name base + "_N" + ".mp4" that is not taken, N starting at NameSuffixCounter; the
// counter keeps the N used, so suffixes run on across names and recordings.
std::string FirstFreeSuffixedName(Context& ctx, const std::string& base) {
  for (;;) {
    std::string candidate = base + "_" + FormatInt(ctx.NameSuffixCounter) + std::string(kExtension);
    if (!Taken(ctx, candidate)) return candidate;
    ++ctx.NameSuffixCounter;
  }
}

}  // namespace

std::string ChooseOutputPath(Context& ctx) {
  const std::string text = ctx.window.Text(Ctl::编辑框_视频路径);
  if (text == kDefaultNameMarker) {
    // The date-time name gets the same protection as a typed one: two starts within one second
    // must not share a file.
    const std::string base = CurrentDateTimeText(ctx);
    std::string path = base + std::string(kExtension);
    if (!Taken(ctx, path)) return path;
    return FirstFreeSuffixedName(ctx, base);
  }
  // A typed path in the system's conventions ("~/..." on POSIX).
  const std::string typed = ctx.platform.files.UserPath(text);
  if (!Taken(ctx, typed)) return typed;

  // The suffix goes in front of the last ".mp4", whatever its letter case; with none (or one at
  // the very start) the base is empty.
  const int pos = FindLastText(typed, kExtension, /*ignore_case=*/true);
  const std::string base = pos > 1 ? typed.substr(0, static_cast<std::size_t>(pos - 1)) : "";
  return FirstFreeSuffixedName(ctx, base);
}

void OnSaveToClicked(Context& ctx) {
  WindowModel& w = ctx.window;
  SaveDialogRequest request;
  request.filter = "MP4文件|*.mp4;*.mpg;*.mkv;*.avi;*.mov";
  request.default_extension = "mp4";
  request.initial_folder = ctx.platform.files.CurrentDirectory();
  request.initial_name = CurrentDateTimeText(ctx) + std::string(kExtension);
  request.overwrite_prompt = true;
  request.path_must_exist = true;
  request.hide_read_only = true;
  request.keep_current_directory = false;

  if (std::optional<std::string> chosen = ctx.platform.dialogs.SaveFileDialog(request)) {
    w.SetText(Ctl::编辑框_视频路径, WithoutDoubledExtension(std::move(*chosen)));
    w.SetVisible(Ctl::标签1默认, true);
  }

  // Logged whether or not the user confirmed: the folder part of what the box holds now, or the
  // whole text when it has no separator (a backslash on Windows).
  const std::string& text = w.Text(Ctl::编辑框_视频路径);
  const int last_separator = FindLastText(text, std::string(1, ctx.platform.files.Separator()));
  ctx.SaveFolder =
      last_separator > 0 ? text.substr(0, static_cast<std::size_t>(last_separator)) : text;
  AppendLogEntry(ctx, std::string(msg::kSaveFolder) + ctx.SaveFolder, kNewEntry);
}

void OnOutputPathChanged(Context& ctx) {
  WindowModel& w = ctx.window;
  const std::string& text = w.Text(Ctl::编辑框_视频路径);
  if (text == kDefaultNameMarker) {
    w.SetVisible(Ctl::标签1默认, false);
    return;
  }
  w.SetVisible(Ctl::标签1默认, true);
  if (FindText(text, kExtension, 1, /*ignore_case=*/true) < 0) {
    // This write raises the event once more; the text then holds ".mp4" and it ends there.
    w.SetText(Ctl::编辑框_视频路径, text + std::string(kExtension));
  } else if (w.UserEditing(Ctl::编辑框_视频路径) && EndsInDoubledExtension(text)) {
    // The user finished typing the extension in front of the added one; the caret stays put.
    w.SetText(Ctl::编辑框_视频路径, WithoutDoubledExtension(text));
  }
}

void OnDefaultLabelReleased(Context& ctx) {
  ctx.window.SetText(Ctl::编辑框_视频路径, std::string(kDefaultNameMarker));
  ctx.window.SetVisible(Ctl::标签1默认, false);
}

}  // namespace morvane
