#include "hitmap/csv.h"

#include <gtest/gtest.h>

#include <string>

#include "hitmap/selection.h"
#include "testing/hit_line.h"

namespace hitmap {
namespace {

using ::testing::HitLine;

TEST(CsvTest, QuotedFieldsIsoTimesAndHourCounts) {
  const std::string listing =
      HitLine("146.52", "06/14/91", "23:10:00", "CALLING, \"2M\"", 'A') +
      "\r\n" + HitLine("146.5200", "06/15/91", "01:00", "CAF\x90", 'A') +
      "\r\n" + HitLine("162.55", "06/15/91", "", "WX", 'W') + "\r\n";
  Tally tally{HitFilter{}};
  LineCounts counts;
  ReadListingBytes(listing, counts, tally);
  const Figures figures{.listings = 1,
                        .counts = counts,
                        .tally = &tally,
                        .shown = SelectChannels(tally.channels(), {})};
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
  ReadListingBytes(HitLine("1.5", "06/14/91", "22:00", "A, \"B\"") + "\r\n",
                   counts, quoted);
  const Figures one{.listings = 1,
                    .counts = counts,
                    .tally = &quoted,
                    .shown = SelectChannels(quoted.channels(), {})};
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
  const Figures figures{.listings = 1,
                        .counts = counts,
                        .tally = &tally,
                        .shown = SelectChannels(tally.channels(), {})};
  // Frequencies and counts are never marked; ESC, TAB and DEL as glyphs.
  const std::string plain = FormatCsv(figures, false);
  const std::string safe = FormatCsv(figures, true);
  EXPECT_NE(plain.find("\r\n146.52000,1,1,"), std::string::npos) << plain;
  EXPECT_NE(plain.find(",-5 ←[2J○⌂,0,"), std::string::npos) << plain;
  EXPECT_NE(safe.find(",'-5 ←[2J○⌂,0,"), std::string::npos) << safe;
  EXPECT_NE(plain.find(",=,''=X,0,"), std::string::npos) << plain;
  EXPECT_NE(safe.find(",'=,''=X,0,"), std::string::npos) << safe;
  EXPECT_EQ(safe.find('\x1B'), std::string::npos);
  EXPECT_EQ(safe.find('\t'), std::string::npos);
}

}  // namespace
}  // namespace hitmap
