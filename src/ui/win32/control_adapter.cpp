/*
 * Makes one native child window per model control and keeps it in step with the model both ways.
 * Create builds the window at the scaled place plus the kind's extra height, sets its font, lets
 * the kind finish it, subclasses it if the kind asks, and only then applies every property. Writes
 * from the model run under an Applying guard and user input goes to the model under a Feeding
 * guard. When the model refuses input, the adapter shows the model's state again. Subclassed
 * controls reach OnMessage through SubclassProc, which gets the adapter pointer as its subclass
 * data.
 */
#include "ui/win32/control_adapter.h"

#include <string>

#include "platform/win32/win32_text.h"
#include "ui/win32/window_ids.h"

// After <windows.h>, which it needs.
#include <commctrl.h>

namespace morvane {

bool ControlAdapter::Create() {
  const ControlState& s = state();
  const NativeClass native = Class();
  const Rect place = host_.PlaceOf(s);
  // The control id travels as the child's menu handle, so the window's WM_COMMAND and WM_NOTIFY
  // name the control.
  hwnd_ = ::CreateWindowExW(
      native.ex_style, native.name, L"", WS_CHILD | WS_CLIPSIBLINGS | native.style, place.left,
      place.top, place.width, place.height + Scaled(ExtraHeight(), host_.dpi), host_.window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(c_))), host_.instance, nullptr);
  if (hwnd_ == nullptr) return false;
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(host_.FontFor(s)), FALSE);
  Created();
  // Subclassed after Created, so only later messages reach OnMessage.
  if (Subclassed()) {
    ::SetWindowSubclass(hwnd_, SubclassProc, static_cast<UINT_PTR>(ControlId(c_)),
                        reinterpret_cast<DWORD_PTR>(this));
  }
  // Last, so a subclassed control already sees the messages of the first apply.
  ApplyAll();
  return true;
}

void ControlAdapter::LayOut() {
  const ControlState& s = state();
  const Rect place = host_.PlaceOf(s);
  // The font first: a combo box sizes its selection field by it.
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(host_.FontFor(s)), FALSE);
  ::SetWindowPos(hwnd_, nullptr, place.left, place.top, place.width,
                 place.height + Scaled(ExtraHeight(), host_.dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlAdapter::ApplyAll() {
  Applying applying(host_);
  ::EnableWindow(hwnd_, host_.model.EnabledOnScreen(c_) ? TRUE : FALSE);
  ApplyState();
}

void ControlAdapter::Apply(ModelProperty what) {
  switch (what) {
    case ModelProperty::kText:
      ApplyText();
      break;
    case ModelProperty::kTextColour:
      ::InvalidateRect(hwnd_, nullptr, TRUE);
      break;
    default:
      break;
  }
}

void ControlAdapter::Append(std::string_view) { ApplyText(); }

std::optional<LRESULT> ControlAdapter::OnMessage(UINT, WPARAM, LPARAM) { return std::nullopt; }

std::optional<LRESULT> ControlAdapter::OnColour(HDC, bool) { return std::nullopt; }

void ControlAdapter::ApplyText() {
  const std::wstring text = WideFromGbk(state().text);
  // An unchanged text is not set again, so the caret stays put and no change notification comes
  // back.
  if (NativeText(hwnd_) == text) return;
  Applying applying(host_);
  ::SetWindowTextW(hwnd_, text.c_str());
}

void ControlAdapter::FeedClick() {
  Feeding feeding(host_, c_);
  // UserClick returns false when the model refuses; ApplyAll then puts back, for example, the
  // check mark the model holds.
  if (!host_.model.UserClick(c_)) ApplyAll();
}

void ControlAdapter::FeedTextChange(bool with_caret) {
  const std::wstring native = NativeText(hwnd_);
  std::string text = GbkFromWide(native);
  // Unchanged text is not fed, which drops notifications caused by the adapter's own writes.
  if (text == host_.model.Text(c_)) return;
  // The caret goes with the edit, so that a rewrite of the text keeps it where the user types.
  std::optional<int> caret;
  if (with_caret) {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    // The selection end in UTF-16 units becomes a GBK byte offset: in "中a" with the caret at 2,
    // the offset is 3, since 中 takes two bytes.
    caret = GbkOffset(native, static_cast<int>(end));
  }
  Feeding feeding(host_, c_);
  if (!host_.model.UserReplaceText(c_, std::move(text), caret)) ApplyText();
}

void ControlAdapter::FeedFocusGained() {
  // A focus the model already has is not fed again; a gained focus goes to the model as a click.
  if (host_.model.Focus() == c_) return;
  Feeding feeding(host_, c_);
  host_.model.UserClick(c_);
}

void ControlAdapter::FeedFocusLost(bool with_selection) {
  if (host_.model.Focus() != c_) return;
  if (with_selection) {
    // Where the caret stood, for a box that rewrites its text when it is left.
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    const std::wstring text = NativeText(hwnd_);
    const int start_byte = GbkOffset(text, static_cast<int>(start));
    // The length is the end byte minus the start byte, and it reaches the model before
    // UserFocusOut so the rewrite on leaving can use it.
    host_.model.UserSelectText(c_, start_byte, GbkOffset(text, static_cast<int>(end)) - start_byte);
  }
  Feeding feeding(host_, c_, /*focus_out=*/true);
  host_.model.UserFocusOut(c_);
}

LRESULT CALLBACK ControlAdapter::SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                              UINT_PTR id, DWORD_PTR self) {
  // WM_NCDESTROY is the last message, so the subclass is removed here and the message still goes
  // on to OnMessage and the default handling.
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, SubclassProc, id);
  if (const std::optional<LRESULT> handled =
          reinterpret_cast<ControlAdapter*>(self)->OnMessage(message, wparam, lparam)) {
    return *handled;
  }
  return ::DefSubclassProc(hwnd, message, wparam, lparam);
}

}  // namespace morvane
