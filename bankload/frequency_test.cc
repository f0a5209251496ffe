/*
 * Checks ParseMegahertz with two tables: texts that give a value, compared unit by unit, and texts
 * judged by their problem alone. Both tables put rows close to each side of a rounding or range
 * limit.
 */
#include "bankload/frequency.h"

#include <gtest/gtest.h>

namespace bankload {
namespace {

using Problem = Frequency::Problem;

TEST(FrequencyTest, DecimalTextRoundsHalfToEvenUnits) {
  struct Case {
    const char* text;
    int32_t units;
  };
  // In 145.1234450001 the digits past the unit are "50001": the nonzero tail makes it more than a
  // half, so the even 14512344 still goes up. In 145.123444999 they start with 4, so the nines
  // after it change nothing.
  const Case cases[] = {
      {"162.47501", 16247501},
      {"145.5", 14550000},
      {" 27.185 ", 2718500},
      {"+27.185000", 2718500},
      {"0162.475", 16247500},
      {"446.", 44600000},
      {"145.123455", 14512346},  // a half: up to even
      {"145.123445", 14512344},  // a half: down to even
      {"145.1234450000", 14512344},
      {"145.1234450001", 14512345},  // beyond the half
      {"145.123444999", 14512344},
      {"145.123449", 14512345},
      {"145.1234551", 14512346},
      {"0.1", 10000},       // the range's ends
      {"0.099995", 10000},  // 9999.5 rounds to even 10000
      {"2036", 203600000},
      {"2036.000005", 203600000},  // 203600000.5 rounds to even
      {"2035.999995", 203600000},
      {"1000.015625", 100001562},  // single precision would not matter
  };
  for (const Case& c : cases) {
    const Frequency frequency = ParseMegahertz(c.text);
    EXPECT_EQ(frequency.problem, Problem::kNone) << c.text;
    EXPECT_EQ(frequency.units, c.units) << c.text;
  }
}

TEST(FrequencyTest, TextsThatAreNoFrequencyOfTheReceiver) {
  struct Case {
    const char* text;
    Problem problem;
  };
  // Two rows expect kNone, to show where the limit lies. 0.099994 is 9999.4 units and rounds down
  // to 9999, one too low, while 0.099995000 rounds up to 10000. 2036.000006 rounds up to
  // 203600001, one too high. The long row of nines would not fit 64 bits and is refused by its
  // digit count; the long row of zeros is stripped first and passes.
  const Case cases[] = {
      {"", Problem::kNotANumber},
      {"  ", Problem::kNotANumber},
      {".", Problem::kNotANumber},
      {"-", Problem::kNotANumber},
      {"145,5", Problem::kNotANumber},
      {"1.4.5", Problem::kNotANumber},
      {"1e2", Problem::kNotANumber},
      {"145.5 MHz", Problem::kNotANumber},
      {"0x10", Problem::kNotANumber},
      {"1 45", Problem::kNotANumber},
      {"0.099994", Problem::kOutOfRange},
      {"0.099995000", Problem::kNone},
      {"0", Problem::kOutOfRange},
      {"-145.5", Problem::kOutOfRange},
      {"2036.000006", Problem::kOutOfRange},
      {"2036.00001", Problem::kOutOfRange},
      {"99999999999999999999999", Problem::kOutOfRange},
      {"000000000000000000145.5", Problem::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseMegahertz(c.text).problem, c.problem) << c.text;
  }
}

}  // namespace
}  // namespace bankload
