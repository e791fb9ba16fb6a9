/*
 * Tests starting and stopping the recorder process and the one-second watchdog timer that notices
 * when it has gone, all against the simulated platform and clock. The fixture reads the recording
 * state from which of the two buttons is enabled, and counts running processes named ffmpeg.exe.
 * Each test compares the log with the text Start left behind, so only the entries a step adds are
 * spelled out. A start takes the next log number even when it is refused or writes nothing. The
 * two-copies fixture runs a second App on the same platform and merges both windows' timers into
 * one source, so one simulated delay drives both watchdogs.
 */
#include "recording/recording_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "model/run_log.h"

namespace morvane {
namespace {

// Every test begins after Start, so the start-up log entry has already used log number 1 and the
// next entry is number 2.
class RecordingControlTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Start();
    // Taken after Start, so expectations can be written as this text plus what the test adds.
    start_log_ = Log();
  }

  // The device lists stay empty, so only a start from this pull source can succeed; the URL has no
  // blank and goes into the command line unquoted.
  void UsePullSource() {
    w_.SetChecked(Ctl::单选框设备, false);
    w_.SetChecked(Ctl::单选框rtmp, true);
    w_.SetText(Ctl::编辑框_推流地址, "rtmp://192.0.2.7/live/cam");
    w_.SetText(Ctl::组合框帧率, "25");
    w_.SetText(Ctl::组合框码率值1, "3000k");
  }

  std::string Log() const { return w_.Text(Ctl::编辑框1日志); }
  // Recording and Idle are judged only by the two buttons; a state with both enabled or both
  // disabled is neither.
  bool Recording() const {
    return !w_.Enabled(Ctl::按钮_开始录制) && w_.Enabled(Ctl::按钮_停止录制);
  }
  bool Idle() const { return w_.Enabled(Ctl::按钮_开始录制) && !w_.Enabled(Ctl::按钮_停止录制); }
  int Recorders() const {
    int count = 0;
    // Counts only processes named ffmpeg.exe; other running processes are ignored.
    for (const SimProcess& p : sim_.RunningProcesses()) count += p.exe_name == "ffmpeg.exe";
    return count;
  }

  std::string start_log_;  // the log as start-up left it
};

TEST_F(RecordingControlTest, RefusesADeviceRecordingWithoutAVideoDevice) {
  // The caption is set to something else first, so the check below shows that a refused start
  // still writes the caption.
  w_.SetCaption("before");
  user_.Click(Ctl::按钮_开始录制);

  EXPECT_EQ(Log(),
            start_log_ + "\r\n\r\n2.2024年5月1日8时30分15秒\r\n！！！录制失败，请先选择视频设备。");
  // Start-up used number 1, so the refusal's entry is number 2.
  EXPECT_EQ(app_.LogCounter, 2);
  EXPECT_EQ(w_.TextColour(Ctl::编辑框1日志), kLogMagenta);
  EXPECT_EQ(w_.Caption(), "Tavonik");
  EXPECT_TRUE(Idle());
  EXPECT_EQ(w_.Period(Ctl::时钟1ffmpeg), 0);
  EXPECT_TRUE(sim_.Commands().empty());
}

TEST_F(RecordingControlTest, RefusalReArmsATickedScheduleAndFreesItsControls) {
  // A ticked but disabled schedule, as a running schedule leaves it, shows that the refusal
  // re-arms the timer at 1000 ms and re-enables both controls.
  w_.SetChecked(Ctl::选择框_定时录制, true);
  w_.SetEnabled(Ctl::选择框_定时录制, false);
  w_.SetEnabled(Ctl::编辑框定时录制, false);
  StartRecording(app_);
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 1000);
  EXPECT_TRUE(w_.Enabled(Ctl::选择框_定时录制));
  EXPECT_TRUE(w_.Enabled(Ctl::编辑框定时录制));
}

TEST_F(RecordingControlTest, RefusalComesAfterTheNameWasChosen) {
  // The existence tests run first, so a taken name raises the suffix counter even when the start
  // is refused.
  PutFile(".drives/E/show.mp4");
  // With show.mp4 and show_0.mp4 both present, the counter ends at 1 even though no command is
  // issued afterwards.
  PutFile(".drives/E/show_0.mp4");
  w_.SetText(Ctl::编辑框_视频路径, "E:\\show.mp4");
  StartRecording(app_);
  EXPECT_EQ(app_.NameSuffixCounter, 1);
  EXPECT_TRUE(sim_.Commands().empty());
}

