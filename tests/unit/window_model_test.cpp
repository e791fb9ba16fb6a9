/*
 * Tests the main window's model: the control table as created and its name lookups, which writes
 * from code raise events, timer scheduling, and user input. User input goes through the fixture's
 * User, which first turns to the control's tab page. Events are checked through the fixture's
 * RecordingSink. Its records hold each control's text, check and selection as a handler would read
 * them at the moment of raising. Timers run on FakeClock, which moves only when a test sets now_ms
 * or passes a time to FireDueTimers. StartedWindowTest uses AppFixture instead, so its window
 * starts from that fixture's screen.
 */
#include "model/window_model.h"

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "window_model_fixture.h"

namespace morvane {
namespace {

using enum Ctl;

// Turns controls into their names, so a failed comparison of two lists prints readable names
// rather than Ctl#n.
std::vector<std::string> Names(const std::vector<Ctl>& controls) {
  std::vector<std::string> names;
  for (Ctl c : controls) names.emplace_back(ControlName(c));
  return names;
}

// ---- The window as created ----

TEST(MainWindowControlsTest, EveryControlSitsAtItsOwnIndex) {
  // The table and the Ctl enum must agree: the control at index i has id i, which lets a Ctl cast
  // to int index the table.
  const std::vector<ControlState> controls = MainWindowControls();
  ASSERT_EQ(static_cast<int>(controls.size()), kControlCount);
  for (int i = 0; i < kControlCount; ++i) {
    EXPECT_EQ(static_cast<int>(controls[i].id), i) << "at index " << i;
  }
}

TEST(MainWindowControlsTest, NamesRoundTrip) {
  // Every Ctl from 0 to kControlCount-1 must come back unchanged through ControlName and then
  // ControlByName.
  for (int i = 0; i < kControlCount; ++i) {
    const Ctl c = static_cast<Ctl>(i);
    const std::optional<Ctl> back = ControlByName(ControlName(c));
    ASSERT_TRUE(back.has_value()) << "index " << i;
    EXPECT_EQ(*back, c);
  }
  EXPECT_EQ(ControlName(编辑框_视频路径), "编辑框_视频路径");
  EXPECT_EQ(ControlByName("组合框帧率"), 组合框帧率);
  // A prefix of a real name finds nothing, and so does a name differing only in case (the control
  // is 单选框rtmp), so lookups match whole names exactly.
  EXPECT_EQ(ControlByName("组合框帧"), std::nullopt);
  EXPECT_EQ(ControlByName(""), std::nullopt);
  EXPECT_EQ(ControlByName("单选框RTMP"), std::nullopt);  // names compare exactly
}

TEST_F(WindowModelTest, FindControlsOfKindGivesTheSettingsOrder) {
  // The expected lists fix the order each kind's controls come back in, which is not their order
  // in the table.
  EXPECT_EQ(Names(w_.FindControlsOfKind("编辑框")),
            (std::vector<std::string>{"编辑框录制时长", "编辑框定时录制", "编辑框_视频路径",
                                      "编辑框_断流延时", "编辑框_推流地址", "编辑框1日志",
                                      "编辑框_最低空间"}));
  EXPECT_EQ(
      Names(w_.FindControlsOfKind("组合框")),
      (std::vector<std::string>{"组合框反交错场", "组合框码率值2", "组合框码率值1", "组合框选码率",
                                "组合框帧率", "组合框2音频设备", "组合框1视频设备"}));
  EXPECT_EQ(Names(w_.FindControlsOfKind("单选框")),
            (std::vector<std::string>{"单选框设备", "单选框rtmp"}));
  EXPECT_EQ(Names(w_.FindControlsOfKind("选择框")),
            (std::vector<std::string>{"选择框1录制时长", "选择框_定时录制", "选择框2预览",
                                      "选择框反交错", "选择框_低空间停止", "选择框_防崩溃录制"}));
  // The kind's name and Kind::kEditBox must give the same list; an unknown kind name gives an
  // empty one.
  EXPECT_EQ(w_.FindControlsOfKind("编辑框"), w_.FindControlsOfKind(Kind::kEditBox));
  EXPECT_TRUE(w_.FindControlsOfKind("文本框").empty());
}

TEST_F(WindowModelTest, InitialStates) {
  EXPECT_TRUE(w_.Enabled(按钮_开始录制));
  EXPECT_FALSE(w_.Enabled(按钮_停止录制));
  for (Ctl list : {组合框1视频设备, 组合框2音频设备}) {
    EXPECT_FALSE(w_.Enabled(list));
    EXPECT_EQ(w_.ItemCount(list), 0);
    EXPECT_EQ(w_.Selection(list), -1);
    EXPECT_EQ(w_.Text(list), "");  // the placeholder text never shows
  }

  // Item 1 is selected but the editable combo's text starts empty: creation does not copy the
  // selected item into the text, while a later SetSelection does.
  EXPECT_EQ(w_.Selection(组合框帧率), 1);
  EXPECT_EQ(w_.Text(组合框帧率), "");
  EXPECT_EQ(w_.ItemCount(组合框帧率), 5);
  EXPECT_EQ(w_.ItemText(组合框帧率, 4), "60");
  EXPECT_EQ(w_.ItemValue(组合框帧率, 4), 60);
  EXPECT_EQ(w_.Selection(组合框码率值1), 3);
  EXPECT_EQ(w_.Text(组合框码率值1), "");
  EXPECT_TRUE(w_.Visible(组合框码率值1));
  EXPECT_FALSE(w_.Visible(组合框码率值2));
  EXPECT_FALSE(w_.Visible(透明标签码率箭头));
  EXPECT_EQ(w_.Selection(组合框码率值2), 5);
  EXPECT_EQ(w_.Text(组合框码率值2), "");
  EXPECT_EQ(w_.ItemCount(组合框码率值2), 12);
  EXPECT_EQ(w_.ItemText(组合框码率值2, 11), "20000k");
  // A drop-down list's text is its selected item, so it shows an item text from creation.
  EXPECT_EQ(w_.Text(组合框选码率), "固定码率");

  ASSERT_EQ(w_.ItemCount(组合框反交错场), 3);
  const std::array<std::string_view, 3> field_texts = {"上场优先", "下场优先", "自动"};
  // Item values need not follow item order: "自动" carries -1.
  const std::array<int32_t, 3> field_values = {0, 1, -1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w_.ItemText(组合框反交错场, i), field_texts[i]);
    EXPECT_EQ(w_.ItemValue(组合框反交错场, i), field_values[i]);
  }
  EXPECT_EQ(w_.Selection(组合框反交错场), -1);
  EXPECT_EQ(w_.Text(组合框反交错场), "");

