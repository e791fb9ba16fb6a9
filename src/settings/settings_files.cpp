/*
 * Saves and restores the window's edit boxes, combo boxes, radio buttons and check boxes through
 * INI profile strings, each kind in the section named after the kind and keyed by control name. A
 * save gathers ProfileValue entries kind by kind with CollectKind, turning each control into one
 * stored string (escaped text, a serialised combo list, or "真"/"假"), and writes them all in one
 * call. A load asks for every control's key at once and hands each non-empty answer back to a
 * setter that decodes it. Loading raises no control events, so Import settings follows it with
 * ApplyRestoredSettings.
 */
#include "settings/settings_files.h"

#include "model/context.h"
#include "model/messages.h"
#include "model/run_log.h"
#include "settings/restore.h"
#include "text/gbk_text.h"
#include "text/numbers.h"

namespace morvane {
namespace {

// Combo items are joined by this and each item's text is joined to its value by kValueSeparator;
// both are found by plain text search, so an item text holding either breaks the split.
constexpr std::string_view kItemSeparator = "<||>";
constexpr std::string_view kValueSeparator = "<|>";
constexpr std::string_view kQuote = "\"";
// Double quotes are stored escaped, both in edit box text and in the whole combo value.
constexpr std::string_view kQuoteEscape = "#引号";
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kLineBreakEscape = "><br><";
// Only kFalse is tested on reading, so a value other than these two reads as checked.
constexpr std::string_view kTrue = "真";
constexpr std::string_view kFalse = "假";

// Entries must equal ControlName byte for byte, because NotInList compares whole names.
constexpr std::string_view kEditBoxExclusions = "编辑框1日志|编辑框_视频路径";
constexpr std::string_view kCheckBoxExclusions = "选择框2预览";

std::string_view Section(Kind kind) { return KindName(kind); }

// The controls of the kind, in control order, found by the kind's name as the toolkit does.
std::vector<Ctl> ControlsOfKind(const Context& ctx, Kind kind) {
  return ctx.window.FindControlsOfKind(Section(kind));
}

// Adds each control's value that `value_of` gives to `out`, skipping the excluded ones.
template <typename ValueOf>
void CollectKind(const Context& ctx, Kind kind, std::string_view exclusions, ValueOf value_of,
                 std::vector<ProfileValue>& out) {
  for (Ctl c : ControlsOfKind(ctx, kind)) {
    // NotInList is true for a control not named in `exclusions`, so only excluded controls are
    // skipped here; with the list "编辑框1日志|编辑框_视频路径" those two edit boxes stay out of the file.
    if (!NotInList(exclusions, ControlName(c))) continue;
    out.push_back({std::string(Section(kind)), std::string(ControlName(c)), value_of(c)});
  }
}

void CollectEditBoxes(const Context& ctx, std::string_view exclusions,
                      std::vector<ProfileValue>& out) {
  CollectKind(
      ctx, Kind::kEditBox, exclusions, [&](Ctl c) { return EncodeEditText(ctx.window.Text(c)); },
      out);
}

void CollectComboBoxes(const Context& ctx, std::string_view exclusions,
                       std::vector<ProfileValue>& out) {
  const WindowModel& w = ctx.window;
  CollectKind(
      ctx, Kind::kComboBox, exclusions,
      [&](Ctl c) {
        // The whole item list is stored, each item's text with its value, so a load can rebuild
        // lists the user or the program filled, not only the selection.
        ComboValue combo;
        for (int i = 0; i < w.ItemCount(c); ++i) {
          combo.items.push_back({std::string(w.ItemText(c, i)), w.ItemValue(c, i)});
        }
        combo.selection = w.Selection(c);
        combo.text = w.Text(c);
        return ComposeComboValue(combo);
      },
      out);
}

void CollectCheckedStates(const Context& ctx, Kind kind, std::string_view exclusions,
                          std::vector<ProfileValue>& out) {
  CollectKind(
      ctx, kind, exclusions, [&](Ctl c) { return EncodeChecked(ctx.window.Checked(c)); }, out);
}

bool Write(Context& ctx, const std::vector<ProfileValue>& values, std::string_view file) {
  return ctx.platform.profiles.WriteProfileStrings(values, file);
}

// Hands each control's non-empty stored value to `apply`.
template <typename Apply>
void LoadKind(Context& ctx, Kind kind, std::string_view file, Apply apply) {
  const std::vector<Ctl> controls = ControlsOfKind(ctx, kind);
  std::vector<ProfileKey> keys;
  for (Ctl c : controls) keys.push_back({std::string(Section(kind)), std::string(ControlName(c))});
  // Values are matched to controls by index, so the answer must hold one string per key in the
  // order of `keys`; an empty string counts as a missing value and leaves the control as it is.
  const std::vector<std::string> values = ctx.platform.profiles.GetProfileStrings(keys, file);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (!values[i].empty()) apply(controls[i], values[i]);
  }
}

// Turns a stored number into a 32-bit whole number through TextToNumber and TruncateToInt32; text
// that reads as no number gives whatever TextToNumber returns for it.
int32_t WholeNumber(std::string_view text) { return TruncateToInt32(TextToNumber(text)); }

void LoadCheckedStates(Context& ctx, Kind kind, std::string_view file) {
  LoadKind(ctx, kind, file, [&](Ctl c, const std::string& value) {
    ctx.window.SetChecked(c, DecodeChecked(value));
  });
}

}  // namespace

