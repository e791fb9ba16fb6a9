// morvane_layout_check.exe: the real main window at the DPI of the session, checked from inside
// its own process, where its fonts can be measured.
//
//   morvane_layout_check DPI WORK [SCREENSHOTS]
//
// DPI is the DPI the session was given (the Wine prefix's LogPixels); WORK is the tool's folder
// for this run. The window is checked at that DPI, then told that its monitor's DPI changed
// (WM_DPICHANGED) and checked again at the new one. With SCREENSHOTS, each page is saved there
// as page-N.bmp at the first DPI. Checked at each DPI:
// - the window's outer size, every control's place and every font's height are the model's
//   96-DPI values scaled to the DPI; the model holds the window's real place on screen, left
//   edge 50 after start-up;
// - every control lies inside its parent (group box, tab control or client area);
// - no two controls with the same parent on the same page overlap where their 96-DPI places do
//   not;
// - every caption and label text, measured in the font it is drawn with, fits its box, and no
//   word of a blank-padded caption lies under an edit or combo box;
// - the longest scheduled time fits its box.
// Prints one line per failure; exit status 1 when there was any.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_text.h"
#include "ui/win32/dpi.h"
#include "ui/win32/main_window.h"
#include "ui/win32/window_ids.h"

// After <windows.h>, which it needs.
#include <commctrl.h>

namespace {

using morvane::ControlState;
using morvane::Ctl;
using morvane::Kind;
using morvane::Rect;

int failures = 0;

std::string Utf8(const std::wstring& wide) { return morvane::BytesFrom(CP_UTF8, wide); }

std::string NameOf(Ctl c) { return Utf8(morvane::WideFromGbk(morvane::ControlName(c))); }

void Fail(int dpi, const std::string& what) {
  ++failures;
  std::printf("FAIL at %d DPI: %s\n", dpi, what.c_str());
}

std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::wstring TextOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Pump(int ms) {
  const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(ms);
  MSG message;
  while (::GetTickCount64() < end) {
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(10);
  }
}

class Checker {
 public:
  Checker(HWND window, const std::vector<ControlState>& controls, const morvane::WindowModel& model)
      : window_(window), controls_(controls), model_(model) {}

  void Check(int dpi) {
    dpi_ = dpi;
    if (morvane::WindowDpi(window_) != dpi && !told_) {
      Fail(dpi, "the window's DPI is " + std::to_string(morvane::WindowDpi(window_)));
    }
    CheckOuterSize();
    CheckModelPlace();
    for (const ControlState& s : controls_) {
      HWND hwnd = Native(s.id);
      if (hwnd == nullptr) continue;
      CheckPlaceAndFont(s, hwnd);
      CheckInsideParent(s, hwnd);
      CheckTextFits(s, hwnd);
    }
    CheckSiblingsApart();
    CheckScheduledTimeFits();
  }

  // Tells the window that its monitor's DPI is now `dpi`, as the system does when it moves.
  void ChangeDpi(int dpi) {
    told_ = true;
    RECT now{};
    ::GetWindowRect(window_, &now);
    RECT suggested{now.left, now.top, now.left + morvane::Scaled(573, dpi),
                   now.top + morvane::Scaled(448, dpi)};
    ::SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
    Pump(300);
  }

 private:
  HWND Native(Ctl c) const { return ::GetDlgItem(window_, morvane::ControlId(c)); }

