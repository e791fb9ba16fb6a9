/*
 * Table-driven checks of two functions. TextBetween returns the text between the first left marker
 * at or after a 1-based byte start and the next right marker. AllTextsBetween collects every such
 * text into a vector. Both step through the text by characters, so the second byte of a
 * double-byte pair such as "\x81]" never matches a marker. AllTextsBetween replaces the vector's
 * content and returns how many texts it kept. It calls its callback once for each left marker with
 * a right marker behind it, even when max_length drops that text.
 */
#include "text/text_between.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {
namespace {

// TextBetween: the text between the first left marker at or after `start` and the next right
// marker behind it.
struct BetweenCase {
  // A std::string rather than a view, because some rows build it with std::string(999, 'x').
  std::string text;
  std::string_view left;
  std::string_view right;
  // A 1-based byte position; 0 and negatives act as 1, and a start past the end gives an empty
  // result.
  int start;
  bool ignore_case;
  std::string_view expected;
};

class TextBetweenTest : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenTest, CutsBetweenTheMarkers) {
  const BetweenCase& c = GetParam();
  // Markers and start are printed on failure, since these rows are only numbered.
  EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.ignore_case), c.expected)
      << "left \"" << c.left << "\" right \"" << c.right << "\" start " << c.start;
}

// In "a[xy]b[z]", start 3 lies past the "[" at byte 2, so the next pair gives "z"; start 9 is the
// final "]", which leaves no left marker. With 999 'x' bytes the "]" is byte 1000 and start 1000
// finds it; with 998 it is byte 999 and is missed. In the last row the "]" at byte 1000 belongs to
// the pair begun at 999, so the "]" at 1001 is the one found.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenTest,
    ::testing::Values(
        BetweenCase{"a[xy]b[z]", "[", "]", 1, false, "xy"},
        BetweenCase{"a[xy]b[z]", "[", "]", 0, false, "xy"},
        BetweenCase{"a[xy]b[z]", "[", "]", -5, false, "xy"},
        BetweenCase{"a[xy]b[z]", "[", "]", 3, false, "z"},
        BetweenCase{"a[xy]b[z]", "[", "]", 9, false, ""},
        BetweenCase{"a[xy]b[z]", "[", "]", 50, false, ""},
        BetweenCase{"a[xy", "[", "]", 1, false, ""}, BetweenCase{"axy]", "[", "]", 1, false, ""},
        BetweenCase{"[]", "[", "]", 1, false, ""}, BetweenCase{"", "[", "]", 1, false, ""},
        // The right marker is searched behind the whole left marker.
        BetweenCase{"abXb", "ab", "b", 1, false, "X"},
        BetweenCase{"<<a>>", "<<", ">>", 1, false, "a"},
        // Multi-byte markers and Chinese text.
        BetweenCase{"设备：\"摄像头\"。", "设备：\"", "\"", 1, false, "摄像头"},
        // Letters of both markers compare exactly unless case is ignored.
        BetweenCase{"NAME=x;", "name=", ";", 1, false, ""},
        BetweenCase{"NAME=x;", "name=", ";", 1, true, "x"},
        BetweenCase{"<a>x</A>", "<a>", "</a>", 1, false, ""},
        BetweenCase{"<a>x</A>", "<a>", "</a>", 1, true, "x"},
        // "\x81]" is one double-byte character: its second byte is never a marker.
        BetweenCase{"\x81]Q]name\"", "]", "\"", 1, false, "name"},
        BetweenCase{"<\x81]x]", "<", "]", 1, false, "\x81]x"},
        // Byte positions count from 1: a "]" at byte 1000 is found from 1000, one at 999 is not.
        BetweenCase{std::string(999, 'x') + "]n\"", "]", "\"", 1000, false, "n"},
        BetweenCase{std::string(998, 'x') + "]n\"", "]", "\"", 1000, false, ""},
        BetweenCase{std::string(998, 'x') + "]n\"]m\"", "]", "\"", 1000, false, "m"},
        // A double-byte character across byte 1000 moves the boundary with it.
        BetweenCase{std::string(998, 'x') + "\x81]]n\"", "]", "\"", 1000, false, "n"}));

// AllTextsBetween: every parameter in its own cases.
struct AllBetweenCase {
  std::string_view what;
  std::string text;
  std::string_view left;
  std::string_view right;
  // Built with designated initializers; {} keeps every default.
  TextsBetweenOptions options;
  std::vector<std::string> expected;
  int pairs;  // left markers found with a right marker behind them
};

// Lets gtest show a failing row by its description instead of its raw bytes.
void PrintTo(const AllBetweenCase& c, std::ostream* os) { *os << c.what; }

class TextBetweenAllTextsTest : public ::testing::TestWithParam<AllBetweenCase> {};

