// Per-monitor DPI for the native window: the model's places and font heights are 96-DPI values,
// scaled here to the DPI of the monitor the window is on; and the CJK face that stands in for a
// face the system lacks.
#pragma once

#include <map>
#include <string>

#include "platform/win32/win32_api.h"
#include "platform/windows.h"

namespace morvane {

inline constexpr int kBaseDpi = 96;

// Makes the process per-monitor DPI aware (v2 where the system has it, else per-monitor, else
// system-aware), as the manifest declares; for systems that do not read that part of the
// manifest. Harmless when the manifest has already set it.
void BecomeDpiAware();

// The DPI of the monitor the window is on (GetDpiForWindow), or the screen's where the system
// has no per-window DPI.
int WindowDpi(HWND window);

// The system DPI: the screen's, which the stock fonts are made for.
int SystemDpi();

// A 96-DPI length or coordinate at `dpi`, rounded to the nearest pixel.
int Scaled(int value, int dpi);

// A 96-DPI rectangle at `dpi`: its edges are scaled, not its size, so rectangles that touch or
// lie apart at 96 DPI still do at any DPI, and one inside another stays inside.
Rect ScaledRect(const Rect& place, int dpi);

// The outer size of a window with this style whose outer size at 96 DPI is `outer96`: its client
// area scaled, with the frame the system draws at `dpi` around it.
SIZE ScaledOuterSize(SIZE outer96, DWORD style, DWORD ex_style, int dpi);
// That window's client size at `dpi`: its client area at 96 DPI, scaled.
SIZE ScaledClientSize(SIZE outer96, DWORD style, DWORD ex_style, int dpi);

// Installed font faces, and the face that draws a requested one.
class FontFaces {
 public:
  // `requested` itself when installed, a Chinese system face also by its other name (宋体 or
  // SimSun); otherwise the installed face with the GB2312 character set whose metrics are closest
  // to SimSun's, for which the window's boxes are made: blanks and digits half an ideograph wide
  // (the blank-padded captions count on it), ideographs and lines no wider or taller than the
  // character height. Empty when no such face is installed, which leaves the choice to the font
  // mapper.
  std::wstring Resolve(const std::wstring& requested);

 private:
  void Enumerate();
  std::wstring BestCjkFace();

  bool enumerated_ = false;
  // Every installed face, and whether it has the GB2312 character set.
  std::map<std::wstring, bool> faces_;
  std::map<std::wstring, std::wstring> resolved_;
  std::wstring best_cjk_;
  bool best_cjk_known_ = false;
};

}  // namespace morvane