  RECT ClientRectOf(HWND hwnd) const {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  Rect Absolute96(const ControlState& s) const {
    Rect place = s.place;
    for (std::optional<Ctl> at = s.parent; at; at = controls_[static_cast<int>(*at)].parent) {
      place.left += controls_[static_cast<int>(*at)].place.left;
      place.top += controls_[static_cast<int>(*at)].place.top;
    }
    return place;
  }

  Rect ClientArea96() const {
    RECT frame{0, 0, 0, 0};
    ::AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)),
                               FALSE, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)),
                               morvane::kBaseDpi);
    return Rect{0, 0, 573 - (frame.right - frame.left), 448 - (frame.bottom - frame.top)};
  }

  // The client area is the 96-DPI one scaled. The outer size is too at the session's DPI, whose
  // frame the system draws (Wine keeps that frame after a DPI change); 573 x 448 at 96 DPI.
  void CheckOuterSize() {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE));
    RECT client{};
    ::GetClientRect(window_, &client);
    const SIZE want_client = morvane::ScaledClientSize(SIZE{573, 448}, style, ex_style, dpi_);
    if (client.right != want_client.cx || client.bottom != want_client.cy) {
      Fail(dpi_, "client size " + std::to_string(client.right) + "x" +
                     std::to_string(client.bottom) + ", expected " +
                     std::to_string(want_client.cx) + "x" + std::to_string(want_client.cy));
    }
    if (told_) return;
    RECT r{};
    ::GetWindowRect(window_, &r);
    const SIZE want = morvane::ScaledOuterSize(SIZE{573, 448}, style, ex_style, dpi_);
    if (r.right - r.left != want.cx || r.bottom - r.top != want.cy) {
      Fail(dpi_, "outer size " + std::to_string(r.right - r.left) + "x" +
                     std::to_string(r.bottom - r.top) + ", expected " + std::to_string(want.cx) +
                     "x" + std::to_string(want.cy));
    }
    if (dpi_ == morvane::kBaseDpi && (want.cx != 573 || want.cy != 448)) {
      Fail(dpi_, "the outer size at 96 DPI is not 573x448");
    }
  }

  // The preview is placed against the window's real right edge: the model holds the window's
  // real place and size on screen, not the 96-DPI size.
  void CheckModelPlace() {
    RECT r{};
    ::GetWindowRect(window_, &r);
    const Rect model = model_.WindowRect();
    if (model.left != r.left || model.top != r.top || model.width != r.right - r.left ||
        model.height != r.bottom - r.top) {
      Fail(dpi_, "the model's window place (" + std::to_string(model.left) + "," +
                     std::to_string(model.top) + ") " + std::to_string(model.width) + "x" +
                     std::to_string(model.height) + " is not the real one " + Show(r));
    }
    if (!told_ && model.left != 50) Fail(dpi_, "left edge " + std::to_string(model.left));
  }

  void CheckPlaceAndFont(const ControlState& s, HWND hwnd) {
    const Rect want = morvane::ScaledRect(Absolute96(s), dpi_);
    const RECT r = ClientRectOf(hwnd);
    // A combo box's selection field takes the height its font gives it.
    const bool height_fixed = s.kind != Kind::kComboBox;
    if (r.left != want.left || r.top != want.top || r.right - r.left != want.width ||
        (height_fixed && r.bottom - r.top != want.height)) {
      Fail(dpi_, NameOf(s.id) + " at " + Show(r) + ", expected (" + std::to_string(want.left) +
                     "," + std::to_string(want.top) + ") " + std::to_string(want.width) + "x" +
                     std::to_string(want.height));
    }
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
    // Exactly the scaled height; away from 96 DPI a caption may get up to two pixels less where
    // its text needs it (which the text check then sees fit).
    const int want_font = morvane::Scaled(s.font.height, dpi_);
    const int least = dpi_ == morvane::kBaseDpi ? want_font : want_font - 2;
    if (s.font.height > 0 && (-font.lfHeight > want_font || -font.lfHeight < least)) {
      Fail(dpi_, NameOf(s.id) + " font height " + std::to_string(-font.lfHeight) + ", expected " +
                     std::to_string(want_font));
    }
  }

  void CheckInsideParent(const ControlState& s, HWND hwnd) {
    RECT parent{};
    std::string parent_name = "the client area";
    if (s.parent) {
      parent = ClientRectOf(Native(*s.parent));
      parent_name = NameOf(*s.parent);
    } else {
      ::GetClientRect(window_, &parent);
      // The layout's own overhang: the tab control, 568 wide, is one pixel wider than the client
      // area of the 573-pixel window at 96 DPI; that much, scaled, is the layout's.
      const Rect client96 = ClientArea96();
      const Rect place = Absolute96(s);
      parent.right += morvane::Scaled(std::max(0, place.left + place.width - client96.width), dpi_);
      parent.bottom +=
          morvane::Scaled(std::max(0, place.top + place.height - client96.height), dpi_);
    }
    const RECT r = ClientRectOf(hwnd);
    if (!Inside(r, parent)) {
      Fail(dpi_,
           NameOf(s.id) + " " + Show(r) + " is not inside " + parent_name + " " + Show(parent));
    }
  }

  void CheckSiblingsApart() {
    for (const ControlState& a : controls_) {
      for (const ControlState& b : controls_) {
        if (a.id >= b.id || a.parent != b.parent || a.page != b.page) continue;
        if (Native(a.id) == nullptr || Native(b.id) == nullptr) continue;
        const Rect pa = a.place;
        const Rect pb = b.place;
        const RECT ra{pa.left, pa.top, pa.left + pa.width, pa.top + pa.height};
        const RECT rb{pb.left, pb.top, pb.left + pb.width, pb.top + pb.height};
        if (Overlap(ra, rb)) continue;  // the layout lets them overlap
        const RECT na = ClientRectOf(Native(a.id));
        const RECT nb = ClientRectOf(Native(b.id));
        if (Overlap(na, nb)) {
          Fail(dpi_, NameOf(a.id) + " " + Show(na) + " overlaps " + NameOf(b.id) + " " + Show(nb));
        }
      }
    }
  }

  // The boxes a caption's words must stay clear of: the edit and combo boxes on its page.
  std::vector<std::pair<Ctl, RECT>> BoxesOnPage(int page) const {
    std::vector<std::pair<Ctl, RECT>> boxes;
    for (const ControlState& s : controls_) {
      if (s.page != page || (s.kind != Kind::kEditBox && s.kind != Kind::kComboBox)) continue;
      if (HWND hwnd = Native(s.id)) boxes.emplace_back(s.id, ClientRectOf(hwnd));
    }
    return boxes;
  }

  // The ink of one line of text drawn with its origin at (x, y): glyph by glyph, from the glyph
  // metrics (a full-width colon's ink is only its left part; an arrow's lies in the middle of its
  // line). Empty (left > right) for blanks alone.
  static RECT LineInk(HDC dc, std::wstring_view line, const TEXTMETRICW& metrics, int x, int y) {
    RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (const wchar_t ch : line) {
      SIZE advance{};
      ::GetTextExtentPoint32W(dc, &ch, 1, &advance);
      GLYPHMETRICS glyph{};
      if (ch != L' ' &&
          ::GetGlyphOutlineW(dc, ch, GGO_METRICS, &glyph, 0, nullptr, &identity) != GDI_ERROR) {
        const int top = y + metrics.tmAscent - glyph.gmptGlyphOrigin.y;
        ink.left = std::min<LONG>(ink.left, x + glyph.gmptGlyphOrigin.x);
        ink.right = std::max<LONG>(ink.right, x + glyph.gmptGlyphOrigin.x + glyph.gmBlackBoxX);
        ink.top = std::min<LONG>(ink.top, top);
        ink.bottom = std::max<LONG>(ink.bottom, top + static_cast<LONG>(glyph.gmBlackBoxY));
      }
      x += advance.cx;
    }
    return ink;
  }

  void CheckTextFits(const ControlState& s, HWND hwnd) {
    const bool label = s.kind == Kind::kLabel || s.kind == Kind::kTransparentLabel;
    const bool check = s.kind == Kind::kCheckBox || s.kind == Kind::kRadioButton;
    if (!label && !check && s.kind != Kind::kButton && s.kind != Kind::kGroupBox) return;
    const std::wstring text = TextOf(hwnd);
    if (text.empty()) return;
    const RECT r = ClientRectOf(hwnd);
    HDC dc = ::GetDC(hwnd);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);

    std::vector<std::wstring> lines;
    for (std::size_t at = 0; at <= text.size();) {
      std::size_t end = text.find(L"\r\n", at);
      if (end == std::wstring::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    const int count = static_cast<int>(lines.size());

    // Where the text is drawn: after a check mark and its gap in a check box; indented in a group
    // box's frame; centred in a button and, in a check box, centred vertically.
    RECT room = r;
    // A glyph's ink may reach a pixel below its character height, which the boxes are made for.
    room.bottom += 1;
    if (check) room.left += morvane::Scaled(13, dpi_) + morvane::Scaled(4, dpi_);
    if (s.kind == Kind::kGroupBox) room.left += morvane::Scaled(8, dpi_);
    const int block = count * metrics.tmHeight;
    const int top =
        check || s.kind == Kind::kButton ? r.top + (r.bottom - r.top - block) / 2 : r.top;
    for (int i = 0; i < count; ++i) {
      const std::wstring& line = lines[static_cast<std::size_t>(i)];
      SIZE advance{};
      ::GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &advance);
      const int left =
          s.kind == Kind::kButton ? r.left + (r.right - r.left - advance.cx) / 2 : room.left;
      const int y = top + i * metrics.tmHeight;
      const RECT ink = LineInk(dc, line, metrics, left, y);
      if (ink.left > ink.right) continue;
      // A label that wraps its lines must not need to: a wrapped line would push the last out.
      const bool wraps = label && count > 1 && left + advance.cx > room.right;
      if (!Inside(ink, room) || wraps) {
        Fail(dpi_, NameOf(s.id) + " line \"" + Utf8(line) + "\" inks " + Show(ink) +
                       (wraps ? " and wraps" : "") + ", its box is " + Show(room));
      }
      // Each word of a blank-padded caption stays clear of the boxes in its gaps. The
      // back-to-default label is drawn over its box on purpose.
      if (s.page < 0 || s.kind == Kind::kLabel) continue;
      for (std::size_t at = 0; at < line.size();) {
        while (at < line.size() && line[at] == L' ') ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != L' ') ++end;
        if (end == at) break;
        SIZE before{};
        ::GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(at), &before);
        const RECT word =
            LineInk(dc, std::wstring_view(line).substr(at, end - at), metrics, left + before.cx, y);
        for (const auto& [other, place] : BoxesOnPage(s.page)) {
          if (word.left <= word.right && Overlap(word, place)) {
            Fail(dpi_, "\"" + Utf8(line.substr(at, end - at)) + "\" of " + NameOf(s.id) + " inks " +
                           Show(word) + " under " + NameOf(other) + " " + Show(place));
          }
        }
        at = end;
      }
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
  }

  void CheckScheduledTimeFits() {
    HWND edit = Native(Ctl::编辑框定时录制);
    const std::wstring longest = L"2030年12月31日23时59分59秒";
    HDC dc = ::GetDC(edit);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, longest.c_str(), static_cast<int>(longest.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(edit, dc);
    RECT area{};
    ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    if (size.cx > area.right - area.left) {
      Fail(dpi_, "the scheduled time needs " + std::to_string(size.cx) + " px, its box has " +
                     std::to_string(area.right - area.left));
    }
  }

  HWND window_;
  const std::vector<ControlState>& controls_;
  const morvane::WindowModel& model_;
  int dpi_ = morvane::kBaseDpi;
  bool told_ = false;
};