TEST_P(TextBetweenAllTextsTest, CollectsEveryText) {
  const AllBetweenCase& c = GetParam();
  int after_each = 0;
  // Seeded with an item so the test shows that the call replaces the vector's content instead of
  // appending to it.
  std::vector<std::string> results = {"left over"};

  // The callback counts pairs, including those whose text max_length drops.
  const int count =
      AllTextsBetween(c.text, c.left, c.right, results, c.options, [&] { ++after_each; });

  EXPECT_EQ(results, c.expected);
  EXPECT_EQ(count, static_cast<int>(c.expected.size()));
  // Pairs and kept texts can differ: the maximum-length row counts 3 pairs but keeps 2 texts.
  EXPECT_EQ(after_each, c.pairs);
}

// With max_length 3 only texts shorter than 3 bytes stay: "a" and "bb", but not "ccc". A one-byte
// prefix makes the items 2, 3 and 4 bytes long, so only the first stays. In "[a[b]" the first "["
// pairs with the only "]" to give "a[b". The search then resumes at byte 2, finds the "[" at byte
// 3 and gives "b".
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenAllTextsTest,
    ::testing::Values(
        AllBetweenCase{"plain", "<a><bb><ccc>", "<", ">", {}, {"a", "bb", "ccc"}, 3},
        AllBetweenCase{"empty text", "", "<", ">", {}, {}, 0},
        AllBetweenCase{"no right marker after the last left", "<a><b", "<", ">", {}, {"a"}, 1},
        AllBetweenCase{"empty texts count", "<><x>", "<", ">", {}, {"", "x"}, 2},
        AllBetweenCase{"prefix and suffix",
                       "<a><bb>",
                       "<",
                       ">",
                       {.prefix = "\"", .suffix = "!"},
                       {"\"a!", "\"bb!"},
                       2},
        AllBetweenCase{"with left marker, in front of the prefix",
                       "<a>",
                       "<",
                       ">",
                       {.prefix = "P", .with_left_marker = true},
                       {"<Pa"},
                       1},
        AllBetweenCase{"with right marker, behind the suffix",
                       "<a>",
                       "<",
                       ">",
                       {.suffix = "S", .with_right_marker = true},
                       {"aS>"},
                       1},
        AllBetweenCase{"both markers",
                       "]x\"y\"",
                       "]",
                       "\"",
                       {.prefix = "\"", .with_left_marker = true, .with_right_marker = true},
                       {"]\"x\""},
                       1},
        // Items shorter than the maximum are kept; the length counts prefix, suffix and markers.
        AllBetweenCase{
            "maximum length", "<a><bb><ccc>", "<", ">", {.max_length = 3}, {"a", "bb"}, 3},
        AllBetweenCase{"maximum length with a prefix",
                       "<a><bb><ccc>",
                       "<",
                       ">",
                       {.max_length = 3, .prefix = "\""},
                       {"\"a"},
                       3},
        AllBetweenCase{"maximum length with the right marker",
                       "<a><bb>",
                       "<",
                       ">",
                       {.max_length = 3, .with_right_marker = true},
                       {"a>"},
                       2},
        AllBetweenCase{"start skips what lies before it",
                       "<a><bb><ccc>",
                       "<",
                       ">",
                       {.start = 4},
                       {"bb", "ccc"},
                       2},
        AllBetweenCase{
            "start 1 is the beginning", "<a><bb>", "<", ">", {.start = 1}, {"a", "bb"}, 2},
        AllBetweenCase{"start past the end", "<a><bb>", "<", ">", {.start = 8}, {}, 0},
        AllBetweenCase{"case compared exactly", "AB1;ab2;", "ab", ";", {}, {"2"}, 1},
        AllBetweenCase{"case ignored", "AB1;ab2;", "ab", ";", {.ignore_case = true}, {"1", "2"}, 2},
        AllBetweenCase{"case ignored for the right marker too",
                       "<aXb>",
                       "<",
                       "x",
                       {.ignore_case = true},
                       {"a"},
                       1},
        // The next search starts just behind the left marker, so texts may overlap.
        AllBetweenCase{"overlapping texts", "[a[b]", "[", "]", {}, {"a[b", "b"}, 2},
        AllBetweenCase{
            "left marker equal to the right", "\"a\"b\"c\"", "\"", "\"", {}, {"a", "b", "c"}, 3},
        // "\x81]" is one double-byte character: its second byte is never a marker.
        AllBetweenCase{"second byte is no marker", "\x81]a]b]", "]", "]", {}, {"b"}, 1},
        AllBetweenCase{"second byte inside a text", "<\x81>x>", "<", ">", {}, {"\x81>x"}, 1},
        AllBetweenCase{"the discovery shape",
                       "[t] \"Cam\" (video)\n[t]   Alternative name \"@id\"\n[t] \"Mic\" (audio)\n",
                       "] \"",
                       "\"",
                       {.prefix = "\"", .with_right_marker = true},
                       {"\"Cam\"", "\"Mic\""},
                       2}),
    [](const ::testing::TestParamInfo<AllBetweenCase>& info) {
      // Parameter names may hold only letters, digits and underscores, so the spaced descriptions
      // cannot serve and rows are named by index.
      return "Case" + std::to_string(info.index);
    });

}  // namespace
}  // namespace morvane
