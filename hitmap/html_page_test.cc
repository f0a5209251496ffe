#include "hitmap/html_page.h"

#include <gtest/gtest.h>

#include <string>

#include "hitmap/selection.h"
#include "testing/hit_line.h"

namespace hitmap {
namespace {

using ::testing::HitLine;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

std::string PageOf(const std::string& listing) {
  Tally tally{HitFilter{}};
  LineCounts counts;
  ReadListingBytes(listing, counts, tally);
  const Figures figures{.listings = 1,
                        .counts = counts,
                        .tally = &tally,
                        .shown = SelectChannels(tally.channels(), {})};
  return FormatPage(figures, kDefaultMapRows);
}

TEST(HtmlPageTest, TheNightMapHasAColumnForEachNightWithHits) {
  // The first and the last night the dates can name, and one between.
  const std::string far = PageOf(
      HitLine("146.52", "01/01/70", "13:00:00") + "\r\n" +
      HitLine("146.52", "12/31/69", "13:00:00") + "\r\n" +
      HitLine("146.53", "06/14/91", "13:00:00", "X\x1B[2J\x07Y") + "\r\n");
  EXPECT_EQ(Count(far, "night of "), 6u);  // 2 rows of 3 nights
  EXPECT_NE(far.find("<th>01</th><th>14</th><th>31</th></tr>"),
            std::string::npos);
  EXPECT_LT(far.size(), 8000u);
  // Control bytes as the table's glyphs, no escape reaches the page.
  EXPECT_NE(far.find("<td>X←[2J•Y</td>"), std::string::npos);
  EXPECT_EQ(far.find('\x1B'), std::string::npos);
  // Forty nights, every other one heard: 20 columns labelled each.
  std::string listing;
  for (int day = 1; day <= 28; day += 2) {
    listing += HitLine("146.52",
                       "02/" + std::to_string(day / 10) +
                           std::to_string(day % 10) + "/91",
                       "13:00:00") +
               "\r\n";
  }
  const std::string month = PageOf(listing);
  EXPECT_EQ(Count(month, "night of "), 14u);
  EXPECT_EQ(month.find("colspan"), std::string::npos);
  EXPECT_EQ(month.find("night of 02/02/91"), std::string::npos);
}

}  // namespace
}  // namespace hitmap
