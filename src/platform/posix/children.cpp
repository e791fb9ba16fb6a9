/*
 * Tracks the children this process started. Add records each child with a fresh console handle.
 * Reap and WaitForInterrupted remove ended children from running_ once waitpid has collected them.
 * A bounded list of exit statuses lets EndedWith answer after a child is gone. CloseConsole marks
 * a child before signalling it, so each child gets one SIGINT at most.
 */
#include "platform/posix/children.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

#include "text/gbk_text.h"

namespace morvane {

WindowHandle ChildRegistry::Add(pid_t pid, std::string command_line, ShowMode show,
                                std::string program_path) {
  // The file name follows the last separator; "/" is never part of a double-byte character.
  const std::size_t backslash =
      static_cast<std::size_t>(std::max(FindLastText(program_path, "\\"), 0));
  const std::size_t slash = program_path.rfind('/') + 1;  // 0 when there is none
  ChildProcess child;
  child.pid = pid;
  // Of the two separator positions, the one further along the path is taken.
  child.exe_name = program_path.substr(std::max(backslash, slash));
  child.console_title = std::move(program_path);
  // Handles rise from kFirstConsoleWindow and are not handed out twice by one registry.
  child.console = next_console_++;
  child.console_visible = show != ShowMode::kHide;
  running_.push_back(std::move(child));
  // started_ keeps each command line even after its child has been reaped.
  started_.push_back({std::move(command_line), show});
  return running_.back().console;
}

namespace {

int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  // A child killed by SIGKILL (9) gives 137.
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return kExitUnknown;
}

}  // namespace

void ChildRegistry::Reap() {
  // erase_if drops each child for which the lambda returns true.
  std::erase_if(running_, [this](const ChildProcess& child) {
    while (true) {
      int wait_status = 0;
      const pid_t result = ::waitpid(child.pid, &wait_status, WNOHANG);
      if (result == child.pid) {
        ended_.emplace_back(child.pid, StatusOf(wait_status));
        // Only the newest kKeptExitStatuses are kept; the oldest one at the front goes.
        if (ended_.size() > kKeptExitStatuses) ended_.erase(ended_.begin());
        return true;
      }
      if (result == 0) return false;
      if (errno == EINTR) continue;
      return true;  // ECHILD: nothing is left of it to wait for
    }
  });
}

int ChildRegistry::EndedWith(pid_t pid) const {
  // From the newest: an id the system gave again names the later child.
  for (auto it = ended_.rbegin(); it != ended_.rend(); ++it) {
    if (it->first == pid) return it->second;
  }
  return kExitUnknown;
}

const ChildProcess* ChildRegistry::FindByConsole(WindowHandle window) const {
  auto it = std::find_if(running_.begin(), running_.end(),
                         [&](const ChildProcess& child) { return child.console == window; });
  return it == running_.end() ? nullptr : &*it;
}

void ChildRegistry::CloseConsole(WindowHandle window) {
  auto it = std::find_if(running_.begin(), running_.end(),
                         [&](const ChildProcess& child) { return child.console == window; });
  if (it == running_.end() || it->interrupted) return;
  // The mark is set before the signal, so a repeated close finds it set and returns.
  it->interrupted = true;
  ::kill(it->pid, SIGINT);
}

void ChildRegistry::WaitForInterrupted() {
  std::erase_if(running_, [](const ChildProcess& child) {
    if (!child.interrupted) return false;
    // Without WNOHANG this blocks until the child ends. EINTR retries the wait; any other failure
    // ends the loop, and the child is dropped.
    while (::waitpid(child.pid, nullptr, 0) == -1 && errno == EINTR) {
    }
    return true;
  });
}

}  // namespace morvane
