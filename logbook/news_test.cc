/*
 * Small histories are built from hits placed a number of nights after a fixed first night, then
 * run through FindNews and the formatters. The tests check which channels count as new or quiet,
 * their order and exclusion, and the exact text and CSV produced.
 */
#include "logbook/news.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/frequency.h"

namespace logbook {
namespace {

using common::Day;

constexpr Day kFirstNight = 7834;  // 06/14/91

// A hit at 22:00 of the night `night` nights after the first.
common::ListingHit HitOn(const char* frequency, int night) {
  // The frequency is dereferenced unchecked, so it must be text that parses. Hits differ in
  // frequency and night alone; the empty date and squelch don't matter, as ChannelHistory reads
  // neither.
  return {.frequency = *common::ParseDecimal(frequency, common::kMegahertz),
          .timed = true,
          .moment = common::MomentOf(kFirstNight + night, 22 * 3600),
          .mode = "N",
          .description = "DESC",
          .date = "",
          .squelch = ""};
}

// Offsets are kept in the order given, so they must be ascending for FindNews.
std::vector<Day> Nights(std::initializer_list<int> offsets) {
  std::vector<Day> nights;
  for (const int offset : offsets) nights.push_back(kFirstNight + offset);
  return nights;
}

// "new 146.52000" ... for each channel of the news.
std::vector<std::string> Found(const News& news) {
  std::vector<std::string> found;
  for (const ChannelNews& item : news.channels) {
    found.push_back(
        std::string(item.kind == NewsKind::kNew ? "new " : "quiet ") +
        common::MegahertzText(item.channel->frequency));
  }
  return found;
}

TEST(NewsTest, NewAndQuietChannels) {
  // Ten covered nights, 0-9, but for night 5, which has no listing; the
  // last three covered nights (7, 8, 9) are the recent ones, six before.
  const std::vector<Day> covered = Nights({0, 1, 2, 3, 4, 6, 7, 8, 9});
  // Six nights before the window mean that a silent channel needs three of them to be quiet:
  // 162.55 has exactly three (6 >= 6), while 121.5 has two (4 < 6). 154.43 was heard on four but
  // also on night 9, so it is neither new nor quiet.
  const struct {
    const char* name;
    const char* frequency;
    std::vector<int> nights;
    const char* found;  // nullptr: no news
  } kCases[] = {
      {"first heard recently", "146.52", {8, 9}, "new 146.52000"},
      {"heard before", "460.25", {0, 8}, nullptr},
      {"back after silence", "154.43", {0, 1, 2, 3, 9}, nullptr},
      {"regular and silent", "162.55", {0, 1, 2}, "quiet 162.55000"},
      {"rare and silent", "121.5", {0, 4}, nullptr},
      {"every night", "119.1", {0, 1, 2, 3, 4, 6, 7, 8, 9}, nullptr},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    // A fresh history for each case keeps its result to the one channel under test.
    ChannelHistory history(12);
    for (const int night : test.nights) {
      history.Take(HitOn(test.frequency, night));
    }
    const News news = FindNews(history, covered, 3, {});
    EXPECT_EQ(news.recent, 3u);
    EXPECT_EQ(news.first_recent, kFirstNight + 7);
    EXPECT_EQ(Found(news), test.found != nullptr
                               ? std::vector<std::string>{test.found}
                               : std::vector<std::string>{});
  }
}

TEST(NewsTest, ExclusionsAndOrder) {
  ChannelHistory history(12);
  // Taken out of frequency order, so the expected list also shows the sorting. Night 3 is their
  // first night and a recent one, which makes all three new until 162.4 is excluded.
  for (const char* frequency : {"460.25", "146.52", "162.4"}) {
    history.Take(HitOn(frequency, 3));
  }
  // Both were heard on each of the two nights before the window and not since, so they are quiet.
  for (const char* frequency : {"154.43", "27.185"}) {
    history.Take(HitOn(frequency, 0));
    history.Take(HitOn(frequency, 1));
  }
  const std::vector<Day> covered = Nights({0, 1, 2, 3});
  EXPECT_EQ(Found(FindNews(history, covered, 2, {"162.4"})),
            (std::vector<std::string>{"new 146.52000", "new 460.25000",
                                      "quiet 27.18500", "quiet 154.43000"}));
  // Fewer covered nights than asked for: all of them are recent.
  const News all = FindNews(history, covered, 7, {});
  EXPECT_EQ(all.recent, 4u);
  // With no nights before the window, the two channels that were quiet above become new, and
  // without exclusions 162.4 counts too: 3 + 2 = 5.
  EXPECT_EQ(Found(all).size(), 5u);
  // No covered nights at all must return early instead of looking for a first recent night.
  EXPECT_TRUE(FindNews(history, {}, 7, {}).channels.empty());
}

TEST(NewsTest, TheLinesOfTheNews) {
  ChannelHistory history(12);
  history.Take(HitOn("146.52", 2));
  history.Take(HitOn("146.52", 3));
  // One of the two nights before is exactly half (2 * 1 >= 2), just enough to be quiet. It also
  // brings out the singular "1 hit on 1 night".
  history.Take(HitOn("460.25", 0));
  const News news = FindNews(history, Nights({0, 1, 2, 3}), 2, {});
  // Nights 2 and 3 after 06/14/91 give the dates in the heading. The two spaces after "new" come
  // from padding the kind to six characters, and mode "N" is printed by its name, NFM.
  EXPECT_EQ(FormatNews(news, true),
            "the last 2 nights of 4 covered, 06/16/91 to 06/17/91: 1 new "
            "channel, 1 gone quiet\n"
            "new   146.52000  first 06/16/91 22:00:00  last 06/17/91 22:00:00"
            "  2 hits on 2 nights  NFM  DESC\n"
            "quiet 460.25000  first 06/14/91 22:00:00  last 06/14/91 22:00:00"
            "  1 hit on 1 night  NFM  DESC\n");
  // The same news as CSV: rows keep the order of the text form, but have no summary line and end
  // in CR LF.
  EXPECT_EQ(FormatNewsCsv(news),
            "news,frequency_mhz,first_heard,last_heard,hits,nights,mode,"
            "description\r\n"
            "new,146.52000,1991-06-16T22:00:00,1991-06-17T22:00:00,2,2,NFM,"
            "DESC\r\n"
            "quiet,460.25000,1991-06-14T22:00:00,1991-06-14T22:00:00,1,1,NFM,"
            "DESC\r\n");
  // No mode or description: nothing after the counts.
  ChannelHistory bare(12);
  // Both texts are cleared so that the line ends right after the counts, with no trailing spaces.
  // The heading still reports the zero quiet channels.
  common::ListingHit hit = HitOn("406.025", 3);
  hit.mode = "";
  hit.description = "";
  bare.Take(hit);
  EXPECT_EQ(FormatNews(FindNews(bare, Nights({0, 1, 2, 3}), 2, {}), true),
            "the last 2 nights of 4 covered, 06/16/91 to 06/17/91: 1 new "
            "channel, 0 gone quiet\n"
            "new   406.02500  first 06/17/91 22:00:00  last 06/17/91 22:00:00"
            "  1 hit on 1 night\n");
  // No news: no lines at all, for cron to mail nothing.
  EXPECT_EQ(FormatNews(FindNews(ChannelHistory(12), Nights({0}), 2, {}), true),
            "");
}

}  // namespace
}  // namespace logbook
