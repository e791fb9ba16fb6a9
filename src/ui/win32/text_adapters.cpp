// The adapters of the controls the user types into: edit boxes and combo boxes.
#include "platform/win32/win32_text.h"
#include "ui/win32/adapters.h"

// After <windows.h>, which it needs.
#include <commctrl.h>

namespace morvane {
namespace {

// Room below a combo box's selection field for its dropped-down list, at 96 DPI.
constexpr int kDropDownHeight = 160;

}  // namespace

NativeClass EditAdapter::Class() const {
  const ControlState& s = state();
  DWORD style = WS_TABSTOP;
  style |=
      s.multi_line ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL : ES_AUTOHSCROLL;
  if (s.centred) style |= ES_CENTER;
  return {L"EDIT", style, WS_EX_CLIENTEDGE};
}

void EditAdapter::Created() {
  // The largest text the control takes: a long unattended run never stops logging.
  ::SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
}

void EditAdapter::ApplyText() {
  const ControlState& s = state();
  const std::wstring text = WideFromGbk(s.text);
  if (NativeText(hwnd_) == text) return;
  Applying applying(host_);
  ::SetWindowTextW(hwnd_, text.c_str());
  const int start = WideOffset(s.text, s.selection_start);
  const int end = WideOffset(s.text, s.selection_start + s.selection_length);
  ::SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  ::SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

void EditAdapter::Append(std::string_view text) {
  // At the very end, whatever the user had selected, and scrolled into view.
  Applying applying(host_);
  const std::wstring wide = WideFromGbk(text);
  const int end = ::GetWindowTextLengthW(hwnd_);
  ::SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
  ::SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
  ::SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

void EditAdapter::OnCommand(int code) {
  if (code == EN_CHANGE) FeedTextChange(/*with_caret=*/true);
  if (code == EN_SETFOCUS) FeedFocusGained();
  if (code == EN_KILLFOCUS) FeedFocusLost(/*with_selection=*/true);
}

std::optional<LRESULT> EditAdapter::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // A typed character the box's input kind refuses never reaches the native edit; paste,
  // Backspace and the other control characters pass.
  if (message == WM_CHAR && host_.started) {
    const wchar_t typed = static_cast<wchar_t>(wparam);
    const bool surrogate = typed >= 0xD800 && typed <= 0xDFFF;
    if (!surrogate && !host_.model.AcceptsTyped(c_, GbkFromWide(std::wstring_view(&typed, 1)))) {
      return 0;
    }
  }
  if (message == WM_KEYUP) {
    const LRESULT result = ::DefSubclassProc(hwnd_, message, wparam, lparam);
    if (host_.TakesInput()) {
      Feeding feeding(host_, c_);
      host_.model.UserKeyUp(c_, static_cast<int>(wparam));
    }
    return result;
  }
  return std::nullopt;
}

std::optional<LRESULT> EditAdapter::OnColour(HDC dc, bool edit_message) {
  // A disabled box keeps the system's disabled look.
  if (!edit_message && !::IsWindowEnabled(hwnd_)) return std::nullopt;
  const ControlState& s = state();
  ::SetTextColor(dc, ColourRef(s.text_colour));
  ::SetBkColor(dc, ColourRef(s.back_colour));
  return reinterpret_cast<LRESULT>(host_.Brush(ColourRef(s.back_colour)));
}

NativeClass ComboAdapter::Class() const {
  const DWORD list = state().editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST;
  return {L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | list, 0};
}

int ComboAdapter::ExtraHeight() const { return kDropDownHeight; }

void ComboAdapter::ApplyState() { ApplyItems(); }

void ComboAdapter::ApplyText() {
  // A drop-down list shows its selected item; its own text never shows.
  if (state().editable) ControlAdapter::ApplyText();
}

void ComboAdapter::Apply(ModelProperty what) {
  switch (what) {
    case ModelProperty::kItems:
      ApplyItems();
      break;
    case ModelProperty::kSelection:
      ApplySelection();
      break;
    default:
      ControlAdapter::Apply(what);
      break;
  }
}

void ComboAdapter::ApplyItems() {
  const ControlState& s = state();
  {
    Applying applying(host_);
    ::SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
    for (const ComboItem& item : s.items) {
      const std::wstring text = WideFromGbk(item.text);
      ::SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(s.selection), 0);
  }
  ApplyText();
}

void ComboAdapter::ApplySelection() {
  const ControlState& s = state();
  // The user's own typing chose (or dropped) the item; the box already shows what was typed,
  // and selecting the item natively would select its whole text under the caret.
  if (s.editable && host_.feeding == c_) return;
  if (::SendMessageW(hwnd_, CB_GETCURSEL, 0, 0) != s.selection) {
    Applying applying(host_);
    ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(s.selection), 0);
  }
  ApplyText();
}

void ComboAdapter::OnCommand(int code) {
  if (code == CBN_SELCHANGE) {
    const int index = static_cast<int>(::SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
    if (index >= 0) {
      Feeding feeding(host_, c_);
      if (!host_.model.UserSelectItem(c_, index)) ApplySelection();
    }
  }
  if (code == CBN_EDITCHANGE) FeedTextChange(/*with_caret=*/false);
  if (code == CBN_SETFOCUS) FeedFocusGained();
  if (code == CBN_KILLFOCUS) FeedFocusLost(/*with_selection=*/false);
}

}  // namespace morvane