  const ControlState& log = w_.Control(编辑框1日志);
  EXPECT_EQ(log.text, "********运行日志*******");
  EXPECT_EQ(w_.TextColour(编辑框1日志), (Rgb{255, 255, 255}));
  EXPECT_EQ(log.back_colour, (Rgb{0, 0, 0}));
  EXPECT_TRUE(log.multi_line);

  EXPECT_EQ(w_.Text(选择框_定时录制), "在" + std::string(40, ' ') + "开始录制");
  EXPECT_EQ(w_.Text(编辑框_视频路径), "默认时间文件名");
  EXPECT_EQ(w_.Text(编辑框_断流延时), "5");
  EXPECT_TRUE(w_.Checked(单选框设备));
  EXPECT_FALSE(w_.Checked(单选框rtmp));
  EXPECT_FALSE(w_.Visible(标签1默认));
  // All three timers start stopped, and NextTimerDue gives -1 when none is running.
  for (Ctl timer : {时钟1ffmpeg, 时钟2ffplay, 时钟1定时录制}) EXPECT_EQ(w_.Period(timer), 0);
  EXPECT_EQ(w_.NextTimerDue(), -1);
  EXPECT_EQ(w_.CurrentTab(选择夹1), 0);
  EXPECT_EQ(w_.Control(选择夹1).tabs,
            (std::vector<std::string>{"运行记录", "输入输出", "视频参数", "录制保障"}));
  EXPECT_EQ(w_.Focus(), std::nullopt);
}

TEST_F(WindowModelTest, CaptionAndPlaceCentredOnTheScreen) {
  EXPECT_EQ(w_.Caption(), "Morvane");
  // Screen 100,50 1000x800: (1000-573)/2 = 213, (800-448)/2 = 176.
  EXPECT_EQ(w_.WindowRect(), (Rect{313, 226, 573, 448}));
}

// Runs on AppFixture's window, which the test below expects centred on a 1920x1080 screen before
// Start().
class StartedWindowTest : public AppFixture {};

TEST_F(StartedWindowTest, StartUpMovesTheLeftEdgeOnly) {
  const Rect centred = w_.WindowRect();
  // (1920-573)/2 = 673 and (1080-448)/2 = 316; Start() must then set left to 50 and keep top,
  // width and height.
  EXPECT_EQ(centred, (Rect{(1920 - 573) / 2, (1080 - 448) / 2, 573, 448}));
  Start();
  EXPECT_EQ(w_.WindowRect(), (Rect{50, centred.top, 573, 448}));
  EXPECT_EQ(w_.Caption(), "Morvane");
}

// ---- Writes from code ----

TEST_F(WindowModelTest, SetTextOnAnEditBoxRaisesTextChangedOnceWithTheNewText) {
  w_.SetText(编辑框_推流地址, "rtmp://host/x");
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].control, 编辑框_推流地址);
  EXPECT_EQ(sink_.events[0].event, ControlEvent::kTextChanged);
  // The recorded text is already the new one, because RecordingSink reads the model while the
  // handler runs.
  EXPECT_EQ(sink_.events[0].text, "rtmp://host/x");

  // The same text written again is still a write.
  w_.SetText(编辑框_推流地址, "rtmp://host/x");
  EXPECT_EQ(sink_.Count(编辑框_推流地址, ControlEvent::kTextChanged), 2);
}

