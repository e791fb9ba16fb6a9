// What the simulated ffmpeg.exe and ffplay.exe do, and how programs are registered.
#include "ui/headless/sim_programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "sim_platform_fixture.h"

namespace morvane {
namespace {

// ---- The simulated recorder and previewer ----

TEST_F(SimPlatformTest, RecorderCreatesItsOutputAndKeepsRunning) {
  Put("ffmpeg.exe");
  // The quoted output path keeps its space as one argument. D:\Capture maps onto root_, so the
  // file appears at once as root_/"out 1.mp4".
  ASSERT_TRUE(sim_.processes().RunProgram(R"(D:\Capture\ffmpeg.exe -i x -y "D:\Capture\out 1.mp4")",
                                          ShowMode::kMinimize));
  const uint32_t pid = NewestPid();
  EXPECT_TRUE(fs::is_regular_file(root_ / "out 1.mp4"));
  // Without -t the recorder does not end by itself: it still runs 600'000 ms, ten minutes of
  // simulated time, later.
  sim_.events().DelayWithEvents(600'000);
  EXPECT_TRUE(Running(pid));
  // The minimized recorder shows a window whose title is its full program path.
  EXPECT_NE(WindowTitled(R"(D:\Capture\ffmpeg.exe)"), nullptr);
}

TEST_F(SimPlatformTest, RecorderExitsSoonWhenTheFolderIsMissing) {
  Put("ffmpeg.exe");
  ASSERT_TRUE(sim_.processes().RunProgram(R"(D:\Capture\ffmpeg.exe -i x D:\Capture\none\o.mp4)",
                                          ShowMode::kMinimize));
  const uint32_t pid = NewestPid();
  EXPECT_TRUE(Running(pid));
  // A missing output folder ends the process exactly 100 ms after start: it is alive at 99 ms and
  // gone at 100. No window is left and the folder is not created.
  sim_.events().DelayWithEvents(99);
  EXPECT_TRUE(Running(pid));
  sim_.events().DelayWithEvents(1);
  EXPECT_FALSE(Running(pid));
  EXPECT_TRUE(sim_.AllWindows().empty());
  EXPECT_FALSE(fs::exists(root_ / "none"));
}

TEST_F(SimPlatformTest, RecorderLeavesAnExistingFileAndWaits) {
  Put("ffmpeg.exe");
  Put("old.mp4", "keep");
  // Without -y an existing output is kept byte for byte and the recorder waits; even its -t 2
  // limit does not end it within 60 s. The relative name old.mp4 resolves in root_.
  ASSERT_TRUE(sim_.processes().RunProgram(R"(D:\Capture\ffmpeg.exe -t 2 -i x old.mp4)",
                                          ShowMode::kMinimize));
  const uint32_t pid = NewestPid();
  sim_.events().DelayWithEvents(60'000);
  EXPECT_TRUE(Running(pid));
  EXPECT_EQ(ReadHostFile(root_ / "old.mp4"), "keep");
}

TEST_F(SimPlatformTest, RecorderEndsAfterItsDurationLimit) {
  Put("ffmpeg.exe");
  ASSERT_TRUE(sim_.processes().RunProgram(R"(D:\Capture\ffmpeg.exe -i x -t 90 new.mp4)",
                                          ShowMode::kMinimize));
  const uint32_t pid = NewestPid();
  EXPECT_TRUE(fs::exists(root_ / "new.mp4"));
  // -t counts seconds: 90 gives an exit at 90'000 ms. So 89'999 ms still finds the recorder
  // running, one more ms ends it, and the output stays in place.
  sim_.events().DelayWithEvents(89'999);
  EXPECT_TRUE(Running(pid));
  sim_.events().DelayWithEvents(1);
  EXPECT_FALSE(Running(pid));
  EXPECT_TRUE(fs::exists(root_ / "new.mp4"));
}

TEST_F(SimPlatformTest, PreviewerOpensItsWindowAfterTheDelay) {
  Put("ffplay.exe");
  ASSERT_TRUE(sim_.processes().RunProgram(R"(D:\Capture\ffplay.exe -window_title 预览 -i x)",
                                          ShowMode::kHide));
  const uint32_t pid = NewestPid();
  // The window titled by -window_title appears at exactly 1500 ms. It is owned by the previewer,
  // visible although the program was started hidden, and first among the visible windows.
  sim_.events().DelayWithEvents(1499);
  EXPECT_EQ(WindowTitled("预览"), nullptr);
  sim_.events().DelayWithEvents(1);
  const SimWindow* video = WindowTitled("预览");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->owner, pid);
  EXPECT_TRUE(video->visible);
  EXPECT_EQ(sim_.windows().ListVisibleWindows().front(), video->handle);

  // Without a window title no video window opens.
  ASSERT_TRUE(sim_.processes().RunProgram(R"(D:\Capture\ffplay.exe -i y)", ShowMode::kHide));
  // Without -window_title, 10 s of simulated time add no window to this count.
  const std::size_t windows = sim_.AllWindows().size();
  sim_.events().DelayWithEvents(10'000);
  EXPECT_EQ(sim_.AllWindows().size(), windows);
}

// The machine knows no program by itself: what a program does is registered from outside, and
// the newest registration of a name counts.
TEST(SimPlatformOptionsTest, ProgramsDoOnlyWhatIsRegisteredForThem) {
  const fs::path root = FreshTestFolder("sim.");
  std::ofstream(root / "ffmpeg.exe") << "";
  std::unique_ptr<Encoding> encoding = MakeSystemEncoding();
  SimOptions options;
  options.root = root;
  SimPlatform sim(options, *encoding);

  // Nothing is registered yet, so the program file alone yields a process that runs but acts on
  // nothing: there is no a.mp4 after 5 s and the process still runs.
  ASSERT_TRUE(sim.processes().RunProgram("ffmpeg.exe -t 1 a.mp4", ShowMode::kHide));
  sim.events().DelayWithEvents(5000);
  EXPECT_FALSE(fs::exists(root / "a.mp4"));
  EXPECT_EQ(sim.RunningProcesses().size(), 1u);

  std::vector<std::string> seen;
  // The lower-case registration below replaces this upper-case one, because the recorder never
  // runs for b.mp4. So registration names match regardless of case, and the newest registration
  // wins.
  sim.RegisterProgram("FFMPEG.EXE", SimulatedRecorder());
  sim.RegisterProgram("ffmpeg.exe", [&](SimMachine& machine, const SimProcess& process,
                                        const std::vector<std::string>& args) {
    seen = args;
    machine.ExitLater(process.pid, 200);
  });
  ASSERT_TRUE(sim.processes().RunProgram("ffmpeg.exe -t 1 b.mp4", ShowMode::kHide));
  // The handler runs inside RunProgram and receives the command line split into words, with the
  // program name first as typed.
  EXPECT_EQ(seen, (std::vector<std::string>{"ffmpeg.exe", "-t", "1", "b.mp4"}));
  sim.events().DelayWithEvents(200);
  // The one process left is the unregistered first one; the second ended at 200 ms through
  // ExitLater.
  EXPECT_EQ(sim.RunningProcesses().size(), 1u);
  EXPECT_FALSE(fs::exists(root / "b.mp4"));
}

TEST(SimPlatformOptionsTest, PreviewWindowDelayIsThePreviewersOwn) {
  const fs::path root = FreshTestFolder("sim.");
  std::ofstream(root / "ffplay.exe") << "";
  std::unique_ptr<Encoding> encoding = MakeSystemEncoding();
  SimOptions options;
  options.root = root;
  SimPlatform sim(options, *encoding);
  sim.RegisterProgram("ffplay.exe", SimulatedPreviewer(300));
  ASSERT_TRUE(sim.processes().RunProgram(R"(ffplay.exe -window_title 预览)", ShowMode::kHide));
  // The delay given to SimulatedPreviewer replaces the 1500 ms default. There is one window before
  // 300 ms, and at 300 a second one, titled by -window_title, is placed first.
  sim.events().DelayWithEvents(299);
  EXPECT_EQ(sim.AllWindows().size(), 1u);
  sim.events().DelayWithEvents(1);
  ASSERT_EQ(sim.AllWindows().size(), 2u);
  EXPECT_EQ(sim.AllWindows().front().title, "预览");
}

}  // namespace
}  // namespace morvane
