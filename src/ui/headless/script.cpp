/*
 * Runs headless script lines against the App: the first word of a line picks a command, which
 * drives a named control through the WindowModel's User methods, waits while the tool's events
 * run, sets up the machine (clock, windows, processes, files, disks, dialog answers), or prints
 * state as "name: value" lines. Script texts are UTF-8 with backslash escapes and are converted to
 * GBK before they reach the tool; printed texts go the other way and are quoted. Bad syntax
 * returns false with an error message, while an action the tool refuses only prints a "note:" line
 * and the run goes on.
 */
#include "ui/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "app/app.h"
#include "platform/encoding.h"
#include "platform/sim/sim_platform.h"
#include "text/gbk_text.h"
#include "text/numbers.h"

namespace morvane {
namespace {

// Splits off the first word: the text up to the first blank, and the rest after that blank.
std::string_view NextWord(std::string_view& rest) {
  const std::size_t blank = rest.find(' ');
  std::string_view word = rest.substr(0, blank);
  // Without a blank the rest becomes empty, so the next word taken is empty too; two blanks in a
  // row also give an empty word.
  rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  return word;
}

// Takes the whole text or nothing: from_chars refuses an empty text, a leading "+" or blank, and a
// value outside int, and "12x" fails on its trailing byte; a leading minus is accepted.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Bool(bool value) { return value ? "1" : "0"; }

}  // namespace

// Takes exactly "YYYY-MM-DD HH:MM:SS": "2022-11-05 09:05:03" gives 2022, 11, 5, 9, 5, 3. The year
// always has four digits, so year 100 is written "0100".
std::optional<DateFields> ParseClock(std::string_view text) {
  DateFields f;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const std::optional<int> parts[] = {ParseInt(text.substr(0, 4)),  ParseInt(text.substr(5, 2)),
                                      ParseInt(text.substr(8, 2)),  ParseInt(text.substr(11, 2)),
                                      ParseInt(text.substr(14, 2)), ParseInt(text.substr(17, 2))};
  for (const auto& part : parts) {
    if (!part) return std::nullopt;
  }
  f = {*parts[0], *parts[1], *parts[2], *parts[3], *parts[4], *parts[5]};
  // Parts that parse but lie outside the calendar, such as month 13 or "-1" in a two-digit field,
  // are refused here.
  if (!IsValidDateTime(f)) return std::nullopt;
  return f;
}

bool DecodeEscapes(std::string_view text, std::string& decoded) {
  decoded.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      decoded += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case 'r':
        decoded += '\r';
        break;
      case 'n':
        decoded += '\n';
        break;
      case 't':
        decoded += '\t';
        break;
      case 'b':
        decoded += '\b';  // Backspace, for `type`
        break;
      case '\\':
        decoded += '\\';
        break;
      case '"':
        decoded += '"';
        break;
      default:
        return false;
    }
  }
  return true;
}

ScriptRunner::ScriptRunner(App& app, ScriptMachine& machine, SimPlatform* sim, Encoding& encoding,
                           std::ostream& out)
    : app_(app), machine_(machine), sim_(sim), encoding_(encoding), out_(out) {}

// Maps a print name to one of the App's text fields by exact, case-sensitive comparison; the
// pointer leads into app_ itself, so the live value is read, and nullptr means the name is none of
// these.
const std::string* ScriptRunner::SharedText(std::string_view name) const {
  const std::pair<std::string_view, const std::string*> texts[] = {
      {"RecorderPath", &app_.RecorderPath},
      {"SourceArgs", &app_.fragments.SourceArgs},
      {"VideoInputArg", &app_.fragments.VideoInputArg},
      {"AudioInputArg", &app_.fragments.AudioInputArg},
      {"FrameRateArg", &app_.fragments.FrameRateArg},
      {"BitrateArg", &app_.fragments.BitrateArg},
      {"MaxRateArg", &app_.fragments.MaxRateArg},
      {"DurationArg", &app_.fragments.DurationArg},
      {"DeinterlaceArg", &app_.fragments.DeinterlaceArg},
      {"SearchTitle", &app_.SearchTitle},
      {"SaveFolder", &app_.SaveFolder},
      {"RunDirectory", &app_.RunDirectory},
  };
  for (const auto& [text_name, text] : texts) {
    if (text_name == name) return text;
  }
  return nullptr;
}

