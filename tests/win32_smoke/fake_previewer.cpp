// morvane_fake_previewer.exe, the smoke test's ffplay.exe: a console program that, like a
// previewer slow to open its stream, shows its video window (titled with its -window_title
// argument, at 100,100 622x350) three seconds after its start, and runs until it is ended.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::wstring title = L"fake previewer";
  for (int i = 1; args != nullptr && i + 1 < count; ++i) {
    if (std::wstring(args[i]) == L"-window_title") title = args[i + 1];
  }
  ::Sleep(3000);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"MorvaneFakePreviewer";
  ::RegisterClassW(&window_class);
  HWND window = ::CreateWindowExW(0, window_class.lpszClassName, title.c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 622, 350, nullptr,
                                  nullptr, window_class.hInstance, nullptr);
  if (window == nullptr) return 1;
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
