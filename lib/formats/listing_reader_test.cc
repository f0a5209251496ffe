/*
 * Tests the cutting of export listing lines into hits and the reading of whole listings from
 * memory and from files. Single lines go through CutListingLine, which starts with nothing
 * remembered; whole listings go through ReadListingBytes or ReadListingFile into small sinks that
 * record the hits. Two tests send the same text down two of these paths and compare the results,
 * so a mistake in reusing repeated texts or in joining blocks shows as a difference.
 */
#include "formats/listing_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "cli/listing_input.h"
#include "cli/tool.h"
#include "testing/hit_line.h"
#include "testing/scoped_temp_dir.h"
#include "testing/tool_message_of.h"

namespace common {
namespace {

using ::testing::HitLine;

// Keeps its own copies of what it needs from a hit, because the hit's texts are views into the
// reader's bytes and a file's block is overwritten by the next read.
struct Kept : HitSink {
  void Take(const ListingHit& hit) override {
    frequencies.push_back(MegahertzText(hit.frequency));
    timed.push_back(hit.timed);
  }
  std::vector<std::string> frequencies;
  std::vector<bool> timed;
};

TEST(ListingReaderTest, CutsTheFieldsOfAHit) {
  const std::string line =
      HitLine("146.52", "06/15/91", "02:13:05", "2M CALLING", 'A', "9");
  ListingHit hit;
  ASSERT_EQ(CutListingLine(line, hit), LineKind::kHit);
  EXPECT_EQ(MegahertzText(hit.frequency), "146.52000");
  EXPECT_EQ(hit.mode, "A");
  // The description keeps the blanks that fill its column; of the texts in a hit only the squelch
  // is trimmed.
  EXPECT_EQ(hit.description, "2M CALLING               ");
  EXPECT_EQ(hit.date, "06/15/91");
  EXPECT_EQ(hit.squelch, "9");
  ASSERT_TRUE(hit.timed);
  EXPECT_EQ(IsoText(hit.moment), "1991-06-15T02:13:05");
}

TEST(ListingReaderTest, KindsOfLines) {
  struct Case {
    std::string line;
    LineKind kind;
    bool timed;
  };
  // A time without seconds still makes a timed hit, while a missing or impossible date or time
  // (hour 25, month 14) leaves the line a hit and only clears `timed`. A bad frequency decides the
  // kind before the date is looked at.
  const Case cases[] = {
      {HitLine("  14.23", "06/14/91", "22:00:00"), LineKind::kHit, true},
      {HitLine("14.23", "06/14/91", "22:00"), LineKind::kHit, true},
      {HitLine("14.23", "06/14/91", ""), LineKind::kHit, false},
      {HitLine("14.23", "06/14/91", "25:00:00"), LineKind::kHit, false},
      {HitLine("14.23", "", "22:00:00"), LineKind::kHit, false},
      {HitLine("14.23", "14/06/91", "22:00:00"), LineKind::kHit, false},
      {"    1 146.52", LineKind::kHit, false},  // cut short
      {"Line  FREQUENCY  M   DESCRIPTION", LineKind::kNoFrequency, false},
      {HitLine("146.52.1", "06/14/91", "22:00:00"), LineKind::kNoFrequency,
       false},
      {"    1", LineKind::kNoFrequency, false},
      {"", LineKind::kBlank, false},
      {" \t  ", LineKind::kBlank, false},
  };
  for (const Case& c : cases) {
    ListingHit hit;
    EXPECT_EQ(CutListingLine(c.line, hit), c.kind) << c.line;
    // Cut returns before it sets `timed` for the other kinds, so the flag says something only for
    // a hit.
    if (c.kind == LineKind::kHit) {
      EXPECT_EQ(hit.timed, c.timed) << c.line;
    }
  }
}

TEST(ListingReaderTest, ATextSeenAgainReadsAsItDidAlone) {
  // More frequency texts than a listing keeps the values of, each seen
  // three times, among lines without a frequency and dates that change,
  // repeat and cannot be read: each line of the listing reads as it does
  // on its own.
  const std::string dates[] = {"06/14/91", "06/15/91", "06/31/91", ""};
  std::vector<std::string> lines;
  for (int round = 0; round < 3; ++round) {
    // i % 600 gives 100 to 699 and i / 600 gives ".0" or ".5", so a round has 1200 different texts
    // from "100.0" to "699.5". The cutter keeps 512, so its table is emptied within each round.
    for (int i = 0; i < 1200; ++i) {
      const std::string frequency =
          std::to_string(100 + i % 600) + "." + std::to_string(i / 600 * 5);
      // Dividing by 3 gives the same date to three lines in a row, and adding the round shifts
      // where the runs begin, so the remembered date is both reused and replaced.
      lines.push_back(HitLine(i % 7 == 0 ? frequency + "N" : frequency,
                              dates[(i + round) / 3 % 4], "22:00:05"));
      if (i % 50 == 0) lines.push_back(i % 100 == 0 ? "  " : "   x");
    }
  }
  struct Hits : HitSink {
    void Take(const ListingHit& hit) override {
      taken.push_back({hit.frequency, hit.timed, hit.moment});
    }
    std::vector<std::tuple<Millihertz, bool, Moment>> taken;
  };
  std::string bytes;
  Hits alone;
  uint64_t blank = 0;
  for (const std::string& line : lines) {
    bytes += line + "\r\n";
    ListingHit hit;
    // Each call makes a new cutter, so this result cannot depend on the lines before it;
    // ReadListingBytes below uses one cutter for them all.
    const LineKind kind = CutListingLine(line, hit);
    if (kind == LineKind::kHit) alone.Take(hit);
    blank += kind == LineKind::kBlank ? 1 : 0;
  }
  LineCounts counts;
  Hits read;
  ReadListingBytes(bytes, counts, read);
  EXPECT_EQ(counts.lines, lines.size());
  EXPECT_EQ(counts.blank, blank);
  EXPECT_EQ(read.taken, alone.taken);
}

TEST(ListingReaderTest, LineEndsZeroBytesAndTheEndOfData) {
  const std::string a = HitLine("146.52", "06/14/91", "22:00:00");
  const std::string b = HitLine("14.23", "06/14/91", "23:00:00");
  struct Case {
    std::string bytes;
    uint64_t lines;
    uint64_t blank;
    std::vector<std::string> frequencies;
  };
  // The zero-byte case gives its length, 15, because a plain C string would end at the zero. Its
  // literal is split after \0 since "\046" would be read as one octal escape. In the 1Ah case the
  // second hit lies behind the end of the data and is not counted.
  const Case cases[] = {
      {a + "\r\n" + b + "\r\n", 2, 0, {"146.52000", "14.23000"}},
      {a + "\n" + b, 2, 0, {"146.52000", "14.23000"}},
      {a + "\r" + b + "\r", 2, 0, {"146.52000", "14.23000"}},
      {a + "\r\n\r\n" + b + "\n", 3, 1, {"146.52000", "14.23000"}},
      {a + "\r\n\x1A" + b + "\r\n", 1, 0, {"146.52000"}},
      {std::string("    1 1\0"
                   "46.52\r\n",
                   15),
       1,
       0,
       {"146.52000"}},
      {"", 0, 0, {}},
  };
  for (const Case& c : cases) {
    LineCounts counts;
    Kept kept;
    ReadListingBytes(c.bytes, counts, kept);
    EXPECT_EQ(counts.lines, c.lines) << c.bytes;
    EXPECT_EQ(counts.blank, c.blank) << c.bytes;
    EXPECT_EQ(kept.frequencies, c.frequencies) << c.bytes;
  }
}

TEST(ListingReaderTest, AFileReadInBlocksGivesWhatItsBytesGive) {
  // Lines that cross the blocks' borders at every offset of a line, CR LF
  // split between two blocks among them.
  std::string bytes;
  while (bytes.size() < 3 * kListingBlockSize) {
    bytes += HitLine("146.52", "06/14/91", "22:00:00") + "\r\n";
    bytes += HitLine("14.2", "06/14/91", "") + "\r\n\r\n";
  }
  // With no line end this stays held at the front of the buffer until a read returns 0 bytes and
  // the rest is taken as a line.
  bytes += HitLine("3.85", "06/14/91", "01:00");  // no line end
  const common::ScopedTempDir folder;
  common::ScopedTempDir::WriteFile("WEEK.PRN", bytes);
  LineCounts from_file, from_bytes;
  Kept file_hits, byte_hits;
  ReadListingFile(common::FindToolFile("WEEK.PRN"), from_file, file_hits);
  ReadListingBytes(bytes, from_bytes, byte_hits);
  EXPECT_EQ(from_file.lines, from_bytes.lines);
  EXPECT_EQ(from_file.blank, from_bytes.blank);
  EXPECT_EQ(from_file.untimed, from_bytes.untimed);
  EXPECT_EQ(file_hits.frequencies, byte_hits.frequencies);
  EXPECT_EQ(file_hits.frequencies.back(), "3.85000");
}

TEST(ListingReaderTest, ALineLongerThanABlockIsTakenAsSeveral) {
  const std::string bytes = std::string(kListingBlockSize + 5, 'x') + "\r\n" +
                            HitLine("146.52", "06/14/91", "") + "\r\n";
  const common::ScopedTempDir folder;
  common::ScopedTempDir::WriteFile("LONG.PRN", bytes);
  LineCounts counts;
  Kept kept;
  ReadListingFile(common::FindToolFile("LONG.PRN"), counts, kept);
  EXPECT_EQ(counts.lines, 3u);
  EXPECT_EQ(counts.no_frequency, 2u);
  EXPECT_EQ(kept.frequencies, std::vector<std::string>{"146.52000"});
}

TEST(ListingReaderTest, AFileThatCannotBeReadIsNamed) {
  const common::ScopedTempDir folder;
  LineCounts counts;
  Kept kept;
  for (const std::string message :
       {"MISSING.PRN: No such file or directory", ".: Is a directory"}) {
    // The expected message begins with the file's name, so the name to open is what stands before
    // the colon.
    const std::string name = message.substr(0, message.find(':'));
    EXPECT_EQ(ToolMessageOf([&] {
                ReadListingFile(common::FindToolFile(name), counts, kept);
              }),
              message);
  }
}

}  // namespace
}  // namespace common
