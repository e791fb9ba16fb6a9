// Child programs on a POSIX system: our own spawn with the Windows command-line rules, /proc for
// the process list, signals for ending.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/encoding.h"
#include "platform/posix/children.h"
#include "platform/posix/signal_watch.h"
#include "platform/posix/unique_fd.h"
#include "platform/processes.h"

namespace morvane {

class PosixProcesses final : public Processes {
 public:
  // `child_output`: a folder that gets one log file per started program with its standard output
  // and error; empty sends both to /dev/null.
  PosixProcesses(Encoding& encoding, ChildRegistry& children,
                 std::filesystem::path child_output = {});

  // Splits the command line by the Windows rules and starts the program directly, never through a
  // shell, with every argument in UTF-8 and the program path in host form: stdin from /dev/null,
  // its own process group (a Ctrl+C at our terminal does not reach it), every signal at its
  // default action, no descriptor of ours but 0, 1 and 2, our current directory, and SIGINT
  // should this process die before it (so a recorder still finishes its file). kNoProcess, with
  // nothing started, for an empty command line, an argument that is no GBK text, or a program
  // path that is no executable file.
  ProcessId RunProgram(std::string_view command_line, ShowMode show,
                       std::span<const EnvironmentVariable> environment = {}) override;
  // Every live process of the system from /proc: the name it was started under (comm), or the
  // file name of its executable when that cannot be read; zombies are left out, and our own ended
  // children are reaped first.
  std::vector<ProcessEntry> ListProcesses() override;
  // Reaps what has ended first; a child not reaped yet runs.
  std::optional<int> ExitStatus(ProcessId pid) override;
  // SIGKILL; does not wait. False for an id that names no single process.
  bool TerminateProcess(ProcessId pid) override;
  // The command through /bin/sh (InterpreterScript) with its output captured, for at most 15
  // seconds and kCaptureLimit bytes, and only until a caught termination signal (SignalWatch).
  // A plain command the shell would only hand to a program (DirectCommand) goes to that program
  // itself, which spares a process on every start-up's device listing.
  std::string CaptureConsoleOutput(std::string_view command) override;
  // Binds a socket of the abstract namespace named after the folder: no file is left behind, and
  // the system drops the name when this process ends, however it ends. A system where that cannot
  // be done counts as no other copy.
  bool ClaimFolder(std::string_view folder) override;

 private:
  Encoding& encoding_;
  ChildRegistry& children_;
  std::filesystem::path child_output_;
  SignalWatch signals_;
  UniqueFd folder_claim_;
};

// What the command interpreter runs for `command_utf8`: the command itself, with the word
// `ffmpeg` finding the current directory's ffmpeg.exe first and the path only when there is none,
// as cmd.exe finds a program in the tool's folder before the path.
std::string InterpreterScript(std::string_view command_utf8);

// The program and arguments the shell would run for `command_utf8`, when that is all it would do:
// words of letters, digits, non-ASCII bytes and "-_./:,+@" only, between blanks, with a first word
// that is a path (it holds a "/") or `ffmpeg` while `folder_has_ffmpeg` (the current directory
// holds ffmpeg.exe, which it then names). Nullopt for anything else, the shell's to interpret.
std::optional<std::vector<std::string>> DirectCommand(std::string_view command_utf8,
                                                      bool folder_has_ffmpeg);

}  // namespace morvane
