// A simulated Windows machine for tests and scripted runs: the machine's state, its services by
// kind, scripted file-dialog answers and device listings, and the controls a test or script uses
// to make things happen. What the started programs do is registered from outside.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_profiles.h"
#include "platform/platform.h"
#include "platform/scripted_dialogs.h"
#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_services.h"

namespace morvane {

class SimPlatform {
 public:
  SimPlatform(SimOptions options, Encoding& encoding);
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  Platform& platform() { return platform_; }
  const std::string& RunDirectory() const { return machine_.options().run_directory; }

  SimMachine& machine() { return machine_; }
  SimClock& clock() { return clock_; }
  SimFiles& files() { return files_; }
  SimProcesses& processes() { return processes_; }
  SimWindows& windows() { return windows_; }
  SimEvents& events() { return events_; }
  ScriptedDialogs& dialogs() { return dialogs_; }

  // Script controls.
  void RegisterProgram(std::string exe_name, SimProgram behaviour) {
    machine_.RegisterProgram(std::move(exe_name), std::move(behaviour));
  }
  void SetLocalTime(const DateFields& fields) { machine_.SetLocalTime(fields); }
  void AddForeignWindow(std::string title);
  bool RemoveForeignWindow(std::string_view title);
  // The newest running process of that executable name ends by itself.
  bool EndProcessByName(std::string_view exe_name);
  // Creates an empty file, with its folders, or removes a file or folder; false when impossible.
  bool AddFile(std::string_view path);
  bool RemoveFile(std::string_view path);
  void QueueDialogAnswer(std::optional<std::string> path) { dialogs_.QueueAnswer(std::move(path)); }
  void SetDeviceListing(std::string bytes) { processes_.SetDeviceListing(std::move(bytes)); }
  const std::vector<SimCommand>& Commands() const { return machine_.commands(); }
  const std::vector<SimProcess>& RunningProcesses() const { return machine_.processes(); }
  // Top-level windows in Z order, topmost first, hidden ones included.
  const std::vector<SimWindow>& AllWindows() const { return machine_.windows(); }
  const std::optional<SaveDialogRequest>& LastDialog() const { return dialogs_.LastRequest(); }
  // The real host path behind a GBK path; nullopt when the path has no GBK-to-UTF-8 form.
  std::optional<std::filesystem::path> HostPath(std::string_view path) const {
    return machine_.HostPath(path);
  }

 private:
  SimMachine machine_;
  SimClock clock_{machine_};
  SimFiles files_{machine_};
  SimProcesses processes_{machine_};
  SimWindows windows_{machine_};
  SimEvents events_{machine_};
  // Answers the file dialogs; a typed name is taken relative to the simulated current directory.
  ScriptedDialogs dialogs_;
  IniProfileFiles profiles_{files_};
  RecorderListedDevices devices_;
  Platform platform_;
};

}  // namespace morvane
