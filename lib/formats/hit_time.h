// Dates, times of day and nights.
//
// A listing's date is MM/DD/YY (columns 48-55): a real calendar day, the
// two-digit year 70-99 meaning 1970-1999 and 00-69 meaning 2000-2069.  Its
// time of day (columns 57-64) is HH:MM:SS or HH:MM followed by blanks,
// hours 00-23, minutes and seconds 00-59.  A date on the command line is
// MM/DD/YY or YYYY-MM-DD.
//
// A day is counted as days since 1970-01-01, a moment as seconds since
// 1970-01-01 00:00 (no time zone: the listing's clock as it is).  A night
// runs from the day-start hour (12 unless chosen) of one day to the same
// hour of the next and is named by the day it began: with day start 12, a
// hit at 02:13 on 06/15/91 belongs to the night of 06/14/91.
#ifndef FORMATS_HIT_TIME_H_
#define FORMATS_HIT_TIME_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

using Day = int32_t;
using Moment = int64_t;

inline constexpr int kHoursPerDay = 24;
inline constexpr int kSecondsPerHour = 3600;
inline constexpr int kSecondsPerDay = kHoursPerDay * kSecondsPerHour;
inline constexpr int kDefaultDayStart = 12;

// The day of a listing's date text (8 bytes, MM/DD/YY); nothing for any
// other text or a day the calendar lacks.
std::optional<Day> ParseListingDate(std::string_view text);
// The second of the day of a listing's time text (columns 57-64).
std::optional<int> ParseListingTime(std::string_view text);
// A date of the command line: MM/DD/YY or YYYY-MM-DD.
std::optional<Day> ParseOptionDate(std::string_view text);

inline Moment MomentOf(Day day, int second_of_day) {
  return static_cast<Moment>(day) * kSecondsPerDay + second_of_day;
}
inline int HourOf(Moment moment) {
  return static_cast<int>((moment % kSecondsPerDay) / kSecondsPerHour);
}
// The night a moment belongs to, named by the day it began.
Day NightOf(Moment moment, int day_start_hour);

// "06/14/91" (MM/DD/YY), "1991-06-14" and "1991-06-14T22:04:28" (ISO
// 8601), "Fri" (the weekday's first three letters).
std::string ListingDateText(Day day);
std::string IsoDateText(Day day);
std::string IsoText(Moment moment);
std::string WeekdayText(Day day);

}  // namespace common

#endif  // FORMATS_HIT_TIME_H_
