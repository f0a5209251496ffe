/*
 * Converts between date and time texts, day counts and second counts. The parsers read digits at
 * fixed positions through Digits, and dates then pass through CalendarDay, which refuses days that
 * do not exist; text that does not fit gives an empty optional. Moments go back to days through
 * FloorDiv, so those before 1970 fall on the right day too.
 */
#include "formats/hit_time.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace common {
namespace {

constexpr int kCenturyPivot = 70;  // two-digit years below it are 20xx

// The number of `count` digits at `text[at]`; nothing unless all are
// digits.
inline std::optional<int> Digits(std::string_view text, std::size_t at,
                                 std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (const char c : text.substr(at, count)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<Day> CalendarDay(int year, int month, int day) {
  const std::chrono::year_month_day date{
      std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
      std::chrono::day(static_cast<unsigned>(day))};
  // Month and day can be anything from 0 to 99 here. The conversion below gives the named day only
  // for a real date, so 02/29/91 and month 13 must stop first.
  if (!date.ok()) return std::nullopt;
  return static_cast<Day>(
      std::chrono::sys_days(date).time_since_epoch().count());
}

std::chrono::year_month_day DateOf(Day day) {
  return std::chrono::year_month_day(
      std::chrono::sys_days(std::chrono::days(day)));
}

bool OnlyBlanks(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

Day FloorDiv(Moment value, Moment divisor) {
  Moment quotient = value / divisor;
  // Division rounds toward zero: -1 / 86400 is 0, and the negative remainder brings it down to -1.
  // The divisor must be positive.
  if (value % divisor < 0) --quotient;
  return static_cast<Day>(quotient);
}

}  // namespace

std::optional<Day> ParseListingDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') {
    return std::nullopt;
  }
  const auto month = Digits(text, 0, 2);
  const auto day = Digits(text, 3, 2);
  const auto year = Digits(text, 6, 2);
  if (!month || !day || !year) return std::nullopt;
  // Year 69 becomes 2069, year 70 becomes 1970.
  return CalendarDay(*year + (*year < kCenturyPivot ? 2000 : 1900), *month,
                     *day);
}

std::optional<int> ParseListingTime(std::string_view text) {
  const auto hour = Digits(text, 0, 2);
  const auto minute = Digits(text, 3, 2);
  // The digit checks come first: a minute proves at least five bytes, so text[2] exists.
  if (!hour || !minute || text[2] != ':' || *hour > 23 || *minute > 59) {
    return std::nullopt;
  }
  int second = 0;
  if (text.size() > 5 && !OnlyBlanks(text.substr(5))) {
    const auto seconds = Digits(text, 6, 2);
    // The order matters: two digits at 6 prove at least eight bytes, without which substr(8) would
    // throw.
    if (text[5] != ':' || !seconds || *seconds > 59 ||
        !OnlyBlanks(text.substr(8))) {
      return std::nullopt;
    }
    second = *seconds;
  }
  return *hour * kSecondsPerHour + *minute * 60 + second;
}

std::optional<Day> ParseOptionDate(std::string_view text) {
  // A text of this shape is not tried as MM/DD/YY, which needs eight bytes.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    if (!year || !month || !day) return std::nullopt;
    return CalendarDay(*year, *month, *day);
  }
  return ParseListingDate(text);
}

Day NightOf(Moment moment, int day_start_hour) {
  // Moving the clock back by the start hour makes a night begin at midnight: 02:13 on 06/15 less
  // 12 hours is 14:13 on 06/14.
  return FloorDiv(
      moment - static_cast<Moment>(day_start_hour) * kSecondsPerHour,
      kSecondsPerDay);
}

std::string ListingDateText(Day day) {
  const auto date = DateOf(day);
  char text[16];
  // The century is lost here, so ParseListingDate gives the same day back only for 1970-2069.
  std::snprintf(
      text, sizeof text, "%02u/%02u/%02d", static_cast<unsigned>(date.month()),
      static_cast<unsigned>(date.day()), static_cast<int>(date.year()) % 100);
  return text;
}

std::string IsoDateText(Day day) {
  const auto date = DateOf(day);
  char text[32];
  std::snprintf(
      text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::string IsoText(Moment moment) {
  const Day day = FloorDiv(moment, kSecondsPerDay);
  // Rounding down keeps this within 0-86399: moment -1 is second 86399 of day -1.
  const int second = static_cast<int>(moment - MomentOf(day, 0));
  char text[32];
  std::snprintf(text, sizeof text, "T%02d:%02d:%02d", second / kSecondsPerHour,
                second / 60 % 60, second % 60);
  return IsoDateText(day) + text;
}

std::string WeekdayText(Day day) {
  static constexpr const char* kNames[] = {"Sun", "Mon", "Tue", "Wed",
                                           "Thu", "Fri", "Sat"};
  // c_encoding counts from Sunday as 0, the order of kNames.
  return kNames[std::chrono::weekday(
                    std::chrono::sys_days(std::chrono::days(day)))
                    .c_encoding()];
}

}  // namespace common
