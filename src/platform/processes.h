// Child programs: starting command lines, listing and ending processes, capturing console output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Show modes of a started program's first window (the Win32 SW_ values).
enum class ShowMode : int { kHide = 0, kNormal = 1, kMinimize = 6 };

// A process's system-wide id; 0 names none.
using ProcessId = uint32_t;
inline constexpr ProcessId kNoProcess = 0;

// A variable set in a started program's environment, over ours; name and value in GBK.
struct EnvironmentVariable {
  std::string name;
  std::string value;
};

// An exit status that cannot be told: the process was not started by this tool, or it ended so
// long ago that its end is no longer kept.
inline constexpr int kExitUnknown = -0x7fffffff - 1;
// How many of the processes that ended last keep their exit statuses.
inline constexpr std::size_t kKeptExitStatuses = 64;

struct ProcessEntry {
  ProcessId pid = kNoProcess;
  std::string exe_name;  // the executable's file name, GBK, such as "ffplay.exe"
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts a command line (program path first, Windows quoting rules) in the current directory
  // without waiting, with our environment and `environment` over it. The started process, which
  // the caller then knows its windows by; kNoProcess when none was created.
  virtual ProcessId RunProgram(std::string_view command_line, ShowMode show,
                               std::span<const EnvironmentVariable> environment = {}) = 0;
  // One entry per running process.
  virtual std::vector<ProcessEntry> ListProcesses() = 0;
  // Nullopt while a process this tool started runs; once it has ended, its exit status (128 plus
  // the signal for one a signal ended on POSIX). kExitUnknown for any other process, and for an
  // ended one older than the newest kKeptExitStatuses ended ones.
  virtual std::optional<int> ExitStatus(ProcessId pid) = 0;
  // Asks the process to end at once; does not wait for it to be gone.
  virtual bool TerminateProcess(ProcessId pid) = 0;
  // Runs a console command through the command interpreter, stdout and stderr into one pipe,
  // and returns the bytes up to the first zero byte; empty when nothing could be run.
  virtual std::string CaptureConsoleOutput(std::string_view command) = 0;
  // Marks this process, for as long as it lives, as a copy of the tool that runs in `folder`
  // (GBK); false when a live process marked the same folder first: another copy runs there.
  virtual bool ClaimFolder(std::string_view folder) = 0;
};

}  // namespace morvane
