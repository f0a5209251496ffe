/*
 * Checks the byte order of StoreInt32 and LoadInt32 against fixed bytes, each direction on its
 * own, so that an error made alike in both cannot cancel out.
 */
#include "base/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace common {
namespace {

TEST(LittleEndianTest, TwosComplementLowByteFirst) {
  const std::pair<int32_t, std::array<uint8_t, 4>> cases[] = {
      {0, {0, 0, 0, 0}},
      {300, {0x2C, 0x01, 0, 0}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
      {std::numeric_limits<int32_t>::max(), {0xFF, 0xFF, 0xFF, 0x7F}},
      {std::numeric_limits<int32_t>::min(), {0, 0, 0, 0x80}},
  };
  // The smallest value, 80000000h in two's complement, must load back negative.
  for (const auto& [value, bytes] : cases) {
    std::array<uint8_t, 4> stored{};
    StoreInt32(value, stored.data());
    EXPECT_EQ(stored, bytes) << value;
    EXPECT_EQ(LoadInt32(bytes.data()), value) << value;
  }
}

}  // namespace
}  // namespace common
