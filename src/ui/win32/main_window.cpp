#include "ui/win32/main_window.h"

#include <cstdint>
#include <string>

#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_text.h"
#include "ui/win32/dpi.h"
#include "ui/win32/window_ids.h"

namespace morvane {
namespace {

// Fixed size: a caption with the system menu and a minimise box, no maximise box, no sizing
// border.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
constexpr SIZE kOuterSize96{kMainWindowWidth, kMainWindowHeight};

// The control a child-window or timer identifier stands for.
std::optional<Ctl> ControlOfId(WPARAM id) {
  const int index = static_cast<int>(id) - kFirstControlId;
  if (index < 0 || index >= kControlCount) return std::nullopt;
  return static_cast<Ctl>(index);
}

}  // namespace

MainWindow::MainWindow(App& app, Win32Dialogs& dialogs, HINSTANCE instance)
    : app_(app), model_(app.window), dialogs_(dialogs), host_(app.window, instance) {}

MainWindow::~MainWindow() {
  model_.SetObserver(nullptr);
  if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
}

bool MainWindow::Create() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = host_.instance;
  window_class.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  // The program's icon (resource 1), at the sizes the caption and the task switcher use.
  window_class.hIcon = static_cast<HICON>(
      ::LoadImageW(host_.instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  window_class.hIconSm = static_cast<HICON>(
      ::LoadImageW(host_.instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                   ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
  window_class.lpszClassName = kMainWindowClass;
  if (::RegisterClassExW(&window_class) == 0) return false;

  // Created where the model centred it; the created window then takes its size for its
  // monitor's DPI about the same centre, and start-up moves it.
  const Rect place = model_.WindowRect();
  const std::wstring caption = WideFromGbk(model_.Caption());
  ::CreateWindowExW(kWindowExStyle, kMainWindowClass, caption.c_str(), kWindowStyle, place.left,
                    place.top, place.width, place.height, nullptr, nullptr, host_.instance, this);
  return hwnd_ != nullptr;
}

void MainWindow::Show(int show_mode) {
  ::ShowWindow(hwnd_, show_mode);
  ::UpdateWindow(hwnd_);
}

int MainWindow::Run() {
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab goes where the model says; the arrow keys move within a control group as in any
    // dialog, and Enter and Esc do nothing of their own.
    if (hwnd_ != nullptr && message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
        (message.hwnd == hwnd_ || ::IsChild(hwnd_, message.hwnd)) &&
        (::GetKeyState(VK_CONTROL) & 0x8000) == 0 && (::GetKeyState(VK_MENU) & 0x8000) == 0) {
      OnTabKey((::GetKeyState(VK_SHIFT) & 0x8000) != 0);
      continue;
    }
    if (hwnd_ != nullptr && ::IsDialogMessageW(hwnd_, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  const LRESULT result = self->HandleWindowMessage(message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

LRESULT MainWindow::HandleWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      host_.dpi = WindowDpi(hwnd_);
      const Rect place = model_.WindowRect();
      const SIZE outer = ScaledOuterSize(kOuterSize96, kWindowStyle, kWindowExStyle, host_.dpi);
      ResizeForDpi(place.left + (place.width - outer.cx) / 2,
                   place.top + (place.height - outer.cy) / 2);
      CreateControls();
      StackControls();
      dialogs_.SetOwner(static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(hwnd_)));
      model_.SetObserver(this);
      host_.started = true;
      // The model holds the window's real place and size on screen, which the preview is
      // placed against.
      OnWindowMoved();
      // The window's created event: start-up.
      app_.Start();
      return 0;
    }
    case WM_GETDPISCALEDSIZE:
      // The size the window will have at the new DPI, for the system to place it by.
      *reinterpret_cast<SIZE*>(lparam) = ScaledOuterSize(kOuterSize96, kWindowStyle, kWindowExStyle,
                                                         static_cast<int>(LOWORD(wparam)));
      return TRUE;
    case WM_DPICHANGED:
      OnDpiChanged(static_cast<int>(LOWORD(wparam)), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_DESTROY:
      // The will-be-destroyed event: shut-down, while every control still exists.
      app_.Close();
      model_.SetObserver(nullptr);
      host_.started = false;
      for (const ControlState& s : model_.Controls()) {
        if (s.kind == Kind::kTimer) ::KillTimer(hwnd_, static_cast<UINT_PTR>(ControlId(s.id)));
      }
      dialogs_.SetOwner(kNoWindow);
      ::PostQuitMessage(0);
      return 0;
    case WM_COMMAND: {
      // Commands without a control (IDOK and IDCANCEL from Enter and Esc) do nothing.
      const std::optional<Ctl> c = ControlOfId(LOWORD(wparam));
      if (lparam != 0 && c && AdapterOf(*c) != nullptr && host_.TakesInput()) {
        AdapterOf(*c)->OnCommand(HIWORD(wparam));
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (ControlAdapter* adapter = AdapterOf(header->hwndFrom)) adapter->OnNotify(header->code);
      return 0;
    }
    case WM_TIMER:
      if (const std::optional<Ctl> c = ControlOfId(wparam); c && host_.started) {
        model_.TimerElapsed(*c);
      }
      return 0;
    case WM_MOVE:
      OnWindowMoved();
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      HWND control = reinterpret_cast<HWND>(lparam);
      if (ControlAdapter* adapter = AdapterOf(control)) {
        const std::optional<LRESULT> colours =
            adapter->OnColour(reinterpret_cast<HDC>(wparam), message == WM_CTLCOLOREDIT);
        if (colours) return *colours;
      }
      return ::DefWindowProcW(hwnd_, message, wparam, lparam);
    }
    default:
      return ::DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

// ---- Creation and layout ----

void MainWindow::CreateControls() {
  for (const ControlState& s : model_.Controls()) {
    std::unique_ptr<ControlAdapter> adapter = MakeControlAdapter(host_, s.id);
    if (adapter && adapter->Create()) adapters_[static_cast<int>(s.id)] = std::move(adapter);
  }
  for (const ControlState& s : model_.Controls()) {
    if (s.kind == Kind::kTimer) ApplyPeriod(s.id);
  }
  for (const ControlState& s : model_.Controls()) ApplyShown(s.id);
}

void MainWindow::ResizeForDpi(int left, int top) {
  SIZE outer = ScaledOuterSize(kOuterSize96, kWindowStyle, kWindowExStyle, host_.dpi);
  Applying applying(host_);
  ::SetWindowPos(hwnd_, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // The client area is what the layout needs. A system that draws the frame at another DPI than
  // the window's (Wine keeps the system DPI's) gets the outer size that gives it.
  const SIZE client = ScaledClientSize(kOuterSize96, kWindowStyle, kWindowExStyle, host_.dpi);
  RECT now{};
  ::GetClientRect(hwnd_, &now);
  if (now.right != client.cx || now.bottom != client.cy) {
    outer.cx += client.cx - now.right;
    outer.cy += client.cy - now.bottom;
    ::SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void MainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  if (dpi <= 0) return;
  host_.dpi = dpi;
  // Where the system suggests, at the size of the new DPI.
  ResizeForDpi(suggested.left, suggested.top);
  {
    Applying applying(host_);
    for (const auto& adapter : adapters_) {
      if (adapter) adapter->LayOut();
    }
  }
  ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  OnWindowMoved();
}

void MainWindow::StackControls() {
  for (int layer = 0; layer < kStackLayers; ++layer) {
    for (const ControlState& s : model_.Controls()) {
      const ControlAdapter* adapter = AdapterOf(s.id);
      if (adapter == nullptr || StackLayer(s.kind) != layer) continue;
      ::SetWindowPos(adapter->hwnd(), HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

ControlAdapter* MainWindow::AdapterOf(HWND hwnd) const {
  // An editable combo box's edit field speaks for its box.
  for (HWND at : {hwnd, hwnd != nullptr ? ::GetParent(hwnd) : nullptr}) {
    if (at == nullptr) continue;
    for (const auto& adapter : adapters_) {
      if (adapter && adapter->hwnd() == at) return adapter.get();
    }
  }
  return nullptr;
}

// ---- Model -> native ----

void MainWindow::OnModelChanged(std::optional<Ctl> control, ModelProperty what) {
  if (!host_.started || hwnd_ == nullptr) return;
  if (!control) {
    if (what == ModelProperty::kCaption) ApplyCaption();
    if (what == ModelProperty::kWindowRect) ApplyWindowRect();
    if (what == ModelProperty::kFocus) ApplyFocus();
    return;
  }
  switch (what) {
    // The model tells each control whose answer a change of a parent or of the page changed.
    case ModelProperty::kVisible:
      ApplyShown(*control);
      break;
    case ModelProperty::kEnabled:
      ApplyEnabled(*control);
      break;
    case ModelProperty::kBackground:
      ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      break;
    case ModelProperty::kPeriod:
      ApplyPeriod(*control);
      break;
    default:
      if (ControlAdapter* adapter = AdapterOf(*control)) adapter->Apply(what);
      break;
  }
}

void MainWindow::OnTextAppended(Ctl control, std::string_view text) {
  if (!host_.started) return;
  if (ControlAdapter* adapter = AdapterOf(control)) adapter->Append(text);
}

void MainWindow::ApplyCaption() {
  const std::wstring caption = WideFromGbk(model_.Caption());
  if (NativeText(hwnd_) == caption) return;
  Applying applying(host_);
  ::SetWindowTextW(hwnd_, caption.c_str());
}

void MainWindow::ApplyShown(Ctl c) {
  const ControlAdapter* adapter = AdapterOf(c);
  if (adapter == nullptr) return;
  Applying applying(host_);
  const bool shown = model_.Shown(c);
  const bool now = (::GetWindowLongPtrW(adapter->hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != now) ::ShowWindow(adapter->hwnd(), shown ? SW_SHOWNA : SW_HIDE);
}

void MainWindow::ApplyEnabled(Ctl c) {
  const ControlAdapter* adapter = AdapterOf(c);
  if (adapter == nullptr) return;
  Applying applying(host_);
  const bool enabled = model_.EnabledOnScreen(c);
  if ((::IsWindowEnabled(adapter->hwnd()) != FALSE) != enabled) {
    ::EnableWindow(adapter->hwnd(), enabled ? TRUE : FALSE);
  }
}

void MainWindow::ApplyPeriod(Ctl c) {
  const int period = model_.Period(c);
  const auto id = static_cast<UINT_PTR>(ControlId(c));
  // Setting a timer again replaces it and starts its countdown anew; the model only reports a
  // period that really changed.
  if (period > 0) {
    ::SetTimer(hwnd_, id, static_cast<UINT>(period), nullptr);
  } else {
    ::KillTimer(hwnd_, id);
  }
}

void MainWindow::ApplyFocus() {
  // After a focus loss the native focus has moved on by itself.
  if (host_.feeding_focus_out) return;
  const std::optional<Ctl> focus = model_.Focus();
  const ControlAdapter* adapter = focus ? AdapterOf(*focus) : nullptr;
  HWND target = focus ? (adapter != nullptr ? adapter->hwnd() : nullptr) : hwnd_;
  if (target == nullptr) return;
  HWND now = ::GetFocus();
  if (now == target || ::IsChild(target, now)) return;
  Applying applying(host_);
  ::SetFocus(target);
}

void MainWindow::OnTabKey(bool backward) {
  if (!model_.UserTab(backward)) return;
  // As in a dialog, a one-line box entered by Tab has its whole text selected.
  const Ctl focus = *model_.Focus();
  const ControlState& s = model_.Control(focus);
  const ControlAdapter* adapter = AdapterOf(focus);
  if (adapter == nullptr) return;
  if (s.kind == Kind::kEditBox && !s.multi_line) {
    ::SendMessageW(adapter->hwnd(), EM_SETSEL, 0, -1);
  } else if (s.kind == Kind::kComboBox && s.editable) {
    ::SendMessageW(adapter->hwnd(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  }
}

void MainWindow::ApplyWindowRect() {
  const Rect place = model_.WindowRect();
  RECT now{};
  ::GetWindowRect(hwnd_, &now);
  if (now.left == place.left && now.top == place.top && now.right - now.left == place.width &&
      now.bottom - now.top == place.height) {
    return;
  }
  Applying applying(host_);
  ::SetWindowPos(hwnd_, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Native -> model ----

void MainWindow::OnWindowMoved() {
  // A minimised window has no place worth reporting; it gets its old one back when restored.
  if (!host_.TakesInput() || ::IsIconic(hwnd_)) return;
  RECT now{};
  ::GetWindowRect(hwnd_, &now);
  model_.UserMoveWindow({now.left, now.top, now.right - now.left, now.bottom - now.top});
}

}  // namespace morvane