TEST_F(RecordingControlTest, StartsTheRecorderMinimisedAndLogsItsArguments) {
  UsePullSource();
  w_.SetChecked(Ctl::选择框_定时录制, true);
  w_.SetPeriod(Ctl::时钟1定时录制, 1000);
  // The log colour is set to pink red beforehand, so the white seen after the start shows the
  // start resets it.
  SetLogColour(app_, kLogPinkRed);
  StartRecording(app_);

  ASSERT_EQ(sim_.Commands().size(), 1u);
  const std::string& command = sim_.Commands()[0].command_line;
  EXPECT_EQ(sim_.Commands()[0].show, ShowMode::kMinimize);
  ASSERT_EQ(command.rfind(app_.RecorderPath, 0), 0u);
  // The log shows "ffmpeg" followed by these arguments, not the full recorder path.
  const std::string args = command.substr(app_.RecorderPath.size());
  EXPECT_EQ(args,
            " -rw_timeout 5000000 -i rtmp://192.0.2.7/live/cam -c copy -r 25 -b:v 3000k -bufsize "
            "3000k 2024年5月1日8时30分15秒.mp4");
  EXPECT_EQ(Log(), start_log_ +
                       "\r\n\r\n2.2024年5月1日8时30分15秒\r\n录制指令发出，ffmpeg.exe窗口将最小化，"
                       "请勿关闭。\r\nffmpeg" +
                       args);
  EXPECT_EQ(w_.TextColour(Ctl::编辑框1日志), kLogWhite);
  EXPECT_EQ(w_.Caption(), "Tavonik");
  EXPECT_TRUE(Recording());
  EXPECT_FALSE(w_.Enabled(Ctl::选择框_定时录制));
  EXPECT_FALSE(w_.Enabled(Ctl::编辑框定时录制));
  EXPECT_EQ(w_.Period(Ctl::时钟1ffmpeg), 1000);
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 1000);  // a running schedule keeps running
  EXPECT_EQ(Recorders(), 1);
}

TEST_F(RecordingControlTest, ARecorderThatCannotStartIsReportedByTheWatchdog) {
  // Without the executable the launch issues no working recorder, yet the start still switches to
  // the recording state; only the watchdog finds out.
  std::filesystem::remove(root_ / "ffmpeg.exe");
  UsePullSource();
  StartRecording(app_);
  EXPECT_EQ(Log(), start_log_);  // the number is used, but no entry is written
  EXPECT_EQ(app_.LogCounter, 2);
  EXPECT_TRUE(Recording());

  // The watchdog period is 1000 ms: 999 ms is one short of the first tick, and the next 1 ms fires
  // it.
  sim_.events().DelayWithEvents(999);
  EXPECT_EQ(Log(), start_log_);
  sim_.events().DelayWithEvents(1);
  // The alert is entry number 3, stamped one second after the start, and it is preceded by one
  // more line break than the other entries.
  EXPECT_EQ(Log(), start_log_ +
                       "\r\n\r\n\r\n3.2024年5月1日8时30分16秒\r\n！！！录制停止，视频源错误或窗口被"
                       "关闭，请检查");
  EXPECT_EQ(w_.TextColour(Ctl::编辑框1日志), kLogPinkRed);
  EXPECT_EQ(w_.Caption(), "！！！录制停止，视频源错误或窗口被关闭，请检查");
  EXPECT_TRUE(Idle());
  EXPECT_EQ(w_.Period(Ctl::时钟1ffmpeg), 0);
  EXPECT_TRUE(w_.Enabled(Ctl::选择框_定时录制));
  EXPECT_TRUE(w_.Enabled(Ctl::编辑框定时录制));
}

TEST_F(RecordingControlTest, WatchdogStaysQuietWhileTheRecorderWindowLives) {
  UsePullSource();
  StartRecording(app_);
  const std::string log = Log();
  // Five ticks pass with the recorder still running and not one of them writes to the log.
  sim_.events().DelayWithEvents(5000);
  EXPECT_EQ(Log(), log);
  EXPECT_TRUE(Recording());

  sim_.EndProcessByName("ffmpeg.exe");  // the stream broke, or the duration is over
  sim_.events().DelayWithEvents(1000);
  EXPECT_NE(Log().find("！！！录制停止"), std::string::npos);
  EXPECT_TRUE(Idle());
}

