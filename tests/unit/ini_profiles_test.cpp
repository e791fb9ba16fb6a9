/*
 * Tests the INI text functions and the profile-file layer built on them. IniGetValue cases are
 * grouped into lookup, missing keys, case folding, and trimming with quotes. IniSetValue cases are
 * grouped into creating, appending and replacing in place, with checks that untouched bytes stay
 * the same and that a set followed by a get gives back the value. The last part runs
 * IniProfileFiles over an in-memory Files whose reads and writes can be made to fail, and whose
 * call counters show how often the file is read or replaced. Names may hold double-byte
 * characters, so the second byte of such a character never takes part in case folding or bracket
 * matching.
 */
#include "platform/ini_profiles.h"

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "first_save_file.h"

namespace morvane {
namespace {

// ---- Reading ----

struct GetCase {
  const char* name;
  std::string content;
  std::string section;
  std::string key;
  std::string expected;
};

// gtest prints a failing case through this, so a case shows as its short name and not as a dump of
// its fields.
void PrintTo(const GetCase& c, std::ostream* os) { *os << c.name; }

class IniGetTest : public testing::TestWithParam<GetCase> {};

// The whole result is compared, so an absent key and an empty value look the same here: both give
// "".
TEST_P(IniGetTest, ReadsValue) {
  const GetCase& c = GetParam();
  EXPECT_EQ(IniGetValue(c.content, c.section, c.key), c.expected);
}

// FirstSectionWins and OnlyFirstSectionSearched together show that only the first matching section
// is searched. A key that exists only under a later duplicate header reads as "", and the first of
// two equal keys wins.
INSTANTIATE_TEST_SUITE_P(
    Lookup, IniGetTest,
    testing::Values(
        GetCase{"CrLf", "[s]\r\na=1\r\nb=2\r\n", "s", "b", "2"},
        GetCase{"LfOnly", "[s]\na=1\nb=2\n", "s", "b", "2"},
        GetCase{"LastLineUnterminated", "[s]\r\na=1\r\nb=2", "s", "b", "2"},
        GetCase{"SecondSection", "[s]\r\na=1\r\n[t]\r\na=3\r\n", "t", "a", "3"},
        GetCase{"EmptyValue", "[s]\r\na=\r\n", "s", "a", ""},
        GetCase{"EqualsInValue", "[s]\r\na=x=y==z\r\n", "s", "a", "x=y==z"},
        GetCase{"Markers", "[s]\r\na=1<|>0<||>-1<|>#引号q\r\n", "s", "a", "1<|>0<||>-1<|>#引号q"},
        GetCase{"FirstKeyWins", "[s]\r\na=1\r\na=2\r\n", "s", "a", "1"},
        GetCase{"FirstSectionWins", "[s]\r\na=1\r\n[s]\r\na=2\r\n", "s", "a", "1"},
        GetCase{"OnlyFirstSectionSearched", "[s]\r\nb=1\r\n[s]\r\na=2\r\n", "s", "a", ""},
        GetCase{"BlankLinesInside", "[s]\r\n\r\n  \r\na=1\r\n", "s", "a", "1"},
        GetCase{"HeaderTrailingText", "[s] ; note\r\na=1\r\n", "s", "a", "1"},
        GetCase{"Gbk", "[编辑框]\r\n编辑框录制时长=60\r\n", "编辑框", "编辑框录制时长", "60"}),
    [](const testing::TestParamInfo<GetCase>& info) { return std::string(info.param.name); });

// Every case expects "". Comment lines start with ';' even after leading blanks, keys must match
// whole and not as prefixes, and a line without '=' or a header without ']' defines nothing.
INSTANTIATE_TEST_SUITE_P(
    Missing, IniGetTest,
    testing::Values(GetCase{"EmptyContent", "", "s", "a", ""},
                    GetCase{"NoSection", "[t]\r\na=1\r\n", "s", "a", ""},
                    GetCase{"NoKey", "[s]\r\nb=1\r\n", "s", "a", ""},
                    GetCase{"KeyInOtherSection", "[s]\r\nb=1\r\n[t]\r\na=1\r\n", "s", "a", ""},
                    GetCase{"KeyBeforeAnySection", "a=1\r\n[s]\r\nb=1\r\n", "s", "a", ""},
                    GetCase{"LineWithoutEquals", "[s]\r\na\r\n", "s", "a", ""},
                    GetCase{"Comment", "[s]\r\n;a=1\r\n  ;a=2\r\n", "s", "a", ""},
                    GetCase{"CommentIsNoKey", "[s]\r\n;a=1\r\n", "s", ";a", ""},
                    GetCase{"UnclosedHeader", "[s\r\na=1\r\n", "s", "a", ""},
                    GetCase{"KeyPrefixOnly", "[s]\r\nab=1\r\n", "s", "a", ""},
                    GetCase{"SectionPrefixOnly", "[st]\r\na=1\r\n", "s", "a", ""}),
    [](const testing::TestParamInfo<GetCase>& info) { return std::string(info.param.name); });

// ASCII letters fold only when they stand as single-byte characters. In SecondByteBracket the
// header "[\x81]]" names the section "\x81]", because 81 5D is one character and its "]" cannot
// close the header. The query therefore matches the first section and gets "1".
INSTANTIATE_TEST_SUITE_P(
    Case, IniGetTest,
    testing::Values(GetCase{"SectionUpper", "[SECT]\r\nkey=1\r\n", "sect", "key", "1"},
                    GetCase{"KeyMixed", "[s]\r\nKeY=1\r\n", "s", "kEy", "1"},
                    GetCase{"AsciiAfterGbk", "[组合框A]\r\n单选框Rtmp=真\r\n", "组合框a",
                            "单选框rtmp", "真"},
                    // The second byte 0x41 is "A" but belongs to the character; 81 41 and 81 61
                    // are different characters and must not fold into each other.
                    GetCase{"SecondByteDoesNotFold",
                            "[s]\r\n"
                            "\x81"
                            "A=1\r\n",
                            "s",
                            "\x81"
                            "a",
                            ""},
                    GetCase{"SecondByteExact",
                            "[s]\r\n"
                            "\x81"
                            "A=1\r\n",
                            "s",
                            "\x81"
                            "A",
                            "1"},
                    // 81 5D is one character although its second byte is "]".
                    GetCase{"SecondByteBracket",
                            "[\x81]]\r\na=1\r\n"
                            "[\x81]\r\na=2\r\n",
                            "\x81]", "a", "1"}),
    [](const testing::TestParamInfo<GetCase>& info) { return std::string(info.param.name); });

// Spaces and tabs are trimmed around names, values and query names. After that, one pair of quotes
// is removed, and only when the first and last characters are the same quote. So "  \"v\"  " trims
// to "\"v\"" and then gives v, while "''v''" loses only its outer pair and gives 'v'. A lone quote
// is no pair and stays.
INSTANTIATE_TEST_SUITE_P(
    TrimAndQuotes, IniGetTest,
    testing::Values(GetCase{"BlanksAroundValue", "[s]\r\na=  v w \t\r\n", "s", "a", "v w"},
                    GetCase{"BlanksAroundKey", "[s]\r\n \t a  =1\r\n", "s", "a", "1"},
                    GetCase{"BlanksInHeader", "  [  s\t]  \r\na=1\r\n", "s", "a", "1"},
                    GetCase{"BlanksInQuery", "[s]\r\na=1\r\n", " s ", "\ta ", "1"},
                    GetCase{"DoubleQuotes", "[s]\r\na=\"v\"\r\n", "s", "a", "v"},
                    GetCase{"SingleQuotes", "[s]\r\na=' v '\r\n", "s", "a", " v "},
                    GetCase{"QuotesAfterTrim", "[s]\r\na=  \"v\"  \r\n", "s", "a", "v"},
                    GetCase{"EmptyQuoted", "[s]\r\na=\"\"\r\n", "s", "a", ""},
                    GetCase{"OnePairOnly", "[s]\r\na=''v''\r\n", "s", "a", "'v'"},
                    GetCase{"InnerQuoteKept", "[s]\r\na=\"v\"w\"\r\n", "s", "a", "v\"w"},
                    GetCase{"Mismatched", "[s]\r\na='v\"\r\n", "s", "a", "'v\""},
                    GetCase{"OpeningOnly", "[s]\r\na=\"v\r\n", "s", "a", "\"v"},
                    GetCase{"ClosingOnly", "[s]\r\na=v'\r\n", "s", "a", "v'"},
                    GetCase{"LoneQuote", "[s]\r\na=\"\r\n", "s", "a", "\""},
                    GetCase{"QuotesInside", "[s]\r\na=x\"y\"\r\n", "s", "a", "x\"y\""}),
    [](const testing::TestParamInfo<GetCase>& info) { return std::string(info.param.name); });

// The bytes cycle through 0 to 9, so any cut leaves a prefix that can be compared exactly.
// Digits(12) gives "012345678901".
std::string Digits(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

// The read limit is 10239 bytes. Values up to that length come back whole, and anything longer is
// cut to exactly 10239, whatever follows on the next line.
TEST(IniGetValue, CutsLongValuesToTheLimit) {
  struct Case {
    std::size_t length;
    std::size_t expected;
  };
  for (const Case c :
       {Case{10238, 10238}, Case{10239, 10239}, Case{10240, 10239}, Case{20000, 10239}}) {
    const std::string value = Digits(c.length);
    const std::string content = "[s]\r\na=" + value + "\r\nb=1\r\n";
    EXPECT_EQ(IniGetValue(content, "s", "a"), value.substr(0, c.expected)) << c.length;
  }
}

// The quoted form gives the same 10239 bytes, which shows the quotes are dropped before the cut.
// If the cut came first, the opening quote would take one byte and the closing quote would be
// lost. Because 10239 is odd and each character is 2 bytes, the result ends on the lead byte C4.
TEST(IniGetValue, CutsByBytesAndAfterDroppingQuotes) {
  // 20000 bytes of "年" (C4 EA): the cut keeps 10239 bytes, half of the last character included.
  std::string value;
  while (value.size() < 20000) value += "年";
  EXPECT_EQ(IniGetValue("[s]\r\na=" + value + "\r\n", "s", "a"), value.substr(0, 10239));
  EXPECT_EQ(IniGetValue("[s]\r\na=\"" + value + "\"\r\n", "s", "a"), value.substr(0, 10239));
}

// ---- Writing ----

struct SetCase {
  const char* name;
  std::string content;
  std::string section;
  std::string key;
  std::string value;
  std::string expected;
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class IniSetTest : public testing::TestWithParam<SetCase> {};

// IniSetValue returns the whole new content; the input string is only read.
TEST_P(IniSetTest, WritesValue) {
  const SetCase& c = GetParam();
  EXPECT_EQ(IniSetValue(c.content, c.section, c.key, c.value), c.expected);
}

// A missing section goes at the end as a CRLF header and key line, even after an LF file. A
// missing final break is added first, and a lone final "\r" is completed to "\r\n" rather than
// followed by a second break. Names are trimmed but the value is not, so " v " is kept.
INSTANTIATE_TEST_SUITE_P(
    Create, IniSetTest,
    testing::Values(
        SetCase{"EmptyContent", "", "s", "a", "1", "[s]\r\na=1\r\n"},
        SetCase{"EmptyValue", "", "s", "a", "", "[s]\r\na=\r\n"},
        SetCase{"NewSectionAtEnd", "[t]\r\nb=2\r\n", "s", "a", "1", "[t]\r\nb=2\r\n[s]\r\na=1\r\n"},
        SetCase{"NewSectionNoFinalBreak", "[t]\r\nb=2", "s", "a", "1",
                "[t]\r\nb=2\r\n[s]\r\na=1\r\n"},
        SetCase{"NewSectionFinalCr", "[t]\r\nb=2\r", "s", "a", "1", "[t]\r\nb=2\r\n[s]\r\na=1\r\n"},
        SetCase{"NewSectionAfterLfFile", "[t]\nb=2\n", "s", "a", "1", "[t]\nb=2\n[s]\r\na=1\r\n"},
        SetCase{"TrimmedNames", "", " s\t", " a ", " v ", "[s]\r\na= v \r\n"}),
    [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// A new key goes right after the section's last non-blank line, whether a key or a comment, so
// blank lines that separate sections stay behind it. AfterBlankLineInside shows a blank line
// inside the section is passed over, and the key lands after c=3. The inserted line is always
// CRLF. A line without '=', a commented key, or a key before any header does not count as the key.
INSTANTIATE_TEST_SUITE_P(
    Append, IniSetTest,
    testing::Values(
        SetCase{"AfterLastKey", "[s]\r\na=1\r\n", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n"},
        SetCase{"HeaderOnly", "[s]\r\n[t]\r\nc=3\r\n", "s", "b", "2",
                "[s]\r\nb=2\r\n[t]\r\nc=3\r\n"},
        SetCase{"HeaderOnlyAtEnd", "[s]", "s", "b", "2", "[s]\r\nb=2\r\n"},
        SetCase{"BeforeNextSection", "[s]\r\na=1\r\n[t]\r\nc=3\r\n", "s", "b", "2",
                "[s]\r\na=1\r\nb=2\r\n[t]\r\nc=3\r\n"},
        SetCase{"BeforeSeparatingBlankLines", "[s]\r\na=1\r\n\r\n  \r\n[t]\r\nc=3\r\n", "s", "b",
                "2", "[s]\r\na=1\r\nb=2\r\n\r\n  \r\n[t]\r\nc=3\r\n"},
        SetCase{"BeforeTrailingBlankLines", "[s]\r\na=1\r\n\r\n", "s", "b", "2",
                "[s]\r\na=1\r\nb=2\r\n\r\n"},
        SetCase{"AfterBlankLineInside", "[s]\r\na=1\r\n\r\nc=3\r\n", "s", "b", "2",
                "[s]\r\na=1\r\n\r\nc=3\r\nb=2\r\n"},
        SetCase{"AfterComment", "[s]\r\na=1\r\n;note\r\n[t]\r\n", "s", "b", "2",
                "[s]\r\na=1\r\n;note\r\nb=2\r\n[t]\r\n"},
        SetCase{"LastLineUnterminated", "[s]\r\na=1", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n"},
        SetCase{"LfFileGetsCrLfLine", "[s]\na=1\n[t]\n", "s", "b", "2", "[s]\na=1\nb=2\r\n[t]\n"},
        SetCase{"FirstOfDuplicateSections", "[s]\r\na=1\r\n[s]\r\nc=3\r\n", "s", "b", "2",
                "[s]\r\na=1\r\nb=2\r\n[s]\r\nc=3\r\n"},
        SetCase{"LineWithoutEqualsIsNoKey", "[s]\r\nb\r\n", "s", "b", "2", "[s]\r\nb\r\nb=2\r\n"},
        SetCase{"CommentedKeyIsNoKey", "[s]\r\n;b=1\r\n", "s", "b", "2", "[s]\r\n;b=1\r\nb=2\r\n"},
        SetCase{"KeyBeforeSectionsIsNoKey", "b=1\r\n", "s", "b", "2", "b=1\r\n[s]\r\nb=2\r\n"}),
    [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// Only the text after the first '=' is replaced. The key's spelling, the blanks before '=', and
// the line's own ending are kept, while the old value's trailing blanks go. Only the first of
// duplicate keys is changed.
INSTANTIATE_TEST_SUITE_P(
    InPlace, IniSetTest,
    testing::Values(
        SetCase{"CrLf", "[s]\r\na=1\r\nb=2\r\n", "s", "a", "9", "[s]\r\na=9\r\nb=2\r\n"},
        SetCase{"LfKept", "[s]\na=1\nb=2\n", "s", "a", "9", "[s]\na=9\nb=2\n"},
        SetCase{"NoFinalBreakKept", "[s]\r\na=1", "s", "a", "9", "[s]\r\na=9"},
        SetCase{"ToEmpty", "[s]\r\na=1\r\n", "s", "a", "", "[s]\r\na=\r\n"},
        SetCase{"FromEmpty", "[s]\r\na=\r\n", "s", "a", "long value", "[s]\r\na=long value\r\n"},
        SetCase{"KeySpellingKept", "[S]\r\n  KeY =old value \r\n", "s", "key", "new",
                "[S]\r\n  KeY =new\r\n"},
        SetCase{"FirstOfDuplicateKeys", "[s]\r\na=1\r\na=2\r\n", "s", "a", "9",
                "[s]\r\na=9\r\na=2\r\n"},
        SetCase{"EqualsInOldValue", "[s]\r\na=x=y\r\n", "s", "a", "z", "[s]\r\na=z\r\n"},
        SetCase{"SameKeyInOtherSection", "[t]\r\na=1\r\n[s]\r\na=2\r\n", "s", "a", "9",
                "[t]\r\na=1\r\n[s]\r\na=9\r\n"}),
    [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// The file mixes LF and CRLF lines, loose keys, comments and unknown sections; every byte outside
// the target line must survive.
TEST(IniSetValue, KeepsEverythingElseByteForByte) {
  const std::string before =
      "; written by hand\n"
      "loose=1\r\n"
      "[其他]\r\n"
      "x = 1 \r\n"
      "\r\n"
      "[编辑框]\n"
      "未知控件=abc\n"
      "编辑框录制时长=60\n"
      "[组合框]\r\n"
      "组合框帧率=1<|>25\r\n"
      "\r\n"
      "[其他2]\r\n"
      "y\r\n";
  // The target line sits in an LF section, so it keeps its "\n" after the new value.
  const std::string after = IniSetValue(before, "编辑框", "编辑框录制时长", "90");
  EXPECT_EQ(after,
            "; written by hand\n"
            "loose=1\r\n"
            "[其他]\r\n"
            "x = 1 \r\n"
            "\r\n"
            "[编辑框]\n"
            "未知控件=abc\n"
            "编辑框录制时长=90\n"
            "[组合框]\r\n"
            "组合框帧率=1<|>25\r\n"
            "\r\n"
            "[其他2]\r\n"
            "y\r\n");
  // The new key lands after 组合框帧率 and before the blank line that separates the next section, and
  // it ends in CRLF.
  EXPECT_EQ(IniSetValue(before, "组合框", "组合框选码率", "0<|>固定码率"),
            "; written by hand\n"
            "loose=1\r\n"
            "[其他]\r\n"
            "x = 1 \r\n"
            "\r\n"
            "[编辑框]\n"
            "未知控件=abc\n"
            "编辑框录制时长=60\n"
            "[组合框]\r\n"
            "组合框帧率=1<|>25\r\n"
            "组合框选码率=0<|>固定码率\r\n"
            "\r\n"
            "[其他2]\r\n"
            "y\r\n");
}

// The values hold '=', the <|> markers, ';', brackets and inner quotes, and none starts and ends
// with the same quote, so reading strips nothing.
TEST(IniSetValue, ValuesComeBackExactly) {
  const std::vector<std::string> values = {
      "a=b",
      "==",
      "a><br><b",
      "#引号x#引号",
      "上场优先<|>0<||>下场优先<|>1<||>自动<|>-1<||>-1<|>",
      "-1<|>",
      "2024年5月1日8时30分15秒",
      "semi;colon [bracket] ]",
      "x\"y\"",
  };
  // Each value is written over four starts: no file, the key already present, the section without
  // the key, and an LF section without a final break.
  for (const std::string& value : values) {
    for (const std::string& start : {std::string(), std::string("[s]\r\na=old\r\n"),
                                     std::string("[s]\r\nb=1\r\n"), std::string("[t]\nb=1")}) {
      const std::string content = IniSetValue(start, "s", "a", value);
      EXPECT_EQ(IniGetValue(content, "s", "a"), value) << value << " over " << start;
      // Writing the same value again is an in-place replace, and that path must round-trip too.
      EXPECT_EQ(IniGetValue(IniSetValue(content, "s", "a", value), "s", "a"), value);
    }
  }
}

// Matching ignores case, but the file keeps its own spelling "Sect" and "Key".
TEST(IniSetValue, MatchesSectionAndKeyWithoutCase) {
  const std::string content = IniSetValue("[Sect]\r\nKey=1\r\n", "SECT", "key", "2");
  EXPECT_EQ(content, "[Sect]\r\nKey=2\r\n");
  // A second byte that is a letter does not fold: 81 61 is a new key next to 81 41.
  EXPECT_EQ(IniSetValue("[s]\r\n\x81"
                        "A=1\r\n",
                        "s",
                        "\x81"
                        "a",
                        "2"),
            "[s]\r\n\x81"
            "A=1\r\n\x81"
            "a=2\r\n");
}

// The file a first save writes, section by section and key by key, from no file at all.
TEST(IniSetValue, BuildsTheSettingsFileOfAFirstSave) {
  struct Write {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each new key goes after the last one in its section, and each new section goes at the end.
  // Writing in this order therefore reproduces kFirstSaveFile line by line.
  const Write writes[] = {
      {"编辑框", "编辑框录制时长", "60"},
      {"编辑框", "编辑框定时录制", "2024年5月1日8时30分15秒"},
      {"编辑框", "编辑框_断流延时", "5"},
      {"编辑框", "编辑框_推流地址", ""},
      {"编辑框", "编辑框_最低空间", "500"},
      {"组合框", "组合框反交错场", "上场优先<|>0<||>下场优先<|>1<||>自动<|>-1<||>-1<|>"},
      {"组合框", "组合框码率值2",
       "1000k<|>0<||>2000k<|>0<||>3000k<|>0<||>4000k<|>0<||>5000k<|>0<||>6000k<|>0<||>7000k<|>0<|"
       "|>8000k<|>0<||>9000k<|>0<||>10000k<|>0<||>15000k<|>0<||>20000k<|>0<||>3<|>4000k"},
      {"组合框", "组合框码率值1",
       "1000k<|>0<||>2000k<|>0<||>3000k<|>0<||>4000k<|>0<||>5000k<|>0<||>6000k<|>0<||>7000k<|>0<|"
       "|>8000k<|>0<||>9000k<|>0<||>10000k<|>0<||>15000k<|>0<||>20000k<|>0<||>2<|>3000k"},
      {"组合框", "组合框选码率", "固定码率<|>0<||>波动码率<|>0<||>0<|>固定码率"},
      {"组合框", "组合框帧率", "15<|>15<||>25<|>25<||>30<|>30<||>50<|>50<||>60<|>60<||>1<|>25"},
      {"组合框", "组合框2音频设备", "-1<|>"},
      {"组合框", "组合框1视频设备", "-1<|>"},
      {"单选框", "单选框设备", "真"},
      {"单选框", "单选框rtmp", "假"},
      {"选择框", "选择框1录制时长", "假"},
      {"选择框", "选择框_定时录制", "假"},
      {"选择框", "选择框反交错", "假"},
      {"选择框", "选择框_低空间停止", "真"},
      {"选择框", "选择框_防崩溃录制", "假"},
  };
  const std::string expected(kFirstSaveFile);

  std::string content;
  // The content starts empty, so the first write creates [编辑框] as the file's first line.
  for (const Write& w : writes) content = IniSetValue(content, w.section, w.key, w.value);
  EXPECT_EQ(content, expected);

  // Saving the same state again changes nothing, and every value reads back as written.
  std::string again = content;
  // On the second pass every key exists, so each write replaces a value with itself and the bytes
  // must not move.
  for (const Write& w : writes) again = IniSetValue(again, w.section, w.key, w.value);
  EXPECT_EQ(again, expected);
  for (const Write& w : writes) EXPECT_EQ(IniGetValue(content, w.section, w.key), w.value) << w.key;
}

// ---- IniProfileFiles over Files ----

class MemoryFiles : public Files {
 public:
  // std::less<> is a transparent comparator, so find and contains accept string_view paths without
  // building a std::string.
  std::map<std::string, std::string, std::less<>> files;
  // Paths listed here exist for Exists, but ReadFile fails on them, like a file that is there but
  // cannot be read.
  std::set<std::string, std::less<>> unreadable;  // there, but ReadFile fails
  // When true, WriteFile counts the call and returns false without storing anything.
  bool writes_fail = false;
  int write_calls = 0;
  int read_calls = 0;

  // A path counts as existing if it is stored or marked unreadable.
  bool Exists(std::string_view path) override {
    return files.contains(path) || unreadable.contains(path);
  }
  // Counts every call, so tests can prove a batch read touches the file once.
  std::optional<std::string> ReadFile(std::string_view path) override {
    ++read_calls;
    if (unreadable.contains(path)) return std::nullopt;
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteFile(std::string_view path, std::string_view bytes) override {
    ++write_calls;
    if (writes_fail) return false;
    files[std::string(path)] = std::string(bytes);
    return true;
  }
  // A fixed folder; the tests always pass full paths.
  std::string CurrentDirectory() override { return "C:\\morvane"; }
  bool SetCurrentDirectory(std::string_view) override { return false; }
  // The profile engine needs none of these.
  std::optional<uint64_t> FreeSpace(std::string_view) override { return std::nullopt; }
  bool CreateFolder(std::string_view) override { return false; }
  std::vector<std::string> ListFiles(std::string_view) override { return {}; }
  bool RemoveFile(std::string_view) override { return false; }
  bool RenameFile(std::string_view, std::string_view) override { return false; }
  std::optional<uint64_t> FileSize(std::string_view) override { return std::nullopt; }
};

// Every test keys the in-memory map by this one path.
constexpr std::string_view kConf = "C:\\morvane\\conf.ini";

// A missing file reads as "". The first write creates the file, later new keys append, and the
// fourth call replaces 单选框设备 in place. Another path still reads "", and no second file appears.
TEST(IniProfileFiles, CreatesTheFileAndReadsBack) {
  MemoryFiles files;
  IniProfileFiles profiles(files);
  EXPECT_EQ(profiles.GetProfileString("单选框", "单选框设备", kConf), "");
  profiles.WriteProfileString("单选框", "单选框设备", "真", kConf);
  profiles.WriteProfileString("单选框", "单选框rtmp", "假", kConf);
  profiles.WriteProfileString("选择框", "选择框反交错", "假", kConf);
  profiles.WriteProfileString("单选框", "单选框设备", "假", kConf);
  EXPECT_EQ(files.files.at(std::string(kConf)),
            "[单选框]\r\n单选框设备=假\r\n单选框rtmp=假\r\n[选择框]\r\n选择框反交错=假\r\n");
  EXPECT_EQ(profiles.GetProfileString("单选框", "单选框设备", kConf), "假");
  EXPECT_EQ(profiles.GetProfileString("单选框", "单选框rtmp", kConf), "假");
  EXPECT_EQ(profiles.GetProfileString("单选框", "单选框设备", "C:\\morvane\\last.ini"), "");
  EXPECT_EQ(files.files.size(), 1u);
}

// The existing file uses LF, blanks and quotes; the read still trims to 7.
TEST(IniProfileFiles, ReadsAnExistingLfFile) {
  MemoryFiles files;
  files.files[std::string(kConf)] = "[编辑框]\n编辑框_断流延时 = \"7\" \n";
  IniProfileFiles profiles(files);
  EXPECT_EQ(profiles.GetProfileString("编辑框", "编辑框_断流延时", kConf), "7");
  EXPECT_EQ(profiles.GetProfileString("编辑框", "编辑框录制时长", kConf), "");
}

// A failed write does not throw; it returns false, and the stored file keeps its old bytes. The
// write to a new path is also attempted, which is why write_calls reaches 2 before the later
// attempts.
TEST(IniProfileFiles, FailedWritePassesSilentlyAndKeepsTheOldFile) {
  MemoryFiles files;
  files.files[std::string(kConf)] = "[单选框]\r\n单选框设备=真\r\n";
  files.writes_fail = true;
  IniProfileFiles profiles(files);
  EXPECT_NO_THROW(profiles.WriteProfileString("单选框", "单选框设备", "假", kConf));
  EXPECT_NO_THROW(profiles.WriteProfileString("单选框", "单选框设备", "假", "C:\\ro\\new.ini"));
  EXPECT_EQ(files.write_calls, 2);
  EXPECT_FALSE(profiles.WriteProfileString("单选框", "单选框设备", "假", kConf));
  const ProfileValue values[] = {{"单选框", "单选框设备", "假"}};
  EXPECT_FALSE(profiles.WriteProfileStrings(values, kConf));
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.files.at(std::string(kConf)), "[单选框]\r\n单选框设备=真\r\n");
  EXPECT_EQ(profiles.GetProfileString("单选框", "单选框设备", kConf), "真");
}

// When an existing file cannot be read, WriteFile is never called. The file is not replaced by
// content built from nothing, and the write reports false.
TEST(IniProfileFiles, LeavesAnUnreadableFileAlone) {
  MemoryFiles files;
  files.unreadable.insert(std::string(kConf));
  IniProfileFiles profiles(files);
  EXPECT_NO_THROW(profiles.WriteProfileString("单选框", "单选框设备", "真", kConf));
  EXPECT_FALSE(profiles.WriteProfileString("单选框", "单选框设备", "真", kConf));
  EXPECT_EQ(files.write_calls, 0);
  EXPECT_EQ(profiles.GetProfileString("单选框", "单选框设备", kConf), "");
}

// A save of many values reads the file once and replaces it once, with the same bytes as one write
// per value would give.
TEST(IniProfileFiles, ManyValuesInOneWrite) {
  // The starting content holds a comment, a blank line between sections, and an unrelated section,
  // and all of them must survive both ways of writing.
  const std::string before = "; kept\r\n[编辑框]\r\n编辑框_断流延时=5\r\n\r\n[other]\r\nx=1\r\n";
  // 组合框帧率 is written twice and 编辑框_推流地址 is empty, so the batch must apply values in order, with
  // the later one winning, just as separate writes do.
  const std::vector<ProfileValue> values = {
      {"编辑框", "编辑框录制时长", "60"}, {"编辑框", "编辑框_断流延时", "7"},
      {"组合框", "组合框帧率", "25"},     {"编辑框", "编辑框_推流地址", ""},
      {"单选框", "单选框设备", "真"},     {"组合框", "组合框帧率", "30"},
  };
  MemoryFiles one_by_one;
  one_by_one.files[std::string(kConf)] = before;
  IniProfileFiles single(one_by_one);
  for (const ProfileValue& v : values) {
    ASSERT_TRUE(single.WriteProfileString(v.section, v.key, v.value, kConf));
  }

  MemoryFiles batch;
  batch.files[std::string(kConf)] = before;
  IniProfileFiles profiles(batch);
  EXPECT_TRUE(profiles.WriteProfileStrings(values, kConf));
  // One call to WriteFile for all six values.
  EXPECT_EQ(batch.write_calls, 1);
  // Byte-for-byte the same as six separate writes.
  EXPECT_EQ(batch.files.at(std::string(kConf)), one_by_one.files.at(std::string(kConf)));
}

TEST(IniProfileFiles, ManyValuesFromOneRead) {
  MemoryFiles files;
  files.files[std::string(kConf)] =
      "[编辑框]\r\n编辑框_断流延时= 5 \r\n[组合框]\r\n组合框帧率=\"25\"\r\n[EDIT]\r\nx=1\r\n";
  IniProfileFiles profiles(files);
  // Duplicate, missing and case-folded keys are mixed, and each position gets its own answer in
  // the same order.
  const std::vector<ProfileKey> keys = {{"编辑框", "编辑框_断流延时"},
                                        {"组合框", "组合框帧率"},
                                        {"编辑框", "missing"},
                                        {"edit", "X"},
                                        {"nowhere", "x"},
                                        {"编辑框", "编辑框_断流延时"}};
  const std::vector<std::string> expected = {"5", "25", "", "1", "", "5"};
  EXPECT_EQ(profiles.GetProfileStrings(keys, kConf), expected);
  // All six keys come from a single ReadFile.
  EXPECT_EQ(files.read_calls, 1);
  // Each one agrees with the single read.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(profiles.GetProfileString(keys[i].section, keys[i].key, kConf), expected[i]) << i;
  }
  // A file that does not exist gives one empty string per key, never a shorter list.
  EXPECT_EQ(profiles.GetProfileStrings(keys, "C:\\morvane\\none.ini"),
            std::vector<std::string>(keys.size()));
}

}  // namespace
}  // namespace morvane
