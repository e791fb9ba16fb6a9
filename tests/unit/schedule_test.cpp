#include "recording/schedule.h"

#include <gtest/gtest.h>

#include "app_fixture.h"

namespace morvane {
namespace {

class ScheduleTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    sim_.SetLocalTime({2022, 11, 5, 9, 5, 0});
    Start();
    // A pulled stream, so that a start is not refused.
    w_.SetChecked(Ctl::单选框设备, false);
    w_.SetChecked(Ctl::单选框rtmp, true);
  }

  void Arm(const std::string& time) {
    w_.SetText(Ctl::编辑框定时录制, time);
    user_.Click(Ctl::选择框_定时录制);
  }

  std::string Log() const { return w_.Text(Ctl::编辑框1日志); }
  std::size_t Starts() const { return sim_.Commands().size(); }
};

TEST_F(ScheduleTest, TickingTheBoxArmsTheTimerAndUntickingStopsIt) {
  user_.Click(Ctl::选择框_定时录制);
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 1000);
  sim_.events().DelayWithEvents(1000);
  EXPECT_EQ(w_.Caption(), "2022年11月5日9时5分1秒");

  user_.Click(Ctl::选择框_定时录制);
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 0);
  EXPECT_EQ(w_.Caption(), "Tavonik");
  sim_.events().DelayWithEvents(3000);
  EXPECT_EQ(w_.Caption(), "Tavonik");
}

TEST_F(ScheduleTest, FiresOnTheTickWithinTheScheduledSecond) {
  Arm("2022年11月5日9时5分3秒");
  sim_.events().DelayWithEvents(2000);
  EXPECT_EQ(Starts(), 0u);
  EXPECT_EQ(w_.Caption(), "2022年11月5日9时5分2秒");

  sim_.events().DelayWithEvents(1000);
  ASSERT_EQ(Starts(), 1u);
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 0);
  EXPECT_EQ(w_.Caption(), "定时录制进行中……");
  // The banner line, then the Record action's own entry.
  const std::size_t banner = Log().find("\r\n\r\n    ****定时录制任务启动****\r\n\r\n2.");
  ASSERT_NE(banner, std::string::npos);
  EXPECT_NE(Log().find("录制指令发出", banner), std::string::npos);

  sim_.events().DelayWithEvents(5000);
  EXPECT_EQ(Starts(), 1u);
  EXPECT_EQ(w_.Caption(), "定时录制进行中……");
}

TEST_F(ScheduleTest, EveryAcceptedFormFiresAtTheSameSecond) {
  for (const char* time :
       {"20221105090503", "2022-11-05 09:05:03", "２０２２．１１．５ ９：５：３"}) {
    SCOPED_TRACE(time);
    sim_.SetLocalTime({2022, 11, 5, 9, 5, 0});
    const std::size_t before = Starts();
    Arm(time);
    sim_.events().DelayWithEvents(3000);
    EXPECT_EQ(Starts(), before + 1);
    user_.Click(Ctl::按钮_停止录制);
    user_.Click(Ctl::选择框_定时录制);  // untick
  }
}

TEST_F(ScheduleTest, TextThatIsNoTimeOrATimePastNeverFires) {
  for (const char* time : {"", "not a time", "2022-11-05 09:04:59"}) {
    SCOPED_TRACE(time);
    Arm(time);
    sim_.events().DelayWithEvents(10000);
    EXPECT_EQ(Starts(), 0u);
    EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 1000);
    user_.Click(Ctl::选择框_定时录制);
  }
}

// The ticks drift against the clock's seconds and a busy thread holds them back, so the tick
// within the scheduled second may never come; the next tick catches the second up, once.
TEST_F(ScheduleTest, APassedOverSecondIsCaughtUpByTheNextTick) {
  Arm("2022-11-05 09:05:03");
  sim_.events().DelayWithEvents(2000);  // ticks at 09:05:01 and 09:05:02
  ASSERT_EQ(Starts(), 0u);
  sim_.SetLocalTime({2022, 11, 5, 9, 5, 4});  // the clock passes over 09:05:03
  sim_.events().DelayWithEvents(1000);
  ASSERT_EQ(Starts(), 1u);
  EXPECT_NE(Log().find("****定时录制任务启动****"), std::string::npos);
  EXPECT_EQ(w_.Caption(), "定时录制进行中……");
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 0);
}

TEST_F(ScheduleTest, ASecondPassedOverWhileTheThreadIsHeldIsCaughtUp) {
  Arm("2022-11-05 09:05:03");
  sim_.events().DelayWithEvents(2000);
  // The thread is held from 09:05:02 into 09:05:05, as opening the preview holds it.
  sim_.events().Sleep(3200);
  sim_.events().DelayWithEvents(1000);
  EXPECT_EQ(Starts(), 1u);
}

