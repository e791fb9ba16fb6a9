// Owners of GDI objects and device contexts, so that no path leaks one.
#pragma once

#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_api.h"

namespace morvane {

template <typename T>
struct GdiObjectTraits {
  using Handle = T;
  static constexpr T kNone = nullptr;
  static bool Valid(T handle) { return handle != nullptr; }
  static void Close(T handle) { ::DeleteObject(handle); }
};

using ScopedFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using ScopedBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using ScopedRegion = UniqueHandle<GdiObjectTraits<HRGN>>;

// A window's device context, released when it goes.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context, the previous one put back when it goes.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  ~SelectedObject() { ::SelectObject(dc_, old_); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace morvane
