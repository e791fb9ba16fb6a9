// The tool in a Qt application: the real POSIX platform, the core, the main window, and the Qt
// event loop standing in for the platform's own loop: the window's timers run on it, and the end
// of a child or a termination signal wakes it. Every wait of the core runs it too, so the window
// answers while a handler waits. A termination signal closes the window, which runs the same
// shut-down as the user closing it, once no handler waits.
#pragma once

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/posix/native_windows.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/signal_watch.h"
#include "ui/qt/file_dialogs.h"
#include "ui/qt/main_window.h"

namespace morvane {

struct QtToolOptions {
  // The tool's folder (RunDirectory): where ffmpeg.exe and ffplay.exe are, and its settings.
  std::filesystem::path folder;
  // A folder for the started programs' output; empty: their output is dropped.
  std::filesystem::path child_output;
};

class QtTool final : private ToolkitEvents {
 public:
  // Needs a QApplication. Termination signals are caught from here on.
  explicit QtTool(const QtToolOptions& options);
  ~QtTool();
  QtTool(const QtTool&) = delete;
  QtTool& operator=(const QtTool&) = delete;

  // False when the folder has no GBK form; `problem` says so.
  bool Start(std::string& problem);
  // Runs the Qt event loop until the window is closed, then waits for the children that were
  // asked to end. The exit status: 0, or 128 + the signal that ended the tool.
  int Run();
  // Waits for the children asked to end at shut-down (Run does this itself).
  void WaitForChildren();

  App& app() { return *app_; }
  MainWindow& window() { return *window_; }
  PosixPlatform& posix() { return posix_; }
  // The X11 windows of other programs; null without a display.
  NativeWindowSystem* native() { return native_.get(); }
  int TerminationSignal() { return posix_.events().TerminationSignal(); }

 private:
  // The platform's pump: reaps ended children and raises the due ticks. A termination signal
  // ends the waits of the core first, then closes the window.
  void Pump();
  // The core waits: Qt's events, in a loop of their own while `ms` lasts.
  void HandleEvents(int ms) override;
  // Qt's events but the user's input and our socket's for `ms`; the pump does nothing meanwhile.
  void Hold(int ms) override;
  // Before the Qt loop sleeps: wake it when the model's next tick is due.
  void ScheduleNextTick();

  QtToolOptions options_;
  // Qt's own texts (the file dialog's above all) in Chinese, as the window's are.
  QTranslator qt_texts_;
  // Before the platform, which is made with it.
  QtFileDialogs dialogs_;
  PosixPlatform posix_;
  SignalWatch signals_;
  std::unique_ptr<NativeWindowSystem> native_;
  std::unique_ptr<App> app_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QSocketNotifier> wake_;
  // The X11 connection of the other programs' windows: what it tells is taken in as it comes.
  std::unique_ptr<QSocketNotifier> window_news_;
  QTimer tick_;
  QMetaObject::Connection before_sleep_;
  std::vector<QEventLoop*> waits_;  // the loops of the core's waits, innermost last
  bool holding_ = false;            // a Hold runs, and with it no handler of the core
};

}  // namespace morvane