TEST_F(WindowModelTest, SelectionAndCheckWritesRaiseNothing) {
  w_.SetSelection(组合框选码率, 1);
  w_.SetSelection(组合框帧率, 3);
  w_.SetChecked(选择框反交错, true);
  w_.SetChecked(单选框rtmp, true);
  EXPECT_TRUE(sink_.events.empty());
  // A radio button written from code changes that button alone.
  EXPECT_TRUE(w_.Checked(单选框rtmp));
  // Unlike a user click, a write from code does not uncheck the other button of the group.
  EXPECT_TRUE(w_.Checked(单选框设备));
  EXPECT_TRUE(w_.Checked(选择框反交错));
}

// One selection write and the selection expected to be read back afterwards.
struct ClampCase {
  Ctl control;
  int written;
  int expected;
};

TEST_F(WindowModelTest, SetSelectionIsClamped) {
  // Writes clamp to the range -1 to item count minus 1; for example, 1000 on three items gives 2.
  // With no items, as in 组合框1视频设备, every write gives -1.
  const ClampCase cases[] = {
      {组合框反交错场, -5, -1}, {组合框反交错场, -1, -1}, {组合框反交错场, 0, 0},
      {组合框反交错场, 2, 2},   {组合框反交错场, 3, 2},   {组合框反交错场, 1000, 2},
      {组合框1视频设备, 0, -1}, {组合框1视频设备, 7, -1}, {组合框1视频设备, -3, -1},
  };
  for (const ClampCase& c : cases) {
    w_.SetSelection(c.control, c.written);
    EXPECT_EQ(w_.Selection(c.control), c.expected) << "written " << c.written;
  }
}