TEST_F(RecordingControlTest, StopClosesTheRecorderWindowAndReturnsToIdle) {
  UsePullSource();
  StartRecording(app_);
  // The schedule is ticked only after the start, so the 1000 ms period checked below comes from
  // Stop re-arming it.
  w_.SetChecked(Ctl::选择框_定时录制, true);
  StopRecording(app_);

  EXPECT_EQ(Recorders(), 0);
  // The stop entry takes number 3 and the same second as the start, because no time passes in
  // between.
  EXPECT_TRUE(Log().ends_with("\r\n\r\n3.2024年5月1日8时30分15秒\r\n录制结束，关闭后台程序"));
  EXPECT_TRUE(Idle());
  EXPECT_EQ(w_.Period(Ctl::时钟1ffmpeg), 0);
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 1000);
  EXPECT_TRUE(w_.Enabled(Ctl::选择框_定时录制));
  EXPECT_EQ(w_.Caption(), "Tavonik");  // colour and caption stay as the start left them

  const std::string log = Log();
  // Three seconds of silence after the stop show that the watchdog timer is really off.
  sim_.events().DelayWithEvents(3000);
  EXPECT_EQ(Log(), log);
}

TEST_F(RecordingControlTest, StopWithoutARecorderWindowStillLogsAndReturnsToIdle) {
  // Nothing was started, yet Stop still uses log number 2 and still returns to idle.
  StopRecording(app_);
  EXPECT_TRUE(Log().ends_with("\r\n录制结束，关闭后台程序"));
  EXPECT_EQ(app_.LogCounter, 2);
  EXPECT_TRUE(Idle());
}

TEST_F(RecordingControlTest, OtherProgramsWindowsNeitherSatisfyNorConfuseTheWatchdog) {
  // This window's title contains the recorder's name; it must neither count as the recorder nor be
  // closed.
  sim_.AddForeignWindow("D:\\Tools\\ffmpeg.exe - 记事本");
  UsePullSource();
  StartRecording(app_);
  // A foreign window with exactly the recorder's title, added after the start, must not be taken
  // for the recorder either.
  sim_.AddForeignWindow("ffmpeg.exe");  // on top of the recorder's console
  sim_.events().DelayWithEvents(1500);
  EXPECT_TRUE(Recording());

  StopRecording(app_);
  EXPECT_EQ(Recorders(), 0);
  std::vector<std::string> titles;
  for (const SimWindow& w : sim_.AllWindows()) titles.push_back(w.title);
  // Both foreign windows outlive the stop, in this order.
  EXPECT_EQ(titles, (std::vector<std::string>{"ffmpeg.exe", "D:\\Tools\\ffmpeg.exe - 记事本"}));
}

TEST_F(RecordingControlTest, TheWatchdogAlertsWhenItsOwnRecorderEndsWhateverElseRuns) {
  sim_.AddForeignWindow("D:\\Tools\\ffmpeg.exe - 记事本");
  UsePullSource();
  StartRecording(app_);
  // Only the recorder's own process ends; the foreign window still lives, and the watchdog alerts
  // anyway.
  sim_.EndProcessByName("ffmpeg.exe");
  sim_.events().DelayWithEvents(1500);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(w_.TextColour(Ctl::编辑框1日志), kLogPinkRed);
}

TEST_F(RecordingControlTest, TheFocusFollowsTheButtonThatCanBePressed) {
  UsePullSource();
  ASSERT_TRUE(user_.Click(Ctl::按钮_开始录制));
  // The focus moves to Stop after the start and back to Start after the stop.
  EXPECT_EQ(w_.Focus(), Ctl::按钮_停止录制);
  ASSERT_TRUE(user_.Click(Ctl::按钮_停止录制));
  EXPECT_EQ(w_.Focus(), Ctl::按钮_开始录制);

  // The watchdog's alert hands it back as well when it takes Stop away.
  ASSERT_TRUE(user_.Click(Ctl::按钮_开始录制));
  sim_.EndProcessByName("ffmpeg.exe");
  // The watchdog's alert also disables Stop, so the focus goes back to Start.
  sim_.events().DelayWithEvents(1500);
  EXPECT_EQ(w_.Focus(), Ctl::按钮_开始录制);

  // A focus elsewhere stays where it is.
  w_.SetFocus(Ctl::编辑框_视频路径);
  // When another control holds the focus, a start leaves it there.
  StartRecording(app_);
  EXPECT_EQ(w_.Focus(), Ctl::编辑框_视频路径);
}

