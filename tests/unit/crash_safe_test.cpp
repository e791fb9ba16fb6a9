#include "recording/crash_safe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "model/run_log.h"
#include "recording/output_naming.h"
#include "recording/recording_control.h"

namespace morvane {
namespace {

constexpr std::string_view kFinal = "E:\\show.mp4";
constexpr std::string_view kFragmented = "E:\\show.录制中.mp4";
constexpr std::string_view kKept = "E:\\show.未整理.mp4";

// The tool on the simulated machine with crash-safe recording chosen, recording a pulled stream
// to E:\show.mp4 (start-up is each test's own).
class CrashSafeTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    PutFile(".drives/E/keep.txt");  // the drive's folder
  }

  void StartChoosingCrashSafe() {
    Start();
    w_.SetChecked(Ctl::选择框_防崩溃录制, true);
    w_.SetChecked(Ctl::单选框设备, false);
    w_.SetChecked(Ctl::单选框rtmp, true);
    w_.SetText(Ctl::编辑框_推流地址, "rtmp://192.0.2.7/live/cam");
    w_.SetText(Ctl::编辑框_视频路径, std::string(kFinal));
  }

  Files& files() { return sim_.platform().files; }
  std::string Log() const { return w_.Text(Ctl::编辑框1日志); }
  bool Logged(std::string_view text) const { return Log().find(text) != std::string::npos; }
  std::vector<std::string> Journal() { return files().ListFiles(std::string(kJournalFolder)); }
  void Wait(int ms) { sim_.events().DelayWithEvents(ms); }
  // The command lines started so far that contain `part`.
  std::vector<SimCommand> CommandsWith(std::string_view part) const {
    std::vector<SimCommand> found;
    for (const SimCommand& c : sim_.Commands()) {
      if (c.command_line.find(part) != std::string::npos) found.push_back(c);
    }
    return found;
  }
};

TEST_F(CrashSafeTest, TheRecorderWritesAFragmentedFileBesideTheFinalName) {
  StartChoosingCrashSafe();
  user_.Click(Ctl::按钮_开始录制);

  ASSERT_EQ(sim_.Commands().size(), 1u);
  EXPECT_EQ(sim_.Commands()[0].command_line,
            "D:\\Capture\\ffmpeg.exe -rw_timeout 5000000 -i rtmp://192.0.2.7/live/cam -c copy -r "
            "25 -b:v 3000k -bufsize 3000k -movflags +frag_keyframe+empty_moov+default_base_moof "
            "E:\\show.录制中.mp4");
  EXPECT_TRUE(files().Exists(kFragmented));
  EXPECT_FALSE(files().Exists(kFinal));
  // The journal names the two until the file is finished.
  const std::vector<std::string> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(files().ReadFile(std::string(kJournalFolder) + "\\" + journal[0]),
            "E:\\show.录制中.mp4\r\nE:\\show.mp4\r\n");
  EXPECT_EQ(w_.Period(Ctl::时钟3整理), 0);  // nothing to look at while it records
}

TEST_F(CrashSafeTest, StopMakesTheFileANormalOneUnderTheFinalName) {
  StartChoosingCrashSafe();
  user_.Click(Ctl::按钮_开始录制);
  Wait(2000);
  user_.Click(Ctl::按钮_停止录制);
  EXPECT_EQ(w_.Period(Ctl::时钟3整理), kFinishingTickMs);
  Wait(1000);

  const std::vector<SimCommand> finishing = CommandsWith("+faststart");
  ASSERT_EQ(finishing.size(), 1u);
  EXPECT_EQ(finishing[0].command_line,
            "D:\\Capture\\ffmpeg.exe -y -v error -fflags +discardcorrupt -i E:\\show.录制中.mp4 "
            "-map 0 -c copy -movflags +faststart E:\\show.mp4");
  EXPECT_EQ(finishing[0].show, ShowMode::kHide);
  EXPECT_EQ(files().ReadFile(kFinal), "simulated recording\n");
  EXPECT_FALSE(files().Exists(kFragmented));
  EXPECT_TRUE(Journal().empty());
  EXPECT_TRUE(
      Logged("\r\n正在整理录制文件，请稍候：E:\\show.mp4\r\n录制文件已整理完成：E:\\show.mp4"));
  EXPECT_EQ(w_.Period(Ctl::时钟3整理), 0);
}

// The end the watchdog notices (here the duration limit's) is finished like Stop's.
TEST_F(CrashSafeTest, TheDurationLimitsEndIsFinishedToo) {
  StartChoosingCrashSafe();
  w_.SetChecked(Ctl::选择框1录制时长, true);
  w_.SetText(Ctl::编辑框录制时长, "0.05");
  user_.Click(Ctl::按钮_开始录制);
  Wait(5000);
  EXPECT_EQ(files().ReadFile(kFinal), "simulated recording\n");
  EXPECT_FALSE(files().Exists(kFragmented));
  EXPECT_TRUE(Journal().empty());
}

