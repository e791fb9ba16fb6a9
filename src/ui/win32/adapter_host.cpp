#include "ui/win32/adapter_host.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win32/win32_text.h"

namespace morvane {

std::wstring NativeText(HWND hwnd) {
  const int length = ::GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

int WideOffset(std::string_view gbk, int bytes) {
  return static_cast<int>(WideFromGbk(gbk.substr(0, static_cast<std::size_t>(bytes))).size());
}

int GbkOffset(std::wstring_view wide, int units) {
  return static_cast<int>(GbkFromWide(wide.substr(0, static_cast<std::size_t>(units))).size());
}

Rect AdapterHost::PlaceOf(const ControlState& s) const {
  // Places are relative to the parent; the native controls are all children of the window. The
  // whole 96-DPI place in the client area is scaled, so a control inside its group box stays so.
  Rect place = s.place;
  for (std::optional<Ctl> at = s.parent; at; at = model.Control(*at).parent) {
    place.left += model.Control(*at).place.left;
    place.top += model.Control(*at).place.top;
  }
  return ScaledRect(place, dpi);
}

HFONT AdapterHost::FontFor(const ControlState& s) {
  // No size given: the system's default GUI font, its height taken back to 96 DPI. An empty face:
  // the system's default face for GB2312, which is the GUI font's own on a system whose GUI font
  // is GB2312 (SimSun on a Chinese Windows). A face that is not installed is drawn in the one
  // FontFaces picks for it.
  LOGFONTW gui{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
  int height = s.font.height;
  std::wstring face = WideFromGbk(s.font.face);
  if (height == 0) height = ::MulDiv(std::abs(gui.lfHeight), kBaseDpi, SystemDpi());
  if (face.empty() && gui.lfCharSet == GB2312_CHARSET) face = gui.lfFaceName;
  face = faces_.Resolve(face);
  const int scaled = Scaled(height, dpi);
  // Glyph widths round to whole pixels, so at some DPIs a caption made to fit at 96 DPI comes
  // out a few pixels wider than its scaled box; it then gets a pixel or two less height.
  const int least = dpi == kBaseDpi ? scaled : std::max(1, scaled - 2);
  for (int pixels = scaled;; --pixels) {
    HFONT font = Font(pixels, face);
    if (pixels == least || TextFits(s, font)) return font;
  }
}

HFONT AdapterHost::Font(int pixels, const std::wstring& face) {
  const auto key = std::make_pair(pixels, face);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  // A character height in pixels (hence negative), GB2312.
  ScopedFont font{::CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, face.c_str())};
  if (!font) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  return fonts_.emplace(key, std::move(font)).first->second.get();
}

bool AdapterHost::TextFits(const ControlState& s, HFONT font) {
  int room = ScaledRect(s.place, dpi).width;
  switch (s.kind) {
    case Kind::kLabel:
    case Kind::kTransparentLabel:
      break;
    case Kind::kCheckBox:
    case Kind::kRadioButton:
      // The check mark and the gap after it.
      room -= Scaled(13 + 4, dpi);
      break;
    default:
      return true;
  }
  const WindowDc dc(window);
  const SelectedObject selected(dc.get(), font);
  const std::wstring text = WideFromGbk(s.text);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(L'\n', at);
    if (end == std::wstring::npos) end = text.size();
    std::wstring_view line(text.data() + at, end - at);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    SIZE size{};
    ::GetTextExtentPoint32W(dc.get(), line.data(), static_cast<int>(line.size()), &size);
    if (size.cx > room) return false;
    at = end + 1;
  }
  return true;
}

HBRUSH AdapterHost::Brush(COLORREF colour) {
  if (auto it = brushes_.find(colour); it != brushes_.end()) return it->second.get();
  return brushes_.emplace(colour, ScopedBrush{::CreateSolidBrush(colour)}).first->second.get();
}

HBRUSH AdapterHost::BackgroundOf(const ControlState& s) {
  const ControlState& tab = model.Control(Ctl::选择夹1);
  if ((s.page >= 0 || s.id == Ctl::选择夹1) && tab.fill_background && tab.background) {
    return Brush(ColourRef(*tab.background));
  }
  // The default background: the system's button-face colour, as the window's own.
  return ::GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace morvane
