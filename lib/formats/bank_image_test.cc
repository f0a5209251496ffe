/*
 * Checks that bytes are cut into whole records and that the walks reach the right places. The
 * files are built from Channel() records and runs of zero bytes, and each walk is judged by the
 * list of places it visited and the frequencies it found there.
 */
#include "formats/bank_image.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/bank_channels.h"

namespace common {
namespace {

using banklist::testing::Channel;

TEST(BankImageTest, EveryCutKeepsTheWholeRecordsBeforeIt) {
  const std::string bytes = Channel(14512500, 'N', " ONE") +
                            Channel(-1, 'A', " TWO") + Channel(7, 'W', "");
  // Tries every prefix, the empty and the full one included, so each record boundary is met from
  // both sides: 39 bytes give no record, 40 give one, 79 still one.
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    const BankImage image = ImageOfBytes("f", bytes.substr(0, length));
    ASSERT_EQ(image.records.size(), length / 40) << length;
    for (std::size_t r = 0; r < image.records.size(); ++r) {
      EXPECT_EQ(image.records[r],
                BankRecord::FromBytes(bytes.substr(r * 40, 40)));
    }
    // Past the end: an empty channel.
    EXPECT_TRUE(IsEmptyChannel(image.Record(length / 40 + 1)));
  }
}

// The places a walk visits, as bank * 1000 + channel, and the frequencies
// of the records it gets there.
struct Walk {
  std::vector<int> places;
  std::vector<int32_t> frequencies;
};

TEST(BankImageTest, AWalkCoversTheBanksShownChannelByChannel) {
  // Record 150, in bank 2, is the last of the file.
  const BankImage image = ImageOfBytes(
      "f", std::string(149 * 40, '\0') + Channel(14512500, 'N', " ONE"));
  const auto walk = [&](std::optional<int> bank) {
    Walk seen;
    ForEachChannel(image, bank, [&](int b, int c, const BankRecord& record) {
      seen.places.push_back(b * 1000 + c);
      seen.frequencies.push_back(record.Frequency());
    });
    return seen;
  };
  const Walk all = walk(std::nullopt);
  ASSERT_EQ(all.places.size(), 200u);
  EXPECT_EQ(all.places.front(), 1001);
  // The 101st visit is the first of bank 2: 2 * 1000 + 1.
  EXPECT_EQ(all.places[100], 2001);
  EXPECT_EQ(all.places.back(), 2100);
  // The walk takes records in file order from 1, so index 149 is record 150.
  EXPECT_EQ(all.frequencies[149], 14512500);
  EXPECT_EQ(all.frequencies[150], 0);  // past the end
  // One bank: all of its channels, also of a bank past the end.
  const Walk sixteen = walk(16);
  ASSERT_EQ(sixteen.places.size(), 100u);
  EXPECT_EQ(sixteen.places.front(), 16001);
  int empty_visits = 0;
  ForEachChannel(ImageOfBytes("e", ""), std::nullopt,
                 [&](int, int, const BankRecord&) { ++empty_visits; });
  EXPECT_EQ(empty_visits, 0);
}

TEST(BankImageTest, APairWalkReachesAsFarAsTheLongerImage) {
  const BankImage one = ImageOfBytes("a", Channel(14512500, 'N', " ONE"));
  // Two hundred zeroed records put the filled one at number 201, channel 1 of bank 3, so the walk
  // covers 3 * 100 places.
  const BankImage longer = ImageOfBytes(
      "b", std::string(200 * 40, '\0') + Channel(2718500, 'A', " CB"));
  for (const bool swapped : {false, true}) {
    const BankImage& older = swapped ? longer : one;
    const BankImage& newer = swapped ? one : longer;
    Walk seen;
    ForEachChannel(
        older, newer, std::nullopt,
        [&](int b, int c, const BankRecord& before, const BankRecord& after) {
          seen.places.push_back(b * 1000 + c);
          // At both places checked below, one image has a channel and the other reads as 0, so the
          // sum is the same in either order.
          seen.frequencies.push_back(before.Frequency() + after.Frequency());
        });
    ASSERT_EQ(seen.places.size(), 300u) << swapped;
    EXPECT_EQ(seen.places.back(), 3100);
    EXPECT_EQ(seen.frequencies[0], 14512500);
    EXPECT_EQ(seen.frequencies[200], 2718500);
  }
}

}  // namespace
}  // namespace common
