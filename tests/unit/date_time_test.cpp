/*
 * Tests the DateTime value type, which counts seconds from midnight on 1899-12-30, and the text
 * and clock functions built on it. Most checks are round trips: fields to a value and back, a
 * value to Chinese text and back, and accepted text through both ParseDateTime and TextToDateTime.
 * The Chinese words in the literals are compared as GBK bytes, and the first test pins that
 * encoding down. CurrentDateTime runs against fixed and ticking fake clocks. On non-Windows builds
 * the real clock is checked under TZ settings that each test sets and a fixture restores.
 */
#include "text/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace morvane {

// Failure messages show a value as its fields.
static void PrintTo(const DateTime& value, std::ostream* os) {
  // Goes through ToFields so a failing comparison shows the calendar date and time next to the raw
  // second count.
  const DateFields f = value.ToFields();
  *os << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute << ":"
      << f.second << " (" << value.seconds() << " s)";
}

namespace {

// Missing time fields default to zero, so At(2022, 11, 5) is midnight at the start of that day;
// any carrying or range handling belongs to FromFields.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return DateTime::FromFields({year, month, day, hour, minute, second});
}

// Checks each field on its own so that a failure names the field that differs.
void ExpectFields(const DateFields& f, int year, int month, int day, int hour, int minute,
                  int second) {
  EXPECT_EQ(f.year, year);
  EXPECT_EQ(f.month, month);
  EXPECT_EQ(f.day, day);
  EXPECT_EQ(f.hour, hour);
  EXPECT_EQ(f.minute, minute);
  EXPECT_EQ(f.second, second);
}

TEST(DateTimeTextTest, ChineseWordsAreGbkBytes) {
  // The source literals must come out as two-byte GBK sequences; every Chinese text expected below
  // is compared byte for byte and depends on this encoding.
  EXPECT_EQ(std::string("年"), "\xC4\xEA");
  EXPECT_EQ(std::string("月"), "\xD4\xC2");
  EXPECT_EQ(std::string("日"), "\xC8\xD5");
  EXPECT_EQ(std::string("时"), "\xCA\xB1");
  EXPECT_EQ(std::string("分"), "\xB7\xD6");
  EXPECT_EQ(std::string("秒"), "\xC3\xEB");
}

TEST(DateTimeTest, ZeroIsTheOleEpoch) {
  EXPECT_EQ(At(1899, 12, 30).seconds(), 0);
  // Worked value: one day plus six hours is 86400 + 21600 = 108000 seconds. The second before the
  // epoch gives -1, so times before 1899-12-30 are negative.
  EXPECT_EQ(At(1899, 12, 31, 6).seconds(), 86400 + 6 * 3600);
  EXPECT_EQ(At(1899, 12, 29, 23, 59, 59).seconds(), -1);
  // 1970-01-01 is OLE day 25569.
  EXPECT_EQ(At(1970, 1, 1).seconds(), 25569 * DateTime::kSecondsPerDay);
}

TEST(DateTimeTest, LimitsAreTheEndsOfTheRange) {
  // Both limits fall at midnight: Latest is the start of 9999-12-31, not its last second.
  EXPECT_EQ(DateTime::Earliest(), At(100, 1, 1));
  EXPECT_EQ(DateTime::Latest(), At(9999, 12, 31));
  ExpectFields(DateTime::Earliest().ToFields(), 100, 1, 1, 0, 0, 0);
  ExpectFields(DateTime::Latest().ToFields(), 9999, 12, 31, 0, 0, 0);
}

TEST(DateTimeTest, FieldsRoundTripAcrossTheRange) {
  // The cases sit where calendar arithmetic can slip: the first supported year, the century and
  // 400-year leap rules, the epoch and the second before it, and the last second of the range.
  const std::vector<DateFields> cases = {
      {100, 1, 1, 0, 0, 0},      {100, 2, 28, 23, 59, 59}, {399, 12, 31, 12, 0, 1},
      {400, 2, 29, 1, 2, 3},     {1600, 2, 29, 0, 0, 0},   {1899, 12, 29, 23, 59, 59},
      {1899, 12, 30, 0, 0, 0},   {1900, 3, 1, 0, 0, 0},    {1970, 1, 1, 0, 0, 0},
      {2000, 2, 29, 12, 30, 45}, {2022, 11, 5, 9, 5, 3},   {2024, 12, 31, 23, 59, 59},
      {9999, 12, 31, 23, 59, 59}};
  for (const DateFields& f : cases) {
    SCOPED_TRACE(testing::Message() << f.year << "-" << f.month << "-" << f.day << " " << f.hour
                                    << ":" << f.minute << ":" << f.second);
    ExpectFields(DateTime::FromFields(f).ToFields(), f.year, f.month, f.day, f.hour, f.minute,
                 f.second);
  }
}

