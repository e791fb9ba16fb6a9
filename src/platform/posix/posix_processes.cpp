#include "platform/posix/posix_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/folder_claim.h"
#include "platform/posix/console_capture.h"
#include "platform/posix/paths.h"
#include "platform/posix/spawn.h"
#include "text/command_line.h"

extern char** environ;

namespace morvane {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string FileNameOf(const std::string& host_path) {
  return host_path.substr(host_path.rfind('/') + 1);
}

// Owns an open directory stream.
struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

// The first line of /proc/PID/stat: one open and one read, as the process list reads it for
// every process of the system.
std::optional<std::string> ReadStat(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[1024];
  ssize_t n = 0;
  do {
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

struct ProcStat {
  std::string name;  // the name it was started under (comm), between the parentheses
  char state = 0;    // the state letter after them
};

// Reads the name and the state from /proc/PID/stat; nullopt when the process has gone.
std::optional<ProcStat> ReadProcStat(uint32_t pid) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%" PRIu32 "/stat", pid);
  const std::optional<std::string> stat = ReadStat(path);
  if (!stat) return std::nullopt;
  // The name may itself hold parentheses; it ends at the last ")".
  const std::size_t open = stat->find('(');
  const std::size_t close = stat->rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open ||
      close + 2 >= stat->size()) {
    return std::nullopt;
  }
  return ProcStat{stat->substr(open + 1, close - open - 1), (*stat)[close + 2]};
}

// The file name of the process's executable; empty when it cannot be read.
std::string ExecutableName(uint32_t pid) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%" PRIu32 "/exe", pid);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(path, target, sizeof target);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return {};
  const std::string_view full(target, static_cast<std::size_t>(n));
  return std::string(full.substr(full.rfind('/') + 1));
}

}  // namespace

PosixProcesses::PosixProcesses(Encoding& encoding, ChildRegistry& children,
                               std::filesystem::path child_output)
    : encoding_(encoding), children_(children), child_output_(std::move(child_output)) {}

ProcessId PosixProcesses::RunProgram(std::string_view command_line, ShowMode show,
                                     std::span<const EnvironmentVariable> environment) {
  const std::vector<std::string> args = SplitCommandLine(command_line);
  if (args.empty()) return kNoProcess;
  std::vector<std::string> argv_utf8;
  const std::optional<std::string> program = ToHostPath(encoding_, args[0]);
  if (!program) return kNoProcess;
  argv_utf8.push_back(*program);
  // Every path the core hands a program (the output file above all) is in its backslash form; on
  // this system a backslash in an argument can only be such a separator.
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::optional<std::string> host = ToHostPath(encoding_, args[i]);
    if (!host) return kNoProcess;
    argv_utf8.push_back(std::move(*host));
  }
  // CreateProcess starts nothing but a program file; a folder or a file without the right to run
  // it is refused before any child exists.
  if (!IsExecutableFile(*program)) return kNoProcess;

  std::string output = "/dev/null";
  if (!child_output_.empty()) {
    char number[16];
    std::snprintf(number, sizeof number, "%03zu-", children_.Started().size() + 1);
    output = (child_output_ / (number + FileNameOf(*program) + ".log")).string();
  }

  std::vector<char*> argv;
  for (std::string& arg : argv_utf8) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Our environment less the names given, then the given ones, in UTF-8.
  std::vector<std::string> variables;
  std::vector<char*> envp;
  if (!environment.empty()) {
    std::vector<std::string> names;
    for (const EnvironmentVariable& v : environment) {
      std::optional<std::string> name = GbkToUtf8(encoding_, v.name);
      std::optional<std::string> value = GbkToUtf8(encoding_, v.value);
      if (!name || !value || name->empty() || name->find('=') != std::string::npos) {
        return kNoProcess;
      }
      names.push_back(*name + "=");
      variables.push_back(*name + "=" + *value);
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view current = *entry;
      if (std::none_of(names.begin(), names.end(),
                       [&](const std::string& n) { return current.starts_with(n); })) {
        variables.emplace_back(current);
      }
    }
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
  }
  const pid_t pid = SpawnChildToFile(program->c_str(), argv.data(), output.c_str(),
                                     envp.empty() ? nullptr : envp.data());
  if (pid < 0) return kNoProcess;
  children_.Add(pid, std::string(command_line), show, args[0]);
  return static_cast<ProcessId>(pid);
}