TEST_F(WindowModelTest, EditableComboShowsTheSelectedItem) {
  w_.SetSelection(组合框帧率, 2);
  EXPECT_EQ(w_.Text(组合框帧率), "30");
  // 99 clamps to index 4, whose text is "60"; -1 then empties the text.
  w_.SetSelection(组合框帧率, 99);
  EXPECT_EQ(w_.Text(组合框帧率), "60");
  w_.SetSelection(组合框帧率, -1);
  EXPECT_EQ(w_.Text(组合框帧率), "");

  // Its text can be anything, without touching the selection.
  w_.SetSelection(组合框码率值1, 3);
  w_.SetText(组合框码率值1, "3500k");
  EXPECT_EQ(w_.Text(组合框码率值1), "3500k");
  EXPECT_EQ(w_.Selection(组合框码率值1), 3);
  EXPECT_TRUE(sink_.events.empty());
}

TEST_F(WindowModelTest, DropDownListTextIsItsSelectedItem) {
  EXPECT_EQ(w_.Text(组合框选码率), "固定码率");
  // SetText on a drop-down list leaves its text as the selected item.
  w_.SetText(组合框选码率, "别的");
  EXPECT_EQ(w_.Text(组合框选码率), "固定码率");
  w_.SetSelection(组合框选码率, 1);
  EXPECT_EQ(w_.Text(组合框选码率), "波动码率");
  w_.SetSelection(组合框选码率, -1);
  EXPECT_EQ(w_.Text(组合框选码率), "");

  // Adding an item selects nothing; removing all items returns the selection to -1, and none of
  // these raise events.
  w_.AddItem(组合框1视频设备, "\"USB Camera\"");
  EXPECT_EQ(w_.Text(组合框1视频设备), "");
  w_.SetSelection(组合框1视频设备, 0);
  EXPECT_EQ(w_.Text(组合框1视频设备), "\"USB Camera\"");
  w_.RemoveAllItems(组合框1视频设备);
  EXPECT_EQ(w_.Selection(组合框1视频设备), -1);
  EXPECT_EQ(w_.Text(组合框1视频设备), "");
  EXPECT_TRUE(sink_.events.empty());
}

// ---- Timers ----

