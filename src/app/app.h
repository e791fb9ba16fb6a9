// The running tool: its context, with the routing of every control event to its handler, and
// the process's start and end.
#pragma once

#include <string>

#include "model/context.h"

namespace morvane {

struct App : public Context, public EventSink {
  // `run_directory` is the folder of the tool's executable, without a trailing backslash.
  App(Platform& platform, std::string run_directory);

  // Process start: the run directory becomes the current directory and the window is created,
  // which raises its created event (start-up).
  void Start();
  // Closes the main window: its will-be-destroyed event (shut-down) runs, then it is gone.
  void Close();
  bool Destroyed() const { return destroyed_; }

  // Routes every control event of the window to its handler.
  void OnControlEvent(Ctl control, ControlEvent event, int arg) override;

 private:
  bool destroyed_ = false;
};

}  // namespace morvane
