#include <array>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_platform.h"

namespace morvane {

namespace {

HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

WindowHandle FromHwnd(HWND window) {
  return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(window));
}

BOOL CALLBACK CollectVisible(HWND window, LPARAM list) {
  if (::IsWindowVisible(window)) {
    reinterpret_cast<std::vector<WindowHandle>*>(list)->push_back(FromHwnd(window));
  }
  return TRUE;
}

// The process that started `pid`, from a Toolhelp32 snapshot; 0 when unknown, or when
// `only_console_host` and `pid` is no conhost.exe.
DWORD ParentProcess(DWORD pid, bool only_console_host = false) {
  ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot.get(), &entry); more;
       more = ::Process32Next(snapshot.get(), &entry)) {
    if (entry.th32ProcessID != pid) continue;
    if (only_console_host && ::lstrcmpiA(entry.szExeFile, "conhost.exe") != 0) return 0;
    return entry.th32ParentProcessID;
  }
  return 0;
}

// A Ctrl+C or Ctrl+Break that reaches the tool is one it sent to another console: the tool has
// no console of its own. This handler stays registered, so that an event delivered after the
// tool has detached and stopped ignoring Ctrl+C cannot end it.
BOOL WINAPI SwallowOwnCtrlEvents(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// True when the console the tool is attached to now is the one `window` shows: its own console
// window (conhost), or a pseudo-console window that `window`, a terminal's, owns.
bool AttachedConsoleShows(HWND window) {
  const HWND console = ::GetConsoleWindow();
  return console != nullptr && (console == window || ::GetWindow(console, GW_OWNER) == window);
}

// Sends Ctrl+C to every process attached to the console that `window` shows, so that each can
// finish its work (the recorder its file) as on Ctrl+C typed there; true when it was sent.
//
// The tool attaches to that console for the moment of sending. The window's process is the
// console's first client on Windows; under Wine the window belongs to conhost.exe, which the
// first client started, so its parent is tried next. Neither is kept: the tool holds no handle.
// False, with nothing sent, when the tool has a console of its own or no candidate is attached
// to the window's console.
bool InterruptConsoleOf(HWND window) {
  DWORD pid = 0;
  if (::GetWindowThreadProcessId(window, &pid) == 0 || pid == 0) return false;
  if (pid == ::GetCurrentProcessId() || ::GetConsoleWindow() != nullptr) return false;
  static const bool swallowing = ::SetConsoleCtrlHandler(SwallowOwnCtrlEvents, TRUE) != FALSE;
  if (!swallowing) return false;

  // Attaching may point the standard handles at that console; they are given back afterwards.
  const std::array<DWORD, 3> kinds{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  std::array<HANDLE, 3> standard{};
  for (std::size_t i = 0; i < kinds.size(); ++i) standard[i] = ::GetStdHandle(kinds[i]);

  bool sent = false;
  for (const DWORD candidate : {pid, ParentProcess(pid)}) {
    if (candidate == 0 || !::AttachConsole(candidate)) continue;
    if (AttachedConsoleShows(window)) {
      // The event goes to every process of the console, the tool included: it ignores it.
      ::SetConsoleCtrlHandler(nullptr, TRUE);
      sent = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
      ::FreeConsole();
      // Programs the tool starts later inherit this flag, so it is cleared again.
      ::SetConsoleCtrlHandler(nullptr, FALSE);
    } else {
      ::FreeConsole();
    }
    if (sent) break;
  }
  for (std::size_t i = 0; i < kinds.size(); ++i) ::SetStdHandle(kinds[i], standard[i]);
  return sent;
}

}  // namespace

std::vector<WindowHandle> Win32Windows::ListVisibleWindows() {
  std::vector<WindowHandle> windows;
  ::EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::string Win32Windows::GetWindowTitle(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  if (window == kNoWindow || !::IsWindow(hwnd)) return {};
  // The length may be larger than the text (never smaller); the copy says how much there is.
  const int length = ::GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  std::string title(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = ::GetWindowTextA(hwnd, title.data(), length + 1);
  title.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return title;
}

bool Win32Windows::ShownFor(WindowHandle window, ProcessId process) {
  const HWND hwnd = ToHwnd(window);
  if (process == kNoProcess || window == kNoWindow || !::IsWindow(hwnd)) return false;
  DWORD owner = 0;
  if (::GetWindowThreadProcessId(hwnd, &owner) == 0 || owner == 0) return false;
  // On Windows a console window reports its first client as its process; under Wine it belongs
  // to the conhost.exe that client started.
  return owner == process || ParentProcess(owner, /*only_console_host=*/true) == process;
}

void Win32Windows::PostCloseMessage(WindowHandle window) {
  if (window == kNoWindow) return;
  const HWND hwnd = ToHwnd(window);
  if (!::IsWindow(hwnd)) return;
  if (InterruptConsoleOf(hwnd)) return;
  ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

void Win32Windows::MinimiseWindow(WindowHandle window) {
  if (window != kNoWindow) ::CloseWindow(ToHwnd(window));
}

void Win32Windows::MoveWindow(WindowHandle window, const Rect& place, bool repaint) {
  if (window == kNoWindow) return;
  ::MoveWindow(ToHwnd(window), place.left, place.top, place.width, place.height,
               repaint ? TRUE : FALSE);
}

Rect Win32Windows::ScreenArea() {
  RECT area{};
  if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) && area.right > area.left &&
      area.bottom > area.top) {
    return Rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
  }
  return Rect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace morvane
