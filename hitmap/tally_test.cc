// The coverage of the listings: each listing's span and the nights it
// covers, whatever the hit filters take.
#include "hitmap/tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hitmap/figures.h"
#include "hitmap/options.h"
#include "testing/hit_line.h"

namespace hitmap {
namespace {

using ::testing::HitLine;

// The texts of one hit. An empty date or time makes the hit untimed; the coverage cases leave the
// frequency at its default, since it has no part in a span.
struct Line {
  const char* date;
  const char* time;
  const char* frequency = "146.52";
};

std::string Listing(const std::vector<Line>& lines) {
  std::string bytes;
  for (const Line& line : lines) {
    bytes += HitLine(line.frequency, line.date, line.time) + "\r\n";
  }
  return bytes;
}

std::vector<std::string> Dates(const std::vector<Day>& nights) {
  std::vector<std::string> dates;
  for (const Day night : nights) dates.push_back(ListingDateText(night));
  return dates;
}

Day DayOf(const char* date) { return *ParseOptionDate(date); }

// Each case reads its listings into a fresh tally. With the default day start a hit at 02:00 on
// 06/15/91 belongs to the night of 06/14/91, so dates after midnight are one ahead of the night
// expected.
TEST(CoverageTest, NightsTheListingsCover) {
  using Dates_ = std::vector<std::string>;
  struct Case {
    const char* what;
    HitFilter filter;
    std::vector<std::vector<Line>> listings;
    Dates_ covered;
  };
  // Day start 0 makes a night the same as a calendar date, so the 02:00 hit counts for 06/15/91
  // itself.
  HitFilter midnight;
  midnight.day_start = 0;
  HitFilter from_to;
  // A span from 06/14/91 22:00 to 06/17/91 01:00 covers the nights of the 14th, 15th and 16th;
  // these equal bounds keep the middle one.
  from_to.from = DayOf("06/15/91");
  from_to.to = DayOf("06/15/91");
  HitFilter hours;
  // The hits at 13:00 and 01:00 in the last case both fall outside these hours, so none is taken,
  // yet their listings still cover the nights of the 14th and 15th.
  hours.hours = ParseHours("22-23");
  const Line before_midnight{"06/14/91", "22:00:00"};
  const Line after_midnight{"06/15/91", "02:00:00"};
  const Case cases[] = {
      {"a listing across midnight is one night",
       {},
       {{before_midnight, after_midnight}},
       {"06/14/91"}},
      {"from day start 0, two",
       midnight,
       {{before_midnight, after_midnight}},
       {"06/14/91", "06/15/91"}},
      {"a listing without times covers none",
       {},
       {{{"06/14/91", ""}, {"", "22:00"}}, {after_midnight}},
       {"06/14/91"}},
      {"a missing night between two listings",
       {},
       {{after_midnight}, {{"06/17/91", "01:00"}}},
       {"06/14/91", "06/16/91"}},
      {"a listing of three nights covers the one between, whatever order",
       {},
       {{{"06/17/91", "01:00"}, before_midnight, {"06/15/91", "23:00"}}},
       {"06/14/91", "06/15/91", "06/16/91"}},
      {"two listings of one night",
       {},
       {{before_midnight}, {after_midnight}},
       {"06/14/91"}},
      {"--from and --to keep their nights",
       from_to,
       {{before_midnight, {"06/17/91", "01:00"}}},
       {"06/15/91"}},
      {"--hours does not narrow the span",
       hours,
       {{{"06/14/91", "13:00"}}, {{"06/16/91", "01:00"}}},
       {"06/14/91", "06/15/91"}},
  };
  for (const Case& c : cases) {
    Tally tally(c.filter);
    LineCounts counts;
    for (const std::vector<Line>& listing : c.listings) {
      // Needed before each listing: without it the hits would join one span, and the night missing
      // between two listings would count as covered.
      tally.StartListing();
      ReadListingBytes(Listing(listing), counts, tally);
    }
    EXPECT_EQ(Dates(tally.CoveredNights()), c.covered) << c.what;
    // A listing without a timed hit covers nothing but still leaves its span, so the counts match.
    EXPECT_EQ(tally.spans().size(), c.listings.size()) << c.what;
  }
}

TEST(CoverageTest, SpansOfEachListingAndHitsBeforeTheFirst) {
  Tally tally(HitFilter{});
  LineCounts counts;
  // Read without StartListing: one listing of their own.
  ReadListingBytes(Listing({{"06/15/91", "02:00"}, {"06/14/91", "21:30"}}),
                   counts, tally);
  tally.StartListing();
  ReadListingBytes(Listing({{"06/16/91", ""}}), counts, tally);
  tally.StartListing();
  ReadListingBytes(Listing({{"06/18/91", "23:00"}}), counts, tally);
  ASSERT_EQ(tally.spans().size(), 3u);
  // The later hit was read first, so the span has to follow the moments, not the order of reading.
  EXPECT_EQ(IsoText(tally.spans()[0].first), "1991-06-14T21:30:00");
  EXPECT_EQ(IsoText(tally.spans()[0].last), "1991-06-15T02:00:00");
  EXPECT_EQ(tally.spans()[1].first, kNoMoment);
  EXPECT_EQ(tally.spans()[1].last, kNoMoment);
  EXPECT_EQ(Dates(tally.CoveredNights()),
            (std::vector<std::string>{"06/14/91", "06/18/91"}));
  const Figures figures{
      .listings = 3, .counts = counts, .tally = &tally, .shown = {}};
  // The nights from 06/14/91 to 06/18/91 are five, and the listings cover the first and the last;
  // the untimed hit adds a line and a hit but no night.
  EXPECT_EQ(FiguresLine(figures),
            "3 listings, 4 lines, 4 hits; 2 of 5 nights covered, 06/14/91 to "
            "06/18/91");
  Tally untimed(HitFilter{});
  ReadListingBytes(Listing({{"06/16/91", ""}}), counts, untimed);
  // The line count comes from `counts`, given empty here, and the hit count from the tally, hence
  // 0 lines beside 1 hit.
  EXPECT_EQ(FiguresLine(
                {.listings = 1, .counts = {}, .tally = &untimed, .shown = {}}),
            "1 listing, 0 lines, 1 hit; no nights");
}

// Everything a tally holds, as text.
std::string Summary(const Tally& tally) {
  // As one text, two tallies compare in a single expectation. Channels, nights and spans are
  // written in their stored order, so a merge that changes an order fails too.
  std::string text = std::to_string(tally.hits());
  text.append(" taken, ")
      .append(std::to_string(tally.left_out()))
      .append(" left out;");
  for (const Day night : tally.nights()) {
    text.append(" ").append(ListingDateText(night));
  }
  for (const ListingSpan& span : tally.spans()) {
    text.append(" [")
        .append(std::to_string(span.first))
        .append(",")
        .append(std::to_string(span.last))
        .append("]");
  }
  for (const Channel& c : tally.channels()) {
    text.append("\n")
        .append(MegahertzText(c.frequency))
        .append(" ")
        .append(std::to_string(c.hits))
        .append(" ")
        .append(std::to_string(c.first))
        .append("-")
        .append(std::to_string(c.last))
        .append(" latest ")
        .append(std::to_string(c.latest))
        .append(" ")
        .append(c.mode)
        .append("|")
        .append(c.description)
        .append("|")
        .append(c.date)
        .append("|")
        .append(c.squelch)
        .append(" nights");
    for (const NightCount& count : c.nights) {
      text.append(" ")
          .append(std::to_string(count.night))
          .append(":")
          .append(std::to_string(count.hits));
    }
    text += " hours";
    for (const uint64_t hits : c.hours) {
      text.append(" ").append(std::to_string(hits));
    }
  }
  return text;
}

// Cuts the six listings into three consecutive parts in every way, empty parts included, and
// compares the merged parts with one tally that read them all: 28 cuts, for two filters and two
// ways of merging.
TEST(MergeTest, TalliesOfTheListingsInTurnMergeIntoTheTallyOfAll) {
  using ::testing::HitLine;
  // Frequencies shared across listings and first heard in different ones,
  // equal latest moments in different listings (the one read last counts),
  // untimed hits, and a listing of earlier nights after later ones.
  const std::vector<std::vector<std::string>> listings = {
      {HitLine("146.52", "06/14/91", "22:00:00", "A1"),
       HitLine("14.23", "06/14/91", "", "UNTIMED A")},
      {HitLine("14.23", "06/15/91", "23:00:00", "B1"),
       HitLine("146.52", "06/15/91", "23:00:00", "B2", 'A', "3")},
      {HitLine("3.85", "06/15/91", "23:00:00", "C1"),
       HitLine("146.52", "06/15/91", "23:00:00", "C2", 'W', "7"),
       HitLine("14.23", "", "", "UNTIMED C")},
      {HitLine("146.52", "06/12/91", "01:00:00", "D1"),
       HitLine("7.2", "06/14/91", "23:30", "D2")},
      {},
      {HitLine("7.2", "", "", "UNTIMED F"),
       HitLine("146.52", "06/14/91", "22:00:00", "F1")},
  };
  HitFilter none;
  HitFilter hours;
  // Leaves out 4 of the 11 hits, the three untimed ones and D1 at 01:00, so the left-out counts
  // have to add up across a merge as well.
  hours.hours = ParseHours("22-24");
  for (const HitFilter& filter : {none, hours}) {
    const auto read = [&](Tally& tally, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        std::string bytes;
        for (const std::string& line : listings[i]) bytes += line + "\r\n";
        LineCounts counts;
        // Called for the empty listing too, which must keep its place among the spans.
        tally.StartListing();
        ReadListingBytes(bytes, counts, tally);
      }
    };
    Tally all(filter);
    read(all, 0, listings.size());
    for (std::size_t first = 0; first <= listings.size(); ++first) {
      for (std::size_t second = first; second <= listings.size(); ++second) {
        // One after the other, and both at once.
        for (const bool at_once : {false, true}) {
          // Built anew for each way of merging, since a merge uses up the tallies it takes in.
          Tally merged(filter);
          Tally middle(filter);
          Tally last(filter);
          read(merged, 0, first);
          read(middle, first, second);
          read(last, second, listings.size());
          if (at_once) {
            // The order of the parts decides ties: B2 and C2 share the latest moment of 146.52,
            // and C2, read later, must give the texts. F1 is read after both but is older.
            merged.Merge({&middle, &last}, 3);
          } else {
            merged.Merge(std::move(middle));
            merged.Merge(std::move(last));
          }
          EXPECT_EQ(Summary(merged), Summary(all))
              << first << " " << second << " " << at_once;
        }
      }
    }
  }
}

}  // namespace
}  // namespace hitmap
