// The adapters of the STATIC class and of the tab control.
#include "platform/win32/win32_text.h"
#include "ui/win32/adapters.h"

// After <windows.h>, which it needs.
#include <commctrl.h>

namespace morvane {

NativeClass LabelAdapter::Class() const {
  const ControlState& s = state();
  // SS_NOTIFY lets the label see the mouse; without it clicks fall through to the window.
  if (s.kind == Kind::kLabel) return {L"STATIC", SS_LEFT | SS_NOTIFY, 0};
  // A one-line caption is clipped at its end rather than wrapped onto a line of its own.
  const DWORD wrap = s.text.find('\n') == std::string::npos ? SS_LEFTNOWORDWRAP : SS_LEFT;
  return {L"STATIC", wrap, 0};
}

std::optional<LRESULT> LabelAdapter::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_LBUTTONUP) return std::nullopt;
  const LRESULT result = ::DefSubclassProc(hwnd_, message, wparam, lparam);
  if (host_.TakesInput()) {
    Feeding feeding(host_, c_);
    host_.model.UserClick(c_);
  }
  return result;
}

std::optional<LRESULT> LabelAdapter::OnColour(HDC dc, bool) {
  ::SetTextColor(dc, ColourRef(state().text_colour));
  ::SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(host_.BackgroundOf(state()));
}

NativeClass TabAdapter::Class() const { return {WC_TABCONTROLW, WS_TABSTOP, 0}; }

void TabAdapter::Created() {
  const ControlState& s = state();
  for (std::size_t i = 0; i < s.tabs.size(); ++i) {
    std::wstring text = WideFromGbk(s.tabs[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    ::SendMessageW(hwnd_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
}

void TabAdapter::ApplyState() {
  ::SendMessageW(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(state().current_tab), 0);
}

void TabAdapter::Apply(ModelProperty what) {
  if (what != ModelProperty::kCurrentTab) {
    ControlAdapter::Apply(what);
    return;
  }
  const int current = state().current_tab;
  if (::SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0) != current) {
    Applying applying(host_);
    ::SendMessageW(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(current), 0);
  }
}

void TabAdapter::OnNotify(UINT code) {
  if (code != TCN_SELCHANGE || !host_.TakesInput()) return;
  const int index = static_cast<int>(::SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
  Feeding feeding(host_, c_);
  if (!host_.model.UserSelectTab(index)) Apply(ModelProperty::kCurrentTab);
}

std::optional<LRESULT> TabAdapter::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // The pages fill their area with the tab control's background, whatever the visual style would
  // paint there.
  if (message != WM_PAINT || !state().fill_background) return std::nullopt;
  const ScopedRegion update{::CreateRectRgn(0, 0, 0, 0)};
  const bool painting = ::GetUpdateRgn(hwnd_, update.get(), FALSE) > NULLREGION;
  const LRESULT result = ::DefSubclassProc(hwnd_, message, wparam, lparam);
  if (painting) {
    RECT area{};
    ::GetClientRect(hwnd_, &area);
    ::SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    const ScopedRegion page{::CreateRectRgnIndirect(&area)};
    ::CombineRgn(update.get(), update.get(), page.get(), RGN_AND);
    const WindowDc dc(hwnd_);
    ::FillRgn(dc.get(), update.get(), host_.BackgroundOf(state()));
  }
  return result;
}

}  // namespace morvane
