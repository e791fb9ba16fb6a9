// The settings files' text helpers and the stored form of a combo box, over plain values.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_files.h"
#include "text/numbers.h"

namespace morvane {
namespace {

// Items as "text:value" joined by ",", for readable comparisons.
std::string ItemsOf(const std::vector<ComboItem>& items) {
  std::string out;
  for (const ComboItem& item : items) {
    // The comma goes in before every item but the first, so an empty list gives an empty string
    // and one item gives no comma at all.
    if (!out.empty()) out += ",";
    out += item.text + ":" + FormatInt(item.value);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Helpers

struct ListCase {
  std::string_view list;
  std::string_view name;
  // The expected answer of NotInList: true when name equals no whole entry of list.
  bool not_in_list;
};

// gtest finds this overload by argument lookup and prints a failing case as its quoted list and
// name; the expected flag is left out.
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.list)) << " "
      << ::testing::PrintToString(std::string(c.name));
}

class NotInListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(NotInListTest, SplitsAtEveryBar) {
  EXPECT_EQ(NotInList(GetParam().list, GetParam().name), GetParam().not_in_list);
}

// An empty list has no entries, so even an empty name is reported as not in it, while "a||b" holds
// an empty entry between its two bars.
INSTANTIATE_TEST_SUITE_P(
    Lists, NotInListTest,
    ::testing::Values(ListCase{"", "编辑框1日志", true}, ListCase{"", "", true},
                      ListCase{"选择框2预览", "选择框2预览", false},
                      ListCase{"编辑框1日志|编辑框_视频路径", "编辑框1日志", false},
                      ListCase{"编辑框1日志|编辑框_视频路径", "编辑框_视频路径", false},
                      ListCase{"编辑框1日志|编辑框_视频路径", "编辑框_推流地址", true},
                      // Whole entries only, byte for byte, case kept.
                      ListCase{"编辑框1日志|编辑框_视频路径", "编辑框", true},
                      ListCase{"编辑框1日志", "编辑框1日志 ", true}, ListCase{"rtmp", "RTMP", true},
                      // A final "|" leaves no empty entry behind; an inner one does.
                      ListCase{"a|", "", true}, ListCase{"a||b", "", false},
                      ListCase{"a||b", "b", false},
                      // "亅" is 81 7C: its second byte is no separator.
                      ListCase{"亅|b", "亅", false}, ListCase{"亅|b", "\x81", true}));

struct SeparatorCase {
  std::string_view text;
  std::string_view separator;
  std::string_view before_first;
  // The expected results; both are empty when the separator does not occur in the text.
  std::string_view after_last;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.text)) << " "
      << ::testing::PrintToString(std::string(c.separator));
}

class SeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(SeparatorTest, CutsAtTheFirstAndTheLastSeparator) {
  const SeparatorCase& c = GetParam();
  // The helpers give an empty string, not the whole text, when the separator is missing or is
  // itself empty, as the "abc" rows show.
  EXPECT_EQ(TextBeforeFirst(c.text, c.separator), c.before_first);
  EXPECT_EQ(TextAfterLast(c.text, c.separator), c.after_last);
}

// For "a<|>b<|>c" the text before the first separator is "a" and the text after the last is "c";
// the middle part "b" is in neither result.
INSTANTIATE_TEST_SUITE_P(
    Texts, SeparatorTest,
    ::testing::Values(SeparatorCase{"上场优先<|>0", "<|>", "上场优先", "0"},
                      SeparatorCase{"a<|>b<|>c", "<|>", "a", "c"},
                      SeparatorCase{"abc", "<|>", "", ""}, SeparatorCase{"", "<|>", "", ""},
                      SeparatorCase{"<|>x", "<|>", "", "x"}, SeparatorCase{"x<|>", "<|>", "x", ""},
                      SeparatorCase{"<|>", "<|>", "", ""},
                      SeparatorCase{"a<||>b", "<||>", "a", "b"},
                      // Double-byte characters: "亅" is 81 7C, "皘" is B0 7C.
                      SeparatorCase{"亅|x|皘", "|", "亅", "皘"}, SeparatorCase{"亅皘", "|", "", ""},
                      SeparatorCase{"abc", "", "", ""}));

// ---------------------------------------------------------------------------------------------
// The combo-box value

struct ParseCase {
  std::string_view name;
  std::string_view stored;
  // The expected items in the ItemsOf form, so a whole list compares as one string.
  std::string_view items;
  int32_t selection;
  std::string_view text;
};

class ParseComboValueTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseComboValueTest, GivesItemsSelectionAndText) {
  const ParseCase& c = GetParam();
  const ComboValue combo = ParseComboValue(c.stored);
  EXPECT_EQ(ItemsOf(combo.items), c.items);
  EXPECT_EQ(combo.selection, c.selection);
  EXPECT_EQ(combo.text, c.text);
}

// Tracing "15<|>15<||>25<|>25<||>1<|>25": splitting at "<||>" gives three elements, the first two
// become items 15:15 and 25:25, and the last, "1<|>25", gives selection 1 and text "25". The
// lambda names each test after its name field.
INSTANTIATE_TEST_SUITE_P(
    Values, ParseComboValueTest,
    ::testing::Values(
        ParseCase{"FieldOrder", "上场优先<|>0<||>下场优先<|>1<||>自动<|>-1<||>-1<|>",
                  "上场优先:0,下场优先:1,自动:-1", -1, ""},
        ParseCase{"FrameRate", "15<|>15<||>25<|>25<||>1<|>25", "15:15,25:25", 1, "25"},
        ParseCase{"NoItemsNothingSelected", "-1<|>", "", -1, ""},
        ParseCase{"NoSeparatorAtAll", "abc", "", 0, ""},
        ParseCase{"ElementWithoutValueSeparator", "xyz<||>q<|>4<||>1<|>t", ":0,q:4", 1, "t"},
        ParseCase{"EmptyElementsAreItems", "<||><||>1<|>t", ":0,:0", 1, "t"},
        // Nothing after the last "<||>": the last item element becomes the last element.
        ParseCase{"TrailingSeparator", "a<|>1<||>b<|>2<||>", "a:1", 0, "2"},
        ParseCase{"OnlyASeparator", "<||>", "", 0, ""},
        // Text before the first "<|>", value after the last one.
        ParseCase{"SeveralValueSeparators", "a<|>b<|>7<||>2<|>x<|>y", "a:7", 2, "y"},
        ParseCase{"EscapedQuotes", "#引号q#引号<|>3<||>0<|>#引号q#引号", "\"q\":3", 0, "\"q\""},
        // Whole numbers are read as decimals and truncated toward zero.
        ParseCase{"DecimalNumbers", "n<|>12.9<||>m<|>-3.7<||>1e1<|>t", "n:12,m:-3", 10, "t"},
        ParseCase{"FullWidthDigits", "n<|>４２<||>  ５<|>", "n:42", 5, ""},
        ParseCase{"NumbersThatAreNoNumbers", "n<|>k<||>x<|>", "n:0", 0, ""},
        ParseCase{"ChineseTexts", "固定码率<|>0<||>波动码率<|>0<||>0<|>固定码率",
                  "固定码率:0,波动码率:0", 0, "固定码率"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Each double quote in an item text or in the typed text is written as "#引号", and with no items
// the result is only the last element, selection then text.
TEST(ComposeComboValue, JoinsItemsSelectionAndTextAndEscapesQuotes) {
  EXPECT_EQ(ComposeComboValue({{{"上场优先", 0}, {"下场优先", 1}, {"自动", -1}}, -1, ""}),
            "上场优先<|>0<||>下场优先<|>1<||>自动<|>-1<||>-1<|>");
  EXPECT_EQ(ComposeComboValue({{}, -1, ""}), "-1<|>");
  EXPECT_EQ(ComposeComboValue({{{"\"Mic \"A\"\"", 0}}, 0, "\"Mic \"A\"\""}),
            "#引号Mic #引号A#引号#引号<|>0<||>0<|>#引号Mic #引号A#引号#引号");
}

TEST(ComposeComboValue, ComesBackThroughParseComboValue) {
  // The items carry a quoted text, an empty text with a negative value, the largest int32_t value
  // and a text with angle brackets, none of which may change on the way out and back.
  const ComboValue combo{{{"\"USB Camera\"", 0}, {"", -5}, {"x<y>", 2147483647}}, 2, "typed"};
  const ComboValue back = ParseComboValue(ComposeComboValue(combo));
  // Items are compared in their text form, one string for the whole list.
  EXPECT_EQ(ItemsOf(back.items), ItemsOf(combo.items));
  EXPECT_EQ(back.selection, 2);
  EXPECT_EQ(back.text, "typed");
}

}  // namespace
}  // namespace morvane
