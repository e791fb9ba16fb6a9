#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "platform/folder_claim.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_platform.h"

namespace morvane {
namespace {

// Our environment block with `environment` over it: "NAME=value" entries, each ending in a zero,
// and one more zero at the end. Names compare without regard to case, as Windows compares them.
std::vector<char> EnvironmentBlock(std::span<const EnvironmentVariable> environment) {
  std::vector<char> block;
  const auto given = [&](std::string_view entry) {
    return std::any_of(environment.begin(), environment.end(), [&](const auto& v) {
      return entry.size() > v.name.size() && entry[v.name.size()] == '=' &&
             ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, entry.data(),
                              static_cast<int>(v.name.size()), v.name.data(),
                              static_cast<int>(v.name.size())) == CSTR_EQUAL;
    });
  };
  if (char* strings = ::GetEnvironmentStringsA()) {
    for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
      const std::string_view text(entry);
      if (given(text)) continue;
      block.insert(block.end(), text.begin(), text.end());
      block.push_back('\0');
    }
    ::FreeEnvironmentStringsA(strings);
  }
  for (const EnvironmentVariable& v : environment) {
    const std::string entry = v.name + "=" + v.value;
    block.insert(block.end(), entry.begin(), entry.end());
    block.push_back('\0');
  }
  block.push_back('\0');
  return block;
}

}  // namespace

ProcessId Win32Processes::RunProgram(std::string_view command_line, ShowMode show,
                                     std::span<const EnvironmentVariable> environment) {
  // CreateProcessA may write into the command line, so it gets a copy of its own.
  std::vector<char> command(command_line.begin(), command_line.end());
  command.push_back('\0');
  std::vector<char> block;
  if (!environment.empty()) block = EnvironmentBlock(environment);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                        block.empty() ? nullptr : block.data(), nullptr, &startup, &started)) {
    return kNoProcess;
  }
  // The program is not waited for; its handle tells its exit status later.
  ::CloseHandle(started.hThread);
  started_.push_back({started.dwProcessId, ScopedHandle(started.hProcess)});
  // A process that still runs keeps its handle; of those that ended, the newest are kept.
  if (started_.size() > kKeptExitStatuses) {
    const auto ended = std::find_if(started_.begin(), started_.end(), [](const Started& s) {
      return ::WaitForSingleObject(s.process.get(), 0) != WAIT_TIMEOUT;
    });
    if (ended != started_.end()) started_.erase(ended);
  }
  return started.dwProcessId;
}

std::optional<int> Win32Processes::ExitStatus(ProcessId pid) {
  // From the newest: an id the system gave again names the later process.
  for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
    if (it->pid != pid) continue;
    if (::WaitForSingleObject(it->process.get(), 0) == WAIT_TIMEOUT) return std::nullopt;
    DWORD code = 0;
    if (!::GetExitCodeProcess(it->process.get(), &code)) return kExitUnknown;
    return static_cast<int>(code);
  }
  return kExitUnknown;
}

std::vector<ProcessEntry> Win32Processes::ListProcesses() {
  std::vector<ProcessEntry> processes;
  ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return processes;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot.get(), &entry); more;
       more = ::Process32Next(snapshot.get(), &entry)) {
    processes.push_back(ProcessEntry{entry.th32ProcessID, entry.szExeFile});
  }
  return processes;
}

bool Win32Processes::TerminateProcess(ProcessId pid) {
  ScopedHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, pid));
  return process && ::TerminateProcess(process.get(), 1) != FALSE;
}

bool Win32Processes::ClaimFolder(std::string_view folder) {
  const std::string name = "Local\\" + FolderClaimName(folder, /*windows_spelling=*/true);
  ScopedHandle claim(::CreateMutexA(nullptr, FALSE, name.c_str()));
  // Read before anything else can change the thread's last error.
  const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  if (!claim) return true;
  folder_claim_ = std::move(claim);
  return !existed;
}

}  // namespace morvane