bool NotInList(std::string_view list, std::string_view name) {
  std::vector<std::string> entries = SplitText(list, "|");
  // The empty list gives one empty piece, and "a|" a trailing one: neither is an entry.
  if (!entries.empty() && entries.back().empty()) entries.pop_back();
  for (const std::string& entry : entries) {
    if (entry == name) return false;
  }
  return true;
}

std::string TextBeforeFirst(std::string_view text, std::string_view separator) {
  const int pos = FindText(text, separator);
  if (pos < 0) return {};
  // The position from FindText is used one-based here: the text kept is the first pos - 1 bytes.
  return std::string(text.substr(0, static_cast<std::size_t>(pos - 1)));
}

std::string TextAfterLast(std::string_view text, std::string_view separator) {
  const int pos = FindLastText(text, separator);
  if (pos < 0) return {};
  // Same one-based position as in TextBeforeFirst: the kept text starts right after the
  // separator's last byte.
  return std::string(text.substr(static_cast<std::size_t>(pos - 1) + separator.size()));
}

std::string EncodeEditText(std::string_view text) {
  // Line breaks are escaped before quotes and restored in the reverse order by DecodeEditText.
  return ReplaceAll(ReplaceAll(text, kLineBreak, kLineBreakEscape), kQuote, kQuoteEscape);
}

std::string DecodeEditText(std::string_view value) {
  return ReplaceAll(ReplaceAll(value, kLineBreakEscape, kLineBreak), kQuoteEscape, kQuote);
}

std::string EncodeChecked(bool checked) { return std::string(checked ? kTrue : kFalse); }

bool DecodeChecked(std::string_view value) { return value != kFalse; }

// Example: items "25"/25 and "30"/30, selection 0, text "25" give "25<|>25<||>30<|>30<||>0<|>25";
// ParseComboValue splits that on "<||>" into two items and a last element holding selection 0 and
// text "25".
std::string ComposeComboValue(const ComboValue& combo) {
  std::string value;
  for (const ComboItem& item : combo.items) {
    value += item.text;
    value += kValueSeparator;
    value += FormatInt(item.value);
    value += kItemSeparator;
  }
  value += FormatInt(combo.selection);
  value += kValueSeparator;
  value += combo.text;
  return ReplaceAll(value, kQuote, kQuoteEscape);
}

ComboValue ParseComboValue(std::string_view stored) {
  const std::string value = ReplaceAll(stored, kQuoteEscape, kQuote);
  std::vector<std::string> elements = SplitText(value, kItemSeparator);
  // The text after the last separator is an element only when it is not empty.
  if (elements.size() > 1 && elements.back().empty()) elements.pop_back();

  ComboValue combo;
  // Every element but the last is an item; with a single element the list is empty and only the
  // selection and text are read.
  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    combo.items.push_back({TextBeforeFirst(elements[i], kValueSeparator),
                           WholeNumber(TextAfterLast(elements[i], kValueSeparator))});
  }
  const std::string& last = elements.back();
  combo.selection = WholeNumber(TextBeforeFirst(last, kValueSeparator));
  combo.text = TextAfterLast(last, kValueSeparator);
  return combo;
}

