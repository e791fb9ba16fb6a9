// The real POSIX platform with real processes: a small helper program, started through a symlink
// named "ffmpeg.exe", reports what it received (see tests/helpers/fake_child.cpp).
#include "platform/posix/posix_platform.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "platform/posix/posix_processes.h"
#include "posix_platform_fixture.h"

namespace morvane {
namespace {

// ---- Starting programs ----

TEST_F(PosixPlatformTest, ArgumentsFollowTheWindowsRulesAndArriveInUtf8AsHostPaths) {
  // Backslashes that survive the Windows rules are path separators: every path the core writes,
  // such as an absolute output file, arrives in host form.
  const std::string command = Program() +
                              R"( plain "two words" back\\\"quote 中文 "trail\\" a\b )" +
                              R"(\tmp\out\中文.mp4 "" end)";
  ASSERT_TRUE(Start(command, ShowMode::kMinimize, "child.log"));
  ASSERT_TRUE(WaitForReport("child.log", "ready")) << Report("child.log");

  // Traced through the Windows rules: back\\\"quote has three backslashes before a quote, which
  // give one backslash and a literal quote, and that backslash then becomes '/'. "trail\\" has two
  // backslashes before the closing quote, which give one, and so "trail/". a\b gives a/b, and ""
  // gives an empty argument. Argument zero is the program's host path with its quotes removed.
  const std::vector<std::string> expected = {(root_ / "ffmpeg.exe").string(),
                                             "plain",
                                             "two words",
                                             "back/\"quote",
                                             Utf8(u8"中文"),
                                             "trail/",
                                             "a/b",
                                             Utf8(u8"/tmp/out/中文.mp4"),
                                             "",
                                             "end"};
  EXPECT_EQ(ReportedArgs("child.log"), expected);
  // No prompt can wait on input, Ctrl+C at our terminal does not reach it, and it inherits no
  // descriptor of ours.
  EXPECT_TRUE(Reported("child.log", "stdin=eof"));
  EXPECT_TRUE(Reported("child.log", "own-group=1"));
  EXPECT_TRUE(Reported("child.log", "extra-fds=0"));

  // The registry keeps the command line exactly as given, along with the show mode.
  ASSERT_EQ(posix_->children().Started().size(), 1u);
  EXPECT_EQ(posix_->children().Started()[0].command_line, command);
  EXPECT_EQ(posix_->children().Started()[0].show, ShowMode::kMinimize);
}

// A bare program name resolves against the directory set through Files. The child gets the name as
// typed as its argument zero, runs in that directory, and its console window is titled with that
// name.
TEST_F(PosixPlatformTest, RelativeProgramRunsInOurCurrentDirectory) {
  ASSERT_TRUE(platform().files.SetCurrentDirectory(Gbk(root_)));
  ASSERT_TRUE(Start("ffmpeg.exe -version", ShowMode::kNormal, "child.log"));
  ASSERT_TRUE(WaitForReport("child.log", "ready")) << Report("child.log");
  EXPECT_EQ(ReportedArgs("child.log"), (std::vector<std::string>{"ffmpeg.exe", "-version"}));
  EXPECT_TRUE(Reported("child.log", "cwd=" + root_.string())) << Report("child.log");
  EXPECT_EQ(platform().windows.GetWindowTitle(Newest().console), "ffmpeg.exe");
}

struct RefusedStart {
  const char* what;
  const char* command_tail;  // after the test folder's core path and a backslash
};

void PrintTo(const RefusedStart& c, std::ostream* os) { *os << c.what; }

class RefusedStartTest : public PosixPlatformTest,
                         public testing::WithParamInterface<RefusedStart> {};

// Each refused start gives false, records no started or running child, shows no window, and never
// runs the helper, so no log file appears.
TEST_P(RefusedStartTest, GivesFalseAndStartsNothing) {
  std::ofstream(root_ / "plain.txt") << "not a program";
  fs::create_directories(root_ / "folder.exe");
  // The command opens with a quote, then the test folder's core path and a backslash; each case's
  // tail supplies the closing quote.
  const std::string command = "\"" + Gbk(root_) + "\\" + GetParam().command_tail;
  EXPECT_FALSE(Start(command, ShowMode::kNormal, "child.log"));
  EXPECT_TRUE(posix_->children().Started().empty());
  EXPECT_TRUE(posix_->children().Running().empty());
  EXPECT_TRUE(platform().windows.ListVisibleWindows().empty());
  EXPECT_FALSE(fs::exists(root_ / "child.log"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStartTest,
    testing::Values(RefusedStart{"missing program", "ffprobe.exe\" -i x"},
                    RefusedStart{"folder", "folder.exe\""},
                    RefusedStart{"file without execute permission", "plain.txt\""},
                    RefusedStart{"argument that is no GBK text", "ffmpeg.exe\" -i \x81"},
                    RefusedStart{"program path that is no GBK text", "\x81\x20.exe\""}));

// A command line that is empty or only blanks starts nothing and records nothing.
TEST_F(PosixPlatformTest, EmptyCommandLineStartsNothing) {
  EXPECT_FALSE(platform().processes.RunProgram("", ShowMode::kNormal));
  EXPECT_FALSE(platform().processes.RunProgram("   ", ShowMode::kNormal));
  EXPECT_TRUE(posix_->children().Started().empty());
}

TEST_F(PosixPlatformTest, ChildOutputFolderGetsALogPerProgram) {
  PosixOptions options;
  // Replacing posix_ destroys the fixture's first platform; the rest of the test and TearDown use
  // this one.
  options.child_output = root_ / "output";
  fs::create_directories(options.child_output);
  posix_ = std::make_unique<PosixPlatform>(options);
  ASSERT_TRUE(Start(Program(), ShowMode::kNormal, "child.log"));
  const ChildProcess child = Newest();
  ASSERT_TRUE(WaitForReport("child.log", "ready"));
  platform().windows.PostCloseMessage(child.console);
  ASSERT_TRUE(Eventually([&] { return !Listed(child.console); }));
  // Once the window is gone the child has already been reaped, so waitpid has no such child left
  // and gives -1.
  EXPECT_EQ(::waitpid(child.pid, nullptr, WNOHANG), -1);  // reaped already

  // The log is named after the start's three-digit counter and the program's file name, so the
  // first start of ffmpeg.exe gives 001-ffmpeg.exe.log. Both output streams go into it.
  EXPECT_EQ(ReadHostFile(root_ / "output" / "001-ffmpeg.exe.log"),
            "fake child: standard output\nfake child: standard error\n");
}

// ---- Processes ----

TEST_F(PosixPlatformTest, ProcessListNamesTheChildByTheNameItWasStartedUnder) {
  ASSERT_TRUE(Start(Program(), ShowMode::kNormal, "child.log"));
  ASSERT_TRUE(WaitForReport("child.log", "ready"));
  const uint32_t pid = static_cast<uint32_t>(Newest().pid);
  const std::vector<ProcessEntry> list = platform().processes.ListProcesses();
  auto it =
      std::find_if(list.begin(), list.end(), [&](const ProcessEntry& e) { return e.pid == pid; });
  ASSERT_NE(it, list.end());
  // The entry carries the link's name, the one the child was started under, and not the name of
  // the helper file.
  EXPECT_EQ(it->exe_name, "ffmpeg.exe");
  // Our own process is there too.
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const ProcessEntry& e) {
    return e.pid == static_cast<uint32_t>(::getpid());
  }));
}

TEST_F(PosixPlatformTest, TerminateProcessEndsAHiddenChild) {
  ASSERT_TRUE(Start(Program(), ShowMode::kHide, "child.log"));
  ASSERT_TRUE(WaitForReport("child.log", "ready"));
  const pid_t pid = Newest().pid;
  // Started hidden: running, but no visible console window.
  EXPECT_TRUE(platform().windows.ListVisibleWindows().empty());
  EXPECT_TRUE(ProcessListed(pid));

  EXPECT_TRUE(platform().processes.TerminateProcess(static_cast<uint32_t>(pid)));
  // Listing the processes reaps it.
  EXPECT_TRUE(
      Eventually([&] { return !ProcessListed(pid) && posix_->children().Running().empty(); }));
  // TerminateProcess gives no SIGINT; the exit status test below shows the child ends by SIGKILL.
  EXPECT_FALSE(Reported("child.log", "interrupted"));
}

// A variable given to one program reaches it over our environment, which it keeps.
TEST_F(PosixPlatformTest, RunProgramAddsTheGivenEnvironment) {
  const fs::path script = root_ / "env.sh";
  // The script writes FFREPORT and PATH, joined by '|', into the file named by its first argument.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$FFREPORT\" \"$PATH\" > \"$1\"\n";
  fs::permissions(script, fs::perms::owner_all);
  const EnvironmentVariable report{"FFREPORT", "file=logs/x.log:level=24"};
  // The extra environment is passed as a span of one variable.
  const ProcessId pid = platform().processes.RunProgram(
      "\"" + Gbk(script) + "\" \"" + Gbk(root_ / "out.txt") + "\"", ShowMode::kHide, {&report, 1});
  ASSERT_NE(pid, kNoProcess);
  // PATH arrives unchanged, which shows the inherited environment is kept alongside the added
  // variable.
  const std::string expected = "file=logs/x.log:level=24|" + std::string(std::getenv("PATH"));
  EXPECT_TRUE(Eventually([&] { return ReadHostFile(root_ / "out.txt") == expected; }));
}

// A child's exit status: none while it runs, then how it ended; other processes have none.
TEST_F(PosixPlatformTest, ExitStatusTellsHowAChildEnded) {
  Processes& processes = platform().processes;
  const fs::path script = root_ / "exit.sh";
  // The script waits until the go file exists and then exits with 3, so its status is unknown
  // while it waits.
  std::ofstream(script) << "#!/bin/sh\nwhile [ ! -e \"$1\" ]; do sleep 0.01; done\nexit 3\n";
  fs::permissions(script, fs::perms::owner_all);
  const ProcessId three = processes.RunProgram(
      "\"" + Gbk(script) + "\" \"" + Gbk(root_ / "go") + "\"", ShowMode::kHide);
  ASSERT_NE(three, kNoProcess);
  EXPECT_EQ(processes.ExitStatus(three), std::nullopt);
  std::ofstream(root_ / "go") << "";
  EXPECT_TRUE(Eventually([&] { return processes.ExitStatus(three) == 3; }));
  // The status stays available after the child has been reaped, and asking again gives the same
  // value.
  EXPECT_EQ(processes.ExitStatus(three), 3);  // told again

  ASSERT_TRUE(Start(Program(), ShowMode::kHide, "child.log"));
  ASSERT_TRUE(WaitForReport("child.log", "ready"));
  const auto killed = static_cast<ProcessId>(Newest().pid);
  ASSERT_TRUE(processes.TerminateProcess(killed));
  // A child ended by a signal reports 128 plus the signal number; for SIGKILL that is 128 + 9 =
  // 137.
  EXPECT_TRUE(Eventually([&] { return processes.ExitStatus(killed) == 128 + SIGKILL; }));

  // Processes that are no children of ours, this one included, and kNoProcess have no known
  // status.
  EXPECT_EQ(processes.ExitStatus(static_cast<ProcessId>(::getpid())), kExitUnknown);
  EXPECT_EQ(processes.ExitStatus(kNoProcess), kExitUnknown);
}

TEST_F(PosixPlatformTest, TerminateProcessRefusesIdsThatNameGroups) {
  // As a pid, 0 would reach our whole process group, and 0xFFFFFFFF read as a signed pid is -1,
  // which kill sends to every process it may; both ids are refused.
  EXPECT_FALSE(platform().processes.TerminateProcess(0));
  EXPECT_FALSE(platform().processes.TerminateProcess(0xFFFFFFFFu));
}

// One claim per folder while its holder lives, whatever path leads to the folder; another folder
// is free, and a claim ends with its holder.
TEST_F(PosixPlatformTest, ClaimingAFolderTellsOfAnotherCopy) {
  fs::create_directories(root_ / "run");
  fs::create_directories(root_ / "other");
  fs::create_directory_symlink(root_ / "run", root_ / "link");
  const std::string run = Gbk(root_ / "run");
  {
    // Both PosixProcesses share one registry. The second is refused the first's folder whether it
    // is named plainly, with a trailing backslash or through a link to it, yet it may claim
    // another folder.
    ChildRegistry children;
    PosixProcesses first(posix_->encoding(), children);
    ASSERT_TRUE(first.ClaimFolder(run));
    PosixProcesses second(posix_->encoding(), children);
    EXPECT_FALSE(second.ClaimFolder(run));
    EXPECT_FALSE(second.ClaimFolder(run + "\\"));
    EXPECT_FALSE(second.ClaimFolder(Gbk(root_ / "link")));
    EXPECT_TRUE(second.ClaimFolder(Gbk(root_ / "other")));
  }
  // The first two holders were destroyed with their scope, so their claims are gone and the folder
  // can be claimed again.
  ChildRegistry children;
  PosixProcesses later(posix_->encoding(), children);
  EXPECT_TRUE(later.ClaimFolder(run));
}

TEST_F(PosixPlatformTest, CaptureConvertsTheCommandToUtf8) {
  // The command is given in GBK, and the output comes back in UTF-8.
  EXPECT_EQ(platform().processes.CaptureConsoleOutput("echo 中文"), Utf8(u8"中文\n"));
}

// ---- Console windows ----

TEST_F(PosixPlatformTest, CaptureFindsTheCurrentFoldersFfmpegExeFirst) {
  // A program named ffmpeg first on the path, and the folder's own ffmpeg.exe, each telling who it
  // is and what it got.
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  WriteHostFileAtomically(bin / "ffmpeg", "#!/bin/sh\necho \"path: $*\"\n");
  fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
  // If PATH is unset, this fallback is used and later restored as PATH.
  const std::string path = ::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin";
  ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  // With the fixture's link removed, the folder has no ffmpeg.exe, so "ffmpeg" resolves along PATH
  // to the script in bin.
  fs::remove(root_ / "ffmpeg.exe");
  fs::current_path(root_);
  Processes& processes = platform().processes;
  const std::string listing = "ffmpeg -list_devices true -f dshow  -i dummy";
  // The double space before -i disappears because the script prints "$*", which joins its
  // arguments with single spaces.
  EXPECT_EQ(processes.CaptureConsoleOutput(listing),
            "path: -list_devices true -f dshow -i dummy\n");

  WriteHostFileAtomically(root_ / "ffmpeg.exe", "#!/bin/sh\nfor a; do echo \"[$a]\"; done\n");
  fs::permissions(root_ / "ffmpeg.exe", fs::perms::owner_all);
  // Once the folder has its own ffmpeg.exe, it is preferred over the ffmpeg found along PATH, and
  // each argument arrives as a separate word.
  EXPECT_EQ(processes.CaptureConsoleOutput(listing),
            "[-list_devices]\n[true]\n[-f]\n[dshow]\n[-i]\n[dummy]\n");
  // The rest of the command is the interpreter's as before.
  EXPECT_EQ(processes.CaptureConsoleOutput("ffmpeg \"a  b\" c; echo done; exit 3"),
            "[a  b]\n[c]\ndone\n");
  // Only the command word is replaced; an argument spelled ffmpeg passes through unchanged.
  EXPECT_EQ(processes.CaptureConsoleOutput("echo ffmpeg"), "ffmpeg\n");
  ::setenv("PATH", path.c_str(), 1);
}

TEST_F(PosixPlatformTest, CaptureRunsAPlainCommandWithoutTheShellAndTheRestWithIt) {
  fs::remove(root_ / "ffmpeg.exe");  // the helper's link: a write would go through to the helper
  fs::current_path(root_);
  Processes& processes = platform().processes;
  const std::string listing = "ffmpeg -list_devices true -f dshow  -i dummy";
  // The folder's program tells its arguments and whom it was started by.
  WriteHostFileAtomically(root_ / "ffmpeg.exe",
                          "#!/bin/sh\necho \"$*\"; tr '\\0' ' ' </proc/$PPID/cmdline; echo\n");
  fs::permissions(root_ / "ffmpeg.exe", fs::perms::owner_all);
  const std::string own = processes.CaptureConsoleOutput(listing);
  EXPECT_TRUE(own.starts_with("-list_devices true -f dshow -i dummy\n")) << own;
  // For a plain command the parent is this test process itself, so /bin/sh never appears.
  EXPECT_EQ(own.find("/bin/sh"), std::string::npos) << own;
  // A command the shell has work in still goes through it.
  const std::string piped = processes.CaptureConsoleOutput(listing + " | cat");
  // With a pipe, the folder's program is started from a shell running the command line.
  EXPECT_NE(piped.find("/bin/sh -c"), std::string::npos) << piped;

  // Without "#!" only the shell can run the folder's program; it still does.
  WriteHostFileAtomically(root_ / "ffmpeg.exe", "echo \"script: $*\"\n");
  fs::permissions(root_ / "ffmpeg.exe", fs::perms::owner_all);
  // The "script:" prefix shows it was this file that ran, with the same arguments as in the direct
  // case.
  EXPECT_EQ(processes.CaptureConsoleOutput(listing),
            "script: -list_devices true -f dshow -i dummy\n");
}

// Which commands the shell can be left out of, and what then runs.
TEST(DirectCommandTest, OnlyPlainCommandsOfAKnownProgram) {
  using Words = std::vector<std::string>;
  struct Case {
    std::string_view command;
    bool folder_has_ffmpeg;
    std::optional<Words> expected;
  };
  const Case cases[] = {
      {"ffmpeg -list_devices true -f dshow  -i dummy", true,
       Words{"./ffmpeg.exe", "-list_devices", "true", "-f", "dshow", "-i", "dummy"}},
      {"\tffmpeg  -version ", true, Words{"./ffmpeg.exe", "-version"}},
      {"ffmpeg -list_devices true", false, std::nullopt},  // along the path: the shell's to find
      {"/usr/bin/ffmpeg -i a.mp4", false, Words{"/usr/bin/ffmpeg", "-i", "a.mp4"}},
      {"./x.exe -a=1", true, std::nullopt},
      {"echo hi", true, std::nullopt},  // a builtin, perhaps
      {"ffmpeg.exe -version", true, std::nullopt},
      {"", true, std::nullopt},
      {"   ", true, std::nullopt},
      {"ffmpeg -i dummy; echo done", true, std::nullopt},
      {"ffmpeg -i dummy | cat", true, std::nullopt},
      {"ffmpeg -i dummy > out.txt", true, std::nullopt},
      {"ffmpeg -i dummy &", true, std::nullopt},
      {"ffmpeg \"a b\"", true, std::nullopt},
      {"ffmpeg 'a'", true, std::nullopt},
      {"ffmpeg $HOME", true, std::nullopt},
      {"ffmpeg `id`", true, std::nullopt},
      {"ffmpeg a\\ b", true, std::nullopt},
      {"ffmpeg *.mp4", true, std::nullopt},
      {"ffmpeg ~/a", true, std::nullopt},
      {"ffmpeg -i x # comment", true, std::nullopt},
      {"ffmpeg -i x\necho y", true, std::nullopt},
      {"ffmpeg {a,b}", true, std::nullopt},
      {"FOO=1 ffmpeg", true, std::nullopt},
      {"ffmpeg -i \xE6\x91\x84.mp4 -f a:b,c+d@e_f", true,
       Words{"./ffmpeg.exe", "-i", "\xE6\x91\x84.mp4", "-f", "a:b,c+d@e_f"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectCommand(c.command, c.folder_has_ffmpeg), c.expected) << c.command;
  }
}

// Two children shown in different modes; each gets its own console window handle.
TEST_F(PosixPlatformTest, ConsoleWindowLivesExactlyAsLongAsItsProcess) {
  ASSERT_TRUE(Start(Program() + " -i first", ShowMode::kMinimize, "first.log"));
  const ChildProcess first = Newest();
  ASSERT_TRUE(Start(Program() + " -i second", ShowMode::kNormal, "second.log"));
  const ChildProcess second = Newest();
  ASSERT_TRUE(WaitForReport("first.log", "ready"));
  ASSERT_TRUE(WaitForReport("second.log", "ready"));

  // Titled with the program path as given; the newest on top; handles beyond 32-bit window ids.
  EXPECT_EQ(platform().windows.ListVisibleWindows(),
            (std::vector<WindowHandle>{second.console, first.console}));
  // Titled with the program path in core form, without the quotes from the command line.
  EXPECT_EQ(platform().windows.GetWindowTitle(first.console), Gbk(root_ / "ffmpeg.exe"));
  // Console handles lie above the 32-bit range, so they differ from the handles a native window
  // system would give.
  EXPECT_GT(first.console, WindowHandle{0xFFFFFFFF});
  EXPECT_NE(first.console, second.console);

  // Closing one ends that program alone; its window goes once it has ended.
  platform().windows.PostCloseMessage(first.console);
  ASSERT_TRUE(WaitForReport("first.log", "interrupted"));
  ASSERT_TRUE(Eventually([&] { return !Listed(first.console); }));
  EXPECT_EQ(platform().windows.ListVisibleWindows(), std::vector<WindowHandle>{second.console});
  // Once its process has ended, the handle has no title and is no longer listed; the other child
  // and its window go on.
  EXPECT_EQ(platform().windows.GetWindowTitle(first.console), "");
  EXPECT_FALSE(ProcessListed(first.pid));
  EXPECT_TRUE(ProcessListed(second.pid));
  EXPECT_FALSE(Reported("second.log", "interrupted"));
}

// With LINGER set, the helper stays alive after handling SIGINT, so any further closes could reach
// it. The SIGTERM ends it, and its count of interrupts must then be exactly one.
TEST_F(PosixPlatformTest, PostCloseMessageSendsExactlyOneSigint) {
  ::setenv("MORVANE_FAKE_CHILD_LINGER", "1", 1);
  ASSERT_TRUE(Start(Program(), ShowMode::kMinimize, "child.log"));
  const ChildProcess child = Newest();
  ASSERT_TRUE(WaitForReport("child.log", "ready"));

  platform().windows.PostCloseMessage(child.console);
  ASSERT_TRUE(WaitForReport("child.log", "interrupted"));
  // Stop and then shut-down may both close the window; the program still gets one signal.
  platform().windows.PostCloseMessage(child.console);
  platform().windows.PostCloseMessage(child.console);
  EXPECT_TRUE(Listed(child.console));  // it lingers, and so does its window
  // A SIGINT sent above would be pending now and would be handled before this SIGTERM.
  ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
  ASSERT_TRUE(Eventually([&] { return !Listed(child.console); }));
  EXPECT_TRUE(Reported("child.log", "interrupts=1")) << Report("child.log");
}

TEST_F(PosixPlatformTest, MinimisingOrMovingAConsoleWindowDoesNothing) {
  ::setenv("MORVANE_FAKE_CHILD_LINGER", "1", 1);
  ASSERT_TRUE(Start(Program(), ShowMode::kNormal, "child.log"));
  const ChildProcess child = Newest();
  ASSERT_TRUE(WaitForReport("child.log", "ready"));

  // Minimising or moving a console window sends no signal: the helper counts zero interrupts and
  // keeps running until the SIGTERM.
  platform().windows.MinimiseWindow(child.console);
  platform().windows.MoveWindow(child.console, {10, 10, 100, 100}, true);
  EXPECT_TRUE(Listed(child.console));
  ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
  ASSERT_TRUE(Eventually([&] { return !Listed(child.console); }));
  EXPECT_TRUE(Reported("child.log", "interrupts=0")) << Report("child.log");
}

TEST_F(PosixPlatformTest, UnknownHandlesHaveNoTitleAndIgnoreRequests) {
  for (WindowHandle window :
       {kNoWindow, WindowHandle{0x1234}, ChildRegistry::kFirstConsoleWindow}) {
    EXPECT_EQ(platform().windows.GetWindowTitle(window), "");
    platform().windows.PostCloseMessage(window);
    platform().windows.MinimiseWindow(window);
    platform().windows.MoveWindow(window, {0, 0, 1, 1}, false);
  }
  // With no foreign windows set, the screen area is 1920 by 1080.
  EXPECT_EQ(platform().windows.ScreenArea(), (Rect{0, 0, 1920, 1080}));
}

// Windows of a native window system come after the console windows.
class TwoForeignWindows final : public ForeignWindows {
 public:
  // A fixed pair of native windows. Only the first has a title and an owning process, 4242; each
  // request is recorded.
  std::vector<WindowHandle> ListVisibleWindows() override { return {0x400001, 0x400002}; }
  std::string GetWindowTitle(WindowHandle window) override {
    return window == 0x400001 ? "预览" : "";
  }
  ProcessId WindowProcess(WindowHandle window) override {
    return window == 0x400001 ? 4242 : kNoProcess;
  }
  void PostCloseMessage(WindowHandle window) override { closed.push_back(window); }
  void MinimiseWindow(WindowHandle window) override { minimised.push_back(window); }
  void MoveWindow(WindowHandle window, const Rect& place, bool) override {
    moved.emplace_back(window, place);
  }
  std::optional<Rect> ScreenArea() override { return Rect{0, 0, 1280, 720}; }

  std::vector<WindowHandle> closed, minimised;
  std::vector<std::pair<WindowHandle, Rect>> moved;
};

// The console window comes first, then the foreign ones in their own order. Requests on foreign
// handles are forwarded, but a console handle never is, and the screen area now comes from the
// foreign source.
TEST_F(PosixPlatformTest, ForeignWindowsFollowTheConsoleWindows) {
  TwoForeignWindows foreign;
  posix_->windows().SetForeignWindows(&foreign);
  ::setenv("MORVANE_FAKE_CHILD_LINGER", "1", 1);
  ASSERT_TRUE(Start(Program(), ShowMode::kNormal, "child.log"));
  const ChildProcess child = Newest();

  EXPECT_EQ(platform().windows.ListVisibleWindows(),
            (std::vector<WindowHandle>{child.console, 0x400001, 0x400002}));
  EXPECT_EQ(platform().windows.GetWindowTitle(0x400001), "预览");
  platform().windows.PostCloseMessage(0x400002);
  platform().windows.MinimiseWindow(0x400001);
  platform().windows.MoveWindow(0x400001, {1, 2, 3, 4}, true);
  platform().windows.MinimiseWindow(child.console);  // a console window never reaches the other
  EXPECT_EQ(foreign.closed, std::vector<WindowHandle>{0x400002});
  EXPECT_EQ(foreign.minimised, std::vector<WindowHandle>{0x400001});
  ASSERT_EQ(foreign.moved.size(), 1u);
  EXPECT_EQ(foreign.moved[0].second, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(platform().windows.ScreenArea(), (Rect{0, 0, 1280, 720}));
  // The foreign windows are a local object, so they are unset before the test ends; otherwise
  // TearDown would run with a dangling pointer.
  posix_->windows().SetForeignWindows(nullptr);
}

// A window is ours only through the process we started: its console window, or a native window
// that names that process.
TEST_F(PosixPlatformTest, WindowsAreShownForTheProcessThatOwnsThem) {
  TwoForeignWindows foreign;
  posix_->windows().SetForeignWindows(&foreign);
  ::setenv("MORVANE_FAKE_CHILD_LINGER", "1", 1);
  const ProcessId started = Start(Program(), ShowMode::kNormal, "child.log");
  ASSERT_NE(started, kNoProcess);
  const ChildProcess child = Newest();
  ASSERT_EQ(static_cast<ProcessId>(child.pid), started);

  Windows& windows = platform().windows;
  // ShownFor holds only for the pairing the code knows of: a console window with the pid that
  // started it, or a foreign window with the process it names. A different pid, kNoProcess, or a
  // foreign window without an owner gives false.
  EXPECT_TRUE(windows.ShownFor(child.console, started));
  EXPECT_FALSE(windows.ShownFor(child.console, started + 1));
  EXPECT_FALSE(windows.ShownFor(child.console, kNoProcess));
  EXPECT_TRUE(windows.ShownFor(0x400001, 4242));
  EXPECT_FALSE(windows.ShownFor(0x400002, 4242));
  EXPECT_FALSE(windows.ShownFor(0x400001, started));
  posix_->windows().SetForeignWindows(nullptr);
}

// ---- Files ----

// The folder work of the recordings' safeguards: free space, a folder of its own, its files,
// removing and renaming without ever replacing.
TEST_F(PosixPlatformTest, FilesMeasureCreateListRemoveAndRename) {
  Files& files = platform().files;
  const std::string base = Gbk(root_);
  const std::optional<uint64_t> free = files.FreeSpace(base);
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  // A folder that does not exist has no free space; neither does /proc, given here in core form as
  // "\proc".
  EXPECT_EQ(files.FreeSpace(base + "\\no such folder"), std::nullopt);
  EXPECT_EQ(files.FreeSpace("\\proc"), std::nullopt);  // a file system without blocks

  const std::string logs = base + "\\记录\\logs";
  // Creates missing parent folders along the way, and succeeds again when the folder is already
  // there.
  ASSERT_TRUE(files.CreateFolder(logs));
  EXPECT_TRUE(files.CreateFolder(logs));  // there already
  ASSERT_TRUE(files.WriteFile(logs + "\\a.log", "a"));
  ASSERT_TRUE(files.WriteFile(logs + "\\录.log", "b"));
  ASSERT_TRUE(files.CreateFolder(logs + "\\sub"));
  // Only regular files are listed, so the subfolder is left out, and the order is unspecified,
  // hence the sort. A missing folder lists empty.
  std::vector<std::string> names = files.ListFiles(logs);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.log", "录.log"}));
  EXPECT_TRUE(files.ListFiles(base + "\\none").empty());

  EXPECT_EQ(files.FileSize(logs + "\\录.log"), 1u);
  // FileSize gives nullopt for a folder and for a missing file.
  EXPECT_EQ(files.FileSize(logs + "\\sub"), std::nullopt);
  EXPECT_EQ(files.FileSize(logs + "\\none.log"), std::nullopt);

  EXPECT_FALSE(files.RenameFile(logs + "\\a.log", logs + "\\录.log"));  // never replaces
  EXPECT_EQ(files.ReadFile(logs + "\\录.log"), "b");
  EXPECT_TRUE(files.RenameFile(logs + "\\a.log", logs + "\\c.log"));
  EXPECT_FALSE(files.Exists(logs + "\\a.log"));
  EXPECT_TRUE(files.RemoveFile(logs + "\\c.log"));
  // Removing a file that is already gone still succeeds, but removing a folder fails.
  EXPECT_TRUE(files.RemoveFile(logs + "\\c.log"));  // gone already
  EXPECT_FALSE(files.RemoveFile(logs + "\\sub"));   // a folder is no file
  EXPECT_FALSE(files.Exists(logs + "\\c.log"));
}

TEST_F(PosixPlatformTest, FilesUseTranslatedPaths) {
  Files& files = platform().files;
  const fs::path folder = root_ / fs::path(u8"淺 dir");
  fs::create_directories(folder);
  std::ofstream(folder / "a.mp4") << "x";
  const std::string gbk_folder = Gbk(root_) + "\\淺 dir";

  EXPECT_TRUE(files.Exists(gbk_folder));
  EXPECT_TRUE(files.Exists(gbk_folder + "\\a.mp4"));
  // The name part may hold wildcards, and matching ignores case, so *.MP4 finds a.mp4 while b?.mp4
  // finds nothing.
  EXPECT_TRUE(files.Exists(gbk_folder + "\\*.MP4"));
  EXPECT_FALSE(files.Exists(gbk_folder + "\\b?.mp4"));
  EXPECT_FALSE(files.Exists(gbk_folder + "\\b.mp4"));
  EXPECT_FALSE(files.Exists(""));

  EXPECT_TRUE(files.WriteFile(gbk_folder + "\\设置.ini", "[a]\r\nb=1\r\n"));
  EXPECT_EQ(ReadHostFile(folder / fs::path(u8"设置.ini")), "[a]\r\nb=1\r\n");
  EXPECT_EQ(files.ReadFile(gbk_folder + "\\设置.ini"), "[a]\r\nb=1\r\n");
  EXPECT_EQ(files.ReadFile(gbk_folder + "\\missing.ini"), std::nullopt);
  // WriteFile does not create missing folders, so the write fails.
  EXPECT_FALSE(files.WriteFile(gbk_folder + "\\no\\such\\folder.ini", "x"));
}

// A typed "~" is the home folder, in the paths' own form; nothing else changes.
TEST_F(PosixPlatformTest, TypedPathsFollowTheHomeFolder) {
  Files& files = platform().files;
  const char* saved = std::getenv("HOME");
  const std::string home_before = saved != nullptr ? saved : "";
  ::setenv("HOME", Utf8(u8"/home/录像员/").c_str(), 1);
  struct Case {
    std::string typed, path;
  };
  // Only a leading "~", alone or followed by a separator, becomes HOME, with HOME's trailing slash
  // dropped: "~" gives "/home/录像员". A backslash after "~" is kept as it is. "~other" and any "~"
  // that is not at the start stay unchanged.
  for (const Case& c :
       {Case{"~", "/home/录像员"}, Case{"~/a.mp4", "/home/录像员/a.mp4"},
        Case{"~\\a.mp4", "/home/录像员\\a.mp4"}, Case{"~other/a.mp4", "~other/a.mp4"},
        Case{"a~/b.mp4", "a~/b.mp4"}, Case{"/tmp/~/b.mp4", "/tmp/~/b.mp4"}, Case{"", ""}}) {
    EXPECT_EQ(files.UserPath(c.typed), c.path) << c.typed;
  }
  ::setenv("HOME", home_before.c_str(), 1);
  EXPECT_EQ(files.Separator(), '/');
}

TEST_F(PosixPlatformTest, CurrentDirectoryInCoreForm) {
  Files& files = platform().files;
  const fs::path folder = root_ / fs::path(u8"淺 dir");
  fs::create_directories(folder);
  // Set through a core path; the process's real directory follows. Reading it back gives the core
  // form, which starts with '/'.
  ASSERT_TRUE(files.SetCurrentDirectory(Gbk(folder)));
  EXPECT_EQ(fs::current_path(), folder);
  EXPECT_EQ(files.CurrentDirectory(), Gbk(folder));
  EXPECT_EQ(files.CurrentDirectory().front(), '/');
  // ".." is accepted. A missing folder or an empty path fails and leaves the directory unchanged.
  EXPECT_TRUE(files.SetCurrentDirectory(".."));
  EXPECT_EQ(files.CurrentDirectory(), Gbk(root_));
  EXPECT_FALSE(files.SetCurrentDirectory(Gbk(root_) + "/missing"));
  EXPECT_FALSE(files.SetCurrentDirectory(""));
  EXPECT_EQ(files.CurrentDirectory(), Gbk(root_));
}

// ---- The whole platform ----

TEST_F(PosixPlatformTest, ProfilesAndDialogsWorkOnRealFiles) {
  const std::string ini = Gbk(root_) + "\\conf.ini";
  // GBK section and key names survive a write and a read of a real file.
  platform().profiles.WriteProfileString("编辑框", "编辑框_推流地址", "rtmp://127.0.0.1/lumo/zhibo",
                                         ini);
  EXPECT_EQ(platform().profiles.GetProfileString("编辑框", "编辑框_推流地址", ini),
            "rtmp://127.0.0.1/lumo/zhibo");

  ASSERT_TRUE(platform().files.SetCurrentDirectory(Gbk(root_)));
  fs::create_directories(root_ / "media");
  // The queued answer is relative: it is taken against the current directory and gets the default
  // extension. The chosen path comes back in core form, and the current directory moves to the
  // chosen file's folder.
  posix_->dialogs().QueueAnswer("media\\clip");
  SaveDialogRequest request;
  request.default_extension = "mp4";
  EXPECT_EQ(platform().dialogs.SaveFileDialog(request), Gbk(root_) + "\\media\\clip.mp4");
  EXPECT_EQ(fs::current_path(), root_ / "media");
}

}  // namespace
}  // namespace morvane
