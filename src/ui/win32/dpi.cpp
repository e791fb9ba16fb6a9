#include "ui/win32/dpi.h"

#include <cstdlib>
#include <limits>
#include <utility>

#include "ui/win32/gdi.h"

namespace morvane {
namespace {

// Functions of newer systems, looked up at run time so that the program still starts on older
// ones.
template <typename Function>
Function Lookup(const wchar_t* module, const char* name) {
  HMODULE loaded = ::GetModuleHandleW(module);
  if (loaded == nullptr) loaded = ::LoadLibraryW(module);
  if (loaded == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(loaded, name)));
}

using SetContextFn = BOOL(WINAPI*)(HANDLE);
using SetAwarenessFn = HRESULT(WINAPI*)(int);
using DpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and PROCESS_PER_MONITOR_DPI_AWARE.
const HANDLE kPerMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
constexpr int kPerMonitorAware = 2;

}  // namespace

int SystemDpi() {
  const WindowDc screen(nullptr);
  const int dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
  return dpi > 0 ? dpi : kBaseDpi;
}

namespace {

// The frame around a client area of this style at `dpi`: left, top, right and bottom widths.
RECT Frame(DWORD style, DWORD ex_style, int dpi) {
  RECT frame{0, 0, 0, 0};
  static const auto adjust = Lookup<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
  if (adjust == nullptr || !adjust(&frame, style, FALSE, ex_style, static_cast<UINT>(dpi))) {
    ::AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  }
  return RECT{-frame.left, -frame.top, frame.right, frame.bottom};
}

// The Chinese system faces by both their names; the English ones are what an English Windows and
// most font packages call them.
const std::pair<const wchar_t*, const wchar_t*> kFaceNames[] = {
    {L"宋体", L"SimSun"},
    {L"新宋体", L"NSimSun"},
    {L"黑体", L"SimHei"},
    {L"微软雅黑", L"Microsoft YaHei"},
};

int CALLBACK OnFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
  auto& found = *reinterpret_cast<std::map<std::wstring, bool>*>(faces);
  // Faces for vertical writing ("@" names) are not for these captions.
  if (font->lfFaceName[0] == L'@') return 1;
  bool& gb2312 = found[font->lfFaceName];
  gb2312 = gb2312 || font->lfCharSet == GB2312_CHARSET;
  return 1;
}

}  // namespace

void BecomeDpiAware() {
  if (const auto set = Lookup<SetContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    if (set(kPerMonitorV2)) return;
  }
  if (const auto set = Lookup<SetAwarenessFn>(L"shcore.dll", "SetProcessDpiAwareness")) {
    if (SUCCEEDED(set(kPerMonitorAware))) return;
  }
  ::SetProcessDPIAware();
}

int WindowDpi(HWND window) {
  static const auto dpi_for = Lookup<DpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  if (dpi_for != nullptr && window != nullptr) {
    if (const UINT dpi = dpi_for(window); dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

int Scaled(int value, int dpi) { return ::MulDiv(value, dpi, kBaseDpi); }

Rect ScaledRect(const Rect& place, int dpi) {
  const int left = Scaled(place.left, dpi);
  const int top = Scaled(place.top, dpi);
  return Rect{left, top, Scaled(place.left + place.width, dpi) - left,
              Scaled(place.top + place.height, dpi) - top};
}

SIZE ScaledClientSize(SIZE outer96, DWORD style, DWORD ex_style, int dpi) {
  const RECT base = Frame(style, ex_style, kBaseDpi);
  return SIZE{Scaled(outer96.cx - base.left - base.right, dpi),
              Scaled(outer96.cy - base.top - base.bottom, dpi)};
}

SIZE ScaledOuterSize(SIZE outer96, DWORD style, DWORD ex_style, int dpi) {
  const SIZE client = ScaledClientSize(outer96, style, ex_style, dpi);
  const RECT frame = Frame(style, ex_style, dpi);
  return SIZE{client.cx + frame.left + frame.right, client.cy + frame.top + frame.bottom};
}

void FontFaces::Enumerate() {
  if (enumerated_) return;
  enumerated_ = true;
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  const WindowDc screen(nullptr);
  ::EnumFontFamiliesExW(screen.get(), &all, OnFace, reinterpret_cast<LPARAM>(&faces_), 0);
}

std::wstring FontFaces::BestCjkFace() {
  if (best_cjk_known_) return best_cjk_;
  best_cjk_known_ = true;
  constexpr int kHeight = 16;
  const WindowDc screen(nullptr);
  long best_score = std::numeric_limits<long>::max();
  for (const auto& [face, gb2312] : faces_) {
    if (!gb2312) continue;
    const ScopedFont font(::CreateFontW(
        -kHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
    if (!font) continue;
    SIZE ideograph{};
    SIZE blank{};
    SIZE digit{};
    TEXTMETRICW metrics{};
    bool measured = false;
    {
      // Put back before the font goes.
      const SelectedObject selected(screen.get(), font.get());
      measured = ::GetTextExtentPoint32W(screen.get(), L"音", 1, &ideograph) &&
                 ::GetTextExtentPoint32W(screen.get(), L" ", 1, &blank) &&
                 ::GetTextExtentPoint32W(screen.get(), L"0", 1, &digit) &&
                 ::GetTextMetricsW(screen.get(), &metrics);
    }
    if (!measured || ideograph.cx <= 0) continue;
    // Half-width blanks and digits against the ideograph, ideographs no wider than the character
    // height, and lines no taller than it, as in SimSun.
    const long score =
        std::labs(2 * blank.cx - ideograph.cx) * 4 + std::labs(2 * digit.cx - ideograph.cx) * 4 +
        std::max(0L, ideograph.cx - kHeight) * 8 + std::max(0L, metrics.tmHeight - kHeight);
    if (score < best_score) {
      best_score = score;
      best_cjk_ = face;
    }
  }
  return best_cjk_;
}

std::wstring FontFaces::Resolve(const std::wstring& requested) {
  if (auto it = resolved_.find(requested); it != resolved_.end()) return it->second;
  Enumerate();
  std::wstring face;
  if (!requested.empty() && faces_.count(requested)) face = requested;
  for (const auto& [chinese, english] : kFaceNames) {
    if (requested != chinese && requested != english) continue;
    if (face.empty() && faces_.count(chinese)) face = chinese;
    if (face.empty() && faces_.count(english)) face = english;
  }
  // A face that is not installed (or only a substitute's name, such as "MS Shell Dlg") is drawn
  // in the CJK face closest to SimSun, as an empty one.
  if (face.empty()) face = BestCjkFace();
  resolved_.emplace(requested, face);
  return face;
}

}  // namespace morvane