TEST_F(WindowModelTest, TimerPeriodRules) {
  // Due times count from the clock at the write: 10,000 + 1,000 = 11,000.
  clock_.now_ms = 10'000;
  w_.SetPeriod(时钟1ffmpeg, 1000);
  EXPECT_EQ(w_.Period(时钟1ffmpeg), 1000);
  EXPECT_EQ(w_.NextTimerDue(), 11'000);

  // The same period again keeps the running countdown.
  clock_.now_ms = 10'600;
  w_.SetPeriod(时钟1ffmpeg, 1000);
  EXPECT_EQ(w_.NextTimerDue(), 11'000);

  // A different period starts anew from now.
  w_.SetPeriod(时钟1ffmpeg, 2000);
  // The new countdown starts from 10,600: 10,600 + 2,000 = 12,600.
  EXPECT_EQ(w_.NextTimerDue(), 12'600);

  w_.SetPeriod(时钟1ffmpeg, 0);
  EXPECT_EQ(w_.Period(时钟1ffmpeg), 0);
  EXPECT_EQ(w_.NextTimerDue(), -1);
  w_.FireDueTimers(1'000'000);
  EXPECT_TRUE(sink_.events.empty());

  w_.SetPeriod(时钟1ffmpeg, 500);
  // A negative period stops the timer just as 0 does.
  w_.SetPeriod(时钟1ffmpeg, -20);
  EXPECT_EQ(w_.Period(时钟1ffmpeg), 0);
  EXPECT_EQ(w_.NextTimerDue(), -1);

  // Starting again after a stop counts from the new start.
  clock_.now_ms = 20'000;
  w_.SetPeriod(时钟1ffmpeg, 1000);
  EXPECT_EQ(w_.NextTimerDue(), 21'000);
}

TEST_F(WindowModelTest, DueTimersFireInTimeOrderAndSkipMissedTicks) {
  // 时钟1定时录制 comes first in control order, but 时钟1ffmpeg is due first.
  w_.SetPeriod(时钟1定时录制, 700);
  w_.SetPeriod(时钟1ffmpeg, 100);
  w_.SetPeriod(时钟2ffplay, 1000);
  EXPECT_EQ(w_.NextTimerDue(), 100);

  w_.FireDueTimers(99);
  EXPECT_TRUE(sink_.events.empty());

  // At 750 the recorder watchdog missed six ticks and the schedule timer is due once.
  w_.FireDueTimers(750);
  ASSERT_EQ(sink_.events.size(), 2u);
  EXPECT_EQ(sink_.events[0].control, 时钟1ffmpeg);
  EXPECT_EQ(sink_.events[1].control, 时钟1定时录制);
  EXPECT_EQ(sink_.events[0].event, ControlEvent::kTick);
  EXPECT_EQ(sink_.events[1].event, ControlEvent::kTick);
  // The countdown keeps its phase: next ticks at 800 and 1400.
  EXPECT_EQ(w_.NextTimerDue(), 800);

  sink_.events.clear();
  // 时钟1ffmpeg, due at 800, fires and moves on to 1100. 时钟2ffplay, due at 1000, moves on to 2000.
  // 1100 is therefore the earliest.
  w_.FireDueTimers(1000);
  ASSERT_EQ(sink_.events.size(), 2u);
  EXPECT_EQ(sink_.events[0].control, 时钟1ffmpeg);  // due 800
  EXPECT_EQ(sink_.events[1].control, 时钟2ffplay);  // due 1000
  EXPECT_EQ(w_.NextTimerDue(), 1100);
}

TEST_F(WindowModelTest, TimerStoppedByAnEarlierTickDoesNotFire) {
  // A handler that stops the other timer, as a watchdog does when it resets the window.
  class StoppingSink : public EventSink {
   public:
    // Holds the model so its handler can change a timer while FireDueTimers is running.
    explicit StoppingSink(WindowModel& w) : w_(w) {}
    void OnControlEvent(Ctl control, ControlEvent, int) override {
      fired.push_back(control);
      if (control == 时钟1ffmpeg) w_.SetPeriod(时钟1定时录制, 0);
    }
    std::vector<Ctl> fired;

   private:
    WindowModel& w_;
  } stopping(w_);
  // Replaces the recording sink, so sink_ records nothing in this test.
  w_.SetEventSink(&stopping);
  w_.SetPeriod(时钟1ffmpeg, 500);
  w_.SetPeriod(时钟1定时录制, 1000);
  // 时钟1ffmpeg fires first, as it was due at 500. Its handler stops 时钟1定时录制, which was also due by
  // 1000, so that timer must not tick.
  w_.FireDueTimers(1000);
  EXPECT_EQ(stopping.fired, (std::vector<Ctl>{时钟1ffmpeg}));
}

// ---- Clicks ----

TEST_F(WindowModelTest, ButtonClickRaisesClicked) {
  EXPECT_TRUE(user_.Click(按钮_开始录制));
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].control, 按钮_开始录制);
  EXPECT_EQ(sink_.events[0].event, ControlEvent::kClicked);
}

TEST_F(WindowModelTest, CheckBoxTogglesBeforeItsClickedEvent) {
  // Each event's checked field shows the state after the toggle: true on the first click, false on
  // the second.
  EXPECT_TRUE(user_.Click(选择框反交错));
  EXPECT_TRUE(user_.Click(选择框反交错));
  ASSERT_EQ(sink_.events.size(), 2u);
  EXPECT_EQ(sink_.events[0].event, ControlEvent::kClicked);
  EXPECT_TRUE(sink_.events[0].checked);
  EXPECT_FALSE(sink_.events[1].checked);
  EXPECT_FALSE(w_.Checked(选择框反交错));
}

TEST_F(WindowModelTest, RadioButtonsFormOneGroup) {
  // Checking one radio button unchecks the other, and the event already sees the new state.
  EXPECT_TRUE(user_.Click(单选框rtmp));
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].control, 单选框rtmp);
  EXPECT_TRUE(sink_.events[0].checked);
  EXPECT_TRUE(w_.Checked(单选框rtmp));
  EXPECT_FALSE(w_.Checked(单选框设备));

  // Clicking the checked one raises clicked again and changes nothing.
  EXPECT_TRUE(user_.Click(单选框rtmp));
  EXPECT_EQ(sink_.Count(单选框rtmp, ControlEvent::kClicked), 2);
  EXPECT_TRUE(w_.Checked(单选框rtmp));

  EXPECT_TRUE(user_.Click(单选框设备));
  EXPECT_TRUE(w_.Checked(单选框设备));
  EXPECT_FALSE(w_.Checked(单选框rtmp));
  // Check boxes are no part of the group.
  EXPECT_FALSE(w_.Checked(选择框反交错));
}

