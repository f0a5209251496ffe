/*
 * Tests both halves of the decimal arithmetic apart from each other. The rounding tests build
 * ExactDecimal values by hand, which also reaches states that ParseDecimalText does not produce,
 * such as dropped_nonzero set. The parsing test compares the fields one by one, since digits and
 * scale must match and not just the value they stand for.
 */
#include "base/exact_decimal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace common {
namespace {

TEST(ExactDecimalTest, RoundsHalfToEvenUnits) {
  struct Case {
    // Filled in the order negative, digits, scale, dropped_nonzero; a case that leaves out the
    // last has it false.
    ExactDecimal value;
    int decimals;
    std::optional<int64_t> units;
  };
  // Digits 145123455 with scale -6 and 5 decimals give shift -1: eight digits make 14512345 units
  // and the last 5 is an exact half, which lifts the odd count to 14512346. For "5" with scale -7
  // the shift is -2 and the whole digits come to -1, so nothing is rounded. Nineteen digits ending
  // in 95 pass the digit limit with 18 whole ones, but rounding up reaches 10^18 and gives
  // nothing. No digits give 0 before the scale is looked at, even at 100000.
  const Case cases[] = {
      {{false, "46035", -2}, 5, 46035000},
      {{false, "44600625", -5}, 5, 44600625},
      {{false, "145123455", -6}, 5, 14512346},        // a half, up to even
      {{false, "145123445", -6}, 5, 14512344},        // a half, down to even
      {{false, "145123445", -6, true}, 5, 14512345},  // just above the half
      {{false, "1451234451", -7}, 5, 14512345},
      {{false, "145123444999", -9}, 5, 14512344},
      {{true, "145123455", -6}, 5, -14512346},
      {{false, "5", -6}, 5, 0},   // 0.5 unit: to the even 0
      {{false, "15", -6}, 5, 2},  // 1.5 units
      {{false, "5", -7}, 5, 0},   // a twentieth of a unit
      {{false, "9", -7, true}, 5, 0},
      {{false, "", 0}, 5, 0},
      {{false, "", 100000}, 5, 0},
      {{false, "25", 0}, 0, 25},
      {{false, "25", -1}, 0, 2},
      {{false, "35", -1}, 0, 4},
      {{false, "1", 2}, 3, 100000},
      {{false, "999999999999999999", 0}, 0, 999999999999999999},
      {{false, "9999999999999999995", -1}, 0, std::nullopt},  // 10^18
      {{false, "1", 18}, 0, std::nullopt},
      {{false, "1", 13}, 5, std::nullopt},
      {{false, "1", 100000}, 5, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToUnits(c.value, c.decimals), c.units)
        << c.value.digits << "e" << c.value.scale << " to " << c.decimals;
  }
}

TEST(ExactDecimalTest, TruncatedUnitsDropTheFinerDigits) {
  struct Case {
    ExactDecimal value;
    int decimals;
    std::optional<int64_t> units;
  };
  // The sign is applied after the digits are cut, so a negative value also moves toward 0:
  // -14512345, where half to even would give -14512346.
  const Case cases[] = {
      {{false, "145123459", -6}, 5, 14512345},
      {{false, "145123455", -6, true}, 5, 14512345},
      {{false, "46035", -2}, 5, 46035000},
      {{true, "145123459", -6}, 5, -14512345},  // toward 0
      {{false, "9", -7}, 5, 0},
      {{false, "999999999999999999", -9}, 9, 999999999999999999},
      {{false, "1", 18}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToUnits(c.value, c.decimals, Rounding::kTruncate), c.units)
        << c.value.digits << "e" << c.value.scale << " to " << c.decimals;
  }
}

TEST(ExactDecimalTest, PlainDecimalTextReadsExactly) {
  struct Case {
    std::string text;
    DecimalSign sign;
    std::optional<ExactDecimal> value;
  };
  constexpr DecimalSign kSigned = DecimalSign::kAllowed;
  constexpr DecimalSign kUnsigned = DecimalSign::kRefused;
  // Each digit behind the point lowers the scale, zeros included: "0146.5200" keeps its trailing
  // zeros with scale -4, and "0.000" has no digits but scale -3. A sign that is refused fails as a
  // character that is no digit.
  const Case cases[] = {
      {"460.35", kUnsigned, ExactDecimal{false, "46035", -2}},
      {"0146.5200", kUnsigned, ExactDecimal{false, "1465200", -4}},
      {".05", kUnsigned, ExactDecimal{false, "5", -2}},
      {"7.", kUnsigned, ExactDecimal{false, "7", 0}},
      {"0.000", kUnsigned, ExactDecimal{false, "", -3}},
      {"1234567890123456789012.5", kUnsigned,
       ExactDecimal{false, "12345678901234567890125", -1}},
      {"-27.185", kSigned, ExactDecimal{true, "27185", -3}},
      {"+27.185", kSigned, ExactDecimal{false, "27185", -3}},
      {"-0", kSigned, ExactDecimal{true, "", 0}},
      {"-27.185", kUnsigned, std::nullopt},
      {"+1", kUnsigned, std::nullopt},
      {"", kSigned, std::nullopt},
      {".", kSigned, std::nullopt},
      {"-", kSigned, std::nullopt},
      {"-.", kSigned, std::nullopt},
      {"--1", kSigned, std::nullopt},
      {"1.4.5", kSigned, std::nullopt},
      {"1e2", kSigned, std::nullopt},
      {" 1", kSigned, std::nullopt},
      {"1 ", kSigned, std::nullopt},
      {"145,5", kSigned, std::nullopt},
      {std::string("1\0", 2), kSigned, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<ExactDecimal> value = ParseDecimalText(c.text, c.sign);
    ASSERT_EQ(value.has_value(), c.value.has_value()) << '"' << c.text << '"';
    // Both sides are empty here, as the assertion above has shown, so there are no fields to
    // compare.
    if (!value) continue;
    EXPECT_EQ(value->negative, c.value->negative) << c.text;
    EXPECT_EQ(value->digits, c.value->digits) << c.text;
    EXPECT_EQ(value->scale, c.value->scale) << c.text;
    EXPECT_FALSE(value->dropped_nonzero) << c.text;
  }
}

}  // namespace
}  // namespace common
