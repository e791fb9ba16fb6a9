// The adapters of the BUTTON class: push buttons, check boxes and radio buttons, group boxes.
#include "ui/win32/adapters.h"

namespace morvane {

NativeClass ButtonAdapter::Class() const {
  return {L"BUTTON", BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | WS_TABSTOP, 0};
}

void ButtonAdapter::OnCommand(int code) {
  if (code == BN_CLICKED) FeedClick();
}

NativeClass CheckAdapter::Class() const {
  const DWORD style = state().kind == Kind::kRadioButton ? BS_RADIOBUTTON : BS_CHECKBOX;
  return {L"BUTTON", style | WS_TABSTOP, 0};
}

void CheckAdapter::ApplyState() {
  ::SendMessageW(hwnd_, BM_SETCHECK, state().checked ? BST_CHECKED : BST_UNCHECKED, 0);
  ApplyText();
}

void CheckAdapter::Apply(ModelProperty what) {
  if (what != ModelProperty::kChecked) {
    ControlAdapter::Apply(what);
    return;
  }
  Applying applying(host_);
  ::SendMessageW(hwnd_, BM_SETCHECK, state().checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckAdapter::OnCommand(int code) {
  if (code == BN_CLICKED) FeedClick();
}

std::optional<LRESULT> CheckAdapter::OnColour(HDC dc, bool) {
  // Drawn over the background of the page or window it sits on.
  ::SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(host_.BackgroundOf(state()));
}

NativeClass GroupBoxAdapter::Class() const { return {L"BUTTON", BS_GROUPBOX, 0}; }

std::optional<LRESULT> GroupBoxAdapter::OnMessage(UINT message, WPARAM, LPARAM) {
  // The page's background goes under the frame and caption first, in the part being painted.
  if (message == WM_PAINT) {
    const ScopedRegion update{::CreateRectRgn(0, 0, 0, 0)};
    if (::GetUpdateRgn(hwnd_, update.get(), FALSE) > NULLREGION) {
      const WindowDc dc(hwnd_);
      ::FillRgn(dc.get(), update.get(), host_.BackgroundOf(state()));
    }
  }
  return std::nullopt;
}

std::optional<LRESULT> GroupBoxAdapter::OnColour(HDC dc, bool) {
  ::SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(host_.BackgroundOf(state()));
}

}  // namespace morvane
