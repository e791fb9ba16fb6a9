// The simulated machine's services, one small class per kind, each over the shared machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/sim/sim_machine.h"
#include "platform/windows.h"

namespace morvane {

// The machine's local time; it moves only with the event pump.
class SimClock final : public Clock {
 public:
  explicit SimClock(SimMachine& machine) : m_(machine) {}
  DateFields LocalNow() override { return m_.LocalNow(); }
  int64_t MonotonicMs() override { return m_.now_ms(); }

 private:
  SimMachine& m_;
};

// Real files behind the machine's paths.
class SimFiles final : public Files {
 public:
  explicit SimFiles(SimMachine& machine) : m_(machine) {}
  bool Exists(std::string_view path) override;
  std::optional<std::string> ReadFile(std::string_view path) override;
  bool WriteFile(std::string_view path, std::string_view bytes) override;
  std::string CurrentDirectory() override { return m_.current_directory(); }
  bool SetCurrentDirectory(std::string_view path) override;
  // The free space the machine gives the folder's drive (SimMachine::SetFreeSpace).
  std::optional<uint64_t> FreeSpace(std::string_view folder) override;
  bool CreateFolder(std::string_view path) override;
  std::vector<std::string> ListFiles(std::string_view folder) override;
  bool RemoveFile(std::string_view path) override;
  bool RenameFile(std::string_view from, std::string_view to) override;
  std::optional<uint64_t> FileSize(std::string_view path) override;

 private:
  SimMachine& m_;
};

// Programs start as simulated processes with a console window titled with their path, and then
// do what their registered behaviour says. The device listing is what a capture gives.
class SimProcesses final : public Processes {
 public:
  explicit SimProcesses(SimMachine& machine) : m_(machine) {}
  void SetDeviceListing(std::string bytes) { device_listing_ = std::move(bytes); }

  ProcessId RunProgram(std::string_view command_line, ShowMode show,
                       std::span<const EnvironmentVariable> environment = {}) override;
  std::vector<ProcessEntry> ListProcesses() override;
  // The status the machine's process ended with (SimMachine::ExitLater; 1 when it was ended).
  std::optional<int> ExitStatus(ProcessId pid) override;
  bool TerminateProcess(ProcessId pid) override;
  std::string CaptureConsoleOutput(std::string_view command) override;
  // Every copy of the tool on the machine claims through the machine, in its Windows spelling.
  bool ClaimFolder(std::string_view folder) override;

 private:
  SimMachine& m_;
  std::string device_listing_;
};

// Top-level windows in Z order. Closing a program's window ends the program.
class SimWindows final : public Windows {
 public:
  explicit SimWindows(SimMachine& machine) : m_(machine) {}
  std::vector<WindowHandle> ListVisibleWindows() override;
  std::string GetWindowTitle(WindowHandle window) override;
  bool ShownFor(WindowHandle window, ProcessId process) override;
  void PostCloseMessage(WindowHandle window) override;
  void MinimiseWindow(WindowHandle window) override;
  void MoveWindow(WindowHandle window, const Rect& place, bool repaint) override;
  Rect ScreenArea() override { return m_.options().screen; }

 private:
  SimMachine& m_;
};

// Time moves only here. While the tool's thread sleeps the other programs go on; only its own
// events wait.
class SimEvents final : public EventPump {
 public:
  explicit SimEvents(SimMachine& machine) : m_(machine) {}
  void SetTimerSource(TimerSource* timers) override { timers_ = timers; }
  void ProcessEvents() override { m_.RunUntil(m_.now_ms(), timers_); }
  void DelayWithEvents(int ms) override;
  void Sleep(int ms) override;

 private:
  SimMachine& m_;
  TimerSource* timers_ = nullptr;
};

}  // namespace morvane
