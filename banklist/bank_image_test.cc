/*
 * Checks how a byte count becomes a count of records and which size warning, if one, follows from
 * it. Each size goes through ImageOfBytes and then SizeWarning, so both are tested on the same
 * image.
 */
#include "banklist/bank_image.h"

#include <gtest/gtest.h>

#include <string>

namespace banklist {
namespace {

TEST(BankImageTest, SizesAreTakenAsWholeRecords) {
  struct Case {
    std::size_t size;
    std::size_t records;
    const char* warning;  // nullptr: none
  };
  // The sizes sit around the limits of 40 and 64000 bytes. 64039 has 39 bytes over 1600 records,
  // so it counts as uneven, not as too large.
  const Case cases[] = {
      {0, 0, nullptr},
      {39, 0,
       "f: size 39 bytes is not a whole number of 40-byte records; the last "
       "39 bytes are not listed"},
      {40, 1, nullptr},
      {12001, 300,
       "f: size 12001 bytes is not a whole number of 40-byte records; the "
       "last 1 bytes are not listed"},
      {64000, 1600, nullptr},
      {64040, 1601, "f: size 64040 bytes is more than 16 banks (64000 bytes)"},
      {64039, 1600,
       "f: size 64039 bytes is not a whole number of 40-byte records; the "
       "last 39 bytes are not listed"},
  };
  for (const Case& c : cases) {
    const BankImage image = ImageOfBytes("f", std::string(c.size, 'x'));
    EXPECT_EQ(image.size, c.size);
    EXPECT_EQ(image.records.size(), c.records) << c.size;
    const auto warning = SizeWarning(image);
    EXPECT_EQ(warning.has_value(), c.warning != nullptr) << c.size;
    // A warning missing or out of place has failed above; this guard keeps an absent text from
    // being read.
    if (warning && c.warning) {
      EXPECT_EQ(*warning, c.warning);
    }
  }
}

}  // namespace
}  // namespace banklist