TEST(DateTimeTest, EveryDayOfTheRangeFollowsTheOneBefore) {
  // Walks the whole range day by day: each day's fields are the calendar successor of the last.
  DateFields prev = DateTime::Earliest().ToFields();
  // Each step adds a whole day of seconds, starting from the earliest day, so the walk also covers
  // the negative values before the epoch and crosses every leap rule.
  for (int64_t day = DateTime::kEarliestDay + 1; day <= DateTime::kLatestDay; ++day) {
    const DateTime value = DateTime::FromSeconds(day * DateTime::kSecondsPerDay);
    const DateFields f = value.ToFields();
    DateFields expected = prev;
    if (++expected.day > DaysInMonth(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
    // Besides matching the successor, the fields must convert back to the very same value. The
    // first mismatch ends the walk, so a single fault cannot report a failure for every later day.
    if (f.year != expected.year || f.month != expected.month || f.day != expected.day ||
        DateTime::FromFields(f) != value) {
      ADD_FAILURE() << "day " << day << " gives " << f.year << "-" << f.month << "-" << f.day;
      return;
    }
    prev = f;
  }
  // Proves that the walk reached the last day and that kLatestDay is 9999-12-31.
  ExpectFields(prev, 9999, 12, 31, 0, 0, 0);
}

TEST(DateTimeTest, MonthLengths) {
  const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(DaysInMonth(2023, month), lengths[month - 1]) << month;
  }
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  // 2100 and 1900 are divisible by 100 but not by 400, so their February has 28 days; 2000 and 400
  // are divisible by 400 and keep 29.
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(400, 2), 29);
}

TEST(DateTimeTest, ValidFieldsAreTheRangeOfEachField) {
  EXPECT_TRUE(IsValidDateTime({100, 1, 1, 0, 0, 0}));
  EXPECT_TRUE(IsValidDateTime({9999, 12, 31, 23, 59, 59}));
  // Each case breaks a single field just past its bound, including day 31 in a 30-day month and 29
  // February in a common year.
  const std::vector<DateFields> invalid = {
      {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2022, 0, 1, 0, 0, 0},
      {2022, 13, 1, 0, 0, 0}, {2022, 1, 0, 0, 0, 0},  {2022, 4, 31, 0, 0, 0},
      {2023, 2, 29, 0, 0, 0}, {2022, 1, 1, 24, 0, 0}, {2022, 1, 1, 0, 60, 0},
      {2022, 1, 1, 0, 0, 60}, {2022, 1, 1, -1, 0, 0}};
  for (const DateFields& f : invalid) {
    EXPECT_FALSE(IsValidDateTime(f)) << f.year << "-" << f.month << "-" << f.day << " " << f.hour
                                     << ":" << f.minute << ":" << f.second;
  }
}

TEST(DateTimeTest, ClampedLimitsToTheRange) {
  EXPECT_EQ(At(2022, 2, 2, 12).Clamped(), At(2022, 2, 2, 12));
  // Noon on the last day lies past Latest, so even a value inside the last calendar day clamps
  // down to that day's midnight.
  EXPECT_EQ(At(9999, 12, 31, 12).Clamped(), DateTime::Latest());
  EXPECT_EQ(DateTime::FromSeconds(DateTime::Latest().seconds() + 1).Clamped(), DateTime::Latest());
  // Values far outside the range, at half the int64 extremes, clamp to the nearer end just as
  // values one second outside do.
  EXPECT_EQ(DateTime::FromSeconds(INT64_MAX / 2).Clamped(), DateTime::Latest());
  EXPECT_EQ(DateTime::FromSeconds(DateTime::Earliest().seconds() - 1).Clamped(),
            DateTime::Earliest());
  EXPECT_EQ(DateTime::FromSeconds(INT64_MIN / 2).Clamped(), DateTime::Earliest());
  EXPECT_EQ(DateTime::Earliest().Clamped(), DateTime::Earliest());
  EXPECT_EQ(DateTime::Latest().Clamped(), DateTime::Latest());
}

struct TextCase {
  DateTime value;
  const char* text;
};

class DateTimeToTextTest : public testing::TestWithParam<TextCase> {};

// Trailing zero fields are dropped: 9:00:00 writes only the hour, and 0:05:00 writes the hour and
// the minute. An inner zero is still written, as the minute of 0:00:07 is.
TEST_P(DateTimeToTextTest, WritesTheOneForm) {
  EXPECT_EQ(DateTimeToText(GetParam().value), GetParam().text);
}