TEST_F(ScheduleTest, OnlySecondsAfterTheArmingAreCaughtUp) {
  // Armed at 09:05:00; the first tick reads 09:05:05 after a clock jump. A second before the
  // arming is never met, one between the arming and the tick is.
  struct Case {
    const char* time;
    std::size_t starts;
  };
  for (const Case& c : {Case{"2022-11-05 09:04:59", 0u}, Case{"2022-11-05 09:05:00", 0u},
                        Case{"2022-11-05 09:05:01", 1u}, Case{"2022-11-05 09:05:05", 1u},
                        Case{"2022-11-05 09:05:06", 0u}}) {
    SCOPED_TRACE(c.time);
    w_.SetEnabled(Ctl::选择框_定时录制, true);
    w_.SetChecked(Ctl::选择框_定时录制, false);
    w_.SetPeriod(Ctl::时钟1定时录制, 0);
    sim_.SetLocalTime({2022, 11, 5, 9, 5, 0});
    const std::size_t before = Starts();
    Arm(c.time);
    sim_.SetLocalTime({2022, 11, 5, 9, 5, 4});
    sim_.events().DelayWithEvents(1000);
    EXPECT_EQ(Starts() - before, c.starts);
    user_.Click(Ctl::按钮_停止录制);
  }
}

TEST_F(ScheduleTest, SkipsItsStartWhileAManualRecordingRuns) {
  Arm("2022-11-05 09:05:03");
  user_.Click(Ctl::按钮_开始录制);
  EXPECT_FALSE(w_.Enabled(Ctl::选择框_定时录制));
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 1000);
  const std::string before = Log();

  w_.SetText(Ctl::编辑框_视频路径, "other.mp4");
  sim_.events().DelayWithEvents(3000);
  EXPECT_EQ(Starts(), 1u);
  EXPECT_EQ(sim_.RunningProcesses().size(), 1u);
  EXPECT_EQ(Log(), before + "\r\n\r\n    ****定时录制时间已到，正在录制中，本次定时任务跳过****");
  EXPECT_EQ(w_.Caption(), "定时录制已跳过：正在录制中");
  // Disarmed as if it had fired; Stop arms it again, and the past time never fires.
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 0);
  user_.Click(Ctl::按钮_停止录制);
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 1000);
  sim_.events().DelayWithEvents(5000);
  EXPECT_EQ(Starts(), 1u);
}

TEST_F(ScheduleTest, AfterStopTheClockResumesButThePastTimeNeverFiresAgain) {
  Arm("2022-11-05 09:05:03");
  sim_.events().DelayWithEvents(3000);
  ASSERT_EQ(Starts(), 1u);
  user_.Click(Ctl::按钮_停止录制);
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 1000);
  sim_.events().DelayWithEvents(1000);
  EXPECT_EQ(w_.Caption(), "2022年11月5日9时5分4秒");
  sim_.events().DelayWithEvents(10000);
  EXPECT_EQ(Starts(), 1u);
}

TEST_F(ScheduleTest, ARefusedScheduledStartIsNotRetried) {
  w_.SetChecked(Ctl::单选框rtmp, false);
  w_.SetChecked(Ctl::单选框设备, true);  // no video device
  Arm("2022-11-05 09:05:03");
  sim_.events().DelayWithEvents(3000);
  EXPECT_EQ(Starts(), 0u);
  EXPECT_NE(Log().find("！！！录制失败"), std::string::npos);
  EXPECT_EQ(w_.Caption(), "定时录制进行中……");
  EXPECT_EQ(w_.Period(Ctl::时钟1定时录制), 1000);  // re-armed by the refusal
  sim_.events().DelayWithEvents(1000);
  EXPECT_EQ(w_.Caption(), "2022年11月5日9时5分4秒");
}

TEST_F(ScheduleTest, EnterInTheTimeBoxRewritesItAndOtherKeysDoNot) {
  user_.ReplaceText(Ctl::编辑框定时录制, "20221105090503");
  user_.KeyUp(Ctl::编辑框定时录制, 65);
  EXPECT_EQ(w_.Text(Ctl::编辑框定时录制), "20221105090503");
  user_.KeyUp(Ctl::编辑框定时录制, 13);
  EXPECT_EQ(w_.Text(Ctl::编辑框定时录制), "2022年11月5日9时5分3秒");
  EXPECT_FALSE(w_.Focus().has_value());
}

}  // namespace
}  // namespace morvane