// The window as it is on screen, as a 24-bit BMP file.
bool SaveScreenshot(HWND window, const std::wstring& path) {
  RECT r{};
  ::GetWindowRect(window, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  ::GdiFlush();
  const DWORD stride = static_cast<DWORD>((width * 3 + 3) & ~3);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + stride * static_cast<DWORD>(height);
  HANDLE out = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  const bool ok = out != INVALID_HANDLE_VALUE &&
                  ::WriteFile(out, &file, sizeof file, &written, nullptr) &&
                  ::WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
                  ::WriteFile(out, bits, stride * static_cast<DWORD>(height), &written, nullptr);
  if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::printf("usage: morvane_layout_check DPI WORK [SCREENSHOTS]\n");
    return 2;
  }
  const int dpi = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
  std::string work;
  for (const wchar_t* c = argv[2]; *c != 0; ++c) work += static_cast<char>(*c);  // ASCII path
  morvane::BecomeDpiAware();
  INITCOMMONCONTROLSEX common{sizeof common, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&common);

  morvane::Win32Platform win32;
  win32.events().SetTimersFromWindow(true);
  morvane::App app(win32.platform(), work);
  morvane::MainWindow window(app, win32.dialogs(), ::GetModuleHandleW(nullptr));
  if (!window.Create()) {
    std::printf("FAIL: no window\n");
    return 1;
  }
  window.Show(SW_SHOWNORMAL);
  Pump(500);
  HWND hwnd = ::FindWindowW(morvane::kMainWindowClass, nullptr);
  const std::vector<ControlState> controls = morvane::MainWindowControls();
  Checker checker(hwnd, controls, app.window);

  checker.Check(dpi);
  if (argc > 3) {
    HWND tab = ::GetDlgItem(hwnd, morvane::ControlId(Ctl::选择夹1));
    const int pages = static_cast<int>(app.window.Control(Ctl::选择夹1).tabs.size());
    for (int page = 0; page < pages; ++page) {
      ::SendMessageW(tab, TCM_SETCURFOCUS, static_cast<WPARAM>(page), 0);
      ::RedrawWindow(hwnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Pump(500);
      const std::wstring path =
          std::wstring(argv[3]) + L"\\page-" + std::to_wstring(page + 1) + L".bmp";
      if (!SaveScreenshot(hwnd, path)) Fail(dpi, "cannot save " + Utf8(path));
      // The page's own controls are checked too while it is shown.
      checker.Check(dpi);
    }
  }
  const int other = dpi == morvane::kBaseDpi ? 192 : morvane::kBaseDpi;
  checker.ChangeDpi(other);
  checker.Check(other);

  ::DestroyWindow(hwnd);
  Pump(200);
  std::printf("%s at %d DPI and, after WM_DPICHANGED, %d DPI\n", failures == 0 ? "ok" : "FAILED",
              dpi, other);
  return failures == 0 ? 0 : 1;
}
