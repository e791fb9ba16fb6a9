/*
 * Tests restoring saved settings, both through ApplyRestoredSettings and through the import button
 * reading a conf.ini placed in the run directory. The checked source decides which controls are
 * shown, the bitrate mode decides whether the maximum-rate box is shown, and combo boxes without
 * text fall back to a default index within their stored list. The schedule box keeps a stored time
 * only while the schedule is ticked and that time has not passed. The duration fragment is
 * composed from the minutes box, and an empty box becomes 60. Controls outside these are left as
 * they were.
 */
#include "settings/restore.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app_fixture.h"
#include "settings/settings_files.h"

namespace morvane {
namespace {

using enum Ctl;

class RestoreTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Start();
  }

  // Import settings with this conf.ini.
  void Import(const std::string& conf) {
    // The file is written before the click, because the import reads it when the button is
    // clicked.
    PutFile("conf.ini", conf);
    ASSERT_TRUE(user_.Click(按钮1导入));
  }

  bool DeviceSideShown() const {
    // The device side counts as shown only when both device lists are visible and the URL box, the
    // delay box and the labels 透明标签1 and 透明标签4 are all hidden; PullSideShown is the exact
    // opposite.
    return w_.Visible(组合框1视频设备) && w_.Visible(组合框2音频设备) &&
           !w_.Visible(编辑框_推流地址) && !w_.Visible(编辑框_断流延时) && !w_.Visible(透明标签1) &&
           !w_.Visible(透明标签4);
  }
  bool PullSideShown() const {
    return !w_.Visible(组合框1视频设备) && !w_.Visible(组合框2音频设备) &&
           w_.Visible(编辑框_推流地址) && w_.Visible(编辑框_断流延时) && w_.Visible(透明标签1) &&
           w_.Visible(透明标签4);
  }
};

TEST_F(RestoreTest, AFirstStartShowsTheDefaults) {
  // Selection 1 of the frame-rate list shows "25", and selections 2 and 3 of the rate lists show
  // "3000k" and "4000k".
  EXPECT_EQ(w_.Text(组合框帧率), "25");
  EXPECT_EQ(w_.Selection(组合框帧率), 1);
  EXPECT_EQ(w_.Text(组合框选码率), "固定码率");
  EXPECT_EQ(w_.Selection(组合框选码率), 0);
  EXPECT_EQ(w_.Text(组合框码率值1), "3000k");
  EXPECT_EQ(w_.Selection(组合框码率值1), 2);
  EXPECT_EQ(w_.Text(组合框码率值2), "4000k");
  EXPECT_EQ(w_.Selection(组合框码率值2), 3);
  EXPECT_FALSE(w_.Visible(组合框码率值2));
  EXPECT_FALSE(w_.Visible(透明标签码率箭头));
  // The field-order list starts with nothing selected and no text.
  EXPECT_EQ(w_.Text(组合框反交错场), "");
  EXPECT_EQ(w_.Selection(组合框反交错场), -1);
  // The minutes box holds 60, but the duration fragment stays empty because the limit is not
  // ticked.
  EXPECT_EQ(w_.Text(编辑框录制时长), "60");
  // The schedule box shows the moment of start-up, and its timer is off.
  EXPECT_EQ(w_.Text(编辑框定时录制), "2024年5月1日8时30分15秒");
  EXPECT_EQ(w_.Period(时钟1定时录制), 0);
  EXPECT_EQ(app_.fragments.DurationArg, "");
  EXPECT_TRUE(DeviceSideShown());
  EXPECT_TRUE(w_.Visible(透明标签3));
}

TEST_F(RestoreTest, TheCheckedSourceDecidesWhichControlsShow) {
  w_.SetChecked(单选框设备, false);
  w_.SetChecked(单选框rtmp, true);
  ApplyRestoredSettings(app_);
  EXPECT_TRUE(PullSideShown());

  w_.SetChecked(单选框设备, true);
  w_.SetChecked(单选框rtmp, false);
  ApplyRestoredSettings(app_);
  EXPECT_TRUE(DeviceSideShown());

  // Both checked: the pull side is applied last and wins.
  w_.SetChecked(单选框rtmp, true);
  ApplyRestoredSettings(app_);
  EXPECT_TRUE(PullSideShown());
}

TEST_F(RestoreTest, NeitherSourceCheckedLeavesVisibilityAsItWas) {
  // Neither source is checked, and visibility is set by hand to a mixed state so that any change
  // by the restore would show.
  w_.SetChecked(单选框设备, false);
  w_.SetVisible(组合框1视频设备, false);
  w_.SetVisible(编辑框_推流地址, true);
  ApplyRestoredSettings(app_);
  EXPECT_FALSE(w_.Visible(组合框1视频设备));
  EXPECT_TRUE(w_.Visible(组合框2音频设备));
  EXPECT_TRUE(w_.Visible(编辑框_推流地址));
  EXPECT_FALSE(w_.Visible(编辑框_断流延时));
}

