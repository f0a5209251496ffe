// The page as an operator reads it: channels named in every row, nights by
// weekday and date, no data drawn apart from no hits, runs of nights
// without hits as one column, the hours that hold hits, the row scale,
// control bytes as glyphs.
#include "hitmap/html_page.h"

#include <gtest/gtest.h>

#include <string>

#include "hitmap/selection.h"
#include "testing/hit_line.h"
#include "testing/hitmap_figures.h"

namespace hitmap {
namespace {

using ::testing::EveryChannelOf;

using ::testing::HitLine;

// The text of the element with id `id` up to its table's end.
std::string TableOf(const std::string& page, const std::string& id) {
  const std::size_t at = page.find("id=\"" + id + "\"");
  if (at == std::string::npos) return "";
  return page.substr(at, page.find("</table>", at) - at);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class PageOf : public ::testing::Test {
 protected:
  // 146.52 busy (41 hits from 22:00), 14.23 with 2 hits at most in a
  // cell and no description; the night of 06/15/91 lies between the two
  // listings, covered by neither.
  void SetUp() override {
    std::string first;
    for (int i = 0; i < 40; ++i) {
      first += HitLine("146.52", "06/14/91", "22:10", "CALLING & CO") + "\r\n";
    }
    first += HitLine("146.52", "06/15/91", "02:59", "CALLING & CO") + "\r\n" +
             HitLine("14.23", "06/14/91", "23:00", "") + "\r\n" +
             HitLine("14.23", "06/14/91", "23:30", "") + "\r\n";
    const std::string second =
        HitLine("146.52", "06/16/91", "22:00", "CALLING & CO") + "\r\n" +
        HitLine("14.23", "06/18/91", "01:00", "") + "\r\n";
    tally_.StartListing();
    ReadListingBytes(first, counts_, tally_);
    tally_.StartListing();
    ReadListingBytes(second, counts_, tally_);
  }

  std::string Page(MapScale scale = MapScale::kShared) {
    const Figures figures = EveryChannelOf(tally_, counts_, 2);
    return FormatPage(figures, kDefaultMapRows, scale);
  }

  Tally tally_{HitFilter{}};
  LineCounts counts_;
};

TEST_F(PageOf, SelfContainedAndSetForANarrowScreen) {
  const std::string page = Page();
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, "
                      "initial-scale=1\">"),
            std::string::npos);
  EXPECT_NE(page.find("@media (max-width:600px)"), std::string::npos);
  for (const char* fetched : {"<script", "src=", "href=", "url(", "@import"}) {
    EXPECT_EQ(page.find(fetched), std::string::npos) << fetched;
  }
}

TEST_F(PageOf, RowsNameTheirChannel) {
  const std::string page = Page();
  const std::string head =
      "<tr><th title=\"146.52000 MHz CALLING &amp; CO: 42 hits, heard on 2 of "
      "3 covered nights\"><span class=\"f\">146.52000</span> <span "
      "class=\"d\">CALLING &amp; CO</span></th>";
  EXPECT_NE(TableOf(page, "hours").find(head), std::string::npos) << page;
  EXPECT_NE(TableOf(page, "nights").find(head), std::string::npos) << page;
  EXPECT_NE(page.find("title=\"146.52000 MHz CALLING &amp; CO, 22:00-23:00: "
                      "41 hits\""),
            std::string::npos);
  // Without a description, the frequency alone.
  EXPECT_NE(page.find("title=\"14.23000 MHz, night of Fri 06/14/91: 2 hits\""),
            std::string::npos);
  // The table counts the nights heard of the covered ones.
  EXPECT_NE(
      page.find("<td class=\"n\" data-label=\"Nights heard\">2 of 3</td>"),
      std::string::npos);
}

TEST_F(PageOf, HoursFromTheFirstToTheLastThatHoldAHit) {
  const std::string hours = TableOf(Page(), "hours");
  EXPECT_NE(hours.find("<thead><tr><th>MHz</th><th>22</th><th>23</th>"
                       "<th>00</th><th>01</th><th>02</th></tr></thead>"),
            std::string::npos)
      << hours;
  EXPECT_EQ(Occurrences(hours, "<td"), 2u * 5);
}

TEST_F(PageOf, ANightWithoutDataIsDrawnApart) {
  const std::string page = Page();
  const std::string nights = TableOf(page, "nights");
  for (const char* label :
       {"<th class=\"v\" title=\"night of Fri 06/14/91\"><span>Fri 06/14",
        "<th class=\"v\" title=\"night of Sat 06/15/91: no data\"><span>Sat "
        "06/15",
        "<th class=\"v\" title=\"night of Sun 06/16/91\"><span>Sun 06/16",
        "<th class=\"v\" title=\"night of Mon 06/17/91\"><span>Mon 06/17"}) {
    EXPECT_NE(nights.find(label), std::string::npos) << label << nights;
  }
  EXPECT_EQ(Occurrences(nights, "<td"), 2u * 4);
  EXPECT_EQ(Occurrences(nights, "<td class=\"nd\""), 2u);
  EXPECT_NE(nights.find("<td class=\"nd\" title=\"146.52000 MHz CALLING &amp; "
                        "CO, night of Sat 06/15/91: no data\"></td>"),
            std::string::npos);
  // A covered night without hits is a count of 0.
  EXPECT_NE(nights.find("<td data-hits=\"0\" title=\"14.23000 MHz, night of "
                        "Sun 06/16/91: 0 hits\"></td>"),
            std::string::npos);
  EXPECT_NE(page.find("<span class=\"swatch nd\"></span>no data"),
            std::string::npos);
  // Both maps' legends say it only where a night lacks data: not on the hour
  // map, whose hours all have data.
  EXPECT_EQ(Occurrences(page, "swatch nd"), 1u);
}

TEST_F(PageOf, EveryNightCoveredDrawsNoNoData) {
  Tally tally{HitFilter{}};
  ReadListingBytes(HitLine("146.52", "06/14/91", "22:10") + "\r\n" +
                       HitLine("146.52", "06/16/91", "22:10") + "\r\n",
                   counts_, tally);
  const std::string page =
      FormatPage(EveryChannelOf(tally, counts_), kDefaultMapRows);
  EXPECT_EQ(page.find(" nd"), std::string::npos) << page;
  EXPECT_NE(page.find("night of Sat 06/15/91: 0 hits"), std::string::npos);
}

TEST_F(PageOf, RowScaleShadesEachRowUpToItsOwnBusiestCell) {
  const std::string darkest =
      "style=\"background:#0c2c84\" data-hits=\"2\" "
      "title=\"14.23000 MHz, night of Fri";
  const std::string shared = Page(MapScale::kShared);
  const std::string row = Page(MapScale::kRow);
  EXPECT_EQ(shared.find(darkest), std::string::npos);
  EXPECT_NE(row.find(darkest), std::string::npos) << row;
  // The busy row stays on the scale of its busiest cell either way.
  const std::string busy = "style=\"background:#0c2c84\" data-hits=\"41\"";
  EXPECT_NE(shared.find(busy), std::string::npos);
  EXPECT_NE(row.find(busy), std::string::npos);
  // Eighths of the row's busiest cell: 1 of 41 is the lightest, 2 of 2
  // and 41 of 41 the darkest.
  EXPECT_NE(row.find("style=\"background:#edf8b1\" data-hits=\"1\" "
                     "title=\"146.52000"),
            std::string::npos);
  EXPECT_NE(row.find("12%</span>"), std::string::npos);
  EXPECT_NE(row.find("up to that share of its row's busiest cell"),
            std::string::npos);
}

TEST_F(PageOf, FarApartDatesMakeANarrowMap) {
  // The first and the last night the dates can name, and one between, in
  // one listing that so covers a hundred years.
  Tally tally{HitFilter{}};
  ReadListingBytes(HitLine("146.52", "01/01/70", "22:00") + "\r\n" +
                       HitLine("146.52", "12/31/69", "22:00") + "\r\n" +
                       HitLine("146.53", "06/14/91", "22:00", "X\x1B[2J\x07Y") +
                       "\r\n",
                   counts_, tally);
  const std::string page =
      FormatPage(EveryChannelOf(tally, counts_), kDefaultMapRows);
  const std::string nights = TableOf(page, "nights");
  // Three nights heard and the two runs between them, for each row.
  EXPECT_EQ(Occurrences(nights, "<td"), 2u * 5) << nights;
  EXPECT_NE(nights.find("title=\"nights of Fri 01/02/70 to Thu 06/13/91\">"
                        "<span>Fri 01/02-06/13</span>"),
            std::string::npos)
      << nights;
  EXPECT_NE(nights.find("title=\"146.52000 MHz DESC, nights of Sat 06/15/91 to "
                        "Mon 12/30/69: 0 hits\""),
            std::string::npos)
      << nights;
  EXPECT_LT(page.size(), 10000u);
  // Control bytes as the table's glyphs: no escape reaches the page.
  EXPECT_NE(page.find("X←[2J•Y</td>"), std::string::npos) << page;
  EXPECT_EQ(page.find('\x1B'), std::string::npos);
  EXPECT_EQ(page.find('\x07'), std::string::npos);
}

TEST_F(PageOf, ARunOfNightsWithoutDataIsOneColumn) {
  Tally tally{HitFilter{}};
  tally.StartListing();
  ReadListingBytes(HitLine("146.52", "06/01/91", "22:10") + "\r\n", counts_,
                   tally);
  tally.StartListing();
  ReadListingBytes(HitLine("146.52", "06/30/91", "22:10") + "\r\n", counts_,
                   tally);
  const std::string nights = TableOf(
      FormatPage(EveryChannelOf(tally, counts_, 2), kDefaultMapRows), "nights");
  EXPECT_EQ(Occurrences(nights, "<td"), 3u) << nights;
  EXPECT_NE(
      nights.find("<td class=\"nd\" title=\"146.52000 MHz DESC, nights of "
                  "Sun 06/02/91 to Sat 06/29/91: no data\"></td>"),
      std::string::npos)
      << nights;
}

}  // namespace
}  // namespace hitmap
