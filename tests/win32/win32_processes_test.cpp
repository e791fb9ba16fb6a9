// Starting a console program, finding its window and process, and ending it.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_platform.h"
#include "test_support.h"

namespace morvane {
namespace {

constexpr std::string_view kChildExe = "morvane_test_child.exe";

class Win32ProcessesTest : public testing::Test {
 protected:
  void TearDown() override {
    // No child outlives its test, and its console window is gone before the next test looks for
    // the next child's.
    for (const ProcessEntry& p : processes_.ListProcesses()) {
      if (p.exe_name == kChildExe) processes_.TerminateProcess(p.pid);
    }
    EXPECT_TRUE(test::WaitFor([&] { return !ChildPid() && WindowTitled(kChildExe) == kNoWindow; }));
  }

  std::optional<uint32_t> ChildPid() {
    for (const ProcessEntry& p : processes_.ListProcesses()) {
      if (p.exe_name == kChildExe) return p.pid;
    }
    return std::nullopt;
  }

  bool Running(uint32_t pid) {
    for (const ProcessEntry& p : processes_.ListProcesses()) {
      if (p.pid == pid) return true;
    }
    return false;
  }

  // The last visible top-level window whose title contains `part`, as the core searches.
  WindowHandle WindowTitled(std::string_view part) {
    WindowHandle found = kNoWindow;
    for (WindowHandle w : windows_.ListVisibleWindows()) {
      if (windows_.GetWindowTitle(w).find(part) != std::string::npos) found = w;
    }
    return found;
  }

  // Starts the child that waits (with `mode` "wait" or "interruptible FILE"), and finds its
  // process and its console window.
  void StartWaitingChild(ShowMode show, const std::string& mode = "wait") {
    ASSERT_TRUE(processes_.RunProgram("\"" + test::TestChildPath() + "\" " + mode, show));
    ASSERT_TRUE(test::WaitFor([&] { return (pid_ = ChildPid()).has_value(); }));
    ASSERT_TRUE(test::WaitFor([&] { return (console_ = WindowTitled(kChildExe)) != kNoWindow; }))
        << "no visible window has the child's name in its title";
  }

  HWND ConsoleHwnd() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(console_)); }

  Win32Processes processes_;
  Win32Windows windows_;
  std::optional<uint32_t> pid_;
  WindowHandle console_ = kNoWindow;
};

TEST_F(Win32ProcessesTest, ConsoleChildHasAWindowTitledWithItsPath) {
  StartWaitingChild(ShowMode::kNormal);
  const std::string title = windows_.GetWindowTitle(console_);
  EXPECT_NE(title.find(kChildExe), std::string::npos) << title;
  EXPECT_FALSE(::IsIconic(ConsoleHwnd()));
}

TEST_F(Win32ProcessesTest, ShowModeMinimisesTheConsoleWindow) {
  StartWaitingChild(ShowMode::kMinimize);
  EXPECT_TRUE(test::WaitFor([&] { return ::IsIconic(ConsoleHwnd()) != FALSE; }));
}

TEST_F(Win32ProcessesTest, TerminateEndsTheProcessAndItsWindowGoes) {
  StartWaitingChild(ShowMode::kMinimize);
  EXPECT_TRUE(processes_.TerminateProcess(*pid_));
  EXPECT_TRUE(test::WaitFor([&] { return !Running(*pid_); }));
  EXPECT_TRUE(test::WaitFor([&] { return WindowTitled(kChildExe) == kNoWindow; }));
}

// None while the child runs, then its exit code; a process not started here has none.
TEST_F(Win32ProcessesTest, ExitStatusTellsHowAChildEnded) {
  const ProcessId usage =
      processes_.RunProgram("\"" + test::TestChildPath() + "\"", ShowMode::kHide);
  ASSERT_NE(usage, kNoProcess);
  EXPECT_TRUE(test::WaitFor([&] { return processes_.ExitStatus(usage) == 2; }));

  StartWaitingChild(ShowMode::kMinimize);
  EXPECT_EQ(processes_.ExitStatus(*pid_), std::nullopt);
  EXPECT_TRUE(processes_.TerminateProcess(*pid_));
  EXPECT_TRUE(test::WaitFor([&] { return processes_.ExitStatus(*pid_) == 1; }));
  EXPECT_EQ(processes_.ExitStatus(::GetCurrentProcessId()), kExitUnknown);
}

