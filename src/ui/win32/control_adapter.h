// One adapter per kind of control: it creates the control's native window, brings it in line
// with the model when the model says a property changed, and feeds the user's input on it back
// to the model. The logic stays in the core; an adapter only translates.
//
// To add a kind: derive from ControlAdapter, give its native class, handle the properties and the
// notifications that kind has, and pick the class in MakeControlAdapter.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "ui/win32/adapter_host.h"

namespace morvane {

struct NativeClass {
  const wchar_t* name;
  DWORD style;
  DWORD ex_style;
};

class ControlAdapter {
 public:
  ControlAdapter(AdapterHost& host, Ctl c) : host_(host), c_(c) {}
  virtual ~ControlAdapter() = default;
  ControlAdapter(const ControlAdapter&) = delete;
  ControlAdapter& operator=(const ControlAdapter&) = delete;

  Ctl control() const { return c_; }
  HWND hwnd() const { return hwnd_; }

  // Creates the native control, a child of the main window at the model's place and font, and
  // shows every property of the model's; false when the system refused it.
  bool Create();
  // The place and font again, for the window's DPI now.
  void LayOut();
  // Everything at once: at creation, and when the model refused the user's input.
  void ApplyAll();
  // Brings the native control in line with one property of the model; visibility, enabled
  // states and timers are the window's, since they depend on the parents.
  virtual void Apply(ModelProperty what);
  // The model appended `text` to the control's text.
  virtual void Append(std::string_view text);

  // The control's WM_COMMAND notification.
  virtual void OnCommand(int code) { (void)code; }
  // The control's WM_NOTIFY notification.
  virtual void OnNotify(UINT code) { (void)code; }
  // A message to the subclassed control; none lets the control handle it itself.
  virtual std::optional<LRESULT> OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // The colours of WM_CTLCOLOREDIT or WM_CTLCOLORSTATIC; none for the system's own.
  virtual std::optional<LRESULT> OnColour(HDC dc, bool edit_message);

 protected:
  const ControlState& state() const { return host_.model.Control(c_); }
  virtual NativeClass Class() const = 0;
  // Whether the control's messages pass through OnMessage.
  virtual bool Subclassed() const { return false; }
  // What a native control of this kind needs once it exists.
  virtual void Created() {}
  // The kind's own part of ApplyAll.
  virtual void ApplyState() { ApplyText(); }
  // Room below the control's place (a combo box's dropped-down list).
  virtual int ExtraHeight() const { return 0; }
  // The model's text, where the native control shows something else.
  virtual void ApplyText();
  // A click, fed to the model; refused, the native control shows the model's state again.
  void FeedClick();
  // The native text, with the caret where the edit left it when `with_caret`.
  void FeedTextChange(bool with_caret);
  void FeedFocusGained();
  // The focus left the control; an edit box first reports where its caret stood.
  void FeedFocusLost(bool with_selection);

  AdapterHost& host_;
  const Ctl c_;
  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR self);
};

// The adapter for the control's kind; null for kinds without a native window (timers, the file
// dialog).
std::unique_ptr<ControlAdapter> MakeControlAdapter(AdapterHost& host, Ctl c);

}  // namespace morvane
