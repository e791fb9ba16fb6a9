/*
 * Checks how control settings go to and from an ini file with one section per control kind: edit
 * boxes, combo boxes, radio buttons and check boxes. SaveSettingsFile and LoadSettingsFile handle
 * all four kinds; the per-kind Save functions also take a list of control names to skip, joined by
 * "|". The SettingsFilesTest fixture supplies the started app and file helpers beside the program.
 * It also supplies Snapshot, which captures every control so that a load meant to change nothing
 * can be compared whole. Saved values are escaped, and loads pass through a profile read that
 * trims some text.
 */
#include "settings/settings_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "first_save_file.h"
#include "model/run_log.h"
#include "settings_fixture.h"
#include "text/numbers.h"

namespace morvane {
namespace {

using enum Ctl;

// After this click sequence the pull URL box is empty, so the file written must equal
// kFirstSaveFile, whose pull URL line has no value.
TEST_F(SettingsFilesTest, FirstSaveWritesTheDocumentedFileByteForByte) {
  ASSERT_TRUE(user_.Click(单选框rtmp));
  ASSERT_TRUE(user_.ReplaceText(编辑框_推流地址, ""));
  ASSERT_TRUE(user_.Click(单选框设备));
  ASSERT_FALSE(FileExists("fresh.ini"));

  SaveSettingsFile(app_, ToolPath("fresh.ini"));

  EXPECT_EQ(Read("fresh.ini"), kFirstSaveFile);
}

// Left untouched, the pull URL box keeps its default, and that default is written.
TEST_F(SettingsFilesTest, TheDefaultPullUrlIsStoredWhenLeftAlone) {
  SaveSettingsFile(app_, ToolPath("fresh.ini"));
  EXPECT_NE(Read("fresh.ini").find("\r\n编辑框_推流地址=rtmp://127.0.0.1/lumo/zhibo\r\n"),
            std::string::npos);
}

// A second save rewrites each value on its own line and keeps key order. The expected text is
// kFirstSaveFile with three lines changed, one of them the default pull URL, since this test never
// cleared it.
TEST_F(SettingsFilesTest, SavingAgainReplacesValuesInPlace) {
  SaveSettingsFile(app_, ToolPath("s.ini"));
  w_.SetText(编辑框_断流延时, "9");
  w_.SetChecked(选择框反交错, true);
  SaveSettingsFile(app_, ToolPath("s.ini"));

  std::string expected(kFirstSaveFile);
  expected.replace(expected.find("编辑框_推流地址="), std::string_view("编辑框_推流地址=").size(),
                   "编辑框_推流地址=rtmp://127.0.0.1/lumo/zhibo");
  expected.replace(expected.find("编辑框_断流延时=5"), std::string_view("编辑框_断流延时=5").size(),
                   "编辑框_断流延时=9");
  expected.replace(expected.find("选择框反交错=假"), std::string_view("选择框反交错=假").size(),
                   "选择框反交错=真");
  EXPECT_EQ(Read("s.ini"), expected);
}

TEST_F(SettingsFilesTest, SaveKeepsUnknownKeysAndSections) {
  PutFile("s.ini",
          "; hand-written\r\n[其他]\r\nx=1\r\n[编辑框]\r\n编辑框_断流延时=99\r\n不存在=y\r\n");
  // The comment, the foreign section and the unknown key all stay where they were. The control
  // keys missing from the edit-box section are added after its existing lines, and the other
  // sections follow in full.
  SaveSettingsFile(app_, ToolPath("s.ini"));

  const std::string content = Read("s.ini");
  const std::string combos(kFirstSaveFile.substr(kFirstSaveFile.find("[组合框]")));
  EXPECT_EQ(content,
            "; hand-written\r\n[其他]\r\nx=1\r\n[编辑框]\r\n编辑框_断流延时=5\r\n不存在=y\r\n"
            "编辑框录制时长=60\r\n编辑框定时录制=2024年5月1日8时30分15秒\r\n"
            "编辑框_推流地址=rtmp://127.0.0.1/lumo/zhibo\r\n编辑框_最低空间=500\r\n" +
                combos);

  // Loading it ignores what belongs to no control.
  w_.SetText(编辑框_断流延时, "7");
  const std::string before = Snapshot();
  // Loading sets 编辑框_断流延时 to the file's 5. Setting it back to 7 must restore the snapshot exactly,
  // which shows the unknown keys touched nothing. The load also leaves the file as it was.
  LoadSettingsFile(app_, ToolPath("s.ini"));
  EXPECT_EQ(w_.Text(编辑框_断流延时), "5");
  w_.SetText(编辑框_断流延时, "7");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Read("s.ini"), content);
}

// SaveSettingsFile skips the log, the video path and the preview box, whatever they hold.
TEST_F(SettingsFilesTest, ExcludedControlsAreNeverWritten) {
  w_.SetText(编辑框1日志, "a log");
  w_.SetText(编辑框_视频路径, "E:\\show.mp4");
  w_.SetChecked(选择框2预览, true);
  SaveSettingsFile(app_, ToolPath("s.ini"));

  const std::string content = Read("s.ini");
  EXPECT_EQ(content.find("编辑框1日志"), std::string::npos);
  EXPECT_EQ(content.find("编辑框_视频路径"), std::string::npos);
  EXPECT_EQ(content.find("选择框2预览"), std::string::npos);
}

TEST_F(SettingsFilesTest, EachKindSkipsOnlyItsOwnExclusions) {
  // Each list skips only its own names, so the log and the video path are written here. The log's
  // line breaks are escaped as "><br><". The radio list has no trailing "|", and the empty check
  // list writes the preview box too.
  SaveEditBoxes(app_, ToolPath("e.ini"), "编辑框录制时长|编辑框定时录制|编辑框_断流延时|");
  EXPECT_EQ(Read("e.ini"),
            "[编辑框]\r\n编辑框_视频路径=默认时间文件名\r\n"
            "编辑框_推流地址=rtmp://127.0.0.1/lumo/zhibo\r\n"
            "编辑框1日志=********运行日志*******><br><><br><1.2024年5月1日8时30分15秒><br><"
            "总共发现0个音视频设备:\r\n编辑框_最低空间=500\r\n");
  SaveComboBoxes(app_, ToolPath("c.ini"), "组合框码率值2|组合框码率值1|组合框选码率|组合框帧率");
  EXPECT_EQ(Read("c.ini"),
            "[组合框]\r\n组合框反交错场=上场优先<|>0<||>下场优先<|>1<||>自动<|>-1<||>-1<|>\r\n"
            "组合框2音频设备=-1<|>\r\n组合框1视频设备=-1<|>\r\n");
  SaveRadioButtons(app_, ToolPath("r.ini"), "单选框设备");
  EXPECT_EQ(Read("r.ini"), "[单选框]\r\n单选框rtmp=假\r\n");
  SaveCheckBoxes(app_, ToolPath("k.ini"), "");
  EXPECT_EQ(Read("k.ini"),
            "[选择框]\r\n选择框1录制时长=假\r\n选择框_定时录制=假\r\n选择框2预览=假\r\n"
            "选择框反交错=假\r\n选择框_低空间停止=真\r\n"
            "选择框_防崩溃录制=假\r\n");
}

TEST_F(SettingsFilesTest, ExcludedControlsAreLoadedWhenTheFileHasThem) {
  PutFile("s.ini",
          "[编辑框]\r\n编辑框_视频路径=E:\\show\r\n编辑框1日志=by hand\r\n"
          "[选择框]\r\n选择框2预览=真\r\n");
  // Controls that a save skips are still loaded when the file names them.
  LoadSettingsFile(app_, ToolPath("s.ini"));
  // The path's text-changed handler ran: the extension and the back-to-default link.
  EXPECT_EQ(w_.Text(编辑框_视频路径), "E:\\show.mp4");
  EXPECT_TRUE(w_.Visible(标签1默认));
  EXPECT_EQ(w_.Text(编辑框1日志), "by hand");
  EXPECT_TRUE(w_.Checked(选择框2预览));
}

TEST_F(SettingsFilesTest, MissingEmptyOrForeignFilesKeepEveryControl) {
  const std::string before = Snapshot();

  // A missing file is not created, and an empty file or one with only foreign keys leaves every
  // control as it was.
  LoadSettingsFile(app_, ToolPath("none.ini"));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(FileExists("none.ini"));

  PutFile("empty.ini");
  LoadSettingsFile(app_, ToolPath("empty.ini"));
  EXPECT_EQ(Snapshot(), before);

  PutFile("other.ini", "[其他]\r\n编辑框_断流延时=9\r\n[编辑框]\r\n不存在=1\r\n");
  LoadSettingsFile(app_, ToolPath("other.ini"));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SettingsFilesTest, EveryKindRoundTripsHiddenAndDisabledControlsIncluded) {
  w_.SetText(编辑框录制时长, "90");
  w_.SetText(编辑框定时录制, "2030年1月2日3时4分5秒");
  w_.SetText(编辑框_断流延时, "12");
  w_.SetText(编辑框_推流地址, "rtmp://192.0.2.1/a b");
  w_.SetSelection(组合框反交错场, 1);
  w_.SetSelection(组合框码率值1, 5);
  w_.SetText(组合框码率值2, "7777k");  // hidden at start
  w_.SetSelection(组合框选码率, 1);
  w_.SetText(组合框帧率, "29.97");
  w_.AddItem(组合框1视频设备, "\"USB Camera\"");
  w_.AddItem(组合框1视频设备, "\"Capture 2\"");
  w_.SetSelection(组合框1视频设备, 1);
  w_.AddItem(组合框2音频设备, "\"Mic (Audio)\"", 7);
  w_.SetChecked(单选框设备, false);
  w_.SetChecked(单选框rtmp, true);
  w_.SetChecked(选择框1录制时长, true);
  w_.SetChecked(选择框_定时录制, true);
  w_.SetChecked(选择框反交错, true);
  w_.SetEnabled(编辑框_断流延时, false);
  w_.SetEnabled(组合框码率值2, false);
  w_.SetVisible(选择框反交错, false);
  const std::string saved = Snapshot();
  SaveSettingsFile(app_, ToolPath("s.ini"));

  // Every saved control is changed, except the three that SaveSettingsFile skips, because a load
  // could not restore those.
  for (const ControlState& c : w_.Controls()) {
    switch (c.kind) {
      case Kind::kEditBox:
        if (c.id != 编辑框1日志 && c.id != 编辑框_视频路径) w_.SetText(c.id, "other");
        break;
      case Kind::kComboBox:
        w_.RemoveAllItems(c.id);
        w_.AddItem(c.id, "z", 9);
        w_.SetSelection(c.id, 0);
        break;
      case Kind::kRadioButton:
      case Kind::kCheckBox:
        if (c.id != 选择框2预览) w_.SetChecked(c.id, !c.checked);
        break;
      default:
        break;
    }
  }
  LoadSettingsFile(app_, ToolPath("s.ini"));

  // The load restores every control, hidden and disabled ones included, down to an item's stored
  // value of 7.
  EXPECT_EQ(Snapshot(), saved);
  EXPECT_EQ(w_.Text(组合框码率值2), "7777k");
  EXPECT_EQ(w_.ItemValue(组合框2音频设备, 0), 7);
}

// text goes into the pull URL box, stored is the exact value expected on its line, and loaded is
// what the box holds after a load.
struct EditCase {
  std::string_view name;
  std::string_view text;
  std::string_view stored;
  std::string_view loaded;
};

class EditBoxValueTest : public SettingsFilesTest,
                         public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditBoxValueTest, IsEscapedAndComesBack) {
  const EditCase& c = GetParam();
  w_.SetText(编辑框_推流地址, std::string(c.text));
  SaveEditBoxes(app_, ToolPath("s.ini"), "");
  EXPECT_NE(Read("s.ini").find("\r\n编辑框_推流地址=" + std::string(c.stored) + "\r\n"),
            std::string::npos)
      << Read("s.ini");

  w_.SetText(编辑框_推流地址, "before");
  LoadEditBoxes(app_, ToolPath("s.ini"));
  EXPECT_EQ(w_.Text(编辑框_推流地址), c.loaded);
}