TEST_F(RestoreTest, TheBitrateModeShowsOrHidesTheMaximumBitrate) {
  // The stored entry ends with the selection and the text; here that is 1 and 波动码率, which shows
  // the maximum-rate box and its arrow.
  Import("[组合框]\r\n组合框选码率=固定码率<|>0<||>波动码率<|>0<||>1<|>波动码率\r\n");
  EXPECT_TRUE(w_.Visible(组合框码率值2));
  EXPECT_TRUE(w_.Visible(透明标签码率箭头));

  Import("[组合框]\r\n组合框选码率=固定码率<|>0<||>波动码率<|>0<||>0<|>固定码率\r\n");
  EXPECT_FALSE(w_.Visible(组合框码率值2));
  EXPECT_FALSE(w_.Visible(透明标签码率箭头));
}

TEST_F(RestoreTest, TheBitrateModeIsTakenBeforeItsDefaultIsSelected) {
  // Stored with nothing selected: hidden, then the default item 0 is selected.
  w_.SetVisible(组合框码率值2, true);
  w_.SetVisible(透明标签码率箭头, true);
  Import("[组合框]\r\n组合框选码率=固定码率<|>0<||>波动码率<|>0<||>-1<|>\r\n");
  EXPECT_FALSE(w_.Visible(组合框码率值2));
  EXPECT_FALSE(w_.Visible(透明标签码率箭头));
  EXPECT_EQ(w_.Selection(组合框选码率), 0);
}

TEST_F(RestoreTest, CombosWithoutTextGetTheirDefaultIndexInTheStoredList) {
  // Each combo is stored with no selection and an empty text, so each one falls back to its
  // default index.
  Import(
      "[组合框]\r\n"
      "组合框帧率=a<|>1<||>b<|>2<||>-1<|>\r\n"
      "组合框码率值1=x<|>0<||>y<|>0<||>-1<|>\r\n"
      "组合框码率值2=p<|>0<||>0<|>\r\n");
  // Index 1 is the second of two items; index 2 and 3 select the last item.
  EXPECT_EQ(w_.Selection(组合框帧率), 1);
  EXPECT_EQ(w_.Text(组合框帧率), "b");
  EXPECT_EQ(w_.Selection(组合框码率值1), 1);
  EXPECT_EQ(w_.Text(组合框码率值1), "y");
  EXPECT_EQ(w_.Selection(组合框码率值2), 0);
  EXPECT_EQ(w_.Text(组合框码率值2), "p");
}

TEST_F(RestoreTest, CombosWithTextAreLeftAloneEvenWithoutSelection) {
  // The frame-rate combo keeps its typed 29.97 and no selection, even though its items contain 15
  // and 25.
  Import(
      "[组合框]\r\n"
      "组合框帧率=15<|>15<||>25<|>25<||>-1<|>29.97\r\n"
      "组合框码率值1=-1<|>\r\n");
  EXPECT_EQ(w_.Selection(组合框帧率), -1);
  EXPECT_EQ(w_.Text(组合框帧率), "29.97");
  // Without items nothing can be selected, and the text stays empty.
  EXPECT_EQ(w_.Selection(组合框码率值1), -1);
  EXPECT_EQ(w_.Text(组合框码率值1), "");
}

struct ScheduledTimeCase {
  std::string_view name;
  std::string_view ticked;  // the stored check box value
  std::string_view stored;  // the stored scheduled time
  std::string_view shown;   // the time box after the load
  int period;
};

// The load happens at 2024-06-02 21:05:09. A ticked schedule keeps a time still to come, in the
// one text form; everything else shows the moment of the load.
TEST_F(RestoreTest, TheScheduleBoxKeepsATickedFutureTimeAndOtherwiseShowsTheLoad) {
  // The same second counts as still to come, the digits-only and dashed forms are rewritten in the
  // one text form, and any ticked case keeps the 1000 ms timer even when it shows the load time.
  const std::vector<ScheduledTimeCase> cases = {
      {"ticked, future", "真", "2030年1月1日0时0分1秒", "2030年1月1日0时0分1秒", 1000},
      {"ticked, future, digits", "真", "20300101000001", "2030年1月1日0时0分1秒", 1000},
      {"ticked, next second", "真", "2024-06-02 21:05:10", "2024年6月2日21时5分10秒", 1000},
      {"ticked, this second", "真", "2024年6月2日21时5分9秒", "2024年6月2日21时5分9秒", 1000},
      {"ticked, past", "真", "2024年6月2日21时5分8秒", "2024年6月2日21时5分9秒", 1000},
      {"ticked, no date-time", "真", "tonight", "2024年6月2日21时5分9秒", 1000},
      {"unticked, future", "假", "2030年1月1日0时0分1秒", "2024年6月2日21时5分9秒", 0},
  };
  for (const ScheduledTimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock is reset for each case, so every case compares against the same moment of the
    // load.
    sim_.SetLocalTime({2024, 6, 2, 21, 5, 9});
    Import("[编辑框]\r\n编辑框定时录制=" + std::string(c.stored) +
           "\r\n[选择框]\r\n选择框_定时录制=" + std::string(c.ticked) + "\r\n");
    EXPECT_EQ(w_.Text(编辑框定时录制), c.shown);
    EXPECT_EQ(w_.Period(时钟1定时录制), c.period);
  }
}

