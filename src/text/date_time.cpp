/*
 * Converts between DateTime, a count of seconds whose day zero is 1899-12-30, and calendar fields,
 * the Chinese text form the window shows, and loosely typed date-time text. Fields become a day
 * number through DaysFromCivil shifted by kUnixEpochDay, then seconds; the reverse splits off the
 * day with FloorDiv and runs CivilFromDays. ParseDateTime reads six numbers with optional
 * separators between them and accepts only dates that IsValidDateTime passes, the same years 100
 * to 9999 that Earliest and Latest bound. FileStamp formats fields and a counter for file names.
 */
#include "text/date_time.h"

#include <cstdio>

#include "text/gbk_text.h"

namespace morvane {

namespace {

// Day number of 1970-01-01 counted from 1899-12-30.
constexpr int64_t kUnixEpochDay = 25569;

constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  // Rounds toward minus infinity: FloorDiv(-1, 86400) is -1, not 0, so a second before day zero
  // falls in the day before it with a time of day in [0, 86399].
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February are counted as months of the year before, so a leap day falls at the end
  // of the counted year. Example 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, 4 *
  // 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;                                    // [0, 399]
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil.
constexpr void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;                                       // [0, 146096]
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
  const int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11]
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;                             // [1, 31]
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;                                // [1, 12]
  year = static_cast<int>(yoe + era * 400 + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

// These tie the day bounds of DateTime to 100-01-01 and 9999-12-31, the range IsValidDateTime
// accepts.
static_assert(DaysFromCivil(1899, 12, 30) == -kUnixEpochDay);
static_assert(DaysFromCivil(100, 1, 1) + kUnixEpochDay == DateTime::kEarliestDay);
static_assert(DaysFromCivil(9999, 12, 31) + kUnixEpochDay == DateTime::kLatestDay);

// GBK bytes of the Chinese date-time words.
constexpr std::string_view kYear = "年";
constexpr std::string_view kMonth = "月";
constexpr std::string_view kDay = "日";
constexpr std::string_view kHour = "时";
constexpr std::string_view kMinute = "分";
constexpr std::string_view kSecond = "秒";

// Reads up to `max_digits` ASCII digits at `pos`; no digits read as 0.
int ReadNumber(std::string_view text, std::size_t& pos, int max_digits) {
  int value = 0;
  // The digit cap lets text without separators split by position: "20240315" reads as year 2024,
  // month 03, day 15.
  for (int n = 0; n < max_digits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
       ++n, ++pos) {
    value = value * 10 + (text[pos] - '0');
  }
  return value;
}

// Skips one separator at `pos` when present: one of the single bytes in `ascii`, or the
// double-byte word `word`.
void SkipSeparator(std::string_view text, std::size_t& pos, std::string_view ascii,
                   std::string_view word) {
  if (pos >= text.size()) return;
  // The word is tried before the single bytes, and at most one separator is skipped.
  if (text.substr(pos, word.size()) == word) {
    pos += word.size();
  } else if (ascii.find(text[pos]) != std::string_view::npos) {
    ++pos;
  }
}

}  // namespace

DateTime DateTime::FromFields(const DateFields& f) {
  const int64_t day = DaysFromCivil(f.year, f.month, f.day) + kUnixEpochDay;
  return DateTime(day * kSecondsPerDay + int64_t{f.hour} * 3600 + int64_t{f.minute} * 60 +
                  f.second);
}

DateFields DateTime::ToFields() const {
  const int64_t day = FloorDiv(seconds_, kSecondsPerDay);
  // Never negative, because FloorDiv rounds the day down for times before day zero.
  const int64_t time = seconds_ - day * kSecondsPerDay;  // [0, 86399]
  DateFields f;
  CivilFromDays(day - kUnixEpochDay, f.year, f.month, f.day);
  f.hour = static_cast<int>(time / 3600);
  f.minute = static_cast<int>(time / 60 % 60);
  f.second = static_cast<int>(time % 60);
  return f;
}

DateTime DateTime::Clamped() const {
  if (*this > Latest()) return Latest();
  if (*this < Earliest()) return Earliest();
  return *this;
}

int DaysInMonth(int year, int month) {
  static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 gives 0 days, so no day of it passes IsValidDateTime.
  if (month < 1 || month > 12) return 0;
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kLengths[month - 1];
}

bool IsValidDateTime(const DateFields& f) {
  return f.year >= 100 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
         f.day <= DaysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 &&
         f.minute <= 59 && f.second >= 0 && f.second <= 59;
}

std::string DateTimeToText(DateTime value) {
  const DateFields f = value.Clamped().ToFields();
  std::string text = std::to_string(f.year);
  text += kYear;
  text += std::to_string(f.month);
  text += kMonth;
  text += std::to_string(f.day);
  text += kDay;
  // Trailing zero fields are left out: 2024-03-05 08:00:00 gives "2024年3月5日8时", midnight gives
  // only the date, and 00:00:30 gives "0时0分30秒". ParseDateTime reads the missing fields back as 0.
  if (f.second != 0 || f.minute != 0 || f.hour != 0) {
    text += std::to_string(f.hour);
    text += kHour;
  }
  if (f.second != 0 || f.minute != 0) {
    text += std::to_string(f.minute);
    text += kMinute;
  }
  if (f.second != 0) {
    text += std::to_string(f.second);
    text += kSecond;
  }
  return text;
}

std::optional<DateTime> ParseDateTime(std::string_view raw) {
  const std::string text = NormaliseFullWidth(raw);
  if (text.empty()) return std::nullopt;

  std::size_t pos = 0;
  DateFields f;
  f.year = ReadNumber(text, pos, 4);
  SkipSeparator(text, pos, "-./:", kYear);
  f.month = ReadNumber(text, pos, 2);
  SkipSeparator(text, pos, "-./:", kMonth);
  f.day = ReadNumber(text, pos, 2);
  // Only the day may be followed by a space, the usual gap between date and time.
  SkipSeparator(text, pos, " -./:", kDay);
  f.hour = ReadNumber(text, pos, 2);
  SkipSeparator(text, pos, "-./:", kHour);
  f.minute = ReadNumber(text, pos, 2);
  SkipSeparator(text, pos, "-./:", kMinute);
  // Fields without digits read as 0, so "2024-3-5 8:30" gives 08:30:00, while "2024" alone gives
  // month 0 and is rejected by IsValidDateTime.
  f.second = ReadNumber(text, pos, 2);

  // Only the end of the text or "秒" may follow the seconds; whatever comes after "秒" is ignored.
  const std::string_view rest = std::string_view(text).substr(pos);
  if (!rest.empty() && !rest.starts_with(kSecond)) return std::nullopt;
  if (!IsValidDateTime(f)) return std::nullopt;
  return DateTime::FromFields(f);
}

DateTime TextToDateTime(std::string_view text) {
  // Text that does not parse gives the earliest representable moment.
  return ParseDateTime(text).value_or(DateTime::Earliest());
}

std::string FileStamp(const DateFields& when, int number) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%04d", when.year, when.month,
                when.day, when.hour, when.minute, when.second, number % 10000);
  return stamp;
}

}  // namespace morvane
