// The user's input to the window model: typing and its filters, the caret, focus changes and the
// date-time box, key-up and the tab control.
#include "model/window_model.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "window_model_fixture.h"

namespace morvane {
namespace {

using enum Ctl;

// ---- Typing ----

struct TypeCase {
  const char* name;
  Ctl control;
  std::string start;
  std::string typed;
  std::string expected;
  int text_changed;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class UserTypeTest : public WindowModelTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(UserTypeTest, FiltersByInputKind) {
  const TypeCase& c = GetParam();
  w_.SetText(c.control, c.start);
  sink_.events.clear();
  EXPECT_TRUE(user_.Type(c.control, c.typed));
  EXPECT_EQ(w_.Text(c.control), c.expected);
  EXPECT_EQ(sink_.Count(c.control, ControlEvent::kTextChanged), c.text_changed);
  EXPECT_EQ(static_cast<int>(sink_.events.size()), c.text_changed);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UserTypeTest,
    testing::Values(
        TypeCase{"IntegerKeepsDigitsAndMinus", 编辑框_断流延时, "", "ab1c2-", "12-", 3},
        TypeCase{"IntegerRefusesPointAndBlank", 编辑框_断流延时, "5", ". 0", "50", 1},
        TypeCase{"IntegerRefusesFullWidthDigit", 编辑框_断流延时, "", "１", "", 0},
        TypeCase{"DecimalAcceptsPoint", 编辑框录制时长, "", "x1.5分", "1.5", 3},
        TypeCase{"DecimalNegative", 编辑框录制时长, "", "-0.25", "-0.25", 5},
        TypeCase{"DecimalBackspacePasses", 编辑框录制时长, "60", "\b", "6", 1},
        TypeCase{"OrdinaryTakesAnything", 编辑框_视频路径, "", "a中.mp4", "a中.mp4", 6},
        TypeCase{"DateTimeTypingIsFree", 编辑框定时录制, "", "2022年", "2022年", 5},
        TypeCase{"BackspaceRemovesDoubleByteCharacter", 编辑框_视频路径, "ab中", "\b", "ab", 1},
        TypeCase{"BackspaceAfterAsciiAfterChinese", 编辑框_视频路径, "中a", "\b\b", "", 2},
        TypeCase{"BackspaceOnEmptyTextDoesNothing", 编辑框_视频路径, "", "\b", "", 0},
        TypeCase{"EnterIgnoredInSingleLine", 编辑框_视频路径, "a", "\r", "a", 0},
        TypeCase{"EnterBreaksLineInLog", 编辑框1日志, "a", "\rb", "a\r\nb", 2},
        TypeCase{"EditableComboTakesAnything", 组合框码率值1, "", "35k", "35k", 3}),
    [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST_F(WindowModelTest, TypingMovesTheFocus) {
  EXPECT_TRUE(user_.Type(编辑框_推流地址, "x"));
  EXPECT_EQ(w_.Focus(), 编辑框_推流地址);
}

TEST_F(WindowModelTest, UserReplaceTextIsOneUnfilteredEdit) {
  EXPECT_TRUE(user_.ReplaceText(编辑框_断流延时, "abc"));
  EXPECT_EQ(w_.Text(编辑框_断流延时), "abc");
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].event, ControlEvent::kTextChanged);
  EXPECT_EQ(sink_.events[0].text, "abc");
  EXPECT_EQ(w_.Focus(), 编辑框_断流延时);

  // A drop-down list has no text to edit.
  EXPECT_FALSE(user_.ReplaceText(组合框选码率, "波动码率"));
  EXPECT_EQ(w_.Selection(组合框选码率), 0);
}

// A sink that rewrites what the user types, as the output path box adds ".mp4".
class AppendingSink : public EventSink {
 public:
  explicit AppendingSink(WindowModel& window) : window_(window) {}
  void OnControlEvent(Ctl control, ControlEvent event, int) override {
    if (event != ControlEvent::kTextChanged) return;
    const std::string& text = window_.Text(control);
    if (text.find(".mp4") == std::string::npos) window_.SetText(control, text + ".mp4");
  }