std::vector<ProcessEntry> PosixProcesses::ListProcesses() {
  children_.Reap();
  std::vector<ProcessEntry> list;
  const UniqueDir proc(::opendir("/proc"));
  if (!proc) return list;
  while (const dirent* entry = ::readdir(proc.get())) {
    const std::string_view name = entry->d_name;
    uint32_t pid = 0;
    const auto [end_of_number, error] =
        std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end_of_number != name.data() + name.size() || pid == 0) continue;
    const std::optional<ProcStat> stat = ReadProcStat(pid);
    if (!stat || stat->state == 'Z' || stat->state == 'X') continue;  // gone, or only a zombie
    const std::string exe = stat->name.empty() ? ExecutableName(pid) : stat->name;
    list.push_back({pid, Utf8ToGbk(encoding_, exe).value_or(std::string())});
  }
  return list;
}

std::optional<int> PosixProcesses::ExitStatus(ProcessId pid) {
  children_.Reap();
  for (const ChildProcess& child : children_.Running()) {
    if (static_cast<ProcessId>(child.pid) == pid) return std::nullopt;
  }
  if (pid == 0 || pid > static_cast<uint32_t>(INT_MAX)) return kExitUnknown;
  return children_.EndedWith(static_cast<pid_t>(pid));
}

bool PosixProcesses::TerminateProcess(ProcessId pid) {
  // 0 and ids beyond pid_t would name process groups or every process.
  if (pid == 0 || pid > static_cast<uint32_t>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

std::string PosixProcesses::CaptureConsoleOutput(std::string_view command) {
  const std::optional<std::string> utf8 = GbkToUtf8(encoding_, command);
  if (!utf8) return {};
  // A signal that ends the process ends a listing that hangs, rather than the bound.
  const CaptureInterrupt interrupt{signals_.fd(), [this] {
                                     signals_.Drain();
                                     return signals_.TerminationSignal() != 0;
                                   }};
  constexpr std::chrono::seconds kBound(15);
  struct stat local {};
  const bool folder_has_ffmpeg = ::stat("ffmpeg.exe", &local) == 0 && S_ISREG(local.st_mode);
  if (std::optional<std::vector<std::string>> argv = DirectCommand(*utf8, folder_has_ffmpeg)) {
    // A program that cannot be started goes to the shell after all, for its message or for the
    // script it can run where the system cannot.
    if (std::optional<std::string> output =
            CaptureProgramOutput(std::move(*argv), kBound, kCaptureLimit, interrupt)) {
      return std::move(*output);
    }
  }
  return CaptureConsoleOutputPosix(InterpreterScript(*utf8), kBound, kCaptureLimit, interrupt);
}

std::string InterpreterScript(std::string_view command_utf8) {
  // cmd.exe runs a program of the current directory before one along the path; the function is
  // looked up before the path, and the command follows on a line of its own, unchanged.
  std::string script =
      "ffmpeg() { if [ -f ./ffmpeg.exe ]; then ./ffmpeg.exe \"$@\"; else command ffmpeg \"$@\"; "
      "fi; }\n";
  script += command_utf8;
  return script;
}

std::optional<std::vector<std::string>> DirectCommand(std::string_view command_utf8,
                                                      bool folder_has_ffmpeg) {
  const auto plain = [](char c) {
    return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("-_./:,+@").find(c) != std::string_view::npos;
  };
  std::vector<std::string> words;
  for (std::size_t i = 0; i < command_utf8.size();) {
    const char c = command_utf8[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (!plain(c)) return std::nullopt;
    const std::size_t start = i;
    while (i < command_utf8.size() && plain(command_utf8[i])) ++i;
    words.emplace_back(command_utf8.substr(start, i - start));
  }
  if (words.empty()) return std::nullopt;
  if (words[0] == "ffmpeg" && folder_has_ffmpeg) {
    words[0] = "./ffmpeg.exe";
  } else if (words[0].find('/') == std::string::npos) {
    return std::nullopt;  // found along the path, or a builtin: the shell knows which
  }
  return words;
}

bool PosixProcesses::ClaimFolder(std::string_view folder) {
  // The folder itself, whatever link or spelling led to it.
  std::string place(folder);
  if (const std::optional<std::string> host = ToHostPath(encoding_, folder)) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(*host, ec);
    place = ec ? *host : real.string();
  }
  const std::string name = FolderClaimName(place, /*windows_spelling=*/false);
  UniqueFd claim = AboveStandardFds(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (claim.get() < 0) return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The leading zero byte puts the name in the abstract namespace.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (::bind(claim.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    return errno != EADDRINUSE;
  }
  folder_claim_.Reset(claim.Release());
  return true;
}

}  // namespace morvane
