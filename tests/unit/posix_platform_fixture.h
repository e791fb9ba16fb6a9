// The real POSIX platform with real processes: a small helper program, started through a symlink
// named "ffmpeg.exe", reports what it received (see tests/helpers/fake_child.cpp).
#pragma once

#include "platform/posix/posix_platform.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host_files.h"
#include "platform/posix/paths.h"

#ifndef MORVANE_FAKE_CHILD
#error "MORVANE_FAKE_CHILD must name the helper program"
#endif

namespace morvane {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A limit for waiting on other processes; far above what any of them needs.
inline constexpr auto kSanityLimit = 20s;

// Copies the UTF-8 bytes of a u8 literal into a plain string.
inline std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// Checks the condition, then sleeps 10 ms between tries. It gives true as soon as the condition
// holds, or false once kSanityLimit has passed since the call.
template <typename Condition>
inline bool Eventually(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + kSanityLimit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Splits on '\n' and keeps any '\r'. Text after the last newline is dropped, so a line the helper
// has not finished writing is never seen. Empty text gives no lines.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

class PosixPlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    // Tests change the current directory; TearDown restores this one.
    saved_directory_ = fs::current_path();
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // A Chinese folder name, so program paths need the GBK-to-UTF-8 conversion.
    root_ =
        fs::temp_directory_path() / "morvane-tests" /
        (fs::path(u8"posix-录制.") += std::string(info->name()) + "." + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Tests start the helper through this link, so the program it runs is named ffmpeg.exe.
    fs::create_symlink(MORVANE_FAKE_CHILD, root_ / "ffmpeg.exe");
    ::unsetenv("MORVANE_FAKE_CHILD_LINGER");
  }

  // Every child the registry still lists as running is killed with SIGKILL and waited for, so none
  // outlives the test or keeps files open in root_.
  void TearDown() override {
    // Nothing of a test may outlive it.
    for (const ChildProcess& child : posix_->children().Running()) {
      ::kill(child.pid, SIGKILL);
      ::waitpid(child.pid, nullptr, 0);
    }
    // The current directory may be inside root_, so it is restored before root_ is removed.
    fs::current_path(saved_directory_);
    ::unsetenv("MORVANE_FAKE_CHILD_LOG");
    ::unsetenv("MORVANE_FAKE_CHILD_LINGER");
    // The error-code overload keeps a failure to remove the folder from throwing in TearDown.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  Platform& platform() { return posix_->platform(); }

  // A host path without a core form is a non-fatal failure here, and the call then returns an
  // empty string.
  std::string Gbk(const fs::path& host) {
    std::optional<std::string> gbk = FromHostPath(posix_->encoding(), host.string());
    EXPECT_TRUE(gbk.has_value()) << host;
    return gbk.value_or("");
  }

  // The recorder symlink in core form, quoted for a command line.
  std::string Program() { return "\"" + Gbk(root_ / "ffmpeg.exe") + "\""; }

  // Starts `command_line` with the helper's report going to `report` in the test folder.
  ProcessId Start(const std::string& command_line, ShowMode show, const std::string& report) {
    ::setenv("MORVANE_FAKE_CHILD_LOG", (root_ / report).c_str(), 1);
    // The log variable is set before the start so the child inherits it. It stays set for later
    // starts until TearDown.
    return platform().processes.RunProgram(command_line, show);
  }

  // The helper's whole report, or an empty string when it has written none yet.
  std::string Report(const std::string& report) {
    return ReadHostFile(root_ / report).value_or(std::string());
  }
  // Matches whole lines only, so "ready" does not match a line that merely contains it.
  bool Reported(const std::string& report, const std::string& line) {
    const std::vector<std::string> lines = Lines(Report(report));
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool WaitForReport(const std::string& report, const std::string& line) {
    return Eventually([&] { return Reported(report, line); });
  }
  // The helper's arg= lines in order, with the prefix cut off, so ReportedArgs gives one entry per
  // argument it received.
  std::vector<std::string> ReportedArgs(const std::string& report) {
    std::vector<std::string> args;
    for (const std::string& line : Lines(Report(report))) {
      if (line.starts_with("arg=")) args.push_back(line.substr(4));
    }
    return args;
  }

  bool Listed(WindowHandle window) {
    const std::vector<WindowHandle> list = platform().windows.ListVisibleWindows();
    return std::find(list.begin(), list.end(), window) != list.end();
  }
  // Process ids in the list are unsigned 32-bit values, so the pid is cast before comparing.
  bool ProcessListed(pid_t pid) {
    for (const ProcessEntry& entry : platform().processes.ListProcesses()) {
      if (entry.pid == static_cast<uint32_t>(pid)) return true;
    }
    return false;
  }

  // The last child in Running(). The call needs at least one running child, since back() on an
  // empty list is undefined.
  const ChildProcess& Newest() { return posix_->children().Running().back(); }

  fs::path saved_directory_;
  fs::path root_;
  // Made fresh for each test. Tests may reset or replace it, and TearDown then uses whichever one
  // is current.
  std::unique_ptr<PosixPlatform> posix_ = std::make_unique<PosixPlatform>();
};

}  // namespace morvane
