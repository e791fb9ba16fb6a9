// The native main window: one adapter per control mirrors the window model, and the user's input
// goes back to the model through them. The window itself owns what is not any control's: its
// place and DPI, the painting order, visibility and enabled states (which follow the parents),
// the keyboard focus and the timers.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "app/app.h"
#include "platform/win32/win32_api.h"
#include "ui/win32/adapter_host.h"
#include "ui/win32/control_adapter.h"

namespace morvane {

class Win32Dialogs;

class MainWindow final : public ModelObserver {
 public:
  MainWindow(App& app, Win32Dialogs& dialogs, HINSTANCE instance);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window and its controls where the model places them; the window's created event
  // runs start-up. False when the system refused the window.
  bool Create();
  void Show(int show_mode);
  // The thread's message loop, until the window is gone; gives the exit code.
  int Run();

  void OnModelChanged(std::optional<Ctl> control, ModelProperty what) override;
  void OnTextAppended(Ctl control, std::string_view text) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleWindowMessage(UINT message, WPARAM wparam, LPARAM lparam);

  void CreateControls();
  // The window's outer size for the host's DPI, its top left corner at (left, top).
  void ResizeForDpi(int left, int top);
  void StackControls();
  ControlAdapter* AdapterOf(Ctl c) const { return adapters_[static_cast<int>(c)].get(); }
  // The adapter of a native control, or of the combo box whose edit field it is.
  ControlAdapter* AdapterOf(HWND hwnd) const;

  void ApplyCaption();
  // A control shows and takes input as the model's Shown and EnabledOnScreen say.
  void ApplyShown(Ctl c);
  void ApplyEnabled(Ctl c);
  void ApplyPeriod(Ctl c);
  void ApplyFocus();
  // Tab or Shift+Tab pressed anywhere in the window: the model moves the focus.
  void OnTabKey(bool backward);
  void ApplyWindowRect();

  void OnWindowMoved();
  void OnDpiChanged(int dpi, const RECT& suggested);

  App& app_;
  WindowModel& model_;
  Win32Dialogs& dialogs_;
  AdapterHost host_;
  HWND& hwnd_ = host_.window;
  std::array<std::unique_ptr<ControlAdapter>, kControlCount> adapters_;
};

}  // namespace morvane
