// The run log (the edit box 编辑框1日志), its text colour, and the window caption.
#pragma once

#include <string_view>

#include "model/window_model.h"

namespace morvane {

struct Context;

inline constexpr Rgb kLogWhite{255, 255, 255};
inline constexpr Rgb kLogMagenta{255, 0, 255};
inline constexpr Rgb kLogPinkRed{255, 80, 128};

// Appends `text` unchanged at the very end of the log.
void AppendToLog(Context& ctx, std::string_view text);

// How a numbered entry opens: the line breaks in front of it, and whether it takes a new number
// or shows the one its handler raised already.
struct EntryForm {
  int breaks = 2;
  bool new_number = true;
};
// An entry of its own, under a new number.
inline constexpr EntryForm kNewEntry{2, true};
// One more entry under the number the running handler raised first.
inline constexpr EntryForm kSameNumber{2, false};
// A watchdog's alert: set apart by one more line break, under a new number.
inline constexpr EntryForm kAlert{3, true};

// Appends a numbered entry: the form's line breaks, LogCounter (raised first for a new number),
// ".", the current date-time text, then `body`.
void AppendLogEntry(Context& ctx, std::string_view body, EntryForm form);

void SetLogColour(Context& ctx, Rgb colour);
void SetCaption(Context& ctx, std::string_view caption);

}  // namespace morvane