// Without room for the normal file, the fragmented one stays, under a name that says so.
TEST_F(CrashSafeTest, AFailedFinishingKeepsTheFragmentedFileUnderATellingName) {
  StartChoosingCrashSafe();
  w_.SetChecked(Ctl::选择框_低空间停止, false);
  sim_.machine().SetFreeSpace('E', 5);
  user_.Click(Ctl::按钮_开始录制);
  Wait(2000);
  user_.Click(Ctl::按钮_停止录制);
  Wait(1000);

  EXPECT_FALSE(files().Exists(kFinal));  // the cut-short file went
  EXPECT_FALSE(files().Exists(kFragmented));
  EXPECT_EQ(files().ReadFile(kKept), "simulated recording\n");
  EXPECT_TRUE(Journal().empty());
  EXPECT_TRUE(
      Logged("\r\n！！！录制文件整理失败，分段文件已保留为：E:\\show.未整理.mp4（可以播放）"));
  EXPECT_EQ(w_.Caption(), "！！！录制文件整理失败，分段文件已保留");
  EXPECT_EQ(w_.TextColour(Ctl::编辑框1日志), kLogPinkRed);
}

// A recorder that never wrote a picture leaves no file and no journal entry behind.
TEST_F(CrashSafeTest, ARecordingThatNeverBeganLeavesNothing) {
  StartChoosingCrashSafe();
  w_.SetText(Ctl::编辑框_视频路径, "E:\\none\\show.mp4");  // no such folder: the recorder ends
  user_.Click(Ctl::按钮_开始录制);
  Wait(3000);
  EXPECT_TRUE(Logged("！！！录制停止"));
  EXPECT_TRUE(CommandsWith("+faststart").empty());
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(w_.Period(Ctl::时钟3整理), 0);
}

TEST_F(CrashSafeTest, ClosingTheWindowFinishesTheFileBeforeItEnds) {
  StartChoosingCrashSafe();
  user_.Click(Ctl::按钮_开始录制);
  Wait(2000);
  app_.Close();
  EXPECT_EQ(files().ReadFile(kFinal), "simulated recording\n");
  EXPECT_FALSE(files().Exists(kFragmented));
  EXPECT_TRUE(Journal().empty());
}

// A name whose recording is not finished yet is taken: the leftover's finishing would replace
// whatever a new recording put there.
TEST_F(CrashSafeTest, ANameWithAnUnfinishedRecordingIsTaken) {
  PutFile(u8".drives/E/show.录制中.mp4", "x");
  Start();
  w_.SetText(Ctl::编辑框_视频路径, std::string(kFinal));
  EXPECT_EQ(ChooseOutputPath(app_), "E:\\show_0.mp4");
}

class LeftoverTest : public CrashSafeTest {
 protected:
  // What a crash leaves: the fragmented file and its journal entry.
  void LeaveACrashedRecording() {
    PutFile(u8".drives/E/show.录制中.mp4", "fragmented recording\n");
    PutFile("unfinished/20240501-082000-0003.txt", "E:\\show.录制中.mp4\r\nE:\\show.mp4\r\n");
    PutFile("unfinished/20240501-082500-0004.txt", "E:\\gone.录制中.mp4\r\nE:\\gone.mp4\r\n");
    PutFile("unfinished/broken.txt", "no paths here");
  }
};

TEST_F(LeftoverTest, StartUpFinishesWhatACrashLeft) {
  LeaveACrashedRecording();
  Start();
  EXPECT_TRUE(Logged("\r\n发现上次未整理完的录制文件：E:\\show.录制中.mp4"));
  EXPECT_EQ(w_.Period(Ctl::时钟3整理), kFinishingTickMs);
  Wait(1500);
  EXPECT_EQ(files().ReadFile(kFinal), "fragmented recording\n");
  EXPECT_FALSE(files().Exists(kFragmented));
  // Entries whose files are gone, or that name none, go too.
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(Logged("gone"));
}

TEST_F(LeftoverTest, AnotherCopysLeftoversAreLeftToIt) {
  LeaveACrashedRecording();
  ASSERT_TRUE(sim_.platform().processes.ClaimFolder("D:\\Capture"));  // the first copy
  Start();
  Wait(1500);
  EXPECT_TRUE(CommandsWith("+faststart").empty());
  EXPECT_TRUE(files().Exists(kFragmented));
  EXPECT_EQ(Journal().size(), 3u);
}

}  // namespace
}  // namespace morvane
