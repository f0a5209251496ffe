/*
 * Builds pairs of bank images in memory, changes single records or bytes, and compares both the
 * count and the exact text of the report. Records are numbered from 1 through the whole file, a
 * hundred to a bank, so record 201 is bank 3 channel 1.
 */
#include "formats/bank_diff.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/bank_channels.h"

namespace common {
namespace {

using banklist::testing::Channel;
using banklist::testing::EmptyRecords;
using banklist::testing::WithRecord;

TEST(DiffTest, ListsTheChannelsThatChangedOldFirst) {
  std::string older = EmptyRecords(1600);
  older = WithRecord(older, 201, Channel(16247500, 'N', " FIRE"));
  older = WithRecord(older, 202, Channel(2718500, 'A', " CB"));
  older = WithRecord(older, 1600, Channel(14512500, 'W', " LAST"));
  std::string newer = older;
  newer = WithRecord(newer, 201, Channel(16247501, 'N', " FIRE"));
  newer = WithRecord(newer, 202, banklist::testing::EmptyChannel());
  // Record 203 is empty in the older image, so this covers a channel that was filled, next to one
  // changed and one emptied.
  newer = WithRecord(newer, 203, Channel(2718500, 'U', ""));
  const Difference difference = DiffImages(
      ImageOfBytes("old", older), ImageOfBytes("new", newer), std::nullopt);
  EXPECT_EQ(difference.channels, 3);
  EXPECT_EQ(difference.text,
            "bank 3 channel 1:   162.47500  NFM   FIRE  ->    162.47501  NFM"
            "   FIRE\n"
            "bank 3 channel 2:    27.18500   AM   CB  ->  (empty)\n"
            "bank 3 channel 3: (empty)  ->     27.18500  USB\n"
            "3 channels differ\n");
  // Only bank 16 asked for: nothing changed there.
  const Difference bank16 =
      DiffImages(ImageOfBytes("old", older), ImageOfBytes("new", newer), 16);
  // Record 1600 is bank 16 channel 100; it is filled but alike in both images.
  EXPECT_EQ(bank16.channels, 0);
  EXPECT_EQ(bank16.text, "0 channels differ\n");
}

TEST(DiffTest, EmptyChannelsAreTheSameHoweverTheyLie) {
  // A file written by an older run keeps old descriptions in empty
  // channels; a shorter file simply ends before them.
  std::string stale = EmptyRecords(300);
  // These records are the whole of bank 3. Each has four zero bytes, eleven blanks and 25 bytes of
  // description, 40 in all.
  for (int r = 201; r <= 300; ++r) {
    stale = WithRecord(stale, r,
                       std::string(4, '\0') + std::string(11, ' ') +
                           " OLD TEXT" + std::string(16, ' '));
  }
  const BankImage a = ImageOfBytes("a", stale);
  // 4000 bytes hold only records 1 to 100, so all of bank 3 lies past the end of this image.
  const BankImage b = ImageOfBytes("b", std::string(4000, '\0'));
  EXPECT_EQ(DiffImages(a, b, std::nullopt).channels, 0);
  // Swapped, so that the short image is tried on either side.
  EXPECT_EQ(DiffImages(b, a, std::nullopt).channels, 0);

  // One changed byte in a fixed field is a difference.
  std::string changed = WithRecord(stale, 250, Channel(1, 'N', ""));
  std::string other = changed;
  // Record 250 starts at byte 249 * 40 = 9960. Byte 10 of it, counted from 0, is the fourth of
  // bytes 7-14, where the report below shows 01.
  other[249 * 40 + 10] = '\x01';
  const Difference one =
      DiffImages(ImageOfBytes("a", changed), ImageOfBytes("b", other), 3);
  EXPECT_EQ(one.channels, 1);
  EXPECT_EQ(one.text,
            "bank 3 channel 50:     0.00001  NFM  ->      0.00001  NFM  "
            "[unexpected: bytes 7-14 are 00 00 00 01 00 00 00 00]\n"
            "1 channel differs\n");
}

}  // namespace
}  // namespace common