std::string ScriptRunner::Utf8(std::string_view gbk) {
  if (std::optional<std::string> utf8 = GbkToUtf8(encoding_, gbk)) return *utf8;
  // Bytes that are no GBK text are shown one by one.
  std::string shown;
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = CharLengthAt(gbk, i);
    const std::string_view character = gbk.substr(i, length);
    i += length;
    if (std::optional<std::string> utf8 = GbkToUtf8(encoding_, character)) {
      shown += *utf8;
      continue;
    }
    for (unsigned char byte : character) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // Each byte of a character that does not convert becomes "\x" and two upper-case hex digits:
      // for byte 0xAB, 0xAB >> 4 = 10 gives "A" and 0xAB & 15 = 11 gives "B", so "\xAB".
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

// Writes the UTF-8 form between double quotes, escaping CR, LF, tab, backslash and the quote as
// DecodeEscapes reads them; the backslash of a "\x" from Utf8 is doubled as well, so such a byte
// shows as \\xAB.
std::string ScriptRunner::Quote(std::string_view gbk) {
  std::string quoted = "\"";
  for (char c : Utf8(gbk)) {
    switch (c) {
      case '\r':
        quoted += "\\r";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      default:
        quoted += c;
    }
  }
  return quoted + "\"";
}

bool ScriptRunner::RunLine(std::string_view line, std::string& error) {
  // One trailing CR is dropped so that scripts with CRLF line ends read like LF ones; empty lines
  // and lines whose first byte is "#" do nothing and succeed.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line[0] == '#') return true;
  std::string_view rest = line;
  const std::string_view command = NextWord(rest);
  return RunCommand(command, rest, error);
}

bool ScriptRunner::WindowTitled(std::string_view title_gbk) {
  Platform& platform = app_.platform;
  for (WindowHandle window : platform.windows.ListVisibleWindows()) {
    // Any visible window whose title contains the text counts, not only an exact match: "Preview"
    // matches "Preview - 1".
    if (FindText(platform.windows.GetWindowTitle(window), title_gbk) != -1) return true;
  }
  return false;
}

// The condition is tested before the deadline, so even 0 ms tests it once. With 250 ms, on a clock
// that each delay advances exactly, it tests at 0, 100, 200 and 250 ms, the last delay being
// min(100, 50), then gives up; an interruption reported by interrupted_ also returns false.
bool ScriptRunner::WaitFor(const std::function<bool()>& done, int64_t ms) {
  Platform& platform = app_.platform;
  const int64_t deadline = platform.clock.MonotonicMs() + ms;
  for (;;) {
    if (done()) return true;
    const int64_t now = platform.clock.MonotonicMs();
    if (now >= deadline || (interrupted_ && interrupted_())) return false;
    // A tenth of a second between looks; the tool's timers run meanwhile, as in a plain wait.
    platform.events.DelayWithEvents(static_cast<int>(std::min<int64_t>(100, deadline - now)));
  }
}

bool ScriptRunner::RunCommand(std::string_view command, std::string_view rest, std::string& error) {
  WindowModel& w = app_.window;
  // Print comes before the closed-window check, so the state can still be printed after the window
  // has closed.
  if (command == "print") return Print(rest, error);

  // Commands that set up the machine rather than act on the window; all but "dialog" need the
  // simulated machine.
  const bool machine = command == "clock" || command == "window" || command == "process" ||
                       command == "dialog" || command == "file" || command == "disk";
  // Machine commands stay usable after the window has closed; every other command, close included,
  // fails then.
  if (!machine && app_.Destroyed()) {
    error = "the window is closed";
    return false;
  }
  if (command == "wait") {
    double seconds = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
    if (ec != std::errc() || end != rest.data() + rest.size() || seconds < 0) {
      error = "wait takes a number of seconds";
      return false;
    }
    // Seconds become whole milliseconds by rounding: "wait 1.5" waits 1500 ms, and "wait 0.0004"
    // waits 0 ms.
    app_.platform.events.DelayWithEvents(static_cast<int>(std::llround(seconds * 1000)));
    return true;
  }
  if (command == "wait-window" || command == "wait-log" || command == "wait-gone") {
    // "wait-window SECONDS TITLE", "wait-gone SECONDS TITLE" and "wait-log SECONDS TEXT": bounded
    // by SECONDS, over as soon as the window is there, or gone, or the run log holds the text.
    const std::size_t blank = rest.find(' ');
    double seconds = 0;
    const std::string_view number = rest.substr(0, blank);
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds);
    std::string title;
    std::optional<std::string> gbk;
    // For example "wait-log 2.5 done" gives 2.5 seconds and the text "done"; a missing text, a bad
    // escape or a text without a GBK form is an error.
    if (ec != std::errc() || end != number.data() + number.size() || seconds < 0 ||
        blank == std::string_view::npos || !DecodeEscapes(rest.substr(blank + 1), title) ||
        title.empty() || !(gbk = Utf8ToGbk(encoding_, title))) {
      error = std::string(command) + " takes a number of seconds and a text";
      return false;
    }
    const int64_t ms = std::llround(seconds * 1000);
    // A timeout is no error: it prints a note and the script goes on, and an interruption does the
    // same.
    if (command == "wait-log") {
      if (!WaitFor([&] { return FindText(w.Text(Ctl::编辑框1日志), *gbk) != -1; }, ms)) {
        out_ << "note: the log did not come to say " << title << "\n";
      }
    } else if (command == "wait-gone") {
      if (!WaitFor([&] { return !WindowTitled(*gbk); }, ms)) {
        out_ << "note: a window titled " << title << " stayed\n";
      }
    } else if (!WaitFor([&] { return WindowTitled(*gbk); }, ms)) {
      out_ << "note: no window titled " << title << " came\n";
    }
    return true;
  }
  if (command == "close") {
    app_.Close();
    return true;
  }
  if (command == "tab") {
    std::optional<int> index = ParseInt(rest);
    if (!index) {
      error = "tab takes an index";
      return false;
    }
    if (!w.UserSelectTab(*index)) out_ << "note: the tab control ignored the selection\n";
    return true;
  }

  // Only "dialog" works on the real platform, through machine_; the other machine commands need
  // sim_. Wait, the wait commands, close and tab come before this check, so they run on both
  // platforms.
  if (sim_ == nullptr && machine && command != "dialog") {
    error = "'" + std::string(command) + "' needs the simulated platform";
    return false;
  }
  if (command == "clock") {
    std::optional<DateFields> time = ParseClock(rest);
    if (!time) {
      error = "clock takes YYYY-MM-DD HH:MM:SS";
      return false;
    }
    sim_->SetLocalTime(*time);
    return true;
  }
  if (command == "disk") {
    // "disk D: 300" gives drive D 300 MB of free space; "disk D: unknown" makes it unmeasurable.
    const std::string_view drive = NextWord(rest);
    const std::optional<int> mb = ParseInt(rest);
    if (drive.size() != 2 || drive[1] != ':' || (!mb && rest != "unknown") || (mb && *mb < 0)) {
      error = "disk takes a drive and a number of MB or 'unknown'";
      return false;
    }
    sim_->machine().SetFreeSpace(drive[0],
                                 mb ? std::optional<uint64_t>(uint64_t(*mb) << 20) : std::nullopt);
    return true;
  }
  if (machine) {
    const std::string_view verb = NextWord(rest);
    std::string text;
    std::optional<std::string> gbk;
    // The text is decoded and converted before the verb is checked, so "window add" takes the rest
    // of the line, escapes undone, as a GBK title; "dialog cancel" must have nothing after the
    // verb.
    if (!DecodeEscapes(rest, text) || !(gbk = Utf8ToGbk(encoding_, text))) {
      error = "the text has a bad escape or a character without a GBK form";
      return false;
    }
    if (command == "window" && verb == "add") {
      sim_->AddForeignWindow(*gbk);
    } else if (command == "window" && verb == "remove") {
      if (!sim_->RemoveForeignWindow(*gbk)) out_ << "note: no such window\n";
    } else if (command == "process" && verb == "exit") {
      if (!sim_->EndProcessByName(*gbk)) out_ << "note: no such process\n";
    } else if (command == "dialog" && verb == "save") {
      machine_.QueueDialogAnswer(*gbk);
    } else if (command == "file" && verb == "add") {
      if (!sim_->AddFile(*gbk)) out_ << "note: cannot create that file\n";
    } else if (command == "file" && verb == "remove") {
      if (!sim_->RemoveFile(*gbk)) out_ << "note: no such file\n";
    } else if (command == "dialog" && verb == "cancel" && rest.empty()) {
      machine_.QueueDialogAnswer(std::nullopt);
    } else {
      error = "unknown command";
      return false;
    }
    return true;
  }

  // The user actions on a named control.
  const std::string_view name_utf8 = NextWord(rest);
  // The control name is the first word, so it cannot hold a blank; it is looked up by its GBK
  // form.
  std::optional<std::string> name = Utf8ToGbk(encoding_, name_utf8);
  std::optional<Ctl> control = name ? ControlByName(*name) : std::nullopt;
  if (!control) {
    error = "no control named '" + std::string(name_utf8) + "'";
    return false;
  }
  // Returns true, so a refused action prints a note and the run continues; the `||` calls it only
  // when the User method returns false.
  auto ignored = [&](const char* what) {
    out_ << "note: " << name_utf8 << " ignored the " << what << "\n";
    return true;
  };
  if (command == "click") {
    return w.UserClick(*control) || ignored("click");
  }
  if (command == "select") {
    std::optional<int> index = ParseInt(rest);
    if (!index) {
      error = "select takes an item index";
      return false;
    }
    return w.UserSelectItem(*control, *index) || ignored("selection");
  }
  if (command == "key-up") {
    std::optional<int> code = ParseInt(rest);
    if (!code) {
      error = "key-up takes a virtual key code";
      return false;
    }
    return w.UserKeyUp(*control, *code) || ignored("key");
  }
  if (command == "focus-out") {
    return w.UserFocusOut(*control) || ignored("focus change");
  }
  if (command == "set" || command == "type") {
    std::string text;
    std::optional<std::string> gbk;
    if (!DecodeEscapes(rest, text) || !(gbk = Utf8ToGbk(encoding_, text))) {
      error = "the text has a bad escape or a character without a GBK form";
      return false;
    }
    if (command == "set") return w.UserReplaceText(*control, *gbk) || ignored("text");
    return w.UserType(*control, *gbk) || ignored("typing");
  }
  // Reached only after the control name resolved: "foo X" with a known control X reports unknown
  // command 'foo', while an unknown X reports no control named 'X' instead.
  error = "unknown command '" + std::string(command) + "'";
  return false;
}

