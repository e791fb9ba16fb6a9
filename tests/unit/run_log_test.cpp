/*
 * Checks the run log kept in the log edit box: the numbered, timed entries that AppendLogEntry
 * builds, the plain text that AppendToLog adds, the log's text colour and the window caption. Each
 * test calls the fixture's Start, which writes entry 1 at the simulated start time. The test then
 * drives the log through free functions on app_ and reads the box back through Log. LogCounter is
 * the state the tests share: AppendToLog never changes it, and an entry's form decides whether it
 * is raised before its number is written.
 */
#include "model/run_log.h"

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app_fixture.h"

namespace morvane {
namespace {

using enum Ctl;

// The text every test expects at the head of the log, ahead of the first entry.
constexpr const char* kInitialLog = "********运行日志*******";
// Entry 1 as Start writes it: two line breaks, the number and a dot, then the simulated start time
// with each unit spelled out.
constexpr const char* kFirstEntry = "\r\n\r\n1.2024年5月1日8时30分15秒";

class RunLogTest : public AppFixture {
 protected:
  // Reads the box on each call, so a test sees every append made since; callers copy it into a
  // string to keep a before-state.
  const std::string& Log() const { return w_.Text(编辑框1日志); }
};

TEST_F(RunLogTest, FirstEntryIsNumberOneWithTheStartTimeAndNoBody) {
  Start();
  EXPECT_EQ(app_.LogCounter, 1);
  const std::string head = std::string(kInitialLog) + kFirstEntry;
  ASSERT_EQ(Log().substr(0, head.size()), head);
  // Whatever start-up writes next is a plain line of its own.
  const std::string rest = Log().substr(head.size());
  // Anything after entry 1 opens with a single line break and not an entry's two, so it carries no
  // number.
  EXPECT_TRUE(rest.empty() || rest.starts_with("\r\n总共发现")) << rest;
}

TEST_F(RunLogTest, FirstEntryThenTheMissingFileLines) {
  // With both tools gone, start-up reports each one. The first report follows entry 1 after one
  // break and the second comes after two. The counter stays at 1, so neither report is an entry.
  std::filesystem::remove(root_ / "ffmpeg.exe");
  std::filesystem::remove(root_ / "ffplay.exe");
  Start();
  EXPECT_EQ(Log(), std::string(kInitialLog) + kFirstEntry +
                       "\r\n！！！ffmpeg.exe不存在，无法启动录制，请复制到程序旁边"
                       "\r\n\r\n！！！ffplay.exe不存在，无法预览视频，请复制到程序旁边");
  EXPECT_EQ(app_.LogCounter, 1);
}

TEST_F(RunLogTest, AppendToLogGoesAfterTextTheUserTyped) {
  Start();
  ASSERT_TRUE(user_.Type(编辑框1日志, "note"));
  const std::string before = Log();
  ASSERT_TRUE(before.ends_with("note"));

  // AppendToLog writes after whatever the box holds, user text included. It then puts the caret at
  // the end with nothing selected, as the next three checks show.
  AppendToLog(app_, "\r\nline");
  EXPECT_EQ(Log(), before + "\r\nline");
  const ControlState& log = w_.Control(编辑框1日志);
  EXPECT_EQ(log.selection_start, static_cast<int>(Log().size()));
  EXPECT_EQ(log.selection_length, 0);

  // Text is appended unchanged: no separator, nothing trimmed.
  AppendToLog(app_, "");
  // The empty append before this one left the log unchanged.
  AppendToLog(app_, " x ");
  EXPECT_EQ(Log(), before + "\r\nline x ");
  EXPECT_EQ(app_.LogCounter, 1);
}

TEST_F(RunLogTest, EntryFollowsTextTheUserPutInPlaceOfTheLog) {
  Start();
  ASSERT_TRUE(user_.ReplaceText(编辑框1日志, "mine"));
  // The entry number comes from LogCounter and not from the log text, so it is still 2 after the
  // user replaced every character of the log.
  AppendLogEntry(app_, "\r\nbody", kNewEntry);
  EXPECT_EQ(Log(), "mine\r\n\r\n2.2024年5月1日8时30分15秒\r\nbody");
}

// One case: counter_before is set before the call, now is the simulated local time, breaks and
// raise form the EntryForm, appended is the exact tail expected, and counter_after is the counter
// expected afterwards.
struct EntryCase {
  const char* name;
  int counter_before;
  DateFields now;
  std::string body;
  int breaks;
  bool raise;
  std::string appended;
  int counter_after;
};

// Gtest prints a parameter through this, so a failing case shows only its name.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class AppendLogEntryTest : public RunLogTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(AppendLogEntryTest, BuildsTheEntry) {
  const EntryCase& c = GetParam();
  Start();
  app_.LogCounter = c.counter_before;
  sim_.SetLocalTime(c.now);
  const std::string before = Log();
  AppendLogEntry(app_, c.body, EntryForm{c.breaks, c.raise});
  EXPECT_EQ(Log(), before + c.appended);
  EXPECT_EQ(app_.LogCounter, c.counter_after);
}

// Traces: with raise set, a counter of 1 becomes 2 and the entry reads "2."; SameNumber keeps 7. A
// midnight time of 0, 0, 0 leaves the date alone, and 12:30:00 drops only the seconds. EmptyBody
// ends right after the time.
INSTANTIATE_TEST_SUITE_P(
    Forms, AppendLogEntryTest,
    testing::Values(EntryCase{"TwoBreaksRaise",
                              1,
                              {2022, 11, 5, 9, 5, 3},
                              "\r\n录制结束，关闭后台程序",
                              2,
                              true,
                              "\r\n\r\n2.2022年11月5日9时5分3秒\r\n录制结束，关闭后台程序",
                              2},
                    EntryCase{"ThreeBreaksRaise",
                              4,
                              {2022, 11, 5, 9, 5, 3},
                              "\r\nx",
                              3,
                              true,
                              "\r\n\r\n\r\n5.2022年11月5日9时5分3秒\r\nx",
                              5},
                    EntryCase{"SameNumber",
                              7,
                              {2022, 11, 5, 9, 5, 3},
                              "\r\n关闭预览窗口",
                              2,
                              false,
                              "\r\n\r\n7.2022年11月5日9时5分3秒\r\n关闭预览窗口",
                              7},
                    EntryCase{"NoLeadingZeros",
                              9,
                              {2024, 1, 2, 0, 0, 0},
                              "\r\ny",
                              2,
                              true,
                              "\r\n\r\n10.2024年1月2日\r\ny",
                              10},
                    EntryCase{"TimeWithoutSeconds",
                              99,
                              {2024, 12, 31, 12, 30, 0},
                              "",
                              2,
                              true,
                              "\r\n\r\n100.2024年12月31日12时30分",
                              100},
                    EntryCase{"EmptyBody",
                              0,
                              {2024, 5, 1, 8, 30, 15},
                              "",
                              2,
                              true,
                              "\r\n\r\n1.2024年5月1日8时30分15秒",
                              1}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// The clock is read when the entry is built, not at Start: 2500 ms of sleep moves 15 seconds to
// 17, since only whole seconds are shown.
TEST_F(RunLogTest, EntryTakesTheTimeWhenItIsBuilt) {
  Start();
  sim_.events().Sleep(2500);
  AppendLogEntry(app_, "", kNewEntry);
  EXPECT_TRUE(Log().ends_with("\r\n\r\n2.2024年5月1日8时30分17秒")) << Log();
}

// One colour covers the whole box: entries and plain appends made after SetLogColour keep it, and
// the background stays black throughout.
TEST_F(RunLogTest, ColoursHoldForTheWholeLogOverBlack) {
  Start();
  EXPECT_EQ(w_.TextColour(编辑框1日志), kLogWhite);
  EXPECT_EQ(kLogWhite, (Rgb{255, 255, 255}));
  EXPECT_EQ(kLogMagenta, (Rgb{255, 0, 255}));
  EXPECT_EQ(kLogPinkRed, (Rgb{255, 80, 128}));

  SetLogColour(app_, kLogPinkRed);
  AppendLogEntry(app_, "\r\nx", kAlert);
  AppendToLog(app_, "\r\nplain");
  EXPECT_EQ(w_.TextColour(编辑框1日志), kLogPinkRed);
  SetLogColour(app_, kLogMagenta);
  EXPECT_EQ(w_.TextColour(编辑框1日志), kLogMagenta);
  EXPECT_EQ(w_.Control(编辑框1日志).back_colour, (Rgb{0, 0, 0}));
}

// Each SetCaption replaces the whole caption, and nothing of the old text is kept.
TEST_F(RunLogTest, CaptionIsReplacedWhole) {
  Start();
  SetCaption(app_, "Tavonik");
  EXPECT_EQ(w_.Caption(), "Tavonik");
  SetCaption(app_, "定时录制进行中……");
  EXPECT_EQ(w_.Caption(), "定时录制进行中……");
}

TEST_F(RunLogTest, ManyAppendsKeepEverything) {
  Start();
  const std::string start = Log();
  std::string expected = start;
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "\r\n第" + std::to_string(i) + "行";
    AppendToLog(app_, line);
    expected += line;
  }
  // Start's entry already holds number 1, so these 3000 entries are numbered 2 to 3001. The
  // simulated clock does not move, so every entry shows the same start time.
  for (int i = 0; i < 3000; ++i) AppendLogEntry(app_, "\r\n录制结束，关闭后台程序", kNewEntry);
  for (int i = 0; i < 3000; ++i) {
    expected +=
        "\r\n\r\n" + std::to_string(i + 2) + ".2024年5月1日8时30分15秒\r\n录制结束，关闭后台程序";
  }
  EXPECT_EQ(app_.LogCounter, 3001);
  EXPECT_EQ(Log().size(), expected.size());
  EXPECT_TRUE(Log() == expected);  // no trimming anywhere; too long to print on failure
  EXPECT_TRUE(Log().starts_with(kInitialLog));
}

}  // namespace
}  // namespace morvane