 private:
  WindowModel& window_;
};

struct CaretCase {
  const char* name;
  std::string start;
  int caret;  // where the user puts the caret before typing
  std::string typed;
  std::string expected;
  int expected_caret;
};

void PrintTo(const CaretCase& c, std::ostream* os) { *os << c.name; }

class CaretTest : public WindowModelTest, public testing::WithParamInterface<CaretCase> {};

// The user types at the caret, and a rewrite of the box during the user's own edit leaves the
// caret where the user types.
TEST_P(CaretTest, TypingFollowsTheCaretThroughRewrites) {
  const CaretCase& c = GetParam();
  AppendingSink appending(w_);
  w_.SetEventSink(&appending);
  w_.SetText(编辑框_视频路径, c.start);
  ASSERT_TRUE(user_.Click(编辑框_视频路径));
  ASSERT_TRUE(w_.UserSelectText(编辑框_视频路径, c.caret, 0));
  ASSERT_TRUE(user_.Type(编辑框_视频路径, c.typed));
  EXPECT_EQ(w_.Text(编辑框_视频路径), c.expected);
  EXPECT_EQ(w_.Control(编辑框_视频路径).selection_start, c.expected_caret);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaretTest,
    testing::Values(CaretCase{"NameTypedKeyByKey", "", 0, "dur01", "dur01.mp4", 5},
                    CaretCase{"InTheMiddle", "ab.mp4", 1, "X", "aXb.mp4", 2},
                    CaretCase{"BackspaceBeforeTheCaret", "abc.mp4", 2, "\b", "ac.mp4", 1},
                    CaretCase{"BackspaceAtTheStartDoesNothing", "abc.mp4", 0, "\b", "abc.mp4", 0},
                    CaretCase{"BackspaceTakesADoubleByteCharacter", "a中b.mp4", 3, "\b", "ab.mp4",
                              1},
                    CaretCase{"ChineseTypedBeforeTheExtension", "", 0, "节目1", "节目1.mp4", 5},
                    // Erasing ".mp4" makes the box add it again behind the caret.
                    CaretCase{"ErasedExtensionComesBack", "a.mp4", 5, "\b", "a.mp.mp4", 4}),
    [](const testing::TestParamInfo<CaretCase>& info) { return std::string(info.param.name); });

// A native box reports its text and caret after each keystroke; the caret stays there when the
// tool rewrites the text in response, and any other write from code puts it at the start.
TEST_F(WindowModelTest, ReplacedTextKeepsTheEditsCaretThroughARewrite) {
  AppendingSink appending(w_);
  w_.SetEventSink(&appending);
  ASSERT_TRUE(user_.ReplaceText(编辑框_视频路径, "d", 1));
  EXPECT_EQ(w_.Text(编辑框_视频路径), "d.mp4");
  EXPECT_EQ(w_.Control(编辑框_视频路径).selection_start, 1);
  ASSERT_TRUE(user_.ReplaceText(编辑框_视频路径, "du.mp4", 2));
  EXPECT_EQ(w_.Control(编辑框_视频路径).selection_start, 2);
  // A caret inside a double-byte character falls back to its start.
  ASSERT_TRUE(user_.ReplaceText(编辑框_视频路径, "中.mp4", 1));
  EXPECT_EQ(w_.Control(编辑框_视频路径).selection_start, 0);

  w_.SetText(编辑框_视频路径, "x.mp4");
  EXPECT_EQ(w_.Control(编辑框_视频路径).selection_start, 0);
  // Without a caret, the user's edit leaves it behind the text.
  ASSERT_TRUE(user_.ReplaceText(编辑框_视频路径, "yz.mp4"));
  EXPECT_EQ(w_.Control(编辑框_视频路径).selection_start, 6);
}

// Only the edited box keeps its caret: a handler that writes another box during the edit puts
// that box's caret at the start as usual.
TEST_F(WindowModelTest, AnotherBoxWrittenDuringAnEditGetsItsCaretAtTheStart) {
  class OtherBoxSink : public EventSink {
   public:
    explicit OtherBoxSink(WindowModel& w) : w_(w) {}
    void OnControlEvent(Ctl control, ControlEvent event, int) override {
      if (control == 编辑框_推流地址 && event == ControlEvent::kTextChanged) {
        w_.SetText(编辑框_断流延时, "77");
      }
    }
    WindowModel& w_;
  } other(w_);
  w_.SetEventSink(&other);
  ASSERT_TRUE(user_.Click(编辑框_断流延时));
  ASSERT_TRUE(w_.UserSelectText(编辑框_断流延时, 1, 0));
  ASSERT_TRUE(user_.ReplaceText(编辑框_推流地址, "rtmp://h/a", 10));
  EXPECT_EQ(w_.Text(编辑框_断流延时), "77");
  EXPECT_EQ(w_.Control(编辑框_断流延时).selection_start, 0);
}

TEST_F(WindowModelTest, EditedComboTextSelectsTheMatchingItemOrNone) {
  EXPECT_TRUE(user_.ReplaceText(组合框帧率, "30"));
  EXPECT_EQ(w_.Selection(组合框帧率), 2);
  EXPECT_EQ(w_.Text(组合框帧率), "30");
  EXPECT_TRUE(user_.ReplaceText(组合框帧率, "31"));
  EXPECT_EQ(w_.Selection(组合框帧率), -1);
  EXPECT_EQ(w_.Text(组合框帧率), "31");
  EXPECT_TRUE(user_.ReplaceText(组合框帧率, "3"));  // a prefix is no match
  EXPECT_EQ(w_.Selection(组合框帧率), -1);
  EXPECT_TRUE(user_.ReplaceText(组合框码率值1, "20000k"));
  EXPECT_EQ(w_.Selection(组合框码率值1), 11);
  EXPECT_TRUE(user_.ReplaceText(组合框码率值1, "20000K"));  // exact bytes only
  EXPECT_EQ(w_.Selection(组合框码率值1), -1);
}

// ---- The date-time box ----

struct FocusCase {
  const char* name;
  std::string text;
  std::string expected;
  bool changed;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class DateTimeFocusTest : public WindowModelTest, public testing::WithParamInterface<FocusCase> {};

TEST_P(DateTimeFocusTest, LeavingTheBoxRewritesItsText) {
  const FocusCase& c = GetParam();
  ASSERT_TRUE(user_.ReplaceText(编辑框定时录制, c.text));
  sink_.events.clear();
  EXPECT_TRUE(w_.UserFocusOut(编辑框定时录制));
  EXPECT_EQ(w_.Text(编辑框定时录制), c.expected);
  EXPECT_EQ(sink_.Count(编辑框定时录制, ControlEvent::kTextChanged), c.changed ? 1 : 0);
  EXPECT_EQ(w_.Focus(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DateTimeFocusTest,
    testing::Values(FocusCase{"FourteenDigits", "20221105090503", "2022年11月5日9时5分3秒", true},
                    FocusCase{"Joined", "2022-11-05 09:05:03", "2022年11月5日9时5分3秒", true},
                    FocusCase{"Garbage", "garbage", "", true},
                    FocusCase{"ZeroValue", "1899-12-30", "", true},
                    FocusCase{"AlreadyInForm", "2022年11月5日9时5分3秒", "2022年11月5日9时5分3秒",
                              false},
                    FocusCase{"EmptyStaysEmpty", "", "", false}),
    [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

TEST_F(WindowModelTest, FocusToAnotherControlRewritesTheDateTimeBox) {
  ASSERT_TRUE(user_.Type(编辑框定时录制, "2022.11.05.09.05.03"));
  EXPECT_EQ(w_.Focus(), 编辑框定时录制);
  sink_.events.clear();

  EXPECT_TRUE(user_.Click(编辑框录制时长));
  EXPECT_EQ(w_.Focus(), 编辑框录制时长);
  EXPECT_EQ(w_.Text(编辑框定时录制), "2022年11月5日9时5分3秒");
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].control, 编辑框定时录制);
  EXPECT_EQ(sink_.events[0].event, ControlEvent::kTextChanged);
  EXPECT_EQ(sink_.events[0].text, "2022年11月5日9时5分3秒");
}

TEST_F(WindowModelTest, FocusToTheWindowRewritesTheDateTimeBox) {
  ASSERT_TRUE(user_.Type(编辑框定时录制, "nonsense"));
  w_.FocusWindow();
  EXPECT_EQ(w_.Focus(), std::nullopt);
  EXPECT_EQ(w_.Text(编辑框定时录制), "");
}

TEST_F(WindowModelTest, OtherBoxesKeepTheirTextWhenLeft) {
  ASSERT_TRUE(user_.Type(编辑框录制时长, "1.2.3"));
  sink_.events.clear();
  EXPECT_TRUE(user_.Click(编辑框_推流地址));
  EXPECT_EQ(w_.Text(编辑框录制时长), "1.2.3");
  EXPECT_TRUE(sink_.events.empty());
}

TEST_F(WindowModelTest, KeyReleasedCarriesTheKeyCode) {
  EXPECT_TRUE(user_.KeyUp(编辑框定时录制, 13));
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].event, ControlEvent::kKeyReleased);
  EXPECT_EQ(sink_.events[0].arg, 13);
}

TEST_F(WindowModelTest, TabSelectionRaisesTabChangedOnChange) {
  EXPECT_TRUE(w_.UserSelectTab(2));
  EXPECT_EQ(w_.CurrentTab(选择夹1), 2);
  EXPECT_EQ(sink_.Count(选择夹1, ControlEvent::kTabChanged), 1);
  EXPECT_FALSE(w_.UserSelectTab(4));
  EXPECT_FALSE(w_.UserSelectTab(-1));
  EXPECT_EQ(w_.CurrentTab(选择夹1), 2);
}

// ---- Tab ----

struct TabCase {
  const char* name;
  int page;
  std::vector<Ctl> cycle;  // from the window itself, once round
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabKeyTest : public WindowModelTest, public testing::WithParamInterface<TabCase> {};

// Tab walks the controls of the current page and the bottom row in control order, skipping what
// takes no input; Shift+Tab walks the same round backwards.
TEST_P(TabKeyTest, FollowsTheControlOrderOfWhatIsOnScreen) {
  const TabCase& c = GetParam();
  w_.UserSelectTab(c.page);
  w_.FocusWindow();
  std::vector<Ctl> forward;
  for (std::size_t i = 0; i <= c.cycle.size(); ++i) {
    ASSERT_TRUE(w_.UserTab(false));
    forward.push_back(*w_.Focus());
  }
  std::vector<Ctl> expected = c.cycle;
  expected.push_back(c.cycle.front());
  EXPECT_EQ(forward, expected);

  w_.FocusWindow();
  std::vector<Ctl> backward;
  for (std::size_t i = 0; i < c.cycle.size(); ++i) {
    ASSERT_TRUE(w_.UserTab(true));
    backward.push_back(*w_.Focus());
  }
  EXPECT_EQ(backward, std::vector<Ctl>(c.cycle.rbegin(), c.cycle.rend()));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TabKeyTest,
    testing::Values(
        TabCase{"Log", 0, {选择夹1, 选择框2预览, 编辑框1日志, 按钮_开始录制, 按钮2保存, 按钮1导入}},
        // Of the two radio buttons only the checked one; the disabled device lists are skipped.
        TabCase{"Source",
                1,
                {选择夹1, 选择框2预览, 按钮_保存到, 编辑框_视频路径, 单选框设备, 编辑框_断流延时,
                 编辑框_推流地址, 按钮_开始录制, 按钮2保存, 按钮1导入}},
        // The hidden maximum bitrate is skipped.
        TabCase{"Video",
                2,
                {选择夹1, 组合框反交错场, 选择框1录制时长, 选择框_定时录制, 编辑框录制时长,
                 编辑框定时录制, 组合框码率值1, 组合框选码率, 组合框帧率, 选择框2预览, 选择框反交错,
                 按钮_开始录制, 按钮2保存, 按钮1导入}},
        TabCase{"Safeguards",
                3,
                {选择夹1, 选择框2预览, 按钮_开始录制, 按钮2保存, 按钮1导入, 选择框_低空间停止,
                 编辑框_最低空间, 选择框_防崩溃录制}}),
    [](const testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

TEST_F(WindowModelTest, TabFollowsTheRadioGroupsCheckAndTheEnabledButtons) {
  w_.UserSelectTab(1);
  w_.SetChecked(单选框设备, false);
  w_.SetChecked(单选框rtmp, true);
  w_.SetFocus(编辑框_视频路径);
  EXPECT_EQ(w_.TabStopAfter(编辑框_视频路径, false), 单选框rtmp);
  // With no radio checked, each of the group is a stop.
  w_.SetChecked(单选框rtmp, false);
  EXPECT_EQ(w_.TabStopAfter(编辑框_视频路径, false), 单选框设备);
  EXPECT_EQ(w_.TabStopAfter(单选框设备, false), 单选框rtmp);

  w_.SetEnabled(按钮_开始录制, false);
  w_.SetEnabled(按钮_停止录制, true);
  EXPECT_EQ(w_.TabStopAfter(选择框2预览, false), 按钮_保存到);
  EXPECT_EQ(w_.TabStopAfter(编辑框_推流地址, false), 按钮_停止录制);
}

TEST_F(WindowModelTest, TabOutOfTheDateTimeBoxRewritesIt) {
  w_.UserSelectTab(2);
  EXPECT_TRUE(user_.Type(编辑框定时录制, "20221105090503"));
  sink_.events.clear();
  EXPECT_TRUE(w_.UserTab(false));
  EXPECT_EQ(w_.Focus(), 组合框码率值1);
  EXPECT_EQ(w_.Text(编辑框定时录制), "2022年11月5日9时5分3秒");
  EXPECT_EQ(sink_.Count(编辑框定时录制, ControlEvent::kTextChanged), 1);
}

TEST_F(WindowModelTest, TabWithNothingToTakeTheFocusKeepsIt) {
  for (const ControlState& s : w_.Controls()) w_.SetEnabled(s.id, false);
  w_.FocusWindow();
  EXPECT_FALSE(w_.UserTab(false));
  EXPECT_EQ(w_.Focus(), std::nullopt);
}

}  // namespace
}  // namespace morvane