// A lone line feed is stored raw, but the read stops there, so only "a" comes back. Blanks around
// a value are trimmed, and a pair of outer single quotes is removed, while a lone single quote
// stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, EditBoxValueTest,
    ::testing::Values(EditCase{"TwoLines", "a\r\nb", "a><br><b", "a\r\nb"},
                      EditCase{"Quotes", "\"x\"", "#引号x#引号", "\"x\""},
                      EditCase{"TrailingLineBreak", "a\r\n", "a><br><", "a\r\n"},
                      EditCase{"LoneLineFeedStays", "a\nb", "a\nb", "a"},
                      // Texts that look like escapes come back as what they stand for.
                      EditCase{"LineBreakEscapeInside", "a><br><b", "a><br><b", "a\r\nb"},
                      EditCase{"QuoteEscapeInside", "x#引号y", "x#引号y", "x\"y"},
                      // What the profile read drops does not come back.
                      EditCase{"Blanks", "  padded \t", "  padded \t", "padded"},
                      EditCase{"SingleQuotes", "'quoted'", "'quoted'", "quoted"},
                      EditCase{"OneSingleQuote", "'left", "'left", "'left"},
                      EditCase{"Chinese", "拉流地址“全角”", "拉流地址“全角”", "拉流地址“全角”"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// An empty text is written as an empty value. Loading that empty value leaves the box's current 9
// in place.
TEST_F(SettingsFilesTest, AnEmptyEditTextIsStoredButNotRestored) {
  w_.SetText(编辑框_断流延时, "");
  SaveSettingsFile(app_, ToolPath("s.ini"));
  EXPECT_NE(Read("s.ini").find("\r\n编辑框_断流延时=\r\n"), std::string::npos);

  w_.SetText(编辑框_断流延时, "9");
  LoadSettingsFile(app_, ToolPath("s.ini"));
  EXPECT_EQ(w_.Text(编辑框_断流延时), "9");
}

// Values that are blank, or only a pair of single quotes, trim to nothing, so no control changes
// and the snapshot holds.
TEST_F(SettingsFilesTest, BlankValuesLeaveTheControlAlone) {
  PutFile("s.ini",
          "[编辑框]\r\n编辑框_断流延时=   \r\n[组合框]\r\n组合框帧率=  \r\n"
          "[单选框]\r\n单选框设备=\r\n[选择框]\r\n选择框反交错=''\r\n");
  w_.SetChecked(选择框反交错, true);
  const std::string before = Snapshot();
  LoadSettingsFile(app_, ToolPath("s.ini"));
  EXPECT_EQ(Snapshot(), before);
}

struct CheckCase {
  std::string_view value;
  bool checked;
};

// Prints the value quoted and escaped, so blank and quoted cases can be told apart in test names.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.value));
}

class CheckedValueTest : public SettingsFilesTest,
                         public ::testing::WithParamInterface<CheckCase> {};

// A box is left unchecked only when its value is 假 after trimming and after outer double quotes
// are removed. Other values, "0" and "假假" included, check it.
TEST_P(CheckedValueTest, IsCheckedUnlessTheValueIsFalse) {
  const CheckCase& c = GetParam();
  PutFile("s.ini", "[单选框]\r\n单选框rtmp=" + std::string(c.value) +
                       "\r\n[选择框]\r\n选择框反交错=" + std::string(c.value) + "\r\n");
  w_.SetChecked(单选框rtmp, !c.checked);
  w_.SetChecked(选择框反交错, !c.checked);
  LoadRadioButtons(app_, ToolPath("s.ini"));
  LoadCheckBoxes(app_, ToolPath("s.ini"));
  EXPECT_EQ(w_.Checked(单选框rtmp), c.checked);
  EXPECT_EQ(w_.Checked(选择框反交错), c.checked);
  // The partner radio button is not touched.
  EXPECT_TRUE(w_.Checked(单选框设备));
}

INSTANTIATE_TEST_SUITE_P(Values, CheckedValueTest,
                         ::testing::Values(CheckCase{"真", true}, CheckCase{"假", false},
                                           CheckCase{"0", true}, CheckCase{"false", true},
                                           CheckCase{"假假", true}, CheckCase{" 假 ", false},
                                           CheckCase{"\"假\"", false}));

TEST_F(SettingsFilesTest, RadioButtonsAndCheckBoxesAreStoredAsTrueAndFalse) {
  w_.SetChecked(单选框设备, false);
  w_.SetChecked(单选框rtmp, true);
  w_.SetChecked(选择框_定时录制, true);
  SaveRadioButtons(app_, ToolPath("s.ini"), "");
  // Checked states are written as 真 and 假, and the excluded preview box gets no line.
  SaveCheckBoxes(app_, ToolPath("s.ini"), "选择框2预览");
  EXPECT_EQ(Read("s.ini"),
            "[单选框]\r\n单选框设备=假\r\n单选框rtmp=真\r\n"
            "[选择框]\r\n选择框1录制时长=假\r\n选择框_定时录制=真\r\n选择框反交错=假\r\n"
            "选择框_低空间停止=真\r\n选择框_防崩溃录制=假\r\n");
}

// value is the stored combo text; items is ItemsOf's text:value list joined by commas; selection
// and text are the states expected after loading.
struct ComboLoadCase {
  std::string_view name;
  Ctl combo;
  std::string_view value;
  std::string_view items;
  int selection;
  std::string_view text;
};

class ComboLoadTest : public SettingsFilesTest,
                      public ::testing::WithParamInterface<ComboLoadCase> {};

TEST_P(ComboLoadTest, ReplacesItemsThenSelectionThenText) {
  const ComboLoadCase& c = GetParam();
  PutValue("s.ini", "组合框", ControlName(c.combo), c.value);
  LoadComboBoxes(app_, ToolPath("s.ini"));
  EXPECT_EQ(ItemsOf(w_, c.combo), c.items);
  EXPECT_EQ(w_.Selection(c.combo), c.selection);
  EXPECT_EQ(w_.Text(c.combo), c.text);
}

// Elements are split on "<||>" and each is split on "<|>" into text and value. The last element
// holds selection and text instead. "xyz" has no "<|>" and becomes an item with empty text and
// value 0. A selection of 5 with two items becomes 1, and -7 becomes -1.
INSTANTIATE_TEST_SUITE_P(
    Values, ComboLoadTest,
    ::testing::Values(
        // The list is emptied and index 0 selects nothing in an empty list.
        ComboLoadCase{"NoSeparators", 组合框帧率, "abc", "", -1, ""},
        ComboLoadCase{"NoSeparatorsDropDown", 组合框选码率, "abc", "", -1, ""},
        ComboLoadCase{"ElementWithoutValueSeparator", 组合框帧率, "xyz<||>q<|>4<||>0<|>", ":0,q:4",
                      0, ""},
        // An editable box shows the stored text even when it is no item.
        ComboLoadCase{"EditableShowsStoredText", 组合框帧率, "15<|>15<||>25<|>25<||>0<|>29.97",
                      "15:15,25:25", 0, "29.97"},
        // A drop-down list shows its selected item whatever text is stored.
        ComboLoadCase{"DropDownShowsItsItem", 组合框选码率, "固定码率<|>0<||>波动码率<|>0<||>1<|>x",
                      "固定码率:0,波动码率:0", 1, "波动码率"},
        ComboLoadCase{"SelectionPastTheEnd", 组合框选码率, "a<|>1<||>b<|>2<||>5<|>b", "a:1,b:2", 1,
                      "b"},
        ComboLoadCase{"SelectionMinusOne", 组合框帧率, "a<|>1<||>b<|>2<||>-1<|>", "a:1,b:2", -1,
                      ""},
        ComboLoadCase{"SelectionBelowMinusOne", 组合框帧率, "a<|>1<||>b<|>2<||>-7<|>t", "a:1,b:2",
                      -1, "t"},
        ComboLoadCase{"OnlyTheLastElement", 组合框1视频设备, "-1<|>", "", -1, ""},
        ComboLoadCase{"QuotedDeviceName", 组合框1视频设备,
                      "#引号USB Camera#引号<|>0<||>0<|>#引号USB Camera#引号", "\"USB Camera\":0", 0,
                      "\"USB Camera\""}),
    [](const ::testing::TestParamInfo<ComboLoadCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(SettingsFilesTest, AComboValueCutInsideItsItemListKeepsTheWholeItems) {
  // 98 items of 104 bytes each (95 + "<|>" + two digits + "<||>") fill 10192 bytes; the 99th
  // item is cut 47 bytes later, two digits into its value, so "000…012<|>34" becomes the last
  // element.
  const std::string padding(95, 'k');
  const std::string name_99 = std::string(40, '0') + "12";
  w_.RemoveAllItems(组合框码率值1);
  for (int i = 0; i < 98; ++i) w_.AddItem(组合框码率值1, padding, 10 + i % 90);
  w_.AddItem(组合框码率值1, name_99, 345678);
  w_.AddItem(组合框码率值1, "last", 1);
  w_.SetSelection(组合框码率值1, 99);
  SaveComboBoxes(app_, ToolPath("s.ini"), "");
  // The saved file has to run past the point where loading cuts the value, or no cut would happen.
  ASSERT_GT(Read("s.ini").size(), 10239u + 100u);

  w_.RemoveAllItems(组合框码率值1);
  LoadComboBoxes(app_, ToolPath("s.ini"));

  // The cut element "000…012<|>34" is read as selection 12 and text "34". Item 97 keeps value 10 +
  // 97 % 90, which is 17.
  ASSERT_EQ(w_.ItemCount(组合框码率值1), 98);
  EXPECT_EQ(w_.ItemText(组合框码率值1, 97), padding);
  EXPECT_EQ(w_.ItemValue(组合框码率值1, 97), 17);
  EXPECT_EQ(w_.Selection(组合框码率值1), 12);
  EXPECT_EQ(w_.Text(组合框码率值1), "34");
}

// Each kind is read only from its own section, so the check-box key under the edit-box section is
// never applied.
TEST_F(SettingsFilesTest, LoadsEveryKindFromItsOwnSection) {
  PutFile("s.ini",
          "[选择框]\r\n选择框反交错=真\r\n[单选框]\r\n单选框rtmp=真\r\n"
          "[编辑框]\r\n编辑框_断流延时=8\r\n选择框1录制时长=真\r\n"
          "[组合框]\r\n组合框帧率=1<|>1<||>0<|>\r\n");
  LoadSettingsFile(app_, ToolPath("s.ini"));
  EXPECT_EQ(ItemsOf(w_, 组合框帧率), "1:1");
  EXPECT_EQ(w_.Text(编辑框_断流延时), "8");
  EXPECT_TRUE(w_.Checked(单选框rtmp));
  EXPECT_TRUE(w_.Checked(选择框反交错));
  // A key under another kind's section belongs to no control.
  EXPECT_FALSE(w_.Checked(选择框1录制时长));
}

}  // namespace
}  // namespace morvane
