// The Qt main window: one adapter per control mirrors the window model, and the window's own
// caption, place and focus follow it. It holds no state of its own beyond the widgets; what a
// control shows is read from the model whenever the model says it changed.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "app/app.h"
#include "ui/qt/control_adapter.h"
#include "ui/qt/gbk_text.h"

namespace morvane {

// The client area at the model's 96 DPI: the outer width, and the outer height less a title bar,
// which the window system adds around it.
inline constexpr int kClientWidth = kMainWindowWidth;
inline constexpr int kClientHeight = kMainWindowHeight - 29;

class MainWindow final : public QWidget, public ModelObserver {
 public:
  // `scale`: device-independent pixels per 96-DPI pixel (the screen's logical DPI / 96).
  MainWindow(App& app, Encoding& encoding, double scale);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the controls where the model places them and runs start-up (the window's created
  // event), then shows the window.
  void Start();
  // The adapter of a control that has a widget; null for timers and the file dialog.
  ControlAdapter* Adapter(Ctl c) const { return adapters_[static_cast<int>(c)].get(); }
  double scale() const { return host_.scale; }

  void OnModelChanged(std::optional<Ctl> control, ModelProperty what) override;
  void OnTextAppended(Ctl control, std::string_view text) override;

 protected:
  // Closing the window runs shut-down (the will-be-destroyed event) while every control exists.
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Tab and Shift+Tab from any widget of the window: the model says where the focus goes.
  bool focusNextPrevChild(bool next) override;

 private:
  void CreateControls();
  // Where the window first goes, outer frame included, in Qt's coordinates.
  QRect InitialPlace() const;
  void ApplyWindowRect();
  void ApplyFocus();
  // The window's outer rectangle to the model, in screen pixels.
  void ReportPlace();
  // The outer rectangle, in Qt's coordinates, to the model in its pixels.
  void TellModelPlace(const QRect& outer);

  App& app_;
  WindowModel& model_;
  GbkText text_;
  AdapterHost host_;
  std::array<std::unique_ptr<ControlAdapter>, kControlCount> adapters_;
  bool started_ = false;
  // Why the focus moves when the model moves it: Tab selects a line box's text, as Qt does.
  Qt::FocusReason focus_reason_ = Qt::OtherFocusReason;
};

}  // namespace morvane
