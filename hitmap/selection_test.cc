// The hit filters of the tally and the channel filters and orders of the
// selection, on a small set of listings.
#include "hitmap/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hitmap/options.h"
#include "testing/hit_line.h"

namespace hitmap {
namespace {

using ::testing::HitLine;

// Four nights: 460.25 on three of them, 146.52 (in two spellings) twice on
// the first, 14.23 once late, 162.55 once without a time.
std::string Listing() {
  // With nights running past midnight, the 02:30 hit of 06/16 belongs to the night of 06/15, and
  // both hits of 146.52 to that of 06/14.
  const std::vector<std::string> lines = {
      HitLine("460.25", "06/14/91", "22:00:00", "POLICE"),
      HitLine("146.52", "06/14/91", "23:10:00", "CALLING"),
      HitLine("146.5200", "06/15/91", "01:00:00", "CALLING 2"),
      HitLine("460.25", "06/16/91", "02:30:00", "POLICE"),
      HitLine("460.25", "06/16/91", "21:00:00", "POLICE"),
      HitLine("14.23", "06/17/91", "03:00:00", "SSTV"),
      HitLine("162.55", "06/16/91", "", "WEATHER"),
  };
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The filter drops single hits while the listing is read; the selection then judges whole channels
// by the hits that are left. Each channel becomes a text such as "460.25000 3/3": frequency, hits,
// nights.
std::vector<std::string> Shown(const HitFilter& filter,
                               const Selection& selection) {
  Tally tally(filter);
  LineCounts counts;
  ReadListingBytes(Listing(), counts, tally);
  std::vector<std::string> shown;
  for (const Channel* channel : SelectChannels(tally.channels(), selection)) {
    shown.push_back(MegahertzText(channel->frequency) + " " +
                    std::to_string(channel->hits) + "/" +
                    std::to_string(channel->nights.size()));
  }
  return shown;
}

// The date must parse, as the result is taken unchecked; both 06/15/91 and 1991-06-14 are used
// below.
Day DayOf(const char* date) { return *ParseOptionDate(date); }

// Each case reads the whole listing into a new tally, so no filter carries over to the next.
TEST(SelectionTest, EachFilterAndOrder) {
  using Shown_ = std::vector<std::string>;
  struct Case {
    const char* what;
    HitFilter filter;
    Selection selection;
    Shown_ shown;
  };
  const auto sorted = [](SortKey key) {
    Selection selection;
    selection.sort = key;
    return selection;
  };
  Selection min_hits;
  min_hits.min_hits = 2;
  Selection min_nights;
  min_nights.min_nights = 2;
  Selection excluded;
  // Entries match the start of a frequency: "60.25" no longer hides
  // 460.25.
  excluded.exclusions = {"146.", "14.2", "60.25"};
  Selection top;
  top.top = 2;
  HitFilter from;
  // The first night is included: 460.25 keeps its hits of the nights of 06/15 and 06/16. The
  // untimed 162.55 drops out.
  from.from = DayOf("06/15/91");
  HitFilter to;
  // The last night is included to its end, so the 01:00 hit of 06/15 still counts for 146.52.
  to.to = DayOf("1991-06-14");
  HitFilter hours;
  // Hours 22, 23, 0 and 1 pass; the hit at 02:30 is already outside.
  hours.hours = ParseHours("22-02");
  HitFilter day_start;
  // With the day starting at midnight, the two hits of 146.52 fall on two nights, while the two of
  // 460.25 on 06/16 share one.
  day_start.day_start = 0;
  // 14.23 and 162.55 have one hit each, so in the default order their frequencies decide.
  const Case cases[] = {
      {"default: hits, then frequency",
       {},
       {},
       {"460.25000 3/3", "146.52000 2/1", "14.23000 1/1", "162.55000 1/0"}},
      {"nights",
       {},
       sorted(SortKey::kNights),
       {"460.25000 3/3", "146.52000 2/1", "14.23000 1/1", "162.55000 1/0"}},
      {"freq",
       {},
       sorted(SortKey::kFrequency),
       {"14.23000 1/1", "146.52000 2/1", "162.55000 1/0", "460.25000 3/3"}},
      {"last: latest first, untimed at the end",
       {},
       sorted(SortKey::kLast),
       {"14.23000 1/1", "460.25000 3/3", "146.52000 2/1", "162.55000 1/0"}},
      {"--min-hits 2", {}, min_hits, {"460.25000 3/3", "146.52000 2/1"}},
      {"--min-nights 2", {}, min_nights, {"460.25000 3/3"}},
      {"--exclude", {}, excluded, {"460.25000 3/3", "162.55000 1/0"}},
      {"--top 2", {}, top, {"460.25000 3/3", "146.52000 2/1"}},
      {"--from: timed hits from that night",
       from,
       {},
       {"460.25000 2/2", "14.23000 1/1"}},
      {"--to", to, {}, {"146.52000 2/1", "460.25000 1/1"}},
      {"--hours 22-02", hours, {}, {"146.52000 2/1", "460.25000 1/1"}},
      {"--day-start 0: nights are calendar days",
       day_start,
       {},
       {"460.25000 3/2", "146.52000 2/2", "14.23000 1/1", "162.55000 1/0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.filter, c.selection), c.shown) << c.what;
  }
}

TEST(SelectionTest, AChannelKeepsItsLatestHitAndItsHours) {
  Tally tally(HitFilter{});
  LineCounts counts;
  ReadListingBytes(Listing(), counts, tally);
  // The tally keeps channels in the order of their first hits, so index 1 is 146.52 and index 3 is
  // 162.55. Both spellings of 146.52 feed the one channel.
  const Channel& calling = tally.channels()[1];
  // The text is that of the later hit, blanks included.
  EXPECT_EQ(calling.description, "CALLING 2                ");
  EXPECT_EQ(IsoText(calling.first), "1991-06-14T23:10:00");
  EXPECT_EQ(IsoText(calling.last), "1991-06-15T01:00:00");
  EXPECT_EQ(calling.hours[23], 1u);
  EXPECT_EQ(calling.hours[1], 1u);
  EXPECT_EQ(BusiestHour(calling, 12), 23);  // the earlier in the night
  // Hours 23 and 1 tie with one hit each. Counted from 12, hour 23 comes first; counted from 0,
  // hour 1 does.
  EXPECT_EQ(BusiestHour(calling, 0), 1);
  const Channel& weather = tally.channels()[3];
  EXPECT_FALSE(weather.timed());
  EXPECT_FALSE(BusiestHour(weather, 12));
  // The timed hits fall on the nights of 06/14, 06/15 and 06/16; the untimed one adds none.
  EXPECT_EQ(tally.nights().size(), 3u);
  EXPECT_EQ(counts.untimed, 1u);
}

// A range leaves out its end hour and may wrap past midnight.
TEST(SelectionTest, HoursAcrossMidnight) {
  struct Case {
    const char* text;
    const char* hours;  // from 00 to 23; nullptr: refused
  };
  // An equal start and end is refused, not read as an empty or a full day, and 24 is accepted as
  // an end but not as a start.
  const Case cases[] = {
      {"22-02", "110000000000000000000011"},
      {"00-24", "111111111111111111111111"},
      {"12-13", "000000000000100000000000"},
      {"23-24", "000000000000000000000001"},
      {"5-5", nullptr},
      {"0-24x", nullptr},
      {"24-02", nullptr},
      {"02", nullptr},
      {"-3", nullptr},
  };
  for (const Case& c : cases) {
    const auto hours = ParseHours(c.text);
    if (c.hours == nullptr) {
      EXPECT_FALSE(hours) << c.text;
      continue;
    }
    // ASSERT leaves the test here, because the loop below reads through the optional.
    ASSERT_TRUE(hours) << c.text;
    std::string text;
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
      // Hour 0 is written first, so 22-02 shows two ones at each end of the text.
      text += hours->test(hour) ? '1' : '0';
    }
    EXPECT_EQ(text, c.hours) << c.text;
  }
}

}  // namespace
}  // namespace hitmap
