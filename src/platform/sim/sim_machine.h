// The state of the simulated Windows machine, shared by its simulated services: a clock that only
// moves when told, simulated processes with console windows, other programs' windows, and the
// things the programs do by themselves later. Files are real files: the tool's folder
// (RunDirectory) is a real folder, and other absolute paths lie in a ".drives" folder inside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "platform/processes.h"
#include "platform/windows.h"
#include "text/date_time.h"

namespace morvane {

class Encoding;

struct SimOptions {
  std::filesystem::path root;                    // the real folder behind RunDirectory
  std::string run_directory = "D:\\Capture";     // GBK, as the tool sees its folder
  DateFields start_time{2024, 5, 1, 8, 30, 15};  // local time at process start
  Rect screen{0, 0, 1920, 1080};
};

struct SimCommand {
  std::string command_line;
  ShowMode show = ShowMode::kNormal;
};

struct SimProcess {
  uint32_t pid = 0;
  std::string exe_name;
  std::string command_line;
  std::vector<EnvironmentVariable> environment;  // what the starter set over the machine's
  WindowHandle console = kNoWindow;
};

struct SimWindow {
  WindowHandle handle = kNoWindow;
  std::string title;
  bool visible = true;
  bool minimised = false;
  Rect place;
  uint32_t owner = 0;  // the simulated process, 0 for another program's window
};

class SimMachine;

// What a started program does, given its process and its arguments (the program first): it may
// create files and arrange to exit or open windows later, through the machine.
using SimProgram = std::function<void(SimMachine& machine, const SimProcess& process,
                                      const std::vector<std::string>& args)>;

class SimMachine {
 public:
  SimMachine(SimOptions options, Encoding& encoding);

  const SimOptions& options() const { return options_; }
  Encoding& encoding() { return encoding_; }

  // Time: milliseconds since the machine started, and the local time that goes with them.
  int64_t now_ms() const { return now_ms_; }
  DateFields LocalNow() const;
  void SetLocalTime(const DateFields& fields);

  // Paths: a GBK path made absolute against the current directory, and the real host path
  // behind it (nullopt when it has no GBK-to-UTF-8 form).
  std::string Absolute(std::string_view path) const;
  std::optional<std::filesystem::path> HostPath(std::string_view path) const;
  const std::string& current_directory() const { return current_directory_; }
  void set_current_directory(std::string directory) { current_directory_ = std::move(directory); }

  // Programs: what each executable file name does when started; a program without a behaviour
  // just runs until it is ended.
  void RegisterProgram(std::string exe_name, SimProgram behaviour);
  const SimProgram* ProgramFor(std::string_view exe_name) const;

  // Processes and windows.
  std::vector<SimCommand>& commands() { return commands_; }
  const std::vector<SimCommand>& commands() const { return commands_; }
  std::vector<SimProcess>& processes() { return processes_; }
  const std::vector<SimProcess>& processes() const { return processes_; }
  std::vector<SimWindow>& windows() { return windows_; }
  const std::vector<SimWindow>& windows() const { return windows_; }
  uint32_t NextPid();
  SimWindow* FindWindow(WindowHandle handle);
  // A new top-level window, on top of all others.
  WindowHandle OpenWindow(std::string title, bool visible, Rect place, uint32_t owner);
  // The process goes, with its windows and whatever it meant to do later, ending with `status`.
  void EndProcess(uint32_t pid, int status = 1);
  // The status an ended process of the machine ended with; kExitUnknown for any other id.
  int EndedWith(uint32_t pid) const;

  // Free space by drive letter: what a volume reports, or nullopt for one that reports nothing
  // (a share). A drive not set has plenty.
  void SetFreeSpace(char drive, std::optional<uint64_t> bytes);
  std::optional<uint64_t> FreeSpace(std::string_view absolute_path) const;

  // A name claimed for the machine's life (a copy of the tool and its folder); false when it was
  // claimed before.
  bool ClaimName(std::string name);

  // Things a program does by itself later.
  void ExitLater(uint32_t pid, int64_t after_ms, int status = 0);
  void OpenWindowLater(uint32_t pid, int64_t after_ms, std::string title);

  // Runs what the programs do up to `until_ms`, and with `timers` their ticks as well, in time
  // order; the clock then stands at `until_ms`.
  void RunUntil(int64_t until_ms, TimerSource* timers);

 private:
  struct Happening {
    int64_t at_ms;
    uint32_t pid;
    enum class What { kExit, kOpenWindow } what;
    std::string title;
    int status = 0;
  };

  SimOptions options_;
  Encoding& encoding_;
  int64_t now_ms_ = 0;
  int64_t clock_base_seconds_ = 0;  // local time, as DateTime seconds, at clock_base_ms_
  int64_t clock_base_ms_ = 0;
  std::string current_directory_;
  std::vector<std::pair<std::string, SimProgram>> programs_;  // by executable file name
  std::vector<SimCommand> commands_;
  std::vector<SimProcess> processes_;
  std::vector<SimWindow> windows_;
  std::vector<Happening> happenings_;
  std::vector<std::string> claimed_names_;
  std::vector<std::pair<uint32_t, int>> ended_;  // pid and status, in order
  std::vector<std::pair<char, std::optional<uint64_t>>> free_space_;
  uint32_t next_pid_ = 1000;
  WindowHandle next_window_ = 0x10010;
};

}  // namespace morvane
