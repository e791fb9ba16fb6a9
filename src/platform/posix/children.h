// The programs this process started, and the console windows they have while they live.
//
// A console program started on Windows by a program without a console gets a console window of
// its own, titled with the program's path, which closes when the program ends; closing it asks the
// program to end. Here each started child has such a window in this registry instead: it lives
// until the child has ended and been reaped, and closing it sends the child one SIGINT.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/processes.h"
#include "platform/windows.h"

namespace morvane {

struct ChildProcess {
  pid_t pid = -1;
  std::string exe_name;       // the program's file name as given, GBK
  std::string console_title;  // the program's path as given, GBK
  WindowHandle console = kNoWindow;
  bool console_visible = true;  // false when started hidden
  bool interrupted = false;     // its one SIGINT has been sent
};

struct StartedCommand {
  std::string command_line;  // GBK, as given
  ShowMode show = ShowMode::kNormal;
};

class ChildRegistry {
 public:
  // Console windows get handles from here up, above every 32-bit window id of a native window
  // system, so the two never collide.
  static constexpr WindowHandle kFirstConsoleWindow = WindowHandle{1} << 40;
  static bool IsConsoleWindow(WindowHandle window) { return window >= kFirstConsoleWindow; }

  ChildRegistry() = default;
  ChildRegistry(const ChildRegistry&) = delete;
  ChildRegistry& operator=(const ChildRegistry&) = delete;

  // Records a started child and its command line; gives the handle of its console window.
  WindowHandle Add(pid_t pid, std::string command_line, ShowMode show, std::string program_path);

  // Reaps every child that has ended (waitpid, WNOHANG); its console window goes with it. Only
  // our own children are waited for, each by its id, so other waits in the process are untouched.
  void Reap();

  // The status a reaped child ended with (128 plus the signal when one ended it); kExitUnknown
  // for one reaped before the last kKeptExitStatuses, or never ours.
  int EndedWith(pid_t pid) const;

  // The children not reaped yet, oldest first.
  const std::vector<ChildProcess>& Running() const { return running_; }
  // Every command line started in this run, in order.
  const std::vector<StartedCommand>& Started() const { return started_; }
  // The child whose console window this is, or null.
  const ChildProcess* FindByConsole(WindowHandle window) const;

  // Closing a console window: the first request sends its child one SIGINT, later ones do
  // nothing, as a second signal could cut short the clean ending the first one started. The child
  // is not reaped yet, so its id still names it.
  void CloseConsole(WindowHandle window);

  // Waits for every child that got its SIGINT to end and reaps it. Our children get SIGINT when
  // this process ends, which would be a second one for these and could cut short the clean ending
  // the first one started; so the process ends only after them. Signals do not end the wait.
  void WaitForInterrupted();

 private:
  std::vector<ChildProcess> running_;
  std::vector<StartedCommand> started_;
  std::vector<std::pair<pid_t, int>> ended_;  // reaped children and their statuses, in order
  WindowHandle next_console_ = kFirstConsoleWindow;
};

}  // namespace morvane
