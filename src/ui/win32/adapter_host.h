// What the window's control adapters share: the model, the main window, its DPI with the fonts
// and brushes made for it, and the guards that keep the model's answers from echoing back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/mirror.h"
#include "model/window_model.h"
#include "platform/win32/win32_api.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gdi.h"

namespace morvane {

class AdapterHost : public MirrorState {
 public:
  AdapterHost(WindowModel& model, HINSTANCE instance) : model(model), instance(instance) {}

  WindowModel& model;
  HINSTANCE instance;
  HWND window = nullptr;  // the main window, parent of every native control
  int dpi = kBaseDpi;
  // The window has been created and mirrors the model; false before and after.
  bool started = false;

  // User input is taken only while the window mirrors the model and is not applying it.
  bool TakesInput() const { return started && applying == 0; }

  // A control's place in the window's client area at the window's DPI.
  Rect PlaceOf(const ControlState& s) const;
  // The control's font at the window's DPI, a pixel or two smaller where its text would not fit.
  HFONT FontFor(const ControlState& s);
  HBRUSH Brush(COLORREF colour);
  // The background a control on a tab page, or on the window itself, is drawn over.
  HBRUSH BackgroundOf(const ControlState& s);

 private:
  HFONT Font(int pixels, const std::wstring& face);
  // Whether each line of a label's or check box's text fits its scaled box in `font`.
  bool TextFits(const ControlState& s, HFONT font);

  // Fonts by pixel height and face, for every DPI the window has had.
  std::map<std::pair<int, std::wstring>, ScopedFont> fonts_;
  FontFaces faces_;
  std::map<COLORREF, ScopedBrush> brushes_;
};

// A native control's whole text.
std::wstring NativeText(HWND hwnd);
// The UTF-16 position of a byte position in a GBK text, and back.
int WideOffset(std::string_view gbk, int bytes);
int GbkOffset(std::wstring_view wide, int units);
inline COLORREF ColourRef(Rgb colour) { return RGB(colour.r, colour.g, colour.b); }

}  // namespace morvane
