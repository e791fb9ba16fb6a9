/*
 * Sets up a simulated Windows machine and the controls a script uses on it. The constructor builds
 * the machine first, then the dialog answerer, which turns a typed name into a machine path
 * through the machine's Absolute. It then hands the Platform aggregate every service. The controls
 * here act on the machine's own lists, or on the real host files behind its paths.
 */
#include "platform/sim/sim_platform.h"

#include <algorithm>

#include "platform/host_files.h"
#include "text/gbk_text.h"

namespace morvane {

// The other services start from their in-class initialisers. Members are built in declaration
// order, so machine_ exists before each service that refers to it.
SimPlatform::SimPlatform(SimOptions options, Encoding& encoding)
    : machine_(std::move(options), encoding),
      dialogs_(files_, [this](std::string_view name) { return machine_.Absolute(name); }),
      platform_{clock_,   encoding, files_,    processes_, windows_,
                dialogs_, events_,  profiles_, devices_} {}

void SimPlatform::AddForeignWindow(std::string title) {
  // Owner 0 ties the window to no process, which is what makes it foreign. It is opened visible at
  // a fixed place.
  machine_.OpenWindow(std::move(title), true, {200, 150, 800, 600}, 0);
}

bool SimPlatform::RemoveForeignWindow(std::string_view title) {
  std::vector<SimWindow>& windows = machine_.windows();
  auto it = std::find_if(windows.begin(), windows.end(),
                         [&](const SimWindow& w) { return w.owner == 0 && w.title == title; });
  if (it == windows.end()) return false;
  windows.erase(it);
  return true;
}

bool SimPlatform::EndProcessByName(std::string_view exe_name) {
  const std::vector<SimProcess>& processes = machine_.processes();
  // RunProgram appends each new process, so walking backwards finds the newest one of that name
  // first. Names are compared ignoring case.
  for (auto it = processes.rbegin(); it != processes.rend(); ++it) {
    if (SameTextIgnoringCase(it->exe_name, exe_name)) {
      machine_.EndProcess(it->pid);
      return true;
    }
  }
  return false;
}

bool SimPlatform::AddFile(std::string_view path) {
  std::optional<std::filesystem::path> host = machine_.HostPath(path);
  std::error_code ec;
  if (!host) return false;
  // A failure to create the folders is left in ec; the write below still decides the result.
  std::filesystem::create_directories(host->parent_path(), ec);
  return WriteHostFileAtomically(*host, "");
}

bool SimPlatform::RemoveFile(std::string_view path) {
  std::optional<std::filesystem::path> host = machine_.HostPath(path);
  std::error_code ec;
  // A path that names nothing removes zero entries and so gives false.
  return host && std::filesystem::remove_all(*host, ec) > 0;
}

}  // namespace morvane
