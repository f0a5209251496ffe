/*
 * Checks the scaling of the hour strip by itself, then whole tables made from listing text. The
 * fixture reads a listing into a tally, takes figures of every channel and formats them, so the
 * expected rows also depend on the reading and the counting.
 */
#include "hitmap/table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "hitmap/selection.h"
#include "testing/hit_line.h"
#include "testing/hitmap_figures.h"

namespace hitmap {
namespace {

using ::testing::HitLine;

TEST(TableTest, StripLevelsScaleToTheBusiestHour) {
  struct Case {
    uint64_t count, busiest;
    int level;
  };
  // The edges: nothing heard, the busiest hour itself, and shares just off a step, such as 1 of 9,
  // (8 + 8) / 9 = 1, and 2 of 9, (16 + 8) / 9 = 2.
  const Case cases[] = {{0, 5, 0},      {1, 1, 8},      {1, 8, 1}, {1, 9, 1},
                        {2, 9, 2},      {8, 9, 8},      {9, 9, 8}, {1, 1000, 1},
                        {999, 1000, 8}, {500, 1000, 4}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(StripLevel(c.count, c.busiest), c.level)
        << c.count << " of " << c.busiest;
  }
}

class TableOf : public ::testing::Test {
 protected:
  std::string Format(const std::string& listing, bool utf8) {
    LineCounts counts;
    // A fresh tally for each call, or a second Format in one test would add to the hits of the
    // first.
    tally_ = Tally(HitFilter{});
    ReadListingBytes(listing, counts, tally_);
    figures_ = ::testing::EveryChannelOf(tally_, counts);
    return FormatTable(figures_, utf8);
  }
  Tally tally_{HitFilter{}};
  Figures figures_;
};

TEST_F(TableOf, RowsFitEightyColumns) {
  std::string listing;
  // Hours 00-11 of 06/14 are the night of 06/13.
  for (int hour = 0; hour < 24; ++hour) {
    // Each hour gets hour % 8 + 1 hits, so the busiest has 8 and the level equals the count; three
    // rounds of 1 to 8 make 108 hits.
    for (int n = 0; n <= hour % 8; ++n) {
      listing += HitLine("1296.12345", "06/14/91",
                         std::string(hour < 10 ? "0" : "")
                             .append(std::to_string(hour))
                             .append(":30:00"),
                         "A DESCRIPTION OF 25 BYTES", 'N') +
                 "\r\n";
    }
  }
  // No time of day: the hit counts, but has no night, no last date and an empty strip.
  listing += HitLine("3.85", "06/14/91", "", "CAF\x90 \x82T\x82") + "\r\n";
  const std::string utf8 = Format(listing, true);
  std::istringstream lines(utf8);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0],
            "1 listing, 109 lines, 109 hits; 2 nights, 06/13/91 to 06/14/91");
  EXPECT_EQ(rows[1],
            "Frequency     Hits Nights Last     Mode Description     "
            "12    18    00    06");
  EXPECT_EQ(rows[2],
            "1296.12345     108      2 06/14/91 NFM  A DESCRIPTION O "
            "▅▆▇█▁▂▃▄▅▆▇█▁▂▃▄▅▆▇█▁▂▃▄");
  EXPECT_EQ(rows[3], "  3.85000        1      0 -        NFM  CAFÉ éTé");
  for (const std::string& row : rows) {
    // Columns are characters: UTF-8 lead bytes.
    std::size_t columns = 0;
    // Skips the continuation bytes, 10xxxxxx in binary, so that a block of three bytes counts
    // once.
    for (const char c : row) columns += (c & 0xC0) != 0x80;
    EXPECT_LE(columns, 80u) << row;
  }
  const std::string ascii = Format(listing, false);
  EXPECT_NE(ascii.find("1296.12345     108      2 06/14/91 NFM  A DESCRIPTION"
                       " O +*#@.:-=+*#@.:-=+*#@.:-=\n"),
            std::string::npos)
      << ascii;
  EXPECT_NE(ascii.find("CAF? ?T?\n"), std::string::npos) << ascii;
}

}  // namespace
}  // namespace hitmap