TEST_F(Win32ProcessesTest, CloseMessageToTheConsoleWindowEndsTheChild) {
  // How Stop and shut-down end the recorder: closing its console window (Ctrl+C to a console).
  StartWaitingChild(ShowMode::kMinimize);
  windows_.PostCloseMessage(console_);
  EXPECT_TRUE(test::WaitFor([&] { return !Running(*pid_); }));
}

TEST_F(Win32ProcessesTest, ClosingTheConsoleWindowInterruptsTheChildSoItCanFinish) {
  // Stop and shut-down close the recorder this way; Ctrl+C is what lets it finish its file.
  test::ScratchFolder folder;
  const std::string marker = folder / "interrupted.txt";
  const std::array<HANDLE, 3> standard{::GetStdHandle(STD_INPUT_HANDLE),
                                       ::GetStdHandle(STD_OUTPUT_HANDLE),
                                       ::GetStdHandle(STD_ERROR_HANDLE)};
  StartWaitingChild(ShowMode::kMinimize, "interruptible \"" + marker + "\"");
  windows_.PostCloseMessage(console_);
  EXPECT_TRUE(test::WaitFor([&] { return test::FileBytes(marker) == "ctrl-c"; }))
      << test::FileBytes(marker);
  EXPECT_TRUE(test::WaitFor([&] { return !Running(*pid_); }));
  EXPECT_TRUE(test::WaitFor([&] { return WindowTitled(kChildExe) == kNoWindow; }));
  // The tool came through its own Ctrl+C, left that console and kept its standard handles.
  EXPECT_EQ(::GetConsoleWindow(), nullptr);
  EXPECT_EQ(::GetStdHandle(STD_INPUT_HANDLE), standard[0]);
  EXPECT_EQ(::GetStdHandle(STD_OUTPUT_HANDLE), standard[1]);
  EXPECT_EQ(::GetStdHandle(STD_ERROR_HANDLE), standard[2]);
}

TEST_F(Win32ProcessesTest, ChildrenStartedAfterAnInterruptDoNotIgnoreCtrlC) {
  // Ignoring Ctrl+C while sending it would pass to every later child, which would then outlive
  // its console window's closing.
  for (int round = 0; round < 2; ++round) {
    StartWaitingChild(ShowMode::kMinimize);
    windows_.PostCloseMessage(console_);
    EXPECT_TRUE(test::WaitFor([&] { return !Running(*pid_); })) << "round " << round;
    EXPECT_TRUE(test::WaitFor([&] { return WindowTitled(kChildExe) == kNoWindow; }));
  }
}

TEST_F(Win32ProcessesTest, ListedNamesAreExecutableFileNames) {
  StartWaitingChild(ShowMode::kMinimize);
  int found = 0;
  for (const ProcessEntry& p : processes_.ListProcesses()) {
    if (p.pid == *pid_) {
      EXPECT_EQ(p.exe_name, kChildExe);  // the file name, without its folder
      ++found;
    }
  }
  EXPECT_EQ(found, 1);
}

TEST_F(Win32ProcessesTest, MissingProgramIsNotStarted) {
  EXPECT_FALSE(
      processes_.RunProgram("C:\\morvane-no-such-folder\\ffmpeg.exe -i x", ShowMode::kNormal));
}

TEST_F(Win32ProcessesTest, TerminatingNoProcessFails) {
  // Process ids are multiples of 4, and 0 is the idle process, which cannot be opened.
  EXPECT_FALSE(processes_.TerminateProcess(0));
  EXPECT_FALSE(processes_.TerminateProcess(3));
}

}  // namespace
}  // namespace morvane
