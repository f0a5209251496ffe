/*
 * Holds the Hits column's limit to three counts, one far past it, one exactly at it and one just
 * over, by passing the same channels to FormatReport and ReportNotes.
 */
#include "hitmap/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/report_line.h"

namespace hitmap {
namespace {

// `mhz` must be a valid decimal, since the parsed value is taken unchecked. Channels differ in
// frequency and hits alone.
Channel ChannelOf(const char* mhz, uint64_t hits) {
  Channel channel;
  channel.frequency = *ParseDecimal(mhz, kMegahertz);
  channel.hits = hits;
  channel.mode = std::string(1, 'N');
  channel.description = "CITY POLICE CH 1";
  channel.date = "06/21/91";
  channel.squelch = "12";
  return channel;
}

TEST(ReportTextTest, ACountPastTheHitsColumnIsWrittenAsItsMostWithANote) {
  // 99999 still fits and so gets no note; 100000 is the smallest count that is cut.
  const Channel channels[] = {ChannelOf("460.25", 123456),
                              ChannelOf("27.185", 99999),
                              ChannelOf("146.52", 100000)};
  const std::vector<const Channel*> shown = {&channels[0], &channels[1],
                                             &channels[2]};
  // The 16-byte description is filled to 25, and the mode letter N comes out as NFM.
  EXPECT_EQ(FormatReport(shown),
            std::string(common::kReportHeaderLine) +
                " 460.25000      99999 12    NFM  CITY POLICE CH 1         "
                "      06/21/91\r\n"
                "  27.18500      99999 12    NFM  CITY POLICE CH 1         "
                "      06/21/91\r\n"
                " 146.52000      99999 12    NFM  CITY POLICE CH 1         "
                "      06/21/91\r\n");
  EXPECT_EQ(ReportNotes(shown),
            (std::vector<std::string>{
                "460.25000 has 123456 hits, written as 99999, the most the "
                "report's Hits column holds",
                "146.52000 has 100000 hits, written as 99999, the most the "
                "report's Hits column holds"}));
}

}  // namespace
}  // namespace hitmap
