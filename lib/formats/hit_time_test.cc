/*
 * Checks the parsing of listing dates, option dates and times of day, the assignment of moments to
 * nights, and the texts written for days and moments. Tables hold both accepted and refused input.
 * The night test builds its moments with the parsers, so a parser fault shows there too.
 */
#include "formats/hit_time.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(HitTimeTest, ListingDatesWithTwoDigitYears) {
  struct Case {
    const char* text;
    const char* iso;  // nullptr: not a date
  };
  // Years 69 and 70 stand on both sides of the century rule. 2000 and 1992 are leap years and 1991
  // is not, which decides the three 02/29 rows.
  const Case cases[] = {
      {"06/14/91", "1991-06-14T00:00:00"},
      {"01/01/70", "1970-01-01T00:00:00"},
      {"12/31/99", "1999-12-31T00:00:00"},
      {"01/01/00", "2000-01-01T00:00:00"},
      {"12/31/69", "2069-12-31T00:00:00"},
      {"02/29/92", "1992-02-29T00:00:00"},
      {"02/29/00", "2000-02-29T00:00:00"},
      {"02/29/91", nullptr},
      {"13/01/91", nullptr},
      {"00/10/91", nullptr},
      {"06/31/91", nullptr},
      {"6/14/91 ", nullptr},
      {"06-14-91", nullptr},
      {"06/14/9", nullptr},
      {"", nullptr},
      {"        ", nullptr},
  };
  for (const Case& c : cases) {
    const auto day = ParseListingDate(c.text);
    if (c.iso == nullptr) {
      EXPECT_FALSE(day) << c.text;
    } else {
      ASSERT_TRUE(day) << c.text;
      EXPECT_EQ(IsoText(MomentOf(*day, 0)), c.iso);
    }
  }
  EXPECT_EQ(ParseOptionDate("1991-06-14"), ParseListingDate("06/14/91"));
  EXPECT_EQ(ParseOptionDate("2069-12-31"), ParseListingDate("12/31/69"));
  EXPECT_FALSE(ParseOptionDate("1991-02-30"));
  // Ten bytes with slashes fit neither form: one needs dashes, the other eight bytes.
  EXPECT_FALSE(ParseOptionDate("1991/06/14"));
}

TEST(HitTimeTest, TimesOfDayWithAndWithoutSeconds) {
  struct Case {
    const char* text;
    int second;  // -1: not a time
  };
  // Blanks may replace the seconds together with their colon, as in "02:13   ", but not the colon
  // alone, as in "22:04 28". A single digit of seconds is refused too.
  const Case cases[] = {
      {"22:04:28", 22 * 3600 + 4 * 60 + 28},
      {"00:00:00", 0},
      {"23:59:59", 86399},
      {"02:13   ", 2 * 3600 + 13 * 60},
      {"02:13", 2 * 3600 + 13 * 60},
      {"24:00:00", -1},
      {"23:60:00", -1},
      {"23:59:60", -1},
      {"2:13:00 ", -1},
      {"22.04.28", -1},
      {"22:04:2", -1},
      {"22:04 28", -1},
      {"        ", -1},
      {"", -1},
      {"ab:cd:ef", -1},
  };
  for (const Case& c : cases) {
    const auto second = ParseListingTime(c.text);
    if (c.second < 0) {
      EXPECT_FALSE(second) << c.text;
    } else {
      EXPECT_EQ(second, c.second) << c.text;
    }
  }
}

TEST(HitTimeTest, NightsBeginAtTheDayStartHour) {
  const Day june14 = *ParseListingDate("06/14/91");
  const Day june15 = *ParseListingDate("06/15/91");
  struct Case {
    Day day;
    const char* time;
    int day_start;
    Day night;
  };
  // 11:59:59 and 12:00:00 are the last second of one night and the first of the next. With day
  // start 0 the night is the calendar day. In the last row 22:00 less 23 hours is 23:00 of the day
  // before.
  const Case cases[] = {
      {june15, "02:13:00", 12, june14},  // across midnight
      {june14, "22:04:28", 12, june14}, {june15, "11:59:59", 12, june14},
      {june15, "12:00:00", 12, june15}, {june15, "05:59:59", 6, june14},
      {june15, "06:00:00", 6, june15},  {june15, "00:00:00", 0, june15},
      {june14, "23:59:59", 0, june14},  {june15, "22:00:00", 23, june14},
  };
  for (const Case& c : cases) {
    // The time is dereferenced unchecked, so each row must hold a valid one.
    const Moment moment = MomentOf(c.day, *ParseListingTime(c.time));
    EXPECT_EQ(NightOf(moment, c.day_start), c.night)
        << c.time << " day start " << c.day_start;
  }
  EXPECT_EQ(ListingDateText(june14), "06/14/91");
  // Three different numbers would reveal a swapped month, day or year.
  EXPECT_EQ(ListingDateText(*ParseListingDate("01/02/03")), "01/02/03");
  EXPECT_EQ(IsoText(MomentOf(june15, 2 * 3600 + 13 * 60 + 5)),
            "1991-06-15T02:13:05");
  EXPECT_EQ(IsoDateText(june14), "1991-06-14");
  EXPECT_EQ(IsoDateText(*ParseListingDate("02/29/00")), "2000-02-29");
  EXPECT_EQ(WeekdayText(june14), "Fri");
  EXPECT_EQ(WeekdayText(june15), "Sat");
  EXPECT_EQ(WeekdayText(0), "Thu");  // 1970-01-01
  // 2069-12-31 is a Tuesday, while 1969-12-31 was a Wednesday, so this checks the century as well.
  EXPECT_EQ(WeekdayText(*ParseListingDate("12/31/69")), "Tue");
}

}  // namespace
}  // namespace common
