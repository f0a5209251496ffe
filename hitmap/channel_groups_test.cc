/*
 * Builds listings as text, reads them through the real listing reader into a tally and groups the
 * tally's channels, so the tests cover the path from line to channel. The table test looks at
 * frequencies, hit counts and order alone. The last test follows the other data of a channel, such
 * as hours, nights and texts, through the joining of three frequencies.
 */
#include "hitmap/channel_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/hit_line.h"

namespace hitmap {
namespace {

using ::testing::HitLine;

// The channels of a listing with `hits` of each frequency text, in that
// order, grouped by a step of `khz`: "frequency hits" each.
std::vector<std::string> Grouped(
    const std::vector<std::pair<const char*, int>>& hits, const char* khz) {
  // Every hit gets the same date and time, so the cases differ only in frequency, number of hits
  // and order.
  std::string listing;
  for (const auto& [frequency, count] : hits) {
    for (int i = 0; i < count; ++i) {
      listing += HitLine(frequency, "06/14/91", "22:00:00") + "\r\n";
    }
  }
  Tally tally{HitFilter{}};
  LineCounts counts;
  ReadListingBytes(listing, counts, tally);
  std::vector<std::string> shown;
  // The step text must be a valid number, because the parse result is used without a test.
  for (const Channel& channel :
       GroupByStep(tally.channels(), *ParseDecimal(khz, kKilohertz))) {
    shown.push_back(MegahertzText(channel.frequency) + " " +
                    std::to_string(channel.hits));
  }
  return shown;
}

TEST(ChannelGroupsTest, FrequenciesJoinTheMostHeardWithinHalfAStep) {
  using Hits = std::vector<std::pair<const char*, int>>;
  using Shown = std::vector<std::string>;
  struct Case {
    const char* what;
    const char* step;
    Hits hits;
    Shown shown;
  };
  // In the first case the reach is 6.25 kHz. 446.00625 has the most hits, 5, and takes 446.00725
  // and 446.00525, which makes 8; 446.01775 is 11.5 kHz away and is left for 446.01875, which ends
  // with 4 + 2 + 1 = 7. With a step of 5 the reach is 2.5 kHz, so 146.5225 joins 146.52 while
  // 146.52251 does not.
  const Case cases[] = {
      {"PMR446 channels 1 and 2, each drifting by up to 1 kHz",
       "12.5",
       {{"446.00625", 5},
        {"446.00725", 2},
        {"446.01775", 2},
        {"446.00525", 1},
        {"446.01875", 4},
        {"446.01975", 1}},
       {"446.00625 8", "446.01875 7"}},
      {"a drifting carrier at the frequency heard more",
       "12.5",
       {{"146.52", 3}, {"146.5225", 5}},
       {"146.52250 8"}},
      {"... whichever that is",
       "12.5",
       {{"146.52", 5}, {"146.5225", 3}},
       {"146.52000 8"}},
      {"exactly half a step away joins",
       "5",
       {{"146.52", 2}, {"146.5225", 1}, {"146.5175", 1}},
       {"146.52000 4"}},
      {"just past half a step stays apart",
       "5",
       {{"146.52", 2}, {"146.52251", 1}},
       {"146.52000 2", "146.52251 1"}},
      {"CB channel 19 stays where it is",
       "25",
       {{"27.185", 7}, {"27.205", 2}},
       {"27.18500 7", "27.20500 2"}},
      {"a chain of three: the ends stay apart from the seed at one end",
       "12.5",
       {{"146.52", 10}, {"146.525", 5}, {"146.53", 8}},
       {"146.52000 15", "146.53000 8"}},
      {"a chain of three: the seed in the middle takes both ends",
       "12.5",
       {{"146.52", 5}, {"146.525", 10}, {"146.53", 5}},
       {"146.52500 20"}},
      {"equal hits: the lower frequency is the seed",
       "12.5",
       {{"146.525", 4}, {"146.52", 4}},
       {"146.52000 8"}},
      {"between two seeds: to the one heard more",
       "10",
       {{"146.51", 6}, {"146.515", 1}, {"146.52", 9}},
       {"146.51000 6", "146.52000 10"}},
      {"order: the channel of the frequency first heard first",
       "12.5",
       {{"460.35", 1}, {"146.5225", 1}, {"146.52", 3}, {"460.25", 2}},
       {"460.35000 1", "146.52000 4", "460.25000 2"}},
      {"no step: every frequency its own channel",
       "0",
       {{"146.52", 3}, {"146.5225", 5}},
       {"146.52000 3", "146.52250 5"}},
  };
  for (const Case& c : cases) {
    // The case's description is printed on a failure, and the remaining cases still run.
    EXPECT_EQ(Grouped(c.hits, c.step), c.shown) << c.what;
  }
}

TEST(ChannelGroupsTest, AChannelCountsEveryHitOfItsFrequencies) {
  // 453.1375 has three hits and is the seed; the other two frequencies lie 1.5 kHz to either side,
  // inside the reach of 2.5 kHz. They are 3 kHz from each other, so they meet in one channel only
  // through the seed.
  const std::vector<std::string> lines = {
      HitLine("453.1375", "06/16/91", "23:00:00", "TAXI SEED", 'N', "3"),
      HitLine("453.1390", "06/14/91", "22:00:00", "TAXI HIGH"),
      HitLine("453.1375", "06/14/91", "22:30:00", "TAXI SEED"),
      HitLine("453.1360", "06/16/91", "23:00:00", "TAXI LOW", 'A', "7"),
      HitLine("453.1390", "06/17/91", "", "TAXI UNTIMED"),
      HitLine("453.1375", "06/15/91", "01:00:00", "TAXI SEED"),
  };
  std::string listing;
  for (const std::string& line : lines) listing += line + "\r\n";
  Tally tally{HitFilter{}};
  LineCounts counts;
  ReadListingBytes(listing, counts, tally);
  const std::vector<Channel> grouped =
      GroupByStep(tally.channels(), 5 * kKilohertz);
  ASSERT_EQ(grouped.size(), 1u);
  const Channel& taxi = grouped[0];
  EXPECT_EQ(MegahertzText(taxi.frequency), "453.13750");
  // The untimed hit counts here but in no hour: the hours below add up to 2 + 2 + 1 = 5.
  EXPECT_EQ(taxi.hits, 6u);
  EXPECT_EQ(taxi.hours[22], 2u);
  EXPECT_EQ(taxi.hours[23], 2u);
  EXPECT_EQ(taxi.hours[1], 1u);
  // 01:00 on 06/15 is in the night of 06/14.
  ASSERT_EQ(taxi.nights.size(), 2u);
  // These three are 22:00 and 22:30 on 06/14 and 01:00 on the following morning.
  EXPECT_EQ(taxi.HitsOn(*ParseOptionDate("06/14/91")), 3u);
  EXPECT_EQ(taxi.HitsOn(*ParseOptionDate("06/15/91")), 0u);
  EXPECT_EQ(taxi.HitsOn(*ParseOptionDate("06/16/91")), 2u);
  EXPECT_EQ(IsoText(taxi.first), "1991-06-14T22:00:00");
  // The untimed hit is dated 06/17, yet it does not move the last moment.
  EXPECT_EQ(IsoText(taxi.last), "1991-06-16T23:00:00");
  // Two hits at the latest moment: the one read last gives the texts.
  EXPECT_EQ(taxi.description, "TAXI LOW                 ");
  // Mode and squelch come from the same hit as the description, not from the seed's hit at that
  // moment, which has N and 3.
  EXPECT_EQ(taxi.mode, "A");
  EXPECT_EQ(taxi.squelch, "7");
}

}  // namespace
}  // namespace hitmap