// DateTime() is the zero value, so it writes as the epoch date, 1899年12月30日.
INSTANTIATE_TEST_SUITE_P(
    Forms, DateTimeToTextTest,
    testing::Values(TextCase{At(2022, 11, 5, 9, 5, 3), "2022年11月5日9时5分3秒"},
                    TextCase{At(2022, 11, 5, 0, 0, 7), "2022年11月5日0时0分7秒"},
                    TextCase{At(2022, 11, 5, 12, 30, 0), "2022年11月5日12时30分"},
                    TextCase{At(2022, 11, 5, 0, 5, 0), "2022年11月5日0时5分"},
                    TextCase{At(2022, 11, 5, 9, 0, 0), "2022年11月5日9时"},
                    TextCase{At(2022, 11, 5, 12, 0, 0), "2022年11月5日12时"},
                    TextCase{At(2022, 11, 5), "2022年11月5日"},
                    TextCase{At(2022, 2, 2, 12, 12, 12), "2022年2月2日12时12分12秒"},
                    TextCase{At(2022, 12, 31, 23, 59, 59), "2022年12月31日23时59分59秒"},
                    TextCase{At(100, 1, 1), "100年1月1日"},
                    TextCase{At(999, 9, 9, 9, 9, 9), "999年9月9日9时9分9秒"},
                    TextCase{DateTime(), "1899年12月30日"},
                    // Outside the range: the nearer end of it.
                    TextCase{At(9999, 12, 31, 12), "9999年12月31日"},
                    TextCase{DateTime::FromSeconds(DateTime::Latest().seconds() + 400 * 86400),
                             "9999年12月31日"},
                    TextCase{DateTime::FromSeconds(DateTime::Earliest().seconds() - 1),
                             "100年1月1日"}));

// Covers each shortened form that the writer produces, so ParseDateTime must accept everything
// DateTimeToText writes.
TEST(DateTimeToTextTest, TextReadsBackToTheSameValue) {
  const std::vector<DateTime> values = {
      At(2022, 2, 2, 12, 12, 12), At(2022, 11, 5, 12, 30),  At(2022, 11, 5),
      At(2022, 11, 5, 9),         At(2022, 11, 5, 0, 0, 7), At(100, 1, 1, 0, 0, 1),
      DateTime::Latest(),         At(2024, 2, 29, 0, 5)};
  for (const DateTime value : values) {
    const std::string text = DateTimeToText(value);
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseDateTime(text), value);
  }
}

struct ParseCase {
  const char* text;
  std::optional<DateTime> expected;  // nullopt: not a date-time
};

// Names a parameter case by its input text in the test output.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseDateTimeTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseDateTimeTest, Reads) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ParseDateTime(c.text), c.expected);
  // TextToDateTime must equal ParseDateTime's result on success, and must give Earliest where
  // ParseDateTime gives nullopt.
  EXPECT_EQ(TextToDateTime(c.text), c.expected.value_or(DateTime::Earliest()));
}

const DateTime k20220202At121212 = At(2022, 2, 2, 12, 12, 12);

// Worked splits by digit limit: "2022123" reads as year 2022, month 12, day 3; "2022-1212" reads
// as 2022, then month 12 and day 12 with no separator between them. Full-width digits and
// separators are accepted as well.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseDateTimeTest,
    testing::Values(ParseCase{"20220202121212", k20220202At121212},
                    ParseCase{"2022-2-2 12:12:12", k20220202At121212},
                    ParseCase{"2022/02/02 12.12.12", k20220202At121212},
                    ParseCase{"2022.2.2.12.12.12", k20220202At121212},
                    ParseCase{"2022:02:02-12/12.12", k20220202At121212},
                    ParseCase{"2022年2月2日12时12分12秒", k20220202At121212},
                    ParseCase{"2022年11月5日12时30分", At(2022, 11, 5, 12, 30)},
                    ParseCase{"2022年11月5日", At(2022, 11, 5)},
                    ParseCase{"2022年11月5日9时", At(2022, 11, 5, 9)},
                    ParseCase{"２０２２－０２－０２", At(2022, 2, 2)},
                    ParseCase{"２０２２／０２／０２　１２：１２：１２", k20220202At121212},
                    ParseCase{"2022-02-02", At(2022, 2, 2)},
                    ParseCase{"2022-02-02 ", At(2022, 2, 2)},
                    ParseCase{"2022-02-02 12:00:00秒 extra", At(2022, 2, 2, 12)},
                    ParseCase{"2022-02-02 12:00:00秒", At(2022, 2, 2, 12)},
                    ParseCase{"2022123", At(2022, 12, 3)}, ParseCase{"2024-2-29", At(2024, 2, 29)},
                    ParseCase{"2000-2-29", At(2000, 2, 29)},
                    ParseCase{"100-1-1", DateTime::Earliest()},
                    ParseCase{"9999-12-31 23:59:59", At(9999, 12, 31, 23, 59, 59)},
                    // Separators need not match one another, ASCII and Chinese mixed.
                    ParseCase{"2022年2-2日12:12分12", k20220202At121212},
                    // A number stops at its digit limit; the next one starts there.
                    ParseCase{"202202021212", At(2022, 2, 2, 12, 12)},
                    ParseCase{"2022-1212", At(2022, 12, 12)}));