struct DurationCase {
  std::string_view name;
  bool limit;
  std::string_view minutes;
  std::string_view minutes_after;
  std::string_view duration_arg;
};

class DurationRestoreTest : public RestoreTest,
                            public ::testing::WithParamInterface<DurationCase> {};

// ApplyRestoredSettings is called directly: an empty minutes box becomes "60" whether or not the
// limit is ticked, but the fragment is composed only when it is ticked, for example 90 × 60 gives
// " -t 5400".
TEST_P(DurationRestoreTest, ComposesTheDurationFragment) {
  const DurationCase& c = GetParam();
  w_.SetChecked(选择框1录制时长, c.limit);
  w_.SetText(编辑框录制时长, std::string(c.minutes));
  ApplyRestoredSettings(app_);
  EXPECT_EQ(w_.Text(编辑框录制时长), c.minutes_after);
  EXPECT_EQ(app_.fragments.DurationArg, c.duration_arg);
}

INSTANTIATE_TEST_SUITE_P(Boxes, DurationRestoreTest,
                         ::testing::Values(DurationCase{"Ninety", true, "90", "90", " -t 5400"},
                                           DurationCase{"EmptyCountsAsSixty", true, "", "60",
                                                        " -t 3600"},
                                           DurationCase{"Decimal", true, "1.5", "1.5", " -t 90"},
                                           DurationCase{"NotLimited", false, "90", "90", ""},
                                           DurationCase{"NotLimitedEmpty", false, "", "60", ""}),
                         [](const ::testing::TestParamInfo<DurationCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(RestoreTest, ALoadedLimitIsComposedFromTheLoadedMinutes) {
  // Importing the ticked limit composes the fragment by itself, with no click on the box.
  Import("[编辑框]\r\n编辑框录制时长=90\r\n[选择框]\r\n选择框1录制时长=真\r\n");
  EXPECT_EQ(app_.fragments.DurationArg, " -t 5400");
}

TEST_F(RestoreTest, ImportWithoutConfIniStillResetsTheScheduleBoxAndTheDuration) {
  // Written from code: no click composed the fragment yet.
  w_.SetChecked(选择框1录制时长, true);
  w_.SetText(编辑框录制时长, "2");
  w_.SetText(编辑框定时录制, "");
  // At 9:00:00 the reset schedule box reads 2024年5月1日9时, without minutes or seconds.
  sim_.SetLocalTime({2024, 5, 1, 9, 0, 0});
  ASSERT_EQ(app_.fragments.DurationArg, "");
  // No conf.ini is written; the import still composes 2 × 60 = 120 from the box and keeps the box
  // text as typed.
  ASSERT_TRUE(user_.Click(按钮1导入));
  EXPECT_EQ(app_.fragments.DurationArg, " -t 120");
  EXPECT_EQ(w_.Text(编辑框定时录制), "2024年5月1日9时");
  EXPECT_EQ(w_.Text(编辑框录制时长), "2");
}

TEST_F(RestoreTest, ChangesNothingElse) {
  // Caption, enabled states, path, labels, the device list and the log are changed from code
  // first; restoring must leave every one of them as set.
  w_.SetCaption("caption");
  w_.SetEnabled(按钮_开始录制, false);
  w_.SetEnabled(组合框帧率, false);
  w_.SetText(编辑框_视频路径, "E:\\show.mp4");
  w_.AddItem(组合框1视频设备, "\"USB Camera\"");
  const std::string log = w_.Text(编辑框1日志);
  const bool label_visible = w_.Visible(标签1默认);
  ApplyRestoredSettings(app_);
  EXPECT_EQ(w_.Caption(), "caption");
  EXPECT_FALSE(w_.Enabled(按钮_开始录制));
  EXPECT_FALSE(w_.Enabled(组合框帧率));
  EXPECT_TRUE(w_.Enabled(组合框1视频设备));
  EXPECT_EQ(w_.Text(编辑框_视频路径), "E:\\show.mp4");
  EXPECT_EQ(w_.Visible(标签1默认), label_visible);
  EXPECT_EQ(w_.ItemCount(组合框1视频设备), 1);
  // The added device item stays unselected.
  EXPECT_EQ(w_.Selection(组合框1视频设备), -1);
  EXPECT_EQ(w_.Text(编辑框1日志), log);
  EXPECT_FALSE(w_.Checked(选择框2预览));
}

}  // namespace
}  // namespace morvane
