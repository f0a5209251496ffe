/*
 * Checks the CSV output by feeding short made-up listings through the reader into a tally and
 * comparing the text. The first test covers quoting, times and hour counts, the second control
 * bytes and formula marks, the third the night columns. In each, the listing must be read before
 * the figures are taken, since those point at the tally and its channels.
 */
#include "hitmap/csv.h"

#include <gtest/gtest.h>

#include <string>

#include "hitmap/selection.h"
#include "testing/hit_line.h"
#include "testing/hitmap_figures.h"

namespace hitmap {
namespace {

using ::testing::EveryChannelOf;

using ::testing::HitLine;

TEST(CsvTest, QuotedFieldsIsoTimesAndHourCounts) {
  // The hits at 23:10 and at 01:00 the next day belong to one night, so the row expects 2 hits but
  // 1 night. Hours 23 and 01 tie with one hit each, and 23, the earlier in the night, is reported.
  const std::string listing =
      HitLine("146.52", "06/14/91", "23:10:00", "CALLING, \"2M\"", 'A') +
      "\r\n" + HitLine("146.5200", "06/15/91", "01:00", "CAF\x90", 'A') +
      "\r\n" + HitLine("162.55", "06/15/91", "", "WX", 'W') + "\r\n";
  Tally tally{HitFilter{}};
  LineCounts counts;
  ReadListingBytes(listing, counts, tally);
  const Figures figures = EveryChannelOf(tally, counts);
  // Twenty-two zeros, for h01 to h22; the expected text adds h00 and h23 itself.
  const std::string zeros = ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  EXPECT_EQ(FormatCsv(figures),
            "frequency_mhz,hits,nights,first_heard,last_heard,busiest_hour,"
            "mode,description,h00,h01,h02,h03,h04,h05,h06,h07,h08,h09,h10,"
            "h11,h12,h13,h14,h15,h16,h17,h18,h19,h20,h21,h22,h23\r\n"
            "146.52000,2,1,1991-06-14T23:10:00,1991-06-15T01:00:00,23,AM,"
            "CAFÉ,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1\r\n"
            "162.55000,1,0,,,,WFM,WX,0" +
                zeros + ",0\r\n");
  // The latest hit's description, quoted when it holds a comma or quote.
  Tally quoted{HitFilter{}};
  // The line counts run on from the first listing, which does not matter here because the CSV does
  // not use them.
  ReadListingBytes(HitLine("1.5", "06/14/91", "22:00", "A, \"B\"") + "\r\n",
                   counts, quoted);
  const Figures one = EveryChannelOf(quoted, counts);
  EXPECT_NE(FormatCsv(one).find(",NFM,\"A, \"\"B\"\"\",0,"), std::string::npos)
      << FormatCsv(one);
}

TEST(CsvTest, TextCellsShowControlBytesAsGlyphsAndCanBeMadeSafe) {
  const std::string listing =
      HitLine("146.52", "06/14/91", "23:10:00", "-5 \x1B[2J\t\x7F", '\x01') +
      "\r\n" + HitLine("146.53", "06/14/91", "23:10:00", "'=X", '=') + "\r\n";
  Tally tally{HitFilter{}};
  LineCounts counts;
  ReadListingBytes(listing, counts, tally);
  const Figures figures = EveryChannelOf(tally, counts);
  // Frequencies and counts are never marked; ESC, TAB and DEL as glyphs.
  const std::string plain = FormatCsv(figures, false, false);
  const std::string safe = FormatCsv(figures, false, true);
  EXPECT_NE(plain.find("\r\n146.52000,1,1,"), std::string::npos) << plain;
  EXPECT_NE(plain.find(",-5 ←[2J○⌂,0,"), std::string::npos) << plain;
  EXPECT_NE(safe.find(",'-5 ←[2J○⌂,0,"), std::string::npos) << safe;
  // A description that already begins with ' before = gets a second ' even without `safe`, so it
  // stays distinct from a cell that was marked.
  EXPECT_NE(plain.find(",=,''=X,0,"), std::string::npos) << plain;
  EXPECT_NE(safe.find(",'=,''=X,0,"), std::string::npos) << safe;
  EXPECT_EQ(safe.find('\x1B'), std::string::npos);
  EXPECT_EQ(safe.find('\t'), std::string::npos);
}

TEST(CsvTest, PerNightColumnsLeaveANightWithoutDataEmpty) {
  // Two listings with the night of 06/15/91 between them uncovered; 162.55
  // is quiet on the night of 06/16/91 that the second covers.
  Tally tally{HitFilter{}};
  LineCounts counts;
  tally.StartListing();
  // 01:00 and 02:00 on 06/15 still count to the night of 06/14, so this listing covers that night
  // alone. In the second one, 03:00 on 06/18 belongs to the night of 06/17.
  ReadListingBytes(HitLine("146.52", "06/14/91", "23:10", "A") + "\r\n" +
                       HitLine("146.52", "06/15/91", "01:00", "A") + "\r\n" +
                       HitLine("162.55", "06/15/91", "02:00", "B") + "\r\n",
                   counts, tally);
  tally.StartListing();
  ReadListingBytes(HitLine("146.52", "06/16/91", "22:00", "A") + "\r\n" +
                       HitLine("146.52", "06/18/91", "03:00", "A") + "\r\n",
                   counts, tally);
  const Figures figures = EveryChannelOf(tally, counts, 2);
  const auto zeros = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "0,";
    return text;
  };
  const std::string csv = FormatCsv(figures, true);
  // Comparing from h23 onwards skips the fixed heading but takes in both rows whole.
  EXPECT_EQ(csv.substr(csv.find(",h23")),
            ",h23,1991-06-14,1991-06-15,1991-06-16,1991-06-17\r\n"
            "146.52000,4,3,1991-06-14T23:10:00,1991-06-18T03:00:00,22,NFM,A,"
            "0,1,0,1," +
                zeros(18) +
                "1,1,2,,1,1\r\n"
                "162.55000,1,1,1991-06-15T02:00:00,1991-06-15T02:00:00,02,NFM,"
                "B,0,0,1," +
                zeros(21) + "1,,0,0\r\n");
  // Without them, the columns of before.
  EXPECT_EQ(FormatCsv(figures).find("1991-06-14,"), std::string::npos);
}

}  // namespace
}  // namespace hitmap