// "202212" fails because year 2022 and month 12 leave no digits for a day. One blank after the
// date is accepted, but a blank after the time, two blanks, or a leading blank are not.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ParseDateTimeTest,
    testing::Values(
        ParseCase{"", std::nullopt}, ParseCase{"2022-02-02  12:00:00", std::nullopt},
        ParseCase{"2022年2月2日 12时12分12秒", std::nullopt},
        ParseCase{"2022-02-02 12:00:00 ", std::nullopt},
        ParseCase{"2022-02-02T12:00:00", std::nullopt}, ParseCase{" 2022-02-02", std::nullopt},
        ParseCase{"22-2-2", std::nullopt}, ParseCase{"99-12-31", std::nullopt},
        ParseCase{"2022-2-30", std::nullopt}, ParseCase{"2022-4-31", std::nullopt},
        ParseCase{"2023-2-29", std::nullopt}, ParseCase{"2100-2-29", std::nullopt},
        ParseCase{"2022-02-02 24:00:00", std::nullopt},
        ParseCase{"2022-02-02 12:60:00", std::nullopt},
        ParseCase{"2022-02-02 12:00:60", std::nullopt}, ParseCase{"2022-13-01", std::nullopt},
        ParseCase{"202212", std::nullopt}, ParseCase{"0000-01-01", std::nullopt},
        // Only one separator is skipped at each place.
        ParseCase{"2022--02-02", std::nullopt}, ParseCase{"2022-02-02 12::00:00", std::nullopt},
        // The blank separates only after the day.
        ParseCase{"2022 02 02", std::nullopt},
        // A separator belongs to its own place: "月" cannot follow the year.
        ParseCase{"2022月2月2日", std::nullopt}, ParseCase{"2022-02-02 12:00:00x", std::nullopt},
        ParseCase{"2022-02-02 12:00:001", std::nullopt}, ParseCase{"abc", std::nullopt},
        ParseCase{"秒", std::nullopt}));

TEST(ParseDateTimeTest, LeadByteAtTheEndEndsTheText) {
  // "2022-02-02" followed by a lone lead byte: normalisation drops it and the date reads.
  EXPECT_EQ(ParseDateTime("2022-02-02\xC3"), At(2022, 2, 2));
  // A text of nothing but a lone lead byte is empty after normalisation.
  EXPECT_EQ(ParseDateTime("\xC3"), std::nullopt);
}

TEST(TextToDateTimeTest, FailureIsTheEarliestValue) {
  EXPECT_EQ(TextToDateTime(""), DateTime::Earliest());
  EXPECT_EQ(TextToDateTime("not a date"), DateTime::Earliest());
  // 2022-2-30 is no real date, so the value is Earliest, which writes as 100年1月1日.
  EXPECT_EQ(DateTimeToText(TextToDateTime("2022-2-30")), "100年1月1日");
}

// A clock that reports fixed fields.
class FixedClock final : public Clock {
 public:
  // Every LocalNow call returns the same fields, and MonotonicMs is fixed at zero.
  explicit FixedClock(DateFields now) : now_(now) {}
  DateFields LocalNow() override { return now_; }
  int64_t MonotonicMs() override { return 0; }

 private:
  DateFields now_;
};

// A clock that gives the next second at every read.
class TickingClock final : public Clock {
 public:
  // Reads give seconds 58, 59 and then 60. The third read is not a valid field, and
  // CurrentDateTime must turn it into the first second of 2023.
  DateFields LocalNow() override { return {2022, 12, 31, 23, 59, second_++}; }
  int64_t MonotonicMs() override { return 0; }

 private:
  int second_ = 58;
};

