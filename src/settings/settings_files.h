// Saving the window's control states to INI files and loading them back, by control kind.
//
// Every edit box, combo box, radio button and check box of the window takes part, found by its
// kind when the file is written or read: the kind's name is the section, the control's name the
// key. Nothing is cached; a value that is missing leaves its control alone. Only Save settings
// reports a failed write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/window_model.h"

namespace morvane {

struct Context;

// True when no entry of the "|"-separated list equals `name` byte for byte. An empty list has no
// entries, and an empty piece after a final "|" is no entry.
bool NotInList(std::string_view list, std::string_view name);
// The text before the first occurrence of `separator`; empty when it does not occur.
std::string TextBeforeFirst(std::string_view text, std::string_view separator);
// The text after the last occurrence of `separator`; empty when it does not occur.
std::string TextAfterLast(std::string_view text, std::string_view separator);

// An edit box's stored form: every CR LF as "><br><", then every double quote as "#引号"; and back.
std::string EncodeEditText(std::string_view text);
std::string DecodeEditText(std::string_view value);
// A check box's or radio button's stored form, "真" or "假"; any value but "假" reads as checked.
std::string EncodeChecked(bool checked);
bool DecodeChecked(std::string_view value);

// A combo box's state as its stored value describes it. `selection` is what the value says; the
// combo box clamps it into its list when it is written.
struct ComboValue {
  std::vector<ComboItem> items;
  int32_t selection = 0;
  std::string text;
};

// The stored form of a combo box: "text<|>value<||>" per item, then "selection<|>text", with every
// double quote written as "#引号".
std::string ComposeComboValue(const ComboValue& combo);
// Reads a value as written by ComposeComboValue, or any other text: the elements between "<||>"
// (a last empty one is dropped) give the items, the last element the selection and the text.
ComboValue ParseComboValue(std::string_view stored);

// The four kinds, each to and from its own section. A save skips the controls named in
// `exclusions` ("|"-separated control names) and is false when the file was not written; a load
// applies every non-empty value it finds.
bool SaveEditBoxes(Context& ctx, std::string_view file, std::string_view exclusions);
bool SaveComboBoxes(Context& ctx, std::string_view file, std::string_view exclusions);
bool SaveRadioButtons(Context& ctx, std::string_view file, std::string_view exclusions);
bool SaveCheckBoxes(Context& ctx, std::string_view file, std::string_view exclusions);
void LoadEditBoxes(Context& ctx, std::string_view file);
void LoadComboBoxes(Context& ctx, std::string_view file);
void LoadRadioButtons(Context& ctx, std::string_view file);
void LoadCheckBoxes(Context& ctx, std::string_view file);

// The whole window, leaving out the run log, the output path and the preview check box, in one
// replacement of the file; false when it was not written.
bool SaveSettingsFile(Context& ctx, std::string_view file);
// Combo boxes first, then edit boxes, radio buttons and check boxes. Callers run
// ApplyRestoredSettings right after it.
void LoadSettingsFile(Context& ctx, std::string_view file);

// Save settings writes conf.ini beside the executable, and reports in the run log when it could
// not; Import settings reads it back and applies it.
void OnSaveSettingsClicked(Context& ctx);
void OnImportSettingsClicked(Context& ctx);

}  // namespace morvane
