// The adapters of the window's control kinds.
#pragma once

#include "ui/win32/control_adapter.h"

namespace morvane {

// A push button: its clicks.
class ButtonAdapter final : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;
  void OnCommand(int code) override;

 protected:
  NativeClass Class() const override;
};

// A check box or a radio button. The check marks are the model's: the native buttons do not
// toggle themselves.
class CheckAdapter final : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;
  void Apply(ModelProperty what) override;
  void OnCommand(int code) override;
  std::optional<LRESULT> OnColour(HDC dc, bool edit_message) override;

 protected:
  NativeClass Class() const override;
  void ApplyState() override;
};

// A group box draws its frame and caption only, over the background of the page it is on.
class GroupBoxAdapter final : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;
  std::optional<LRESULT> OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::optional<LRESULT> OnColour(HDC dc, bool edit_message) override;

 protected:
  NativeClass Class() const override;
  bool Subclassed() const override { return true; }
};

// A label (it takes clicks) or a transparent label, in the model's text colour.
class LabelAdapter final : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;
  std::optional<LRESULT> OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::optional<LRESULT> OnColour(HDC dc, bool edit_message) override;

 protected:
  NativeClass Class() const override;
  bool Subclassed() const override { return state().kind == Kind::kLabel; }
};

// An edit box: typing through the box's input kind, the caret with each edit, key-up and the
// focus; the run log's appends at its end.
class EditAdapter final : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;
  void Append(std::string_view text) override;
  void OnCommand(int code) override;
  std::optional<LRESULT> OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::optional<LRESULT> OnColour(HDC dc, bool edit_message) override;

 protected:
  NativeClass Class() const override;
  bool Subclassed() const override { return true; }
  void Created() override;
  void ApplyText() override;
};

// A combo box, a drop-down list or an editable one: its items, selection and typed text.
class ComboAdapter final : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;
  void Apply(ModelProperty what) override;
  void OnCommand(int code) override;

 protected:
  NativeClass Class() const override;
  void ApplyState() override;
  int ExtraHeight() const override;
  void ApplyText() override;

 private:
  void ApplyItems();
  void ApplySelection();
};

// The tab control: its pages' captions, the current page, and the pages' background.
class TabAdapter final : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;
  void Apply(ModelProperty what) override;
  void OnNotify(UINT code) override;
  std::optional<LRESULT> OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 protected:
  NativeClass Class() const override;
  bool Subclassed() const override { return true; }
  void Created() override;
  void ApplyState() override;
  void ApplyText() override {}
};

}  // namespace morvane