// Names are tried in a fixed order: the fixed words, then SharedText's names, then the two
// counters, then control names, so a name in an earlier group wins.
bool ScriptRunner::Print(std::string_view what, std::string& error) {
  const WindowModel& w = app_.window;
  if (what == "caption") {
    out_ << "caption: " << Quote(w.Caption()) << "\n";
  } else if (what == "log") {
    out_ << "log: " << Quote(w.Text(Ctl::编辑框1日志)) << "\n";
  } else if (what == "log-colour") {
    const Rgb c = w.TextColour(Ctl::编辑框1日志);
    // Each channel is widened to int so that it prints as a decimal number.
    out_ << "log-colour: " << int{c.r} << "," << int{c.g} << "," << int{c.b} << "\n";
  } else if (what == "focus") {
    // The control with the keyboard focus, by name; the window itself when none has it.
    const std::optional<Ctl> focus = w.Focus();
    out_ << "focus: " << (focus ? Utf8(ControlName(*focus)) : std::string("window")) << "\n";
  } else if (what == "window") {
    const Rect& r = w.WindowRect();
    out_ << "window: " << r.left << "," << r.top << "," << r.width << "," << r.height << "\n";
  } else if (what == "commands") {
    for (const ScriptMachine::Command& c : machine_.Commands()) {
      out_ << "command: " << Quote(c.command_line) << " show=" << static_cast<int>(c.show) << "\n";
    }
  } else if (what == "processes") {
    for (const ProcessEntry& p : machine_.RunningPrograms()) {
      out_ << "process: " << p.pid << " " << Quote(p.exe_name) << "\n";
    }
  } else if (what == "windows") {
    if (sim_ != nullptr) {
      // The simulated machine knows every window's place and whether it is minimised.
      for (const SimWindow& win : sim_->AllWindows()) {
        if (!win.visible) continue;
        const Rect& r = win.place;
        out_ << "window: " << Quote(win.title) << " " << r.left << "," << r.top << "," << r.width
             << "," << r.height << (win.minimised ? " minimised" : "") << "\n";
      }
    } else {
      Windows& windows = app_.platform.windows;
      for (WindowHandle window : windows.ListVisibleWindows()) {
        out_ << "window: " << Quote(windows.GetWindowTitle(window));
        // When WindowPlace gives nothing, the line holds only the title.
        if (const std::optional<Rect> r = machine_.WindowPlace(window)) {
          out_ << " " << r->left << "," << r->top << "," << r->width << "," << r->height;
        }
        out_ << "\n";
      }
    }
  } else if (const std::string* value = SharedText(what)) {
    out_ << what << ": " << Quote(*value) << "\n";
  } else if (what == "LogCounter" || what == "NameSuffixCounter") {
    out_ << what << ": " << (what == "LogCounter" ? app_.LogCounter : app_.NameSuffixCounter)
         << "\n";
  } else {
    std::optional<std::string> name = Utf8ToGbk(encoding_, what);
    std::optional<Ctl> control = name ? ControlByName(*name) : std::nullopt;
    if (!control) {
      error = "nothing to print named '" + std::string(what) + "'";
      return false;
    }
    // Every control prints its text, visibility and enabled state; check boxes, radio buttons,
    // combo boxes, tab controls and timers add their own fields.
    const ControlState& c = w.Control(*control);
    out_ << what << ": text=" << Quote(w.Text(*control)) << " visible=" << Bool(c.visible)
         << " enabled=" << Bool(c.enabled);
    switch (c.kind) {
      case Kind::kCheckBox:
      case Kind::kRadioButton:
        out_ << " checked=" << Bool(c.checked);
        break;
      case Kind::kComboBox: {
        out_ << " selection=" << c.selection << " items=[";
        for (std::size_t i = 0; i < c.items.size(); ++i) {
          // Items are listed as quoted text and value, as in items=["a":1,"b":2].
          out_ << (i ? "," : "") << Quote(c.items[i].text) << ":" << c.items[i].value;
        }
        out_ << "]";
        break;
      }
      case Kind::kTabControl:
        out_ << " tab=" << c.current_tab;
        break;
      case Kind::kTimer:
        out_ << " period=" << c.period;
        break;
      default:
        break;
    }
    out_ << "\n";
  }
  return true;
}

}  // namespace morvane
