/*
 * Checks the listing for a whole file, for one bank and for unusual sizes, and also the conversion
 * of descriptions to shown text. The images are built in memory from 40-byte records, numbered
 * from 1 through the file, so record 201 is channel 1 of bank 3.
 */
#include "banklist/listing.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/channel_text.h"
#include "testing/bank_channels.h"

namespace banklist {
namespace {

using testing::Channel;
using testing::EmptyRecords;
using testing::WithRecord;

// Bank 3 with two channels and a gap, bank 5 with an odd record, banks 1,
// 2 and 4 empty (bank 1 never written: zeros).
std::string Fixture() {
  // 4000 zero bytes are the 100 records of bank 1, and 1500 empty records fill banks 2 to 16. Both
  // kinds have to count as empty.
  std::string bytes = std::string(4000, '\0') + EmptyRecords(1600 - 100);
  bytes = WithRecord(bytes, 201, Channel(16247501, 'N', " FIRE DISPATCH"));
  bytes = WithRecord(bytes, 203, Channel(-14512500, 'A', " CAF\x82 \x01"));
  // Spelled out byte by byte: 10h 27h 00h 00h, low byte first, is 10000 units of 10 Hz, or 0.1
  // MHz. The blanks at bytes 5 to 14 are what the listing has to call unexpected, and " ODD" with
  // 21 blanks fills the 25-byte description.
  bytes = WithRecord(bytes, 408,
                     std::string("\x10\x27\x00\x00", 4) + "W  " +
                         std::string(8, ' ') + " ODD" + std::string(21, ' '));
  return bytes;
}

TEST(ListingTest, ListsTheBanksThatHoldChannels) {
  const std::string expected =
      "Bank 3: 2 channels\n"
      "  1    162.47501  NFM   FIRE DISPATCH\n"
      "  3   -145.12500   AM   CAF\xC3\xA9 \xE2\x98\xBA\n"
      "\n"
      "Bank 5: 1 channel\n"
      "  8      0.10000  WFM   ODD  [unexpected: byte 5 is 20, byte 6 is 20, "
      "bytes 7-14 are 20 20 20 20 20 20 20 20]\n";
  EXPECT_EQ(FormatListing(ImageOfBytes("f", Fixture()), std::nullopt),
            expected);
}

TEST(ListingTest, OneBankShowsAllItsChannels) {
  const std::string listing = FormatListing(ImageOfBytes("f", Fixture()), 3);
  // Cut before channel 5, which is enough to see filled and empty lines in turn.
  EXPECT_EQ(listing.substr(0, listing.find("\n  5 ")),
            "Bank 3: 2 channels\n"
            "  1    162.47501  NFM   FIRE DISPATCH\n"
            "  2  (empty)\n"
            "  3   -145.12500   AM   CAF\xC3\xA9 \xE2\x98\xBA\n"
            "  4  (empty)");
  // The heading and 100 channel lines.
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 101);
  EXPECT_NE(listing.find("\n100  (empty)\n"), std::string::npos);
  // A bank past the end of the file: all empty.
  EXPECT_EQ(FormatListing(ImageOfBytes("f", ""), 16).substr(0, 32),
            "Bank 16: 0 channels\n  1  (empty)");
}

TEST(ListingTest, AnEmptyOrShortFileListsWhatItHolds) {
  EXPECT_EQ(FormatListing(ImageOfBytes("f", ""), std::nullopt), "");
  // 1600 empty records are 16 full banks, and still no heading may appear.
  EXPECT_EQ(FormatListing(ImageOfBytes("f", EmptyRecords(1600)), std::nullopt),
            "");
  // A channel of a 17th bank is listed, not hidden.
  const std::string bytes =
      EmptyRecords(1600) + Channel(2718500, 'X', "") + "xyz";
  // Record 1601 is channel 1 of bank 17; the 3 bytes after it make no record.
  EXPECT_EQ(FormatListing(ImageOfBytes("f", bytes), std::nullopt),
            "Bank 17: 1 channel\n  1     27.18500  X\n");
}

TEST(ChannelTextTest, DescriptionsAreCutAndConverted) {
  struct Case {
    std::string description;
    std::string shown;
  };
  // Trailing 00h bytes are cut along with blanks, but one between characters shows as a blank.
  // High bytes are read as code page 437, and 1Bh becomes an arrow, so it cannot start a
  // terminal's escape sequence.
  const Case cases[] = {
      {" FIRE   ", " FIRE"},
      {std::string(" A\0\0", 4) + "   ", " A"},
      {std::string(" A\0B", 4), " A B"},
      {"\x9B\xE1\xF8", "\xC2\xA2\xC3\x9F\xC2\xB0"},
      {"\x1B[2J", "\xE2\x86\x90[2J"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const auto record =
        common::BankRecord::FromBytes(Channel(1, 'N', c.description));
    EXPECT_EQ(common::DescriptionText(record), c.shown);
  }
}

}  // namespace
}  // namespace banklist