TEST(CurrentDateTimeTest, BuildsTheValueFromTheLocalFields) {
  FixedClock clock({2022, 11, 5, 9, 5, 3});
  EXPECT_EQ(CurrentDateTime(clock), At(2022, 11, 5, 9, 5, 3));
  // Each call reads the clock anew; a second past 59 carries into the next year.
  TickingClock ticking;
  EXPECT_EQ(CurrentDateTime(ticking), At(2022, 12, 31, 23, 59, 58));
  EXPECT_EQ(CurrentDateTime(ticking), At(2022, 12, 31, 23, 59, 59));
  EXPECT_EQ(CurrentDateTime(ticking), At(2023, 1, 1, 0, 0, 0));
}

// The POSIX clock follows the TZ variable; the Windows clock follows the system's time-zone
// setting and is tested with the Win32 layer.
#ifndef _WIN32

// Sets TZ for one test and restores the previous zone afterwards.
class SystemClockTest : public testing::Test {
 protected:
  void SetUp() override {
    // Only a TZ that was set is saved; one that was unset is unset again in TearDown rather than
    // set to an empty value.
    if (const char* tz = std::getenv("TZ")) saved_tz_ = tz;
  }
  void TearDown() override {
    if (saved_tz_) {
      setenv("TZ", saved_tz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // tzset makes the C library read TZ again; without it, the zone from one test could stay in
    // effect for later tests.
    tzset();
  }

  static void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

  // Checks that the clock's local time is UTC shifted by `offset_seconds`, read between two
  // reads of time(): the only slack is the seconds that passed between them.
  static void ExpectLocalNowIsUtcPlus(int64_t offset_seconds) {
    // Local seconds are expected to be the epoch offset of 1970-01-01 plus the Unix time plus the
    // zone offset. For CST-8 at Unix time 0, that is 25569 * 86400 + 28800.
    auto clock = MakeSystemClock();
    const std::time_t before = std::time(nullptr);
    const DateFields fields = clock->LocalNow();
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(IsValidDateTime(fields));
    const int64_t local = DateTime::FromFields(fields).seconds();
    const int64_t epoch = At(1970, 1, 1).seconds();
    EXPECT_GE(local, epoch + before + offset_seconds);
    EXPECT_LE(local, epoch + after + offset_seconds);
  }

 private:
  std::optional<std::string> saved_tz_;
};

TEST_F(SystemClockTest, LocalNowInUtc) {
  UseZone("UTC0");
  ExpectLocalNowIsUtcPlus(0);
}

TEST_F(SystemClockTest, LocalNowInChinaStandardTime) {
  // POSIX TZ offsets count westward from UTC, so CST-8 is eight hours ahead of UTC, and XYZ5 below
  // is five hours behind it.
  UseZone("CST-8");
  ExpectLocalNowIsUtcPlus(8 * 3600);
}

TEST_F(SystemClockTest, LocalNowWestOfUtc) {
  UseZone("XYZ5");
  ExpectLocalNowIsUtcPlus(-5 * 3600);
}

TEST_F(SystemClockTest, LocalNowAgreesWithLocaltime) {
  UseZone("CST-8");
  auto clock = MakeSystemClock();
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ASSERT_NE(localtime_r(&now, &tm), nullptr);
  const DateFields fields = clock->LocalNow();
  const DateTime expected =
      At(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  // The clock is read after time(), so its fields may be up to one second later than localtime's,
  // but never earlier.
  const int64_t diff = DateTime::FromFields(fields).seconds() - expected.seconds();
  EXPECT_GE(diff, 0);
  EXPECT_LE(diff, 1);
}

TEST_F(SystemClockTest, MonotonicNeverGoesBack) {
  auto clock = MakeSystemClock();
  int64_t last = clock->MonotonicMs();
  // A thousand back-to-back reads; equal values are allowed because consecutive reads can land in
  // the same millisecond.
  for (int i = 0; i < 1000; ++i) {
    const int64_t now = clock->MonotonicMs();
    EXPECT_GE(now, last);
    last = now;
  }
}

#endif  // _WIN32

// File names that sort in the order they were made: zero-padded fields, the number's last four
// digits.
TEST(FileStampTest, PadsEveryFieldAndKeepsFourDigitsOfTheNumber) {
  // The counter 12345 keeps only its last four digits, 2345; a smaller counter such as 7 is
  // zero-padded to four digits.
  EXPECT_EQ(FileStamp({2024, 5, 1, 8, 3, 5}, 7), "20240501-080305-0007");
  EXPECT_EQ(FileStamp({2024, 12, 31, 23, 59, 59}, 12345), "20241231-235959-2345");
}

}  // namespace
}  // namespace morvane
