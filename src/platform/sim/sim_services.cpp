/*
 * Implements the simulated services over the one shared SimMachine. File calls turn a GBK path
 * into a host path with HostPath and fail when that has no form. They then work on the real host
 * files. Process and window calls read and change the machine's lists of processes, windows and
 * commands. Time moves only when SimEvents calls RunUntil. RunProgram records the command, opens a
 * console window, appends the process, and only then runs the program's registered behaviour,
 * which may change the machine in turn.
 */
#include "platform/sim/sim_services.h"

#include <algorithm>

#include "platform/encoding.h"
#include "platform/folder_claim.h"
#include "platform/host_files.h"
#include "text/command_line.h"
#include "text/path_text.h"

namespace morvane {
bool SimFiles::Exists(std::string_view path) {
  std::optional<std::filesystem::path> host = m_.HostPath(path);
  return host && HostEntryExists(*host);
}

std::optional<std::string> SimFiles::ReadFile(std::string_view path) {
  std::optional<std::filesystem::path> host = m_.HostPath(path);
  if (!host) return std::nullopt;
  return ReadHostFile(*host);
}

bool SimFiles::WriteFile(std::string_view path, std::string_view bytes) {
  std::optional<std::filesystem::path> host = m_.HostPath(path);
  return host && WriteHostFileAtomically(*host, bytes);
}

bool SimFiles::SetCurrentDirectory(std::string_view path) {
  std::optional<std::filesystem::path> host = m_.HostPath(path);
  std::error_code ec;
  if (!host || !std::filesystem::is_directory(*host, ec)) return false;
  std::string absolute = m_.Absolute(path);
  while (absolute.size() > 3 && absolute.back() == '\\') absolute.pop_back();
  m_.set_current_directory(std::move(absolute));
  return true;
}

ProcessId SimProcesses::RunProgram(std::string_view command_line, ShowMode show,
                                   std::span<const EnvironmentVariable> environment) {
  const std::vector<std::string> args = SplitCommandLine(command_line);
  // An empty or blank command line starts nothing.
  if (args.empty()) return kNoProcess;
  std::optional<std::filesystem::path> program = m_.HostPath(args[0]);
  std::error_code ec;
  // The first word must name an existing regular file on the host. Otherwise nothing is recorded
  // or started.
  if (!program || !std::filesystem::is_regular_file(*program, ec)) return kNoProcess;

  // Only commands that passed the checks above are recorded.
  m_.commands().push_back({std::string(command_line), show});
  SimProcess process;
  process.pid = m_.NextPid();
  process.exe_name = std::string(FileNameOf(args[0]));
  process.command_line = std::string(command_line);
  process.environment.assign(environment.begin(), environment.end());
  // A console program gets a console window titled with its path, on top of all others.
  const int offset = static_cast<int>(m_.processes().size() % 8) * 24;
  process.console = m_.OpenWindow(m_.Absolute(args[0]), show != ShowMode::kHide,
                                  {120 + offset, 80 + offset, 660, 340}, process.pid);
  m_.FindWindow(process.console)->minimised = show == ShowMode::kMinimize;
  // The process is listed before its behaviour runs, so that behaviour can find it and end it.
  m_.processes().push_back(process);
  if (const SimProgram* behaviour = m_.ProgramFor(process.exe_name)) {
    (*behaviour)(m_, process, args);
  }
  // The pid is returned even if the behaviour has already ended the process.
  return process.pid;
}

std::vector<ProcessEntry> SimProcesses::ListProcesses() {
  std::vector<ProcessEntry> list;
  for (const SimProcess& p : m_.processes()) list.push_back({p.pid, p.exe_name});
  return list;
}

std::optional<int> SimProcesses::ExitStatus(ProcessId pid) {
  const std::vector<SimProcess>& running = m_.processes();
  if (std::any_of(running.begin(), running.end(),
                  [&](const SimProcess& p) { return p.pid == pid; })) {
    // A process still in the running list has no status yet. Otherwise the machine's record of
    // ended processes answers.
    return std::nullopt;
  }
  return m_.EndedWith(pid);
}

bool SimProcesses::TerminateProcess(ProcessId pid) {
  const std::vector<SimProcess>& running = m_.processes();
  const bool found = std::any_of(running.begin(), running.end(),
                                 [&](const SimProcess& p) { return p.pid == pid; });
  // Only a running pid is ended; an unknown or already ended one gives false.
  if (found) m_.EndProcess(pid);
  return found;
}

std::optional<uint64_t> SimFiles::FreeSpace(std::string_view folder) {
  // Absolute resolves a relative folder against the simulated current directory before the drive
  // is looked up.
  return m_.FreeSpace(m_.Absolute(folder));
}

bool SimFiles::CreateFolder(std::string_view path) {
  std::optional<std::filesystem::path> host = m_.HostPath(path);
  return host && CreateHostFolder(*host);
}

std::vector<std::string> SimFiles::ListFiles(std::string_view folder) {
  std::vector<std::string> names;
  std::optional<std::filesystem::path> host = m_.HostPath(folder);
  if (!host) return names;
  for (const std::string& name : ListHostFiles(*host)) {
    // A host name with no GBK form is left out of the list rather than failing the whole listing.
    if (std::optional<std::string> gbk = m_.encoding().Convert("UTF-8", "GBK", name)) {
      names.push_back(*gbk);
    }
  }
  return names;
}

bool SimFiles::RemoveFile(std::string_view path) {
  std::optional<std::filesystem::path> host = m_.HostPath(path);
  return host && RemoveHostFile(*host);
}

bool SimFiles::RenameFile(std::string_view from, std::string_view to) {
  std::optional<std::filesystem::path> host_from = m_.HostPath(from);
  std::optional<std::filesystem::path> host_to = m_.HostPath(to);
  // Both paths must have a host form before anything is renamed.
  return host_from && host_to && RenameHostFile(*host_from, *host_to);
}

std::optional<uint64_t> SimFiles::FileSize(std::string_view path) {
  std::optional<std::filesystem::path> host = m_.HostPath(path);
  if (!host) return std::nullopt;
  return HostFileSize(*host);
}

bool SimProcesses::ClaimFolder(std::string_view folder) {
  return m_.ClaimName(FolderClaimName(m_.Absolute(folder), /*windows_spelling=*/true));
}

std::string SimProcesses::CaptureConsoleOutput(std::string_view) {
  // The command is ignored. The listing is returned up to its first zero byte, or whole when it
  // has none.
  return device_listing_.substr(0, device_listing_.find('\0'));
}

std::vector<WindowHandle> SimWindows::ListVisibleWindows() {
  std::vector<WindowHandle> list;
  for (const SimWindow& w : m_.windows()) {
    // Hidden windows are skipped. The order follows the machine's Z order.
    if (w.visible) list.push_back(w.handle);
  }
  return list;
}

std::string SimWindows::GetWindowTitle(WindowHandle window) {
  const SimWindow* w = m_.FindWindow(window);
  return w == nullptr ? std::string() : w->title;
}

bool SimWindows::ShownFor(WindowHandle window, ProcessId process) {
  const SimWindow* w = m_.FindWindow(window);
  // kNoProcess matches no window, whatever its owner.
  return w != nullptr && process != kNoProcess && w->owner == process;
}

void SimWindows::PostCloseMessage(WindowHandle window) {
  const SimWindow* w = m_.FindWindow(window);
  if (w == nullptr) return;
  // Closing a program's window ends that program; another program's window just closes.
  if (w->owner != 0) {
    // The window is not erased here. What happens to it is up to the machine's ending of the
    // process.
    m_.EndProcess(w->owner);
  } else {
    std::vector<SimWindow>& windows = m_.windows();
    // w points into the vector, so its distance from data() is the window's index.
    windows.erase(windows.begin() + (w - windows.data()));
  }
}

void SimWindows::MinimiseWindow(WindowHandle window) {
  if (SimWindow* w = m_.FindWindow(window)) w->minimised = true;
}

// The repaint flag has no meaning in the simulation.
void SimWindows::MoveWindow(WindowHandle window, const Rect& place, bool) {
  if (SimWindow* w = m_.FindWindow(window)) w->place = place;
}

// A negative delay counts as zero. The tool's timers fire while time runs.
void SimEvents::DelayWithEvents(int ms) { m_.RunUntil(m_.now_ms() + std::max(ms, 0), timers_); }

// Passing no timer source lets the other programs run on while the tool's own timers wait.
void SimEvents::Sleep(int ms) { m_.RunUntil(m_.now_ms() + std::max(ms, 0), nullptr); }

}  // namespace morvane