TEST_F(WindowModelTest, LabelRaisesLeftButtonReleasedOnceShown) {
  // While hidden, the click is refused and nothing is raised; once shown, a label raises
  // kLeftButtonReleased rather than kClicked.
  EXPECT_FALSE(user_.Click(标签1默认));  // hidden at creation
  EXPECT_TRUE(sink_.events.empty());
  w_.SetVisible(标签1默认, true);
  EXPECT_TRUE(user_.Click(标签1默认));
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].event, ControlEvent::kLeftButtonReleased);
}

TEST_F(WindowModelTest, DisabledOrHiddenControlsRefuseInput) {
  EXPECT_FALSE(user_.Click(按钮_停止录制));  // disabled
  w_.SetEnabled(选择框反交错, false);
  EXPECT_FALSE(user_.Click(选择框反交错));
  EXPECT_FALSE(w_.Checked(选择框反交错));
  w_.SetVisible(单选框rtmp, false);
  EXPECT_FALSE(user_.Click(单选框rtmp));
  EXPECT_TRUE(w_.Checked(单选框设备));
  EXPECT_FALSE(user_.Type(组合框码率值2, "1"));  // hidden
  EXPECT_FALSE(user_.ReplaceText(组合框码率值2, "1"));
  // The list has no items and is disabled at creation, so selecting index 0 fails.
  EXPECT_FALSE(user_.SelectItem(组合框1视频设备, 0));  // disabled and empty
  w_.SetEnabled(编辑框_推流地址, false);
  EXPECT_FALSE(user_.Type(编辑框_推流地址, "x"));
  // The refused typing leaves the box's text as created.
  EXPECT_EQ(w_.Text(编辑框_推流地址), "rtmp://127.0.0.1/lumo/zhibo");
  EXPECT_TRUE(sink_.events.empty());
  // Refused input also leaves the focus unset.
  EXPECT_EQ(w_.Focus(), std::nullopt);
}

TEST_F(WindowModelTest, UserSelectItemRaisesWithTheChoiceInPlace) {
  EXPECT_TRUE(user_.SelectItem(组合框选码率, 1));
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].event, ControlEvent::kListItemSelected);
  EXPECT_EQ(sink_.events[0].selection, 1);
  EXPECT_EQ(sink_.events[0].text, "波动码率");
  // A user choice out of range is refused rather than clamped as SetSelection would clamp it, so
  // the earlier choice stays.
  EXPECT_FALSE(user_.SelectItem(组合框选码率, 2));
  EXPECT_EQ(w_.Selection(组合框选码率), 1);
}

}  // namespace
}  // namespace morvane
