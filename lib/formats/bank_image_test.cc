#include "formats/bank_image.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/bank_channels.h"

namespace common {
namespace {

using banklist::testing::Channel;

TEST(BankImageTest, EveryCutKeepsTheWholeRecordsBeforeIt) {
  const std::string bytes = Channel(14512500, 'N', " ONE") +
                            Channel(-1, 'A', " TWO") + Channel(7, 'W', "");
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

}  // namespace
}  // namespace common