// Two copies of the tool on one machine, in one folder: each ticks its own timers.
class TwoCopiesTest : public RecordingControlTest {
 protected:
  // Presents both windows' timers to the simulated event loop as a single timer source.
  struct BothWindows final : TimerSource {
    WindowModel* a;
    WindowModel* b;
    int64_t NextTimerDue() const override {
      const int64_t x = a->NextTimerDue();
      const int64_t y = b->NextTimerDue();
      // A negative value means no timer is due: with x = -1 and y = 500 the result is 500, and
      // with x = 300 and y = 500 it is 300.
      return x < 0 ? y : (y < 0 ? x : std::min(x, y));
    }
    // Both are asked to fire at the same moment; each one fires only its own timers that are due.
    void FireDueTimers(int64_t now_ms) override {
      a->FireDueTimers(now_ms);
      b->FireDueTimers(now_ms);
    }
  };

  void SetUp() override {
    RecordingControlTest::SetUp();
    // The second copy starts after the first has started in the same run directory, so it is the
    // one that reports another copy.
    second_.Start();
    both_.a = &w_;
    both_.b = &second_.window;
    sim_.events().SetTimerSource(&both_);
  }
  // The merged source points at members of this fixture, so it is detached before they go away.
  void TearDown() override { sim_.events().SetTimerSource(nullptr); }

  static void UsePull(App& app) {
    app.window.SetChecked(Ctl::单选框设备, false);
    app.window.SetChecked(Ctl::单选框rtmp, true);
    app.window.SetText(Ctl::编辑框_推流地址, "rtmp://192.0.2.7/live/cam");
  }
  bool Runs(ProcessId pid) const {
    for (const SimProcess& p : sim_.RunningProcesses()) {
      if (p.pid == pid) return true;
    }
    return false;
  }

  // Shares the first copy's platform and run directory, so both copies see the same files and
  // processes.
  App second_{sim_.platform(), sim_.RunDirectory()};
  BothWindows both_;
};

TEST_F(TwoCopiesTest, EachStopEndsItsOwnRecorderOnly) {
  UsePull(app_);
  UsePull(second_);
  ASSERT_TRUE(user_.Click(Ctl::按钮_开始录制));
  ASSERT_TRUE(second_.window.UserClick(Ctl::按钮_开始录制));
  // Process ids are compared below, because both recorders have the same executable name.
  const ProcessId first = app_.Recorder;
  const ProcessId other = second_.Recorder;
  ASSERT_NE(first, kNoProcess);
  ASSERT_NE(other, kNoProcess);
  ASSERT_EQ(Recorders(), 2);

  ASSERT_TRUE(second_.window.UserClick(Ctl::按钮_停止录制));
  EXPECT_FALSE(Runs(other));
  EXPECT_TRUE(Runs(first));
  // Three watchdog ticks pass after the other recorder has ended, and the first copy stays in the
  // recording state.
  sim_.events().DelayWithEvents(3000);
  EXPECT_TRUE(Recording());  // the first copy's watchdog still sees its recorder

  // Closing the second copy leaves the first one recording.
  ASSERT_TRUE(second_.window.UserClick(Ctl::按钮_开始录制));
  // The second copy is closed while it is recording, and its recorder is gone afterwards.
  second_.Close();
  EXPECT_TRUE(Runs(first));
  EXPECT_EQ(Recorders(), 1);

  ASSERT_TRUE(user_.Click(Ctl::按钮_停止录制));
  EXPECT_EQ(Recorders(), 0);
}

TEST_F(TwoCopiesTest, TheSecondCopyOpensBesideTheFirstAndSaysSo) {
  const Rect a = w_.WindowRect();
  const Rect b = second_.window.WindowRect();
  // The second window opens 40 pixels to the right of and 40 pixels below the first.
  EXPECT_EQ(b.left, a.left + 40);
  EXPECT_EQ(b.top, a.top + 40);
  const std::string& log = second_.window.Text(Ctl::编辑框1日志);
  EXPECT_NE(log.find("本文件夹中已有另一个程序副本在运行"), std::string::npos);
  EXPECT_EQ(Log().find("另一个程序副本"), std::string::npos);
}

}  // namespace
}  // namespace morvane
