/*
 * Tests the simulated platform: how Windows-style paths map into the test's own folder, file reads
 * and writes, free space, starting and ending programs with their console windows, the event pump
 * with its timers, the simulated clock and the save dialog answered from a queue. Each test starts
 * on a fresh root folder, places host files with Put or create_directories before acting, and
 * checks both the simulated view and the host side. FakeTimers stands in for the tool's timers so
 * the order of ticks can be traced exactly. Each test that installs it removes it again before it
 * ends.
 */
#include "platform/sim/sim_platform.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_files.h"
#include "sim_platform_fixture.h"

namespace morvane {
namespace {

// ---- Paths ----

struct PathCase {
  const char* name;
  std::string path;
  // The name doubles as the test's name and as its printed form.
  fs::path expected;  // relative to the root folder
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class SimPathTest : public SimPlatformTest, public testing::WithParamInterface<PathCase> {};

// Both sides are compared as normalised host path text, so a wrong mapping shows both paths in the
// failure.
TEST_P(SimPathTest, MapsToTheHostFolder) {
  const PathCase& c = GetParam();
  EXPECT_EQ(Host(c.path), Under(c.expected));
}

// D:\Capture maps to the root; any other place goes under ".drives" with an upper-case drive
// letter. For example "..\Other\x.mp4" from D:\Capture resolves to D:\Other\x.mp4, outside the run
// folder, so it lands in ".drives/D/Other/x.mp4"; "D:\Capturex" shares only a prefix and is no
// part of the run folder.
INSTANTIATE_TEST_SUITE_P(
    Table, SimPathTest,
    testing::Values(
        PathCase{"RunDirectory", R"(D:\Capture)", ""},
        PathCase{"FileInRunDirectory", R"(D:\Capture\last.ini)", "last.ini"},
        PathCase{"TrailingBackslash", R"(D:\Capture\)", ""},
        PathCase{"CaseInsensitive", R"(d:\CAPTURE\Sub\x.mp4)", "Sub/x.mp4"},
        PathCase{"ForwardSlashes", "D:/Capture/x.mp4", "x.mp4"},
        PathCase{"Relative", "x.mp4", "x.mp4"},
        PathCase{"RelativeWithFolder", R"(sub\x.mp4)", "sub/x.mp4"},
        PathCase{"DotComponents", R"(.\sub\.\x.mp4)", "sub/x.mp4"},
        PathCase{"DotDotInside", R"(D:\Capture\sub\..\x.mp4)", "x.mp4"},
        PathCase{"DotDotOutOfRunDirectory", R"(..\Other\x.mp4)", ".drives/D/Other/x.mp4"},
        PathCase{"DotDotStopsAtTheDrive", R"(D:\..\..\x.mp4)", ".drives/D/x.mp4"},
        PathCase{"RootOfTheCurrentDrive", R"(\Media\x.mp4)", ".drives/D/Media/x.mp4"},
        PathCase{"OtherDrive", R"(E:\Media\show.mp4)", ".drives/E/Media/show.mp4"},
        PathCase{"OtherDriveLowerCase", R"(e:\Media)", ".drives/E/Media"},
        PathCase{"SameDriveOtherFolder", R"(D:\Capturex\x.mp4)", ".drives/D/Capturex/x.mp4"},
        PathCase{"ChineseName", R"(D:\Capture\录像.mp4)", fs::path(u8"录像.mp4")}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// A failed change of folder leaves the current directory as it was, and a trailing backslash is
// dropped from the one that is set.
TEST_F(SimPlatformTest, RelativePathsFollowTheCurrentDirectory) {
  EXPECT_EQ(sim_.files().CurrentDirectory(), R"(D:\Capture)");
  EXPECT_FALSE(sim_.files().SetCurrentDirectory("sub"));  // no such folder
  EXPECT_EQ(sim_.files().CurrentDirectory(), R"(D:\Capture)");

  fs::create_directories(root_ / "sub");
  EXPECT_TRUE(sim_.files().SetCurrentDirectory(R"(sub\)"));
  EXPECT_EQ(sim_.files().CurrentDirectory(), R"(D:\Capture\sub)");
  EXPECT_EQ(Host("x.mp4"), Under("sub/x.mp4"));
  EXPECT_EQ(Host(R"(..\x.mp4)"), Under("x.mp4"));

  // The folder for drive E must exist on the host under .drives before the switch; afterwards a
  // path starting with a backslash means the root of E, not of D.
  fs::create_directories(root_ / ".drives" / "E" / "Media");
  EXPECT_TRUE(sim_.files().SetCurrentDirectory(R"(E:\Media)"));
  EXPECT_EQ(Host("y.mp4"), Under(".drives/E/Media/y.mp4"));
  EXPECT_EQ(Host(R"(\z)"), Under(".drives/E/z"));
}

TEST_F(SimPlatformTest, FilesReadAndWriteThroughTheMapping) {
  EXPECT_TRUE(sim_.files().WriteFile(R"(D:\Capture\conf.ini)", "[s]\r\n"));
  EXPECT_EQ(ReadHostFile(root_ / "conf.ini"), "[s]\r\n");
  EXPECT_EQ(sim_.files().ReadFile("conf.ini"), "[s]\r\n");
  // The folder E:\nowhere was never created, so the write fails rather than making it.
  EXPECT_FALSE(sim_.files().WriteFile(R"(E:\nowhere\conf.ini)", "x"));
}

TEST_F(SimPlatformTest, FreeSpaceIsWhatTheMachineGivesTheDrive) {
  Files& files = sim_.platform().files;
  // With nothing set, drive D reports more than 1 GiB free.
  EXPECT_GT(files.FreeSpace("D:\\Capture").value_or(0), uint64_t{1} << 30);
  // Drive letters are matched without regard to case: 'e' here answers the query for "E:\Media".
  // Setting nullopt makes FreeSpace report nothing for that drive.
  sim_.machine().SetFreeSpace('e', 300u << 20);
  sim_.machine().SetFreeSpace('F', std::nullopt);
  EXPECT_EQ(files.FreeSpace("E:\\Media"), uint64_t{300} << 20);
  EXPECT_EQ(files.FreeSpace("F:\\Share"), std::nullopt);
  EXPECT_GT(files.FreeSpace(".").value_or(0), uint64_t{1} << 30);  // the current folder, on D:
}

// Exists is true for a file, a folder and a pattern with * or ?, without regard to case; "?"
// stands for exactly one character, so "?.MP4" matches a.mp4 and "b?.mp4" matches nothing.
TEST_F(SimPlatformTest, ExistsFindsFilesFoldersAndWildcards) {
  Put("a.mp4");
  Put("ffmpeg.exe");
  fs::create_directories(root_ / "show.mp4");
  EXPECT_TRUE(sim_.files().Exists(R"(D:\Capture\ffmpeg.exe)"));
  EXPECT_FALSE(sim_.files().Exists(R"(D:\Capture\ffplay.exe)"));
  EXPECT_TRUE(sim_.files().Exists(R"(D:\Capture\show.mp4)"));
  EXPECT_TRUE(sim_.files().Exists(R"(D:\Capture)"));
  EXPECT_TRUE(sim_.files().Exists(R"(D:\Capture\*.mp4)"));
  EXPECT_TRUE(sim_.files().Exists("?.MP4"));
  EXPECT_FALSE(sim_.files().Exists("b?.mp4"));
  EXPECT_FALSE(sim_.files().Exists(R"(E:\Media\*)"));
}

// ---- Programs and windows ----

TEST_F(SimPlatformTest, RunProgramFailsWithoutTheProgramFile) {
  // The program is the first part of the command line and must be an existing file; each failure
  // leaves no recorded command, process or window behind.
  EXPECT_FALSE(
      sim_.processes().RunProgram(R"(D:\Capture\ffmpeg.exe -i x out.mp4)", ShowMode::kMinimize));
  fs::create_directories(root_ / "tool.exe");  // a folder is no program
  EXPECT_FALSE(sim_.processes().RunProgram(R"(D:\Capture\tool.exe)", ShowMode::kNormal));
  EXPECT_FALSE(sim_.processes().RunProgram("", ShowMode::kNormal));
  EXPECT_TRUE(sim_.Commands().empty());
  EXPECT_TRUE(sim_.RunningProcesses().empty());
  EXPECT_TRUE(sim_.AllWindows().empty());
}

TEST_F(SimPlatformTest, RunProgramStartsAProcessWithAConsoleWindowOnTop) {
  Put("tool.exe");
  // A foreign window is added first so the test can see that the new console goes in front of it.
  sim_.AddForeignWindow("记事本");
  ASSERT_TRUE(sim_.processes().RunProgram(R"(tool.exe -a "b c")", ShowMode::kNormal));

  ASSERT_EQ(sim_.Commands().size(), 1u);
  EXPECT_EQ(sim_.Commands()[0].command_line, R"(tool.exe -a "b c")");
  EXPECT_EQ(sim_.Commands()[0].show, ShowMode::kNormal);
  ASSERT_EQ(sim_.RunningProcesses().size(), 1u);
  const SimProcess process = sim_.RunningProcesses()[0];
  EXPECT_EQ(process.exe_name, "tool.exe");
  EXPECT_EQ(process.command_line, R"(tool.exe -a "b c")");
  EXPECT_EQ(sim_.processes().ListProcesses().at(0).pid, process.pid);
  EXPECT_EQ(sim_.processes().ListProcesses().at(0).exe_name, "tool.exe");

  ASSERT_EQ(sim_.AllWindows().size(), 2u);
  const SimWindow& console = sim_.AllWindows().front();
  EXPECT_EQ(console.handle, process.console);
  // The title is the full path even though the command line named the program relatively.
  EXPECT_EQ(console.title, R"(D:\Capture\tool.exe)");  // the program's full path
  EXPECT_EQ(console.owner, process.pid);
  EXPECT_TRUE(console.visible);
  EXPECT_FALSE(console.minimised);
  EXPECT_EQ(sim_.windows().ListVisibleWindows().front(), process.console);
  EXPECT_EQ(sim_.windows().GetWindowTitle(process.console), R"(D:\Capture\tool.exe)");
  // A handle that names no window gives an empty title.
  EXPECT_EQ(sim_.windows().GetWindowTitle(kNoWindow), "");
}

TEST_F(SimPlatformTest, ShowModesHideOrMinimiseTheConsole) {
  Put("my tools/t.exe");
  // A quoted program path may hold spaces; exe_name keeps only its last part. A hidden console
  // exists but is left out of the visible windows.
  ASSERT_TRUE(sim_.processes().RunProgram(R"("D:\Capture\my tools\t.exe" -x)", ShowMode::kHide));
  const SimProcess hidden = sim_.RunningProcesses().back();
  EXPECT_EQ(hidden.exe_name, "t.exe");
  EXPECT_FALSE(sim_.AllWindows().front().visible);
  EXPECT_EQ(sim_.AllWindows().front().title, R"(D:\Capture\my tools\t.exe)");
  EXPECT_TRUE(sim_.windows().ListVisibleWindows().empty());

  ASSERT_TRUE(sim_.processes().RunProgram(R"("D:\Capture\my tools\t.exe")", ShowMode::kMinimize));
  // The test pins the enum value of kMinimize at 6.
  EXPECT_EQ(static_cast<int>(ShowMode::kMinimize), 6);
  const SimWindow& minimised = sim_.AllWindows().front();
  EXPECT_EQ(minimised.owner, NewestPid());
  EXPECT_TRUE(minimised.visible);
  EXPECT_TRUE(minimised.minimised);
  // A minimised console counts as visible, and the hidden one from before is still not listed.
  EXPECT_EQ(sim_.windows().ListVisibleWindows(), (std::vector<WindowHandle>{minimised.handle}));
  EXPECT_NE(NewestPid(), hidden.pid);
}

TEST_F(SimPlatformTest, ClosingAConsoleEndsItsProcessAndItsWindows) {
  Put("ffplay.exe");
  sim_.AddForeignWindow("other");
  ASSERT_TRUE(sim_.processes().RunProgram(R"(D:\Capture\ffplay.exe -window_title 预览 -i x)",
                                          ShowMode::kHide));
  const SimProcess player = sim_.RunningProcesses().back();
  // The simulated player opens the window named by -window_title only after some time, so the
  // delay lets it appear before the close.
  sim_.events().DelayWithEvents(2000);
  ASSERT_NE(WindowTitled("预览"), nullptr);

  // Closing a program's console ends the process and takes every window it owns with it; windows
  // of others stay.
  sim_.windows().PostCloseMessage(player.console);
  EXPECT_FALSE(Running(player.pid));
  EXPECT_EQ(WindowTitled("预览"), nullptr);
  EXPECT_EQ(WindowTitled(R"(D:\Capture\ffplay.exe)"), nullptr);
  EXPECT_NE(WindowTitled("other"), nullptr);
}

TEST_F(SimPlatformTest, ClosingAForeignWindowOnlyClosesIt) {
  Put("tool.exe");
  ASSERT_TRUE(sim_.processes().RunProgram("tool.exe", ShowMode::kNormal));
  sim_.AddForeignWindow("x ffmpeg.exe y");
  const WindowHandle foreign = sim_.AllWindows().front().handle;
  // Foreign windows have owner 0.
  ASSERT_EQ(sim_.AllWindows().front().owner, 0u);

  // Closing a window owned by no process removes only that window, leaving the process and its
  // console.
  sim_.windows().PostCloseMessage(foreign);
  EXPECT_EQ(WindowTitled("x ffmpeg.exe y"), nullptr);
  EXPECT_EQ(sim_.RunningProcesses().size(), 1u);
  EXPECT_EQ(sim_.AllWindows().size(), 1u);

  // Closing a handle that is already gone, or kNoWindow, changes nothing.
  sim_.windows().PostCloseMessage(foreign);  // gone already: nothing happens
  sim_.windows().PostCloseMessage(kNoWindow);
  EXPECT_EQ(sim_.AllWindows().size(), 1u);
}

TEST_F(SimPlatformTest, EndProcessByNameEndsTheNewest) {
  Put("tool.exe");
  ASSERT_TRUE(sim_.processes().RunProgram("tool.exe 1", ShowMode::kNormal));
  const uint32_t first = NewestPid();
  ASSERT_TRUE(sim_.processes().RunProgram("tool.exe 2", ShowMode::kNormal));
  const uint32_t second = NewestPid();

  // Names match without regard to case, and each call ends only the newest match: the first call
  // ends the second tool, the next ends the first, and a third finds none and gives false.
  EXPECT_TRUE(sim_.EndProcessByName("TOOL.EXE"));
  EXPECT_FALSE(Running(second));
  EXPECT_TRUE(Running(first));
  EXPECT_EQ(sim_.AllWindows().size(), 1u);
  EXPECT_EQ(sim_.AllWindows().front().owner, first);
  EXPECT_FALSE(sim_.EndProcessByName("other.exe"));
  EXPECT_TRUE(sim_.EndProcessByName("tool.exe"));
  EXPECT_FALSE(sim_.EndProcessByName("tool.exe"));
  EXPECT_TRUE(sim_.AllWindows().empty());
}

TEST_F(SimPlatformTest, TerminateProcessEndsThatProcess) {
  Put("tool.exe");
  ASSERT_TRUE(sim_.processes().RunProgram("tool.exe", ShowMode::kNormal));
  const uint32_t pid = NewestPid();
  // Ending a process also removes its console, and a second attempt on the same pid gives false.
  EXPECT_TRUE(sim_.processes().TerminateProcess(pid));
  EXPECT_FALSE(Running(pid));
  EXPECT_TRUE(sim_.AllWindows().empty());
  EXPECT_FALSE(sim_.processes().TerminateProcess(pid));
}

// ---- Waiting ----

// Timers for the pump: each ticks every period ms from its start, and a tick can look at the
// simulated machine.
class FakeTimers : public TimerSource {
 public:
  struct Timer {
    char name;
    int64_t period;
    // The absolute time in ms of the timer's next tick.
    int64_t next_due;
  };
  // on_tick is optional; when given it runs after each recorded tick.
  explicit FakeTimers(std::function<void(char)> on_tick = {}) : on_tick_(std::move(on_tick)) {}
  void Add(char name, int64_t period, int64_t now) {
    // The first tick is due one whole period after the given start time.
    timers_.push_back({name, period, now + period});
  }
  // Gives -1 when there are no timers, else the earliest due time among them.
  int64_t NextTimerDue() const override {
    int64_t next = -1;
    for (const Timer& t : timers_) {
      if (next < 0 || t.next_due < next) next = t.next_due;
    }
    return next;
  }
  // Fires the earliest due timer again and again until none is due; ties go to the timer added
  // first, since only a strictly earlier time replaces the pick.
  void FireDueTimers(int64_t now_ms) override {
    for (;;) {
      Timer* due = nullptr;
      for (Timer& t : timers_) {
        if (t.next_due <= now_ms && (due == nullptr || t.next_due < due->next_due)) due = &t;
      }
      if (due == nullptr) return;
      while (due->next_due <= now_ms) due->next_due += due->period;
      ticks.push_back({due->name, now_ms});
      if (on_tick_) on_tick_(due->name);
    }
  }
  // Each fired tick as its timer's name and the time it was fired at, in firing order.
  std::vector<std::pair<char, int64_t>> ticks;

 private:
  std::vector<Timer> timers_;
  std::function<void(char)> on_tick_;
};

TEST_F(SimPlatformTest, DelayWithEventsFiresTicksInTimeOrder) {
  FakeTimers timers;
  timers.Add('a', 1000, sim_.clock().MonotonicMs());
  timers.Add('b', 700, sim_.clock().MonotonicMs());
  sim_.events().SetTimerSource(&timers);
  sim_.events().DelayWithEvents(2500);
  // The recorded times equal the due times, so the pump steps the clock to each due time in turn;
  // b's tick at 2800 falls after 2500 and never fires.
  EXPECT_EQ(timers.ticks, (std::vector<std::pair<char, int64_t>>{
                              {'b', 700}, {'a', 1000}, {'b', 1400}, {'a', 2000}, {'b', 2100}}));
  EXPECT_EQ(sim_.clock().MonotonicMs(), 2500);

  sim_.events().ProcessEvents();  // nothing more is due
  EXPECT_EQ(timers.ticks.size(), 5u);
  // The timers live on the stack, so the pump must forget them before the test ends.
  sim_.events().SetTimerSource(nullptr);
}

TEST_F(SimPlatformTest, TicksSeeWhatProgramsDidEarlier) {
  Put("ffplay.exe");
  std::vector<bool> seen;
  FakeTimers timers([&](char) { seen.push_back(WindowTitled("预览") != nullptr); });
  timers.Add('w', 1000, sim_.clock().MonotonicMs());
  sim_.events().SetTimerSource(&timers);
  // The program is started before the wait, so its window can appear while the pump runs.
  ASSERT_TRUE(sim_.processes().RunProgram(R"(ffplay.exe -window_title 预览)", ShowMode::kHide));
  sim_.events().DelayWithEvents(2000);
  // Ticks fall at 1000 and 2000, before and after the window opens.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));  // the window opened at 1500
  sim_.events().SetTimerSource(nullptr);
}

TEST_F(SimPlatformTest, SleepFiresNothing) {
  FakeTimers timers;
  timers.Add('a', 1000, sim_.clock().MonotonicMs());
  sim_.events().SetTimerSource(&timers);
  // Sleep moves the clock forward but calls no timer.
  sim_.events().Sleep(3500);
  EXPECT_TRUE(timers.ticks.empty());
  EXPECT_EQ(sim_.clock().MonotonicMs(), 3500);
  // Handling events afterwards gives one late tick, not the missed ones.
  sim_.events().ProcessEvents();
  EXPECT_EQ(timers.ticks, (std::vector<std::pair<char, int64_t>>{{'a', 3500}}));
  sim_.events().SetTimerSource(nullptr);
}

// ---- The clock ----

TEST_F(SimPlatformTest, LocalTimeMovesByWholeSecondsWithTheMonotonicCount) {
  EXPECT_EQ(sim_.clock().MonotonicMs(), 0);
  // At count 0 the local time starts at 2024-05-01 08:30:15.
  EXPECT_EQ(AsArray(sim_.clock().LocalNow()), (std::array<int, 6>{2024, 5, 1, 8, 30, 15}));
  // The local time changes only when a whole second has passed: 999 ms leave it, the next ms moves
  // it on.
  sim_.events().Sleep(999);
  EXPECT_EQ(AsArray(sim_.clock().LocalNow()), (std::array<int, 6>{2024, 5, 1, 8, 30, 15}));
  sim_.events().Sleep(1);
  EXPECT_EQ(AsArray(sim_.clock().LocalNow()), (std::array<int, 6>{2024, 5, 1, 8, 30, 16}));
  // From 08:30:16, adding 16 h 29 min 44 s reaches 25:00:00, which rolls over to 01:00:00 on the
  // next day.
  sim_.events().DelayWithEvents(16 * 3600 * 1000 + 29 * 60 * 1000 + 44 * 1000);
  EXPECT_EQ(AsArray(sim_.clock().LocalNow()), (std::array<int, 6>{2024, 5, 2, 1, 0, 0}));
}

TEST_F(SimPlatformTest, SetLocalTimeRebasesAtTheCurrentMoment) {
  sim_.events().Sleep(700);
  // The new time counts from the 700 ms already passed, not from zero.
  sim_.SetLocalTime({2022, 12, 31, 23, 59, 59});
  EXPECT_EQ(AsArray(sim_.clock().LocalNow()), (std::array<int, 6>{2022, 12, 31, 23, 59, 59}));
  sim_.events().Sleep(500);  // 1200 ms on the count, 500 ms after the rebase
  EXPECT_EQ(AsArray(sim_.clock().LocalNow()), (std::array<int, 6>{2022, 12, 31, 23, 59, 59}));
  sim_.events().Sleep(500);
  // At 1700 ms a full second has passed since the rebase, so the date rolls over into the new
  // year.
  EXPECT_EQ(AsArray(sim_.clock().LocalNow()), (std::array<int, 6>{2023, 1, 1, 0, 0, 0}));
  EXPECT_EQ(sim_.clock().MonotonicMs(), 1700);  // the monotonic count is not touched
}

// ---- The save dialog ----

TEST_F(SimPlatformTest, SaveDialogCancelsWhenNothingIsQueued) {
  SaveDialogRequest request;
  request.initial_name = "默认时间文件名";
  // With nothing queued the dialog counts as cancelled, yet the request is still recorded.
  EXPECT_EQ(sim_.dialogs().SaveFileDialog(request), std::nullopt);
  ASSERT_TRUE(sim_.LastDialog().has_value());
  EXPECT_EQ(sim_.LastDialog()->initial_name, "默认时间文件名");
  // A cancelled dialog leaves the current directory alone.
  EXPECT_EQ(sim_.files().CurrentDirectory(), R"(D:\Capture)");
}

TEST_F(SimPlatformTest, SaveDialogAnswersFromTheQueueInOrder) {
  fs::create_directories(root_ / ".drives" / "E" / "Media");
  fs::create_directories(root_ / "v.1");
  // Answers are used one per call in the order queued; nullopt stands for the user cancelling.
  sim_.QueueDialogAnswer(R"(E:\Media\show)");
  sim_.QueueDialogAnswer(std::nullopt);
  sim_.QueueDialogAnswer("clip.avi");
  sim_.QueueDialogAnswer(R"(D:\Capture\v.1\take)");

  SaveDialogRequest request;
  request.default_extension = "mp4";
  // The default extension is added when the chosen name has none, and the chosen folder becomes
  // the current directory.
  EXPECT_EQ(sim_.dialogs().SaveFileDialog(request), R"(E:\Media\show.mp4)");
  EXPECT_EQ(sim_.files().CurrentDirectory(), R"(E:\Media)");        // moved to the chosen folder
  EXPECT_EQ(sim_.dialogs().SaveFileDialog(request), std::nullopt);  // the user cancelled
  // Relative to the new current directory; an extension of its own is kept.
  EXPECT_EQ(sim_.dialogs().SaveFileDialog(request), R"(E:\Media\clip.avi)");
  // A dot in a folder name is no extension of the file.
  request.keep_current_directory = true;
  // With keep_current_directory set the current directory stays where it was.
  EXPECT_EQ(sim_.dialogs().SaveFileDialog(request), R"(D:\Capture\v.1\take.mp4)");
  EXPECT_EQ(sim_.files().CurrentDirectory(), R"(E:\Media)");
  EXPECT_EQ(sim_.dialogs().SaveFileDialog(request), std::nullopt);  // the queue is empty
}

TEST_F(SimPlatformTest, SaveDialogWithoutDefaultExtensionKeepsTheName) {
  sim_.QueueDialogAnswer(R"(D:\Capture\plain)");
  SaveDialogRequest request;
  request.default_extension = "";
  // An empty default extension leaves a name without extension as it is.
  EXPECT_EQ(sim_.dialogs().SaveFileDialog(request), R"(D:\Capture\plain)");
}

}  // namespace
}  // namespace morvane