bool SaveEditBoxes(Context& ctx, std::string_view file, std::string_view exclusions) {
  std::vector<ProfileValue> values;
  CollectEditBoxes(ctx, exclusions, values);
  return Write(ctx, values, file);
}

bool SaveComboBoxes(Context& ctx, std::string_view file, std::string_view exclusions) {
  std::vector<ProfileValue> values;
  CollectComboBoxes(ctx, exclusions, values);
  return Write(ctx, values, file);
}

bool SaveRadioButtons(Context& ctx, std::string_view file, std::string_view exclusions) {
  std::vector<ProfileValue> values;
  CollectCheckedStates(ctx, Kind::kRadioButton, exclusions, values);
  return Write(ctx, values, file);
}

bool SaveCheckBoxes(Context& ctx, std::string_view file, std::string_view exclusions) {
  std::vector<ProfileValue> values;
  CollectCheckedStates(ctx, Kind::kCheckBox, exclusions, values);
  return Write(ctx, values, file);
}

void LoadEditBoxes(Context& ctx, std::string_view file) {
  LoadKind(ctx, Kind::kEditBox, file,
           [&](Ctl c, const std::string& value) { ctx.window.SetText(c, DecodeEditText(value)); });
}

void LoadComboBoxes(Context& ctx, std::string_view file) {
  WindowModel& w = ctx.window;
  LoadKind(ctx, Kind::kComboBox, file, [&](Ctl c, const std::string& value) {
    ComboValue combo = ParseComboValue(value);
    // The stored list replaces the box's items rather than adding to them.
    w.RemoveAllItems(c);
    for (ComboItem& item : combo.items) w.AddItem(c, std::move(item.text), item.value);
    // The selection goes first, so an editable box ends up showing the stored text.
    w.SetSelection(c, combo.selection);
    w.SetText(c, std::move(combo.text));
  });
}

void LoadRadioButtons(Context& ctx, std::string_view file) {
  LoadCheckedStates(ctx, Kind::kRadioButton, file);
}

void LoadCheckBoxes(Context& ctx, std::string_view file) {
  LoadCheckedStates(ctx, Kind::kCheckBox, file);
}

bool SaveSettingsFile(Context& ctx, std::string_view file) {
  std::vector<ProfileValue> values;
  CollectEditBoxes(ctx, kEditBoxExclusions, values);
  // Combo boxes and radio buttons are saved with nothing excluded.
  CollectComboBoxes(ctx, "", values);
  CollectCheckedStates(ctx, Kind::kRadioButton, "", values);
  CollectCheckedStates(ctx, Kind::kCheckBox, kCheckBoxExclusions, values);
  // All four kinds go into one vector and one write, so either the whole file is written or the
  // call reports false.
  return Write(ctx, values, file);
}

void LoadSettingsFile(Context& ctx, std::string_view file) {
  LoadComboBoxes(ctx, file);
  LoadEditBoxes(ctx, file);
  LoadRadioButtons(ctx, file);
  LoadCheckBoxes(ctx, file);
}

void OnSaveSettingsClicked(Context& ctx) {
  const std::string file = PathIn(ctx, ctx.RunDirectory, "conf.ini");
  if (SaveSettingsFile(ctx, file)) return;
  // The user must not believe the settings are kept.
  SetLogColour(ctx, kLogPinkRed);
  AppendLogEntry(ctx, std::string(msg::kSettingsNotSaved) + file, kNewEntry);
}

void OnImportSettingsClicked(Context& ctx) {
  LoadSettingsFile(ctx, PathIn(ctx, ctx.RunDirectory, "conf.ini"));
  // Loading writes control states without raising their events, so the states that depend on them
  // are derived afterwards.
  ApplyRestoredSettings(ctx);
}

}  // namespace morvane
