/*
 * Checks the writing, scanning, rounding and wrapping of numbers against tables of inputs and
 * expected results. The scan tables go through ExpectScans, so a row states how far reading goes
 * as well as what it yields. Where the nearest double matters, strtod supplies the expected value.
 * ParseNumber has its own test because it raises RunError where a scan returns a status. The tests
 * share no state.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "base/run_error.h"

namespace common {
namespace {

using Status = NumberScan::Status;

TEST(NumberTextTest, SignCharacterThenDigits) {
  // The smallest int64_t has no positive counterpart in 64 bits, so its digits cannot be had by
  // negating it first.
  const std::pair<int64_t, const char*> cases[] = {
      {0, " 0"},
      {7, " 7"},
      {-1, "-1"},
      {32767, " 32767"},
      {-32768, "-32768"},
      {100000, " 100000"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<int64_t>::max(), " 9223372036854775807"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(NumberText(value), text);
  std::string text = "line";
  AppendNumberText(text, -12);
  AppendNumberText(text, 345);
  EXPECT_EQ(text, "line-12 345");
}

// One row of a scan table. The text is a std::string so that it can hold a zero byte, where a C
// string would end.
struct ScanCase {
  std::string text;
  Status status;
  double value;
  std::size_t end;
  bool has_digits;
};

template <std::size_t N>
void ExpectScans(const ScanCase (&cases)[N]) {
  for (const ScanCase& c : cases) {
    const NumberScan scan = ScanNumber(c.text);
    EXPECT_EQ(scan.status, c.status) << '"' << c.text << '"';
    // An overflow has no value to compare, so the 0 in those rows is a filler; a type mismatch
    // must still deliver the number, 40000 for "40000%".
    if (c.status != Status::kOverflow) {
      EXPECT_EQ(scan.value, c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(scan.end, c.end) << '"' << c.text << '"';
    EXPECT_EQ(scan.has_digits, c.has_digits) << '"' << c.text << '"';
  }
}

TEST(ScanNumberTest, DecimalNumbers) {
  // Blanks are consumed only when the number goes on behind them: "1 E 3" ends at 5, "12  " at 2.
  // A sign or exponent letter is consumed even without digits behind it, so "-" ends at 1 and "1E"
  // at 2. The text with the zero byte is split into two literals because "\02" would be one octal
  // escape.
  const ScanCase cases[] = {
      {"", Status::kOk, 0, 0, false},
      {" 0145.2500", Status::kOk, 145.25, 10, true},
      {"1 4 5", Status::kOk, 145, 5, true},
      {"7N", Status::kOk, 7, 1, true},
      {"N7", Status::kOk, 0, 0, false},
      {"-3", Status::kOk, -3, 2, true},
      {"+5", Status::kOk, 5, 2, true},
      {"- 5", Status::kOk, -5, 3, true},
      {"1E3", Status::kOk, 1000, 3, true},
      {"1d3", Status::kOk, 1000, 3, true},
      {"1e-2", Status::kOk, 0.01, 4, true},
      {"2.5D+1", Status::kOk, 25, 6, true},
      {"1 E 3", Status::kOk, 1000, 5, true},
      {"1E", Status::kOk, 1, 2, true},
      {"1E+x", Status::kOk, 1, 3, true},
      {".5", Status::kOk, 0.5, 2, true},
      {"5.", Status::kOk, 5, 2, true},
      {"1.2.3", Status::kOk, 1.2, 3, true},
      {"12  ", Status::kOk, 12, 2, true},
      {"\t\n\r 42", Status::kOk, 42, 6, true},
      {std::string("4\0"
                   "2",
                   3),
       Status::kOk, 4, 1, true},
      {"-", Status::kOk, 0, 1, false},
      {".", Status::kOk, 0, 1, false},
      {"E5", Status::kOk, 0, 0, false},
      {"-0", Status::kOk, 0, 2, true},
      {"000", Status::kOk, 0, 3, true},
      {"0.001", Status::kOk, 0.001, 5, true},
      {"12x", Status::kOk, 12, 2, true},
  };
  ExpectScans(cases);
}

TEST(ScanNumberTest, FrequencyTextsReadToTheNearestDouble) {
  for (const char* text : {"162.47500", "1000.01563", "-145.12500", "0145.2500",
                           "29.70000", "1299.99999"}) {
    // strtod also reads a leading 0 as decimal; the comparison admits no difference in the last
    // bit.
    EXPECT_EQ(ScanNumber(text).value, std::strtod(text, nullptr)) << text;
  }
}

TEST(ScanNumberTest, AtMostEighteenSignificantDigits) {
  // The second text is the first cut, not rounded, after 18 significant digits, with zeros in the
  // dropped whole places: 1234567890123456789 becomes 1234567890123456780. Leading zeros and
  // blanks use up none of the 18.
  const std::pair<const char*, const char*> cases[] = {
      {"1234567890123456789", "1234567890123456780"},
      {"99999999999999999999", "99999999999999999900"},
      {"123456789012345678.9", "123456789012345678"},
      {"0.0000000000000000000123456789012345678999",
       "0.0000000000000000000123456789012345678"},
      {"000000000000000000000000001", "1"},
      {"1.00000000000000000000000001", "1"},
      {"1 2345 6789 0123 4567 89", "1234567890123456780"},
  };
  for (const auto& [text, used] : cases) {
    EXPECT_EQ(ScanNumber(text).value, std::strtod(used, nullptr)) << text;
  }
}

TEST(ScanNumberTest, TooLargeForADoubleIsAnOverflow) {
  // The largest double is about 1.798E308, so 1.8E308 is already too large. Exponents of twenty
  // digits must not wrap while being read: the positive one overflows, the negative one gives 0.
  // In "1E400%" the mark is consumed, but the overflow wins over the type mismatch.
  const ScanCase cases[] = {
      {"1E400", Status::kOverflow, 0, 5, true},
      {"-1E400", Status::kOverflow, 0, 6, true},
      {"1.8E308", Status::kOverflow, 0, 7, true},
      {"1E99999999999999999999", Status::kOverflow, 0, 22, true},
      {"1.7976931348623157E308", Status::kOk,
       std::numeric_limits<double>::max(), 22, true},
      {"1E-400", Status::kOk, 0, 6, true},
      {"1E-99999999999999999999", Status::kOk, 0, 23, true},
      {"0E99999", Status::kOk, 0, 7, true},
      {"1E400%", Status::kOverflow, 0, 6, true},
  };
  ExpectScans(cases);
}

TEST(ScanNumberTest, RadixForms) {
  // &H8000 is 32768 - 65536 = -32768, and &O177777 has the same bits as &HFFFF, hence -1. Leading
  // zeros do not count towards the 32 bits. E is a digit here, so &H1E3 is 483.
  const ScanCase cases[] = {
      {"&H1F", Status::kOk, 31, 4, true},
      {"&h1f", Status::kOk, 31, 4, true},
      {"  &H1F", Status::kOk, 31, 6, true},
      {"&O17", Status::kOk, 15, 4, true},
      {"&o17", Status::kOk, 15, 4, true},
      {"&17", Status::kOk, 15, 3, true},
      {"&H7FFF", Status::kOk, 32767, 6, true},
      {"&H8000", Status::kOk, -32768, 6, true},
      {"&HFFFF", Status::kOk, -1, 6, true},
      {"&O177777", Status::kOk, -1, 8, true},
      {"&H10000", Status::kOk, 65536, 7, true},
      {"&H7FFFFFFF", Status::kOk, 2147483647, 10, true},
      {"&H80000000", Status::kOk, -2147483648.0, 10, true},
      {"&HFFFFFFFF", Status::kOk, -1, 10, true},
      {"&H0000000000FF", Status::kOk, 255, 14, true},
      {"&H100000000", Status::kOverflow, 0, 11, true},
      {"&H 1F", Status::kOk, 0, 2, false},  // no blanks in this form
      {"&H1FG", Status::kOk, 31, 4, true},
      {"&O8", Status::kOk, 0, 2, false},
      {"&8", Status::kOk, 0, 1, false},
      {"&", Status::kOk, 0, 1, false},
      {"&H1E3", Status::kOk, 0x1E3, 5, true},
  };
  ExpectScans(cases);
}

TEST(ScanNumberTest, TypeMarks) {
  // A mismatch still consumes the mark and keeps the value. The range of "%" applies to the signed
  // result: &HFFFF% is -1 and passes, &H10000% is 65536 and fails. In "5&H1F" the "&" belongs to
  // the 5, so reading ends at 2.
  const ScanCase cases[] = {
      {"5%", Status::kOk, 5, 2, true},
      {"-32768%", Status::kOk, -32768, 7, true},
      {"32767%", Status::kOk, 32767, 6, true},
      {"32768%", Status::kTypeMismatch, 32768, 6, true},
      {"40000%", Status::kTypeMismatch, 40000, 6, true},
      {"2.5%", Status::kTypeMismatch, 2.5, 4, true},
      {"1E3%", Status::kTypeMismatch, 1000, 4, true},
      {"40000&", Status::kOk, 40000, 6, true},
      {"2.5&", Status::kTypeMismatch, 2.5, 4, true},
      {"1E3&", Status::kTypeMismatch, 1000, 4, true},
      {"2.5!", Status::kOk, 2.5, 4, true},
      {"2.5#", Status::kOk, 2.5, 4, true},
      {"1E3#", Status::kOk, 1000, 4, true},
      {"5%%", Status::kOk, 5, 2, true},  // one mark only
      {"5 %", Status::kOk, 5, 1, true},  // not directly behind
      {"%", Status::kOk, 0, 0, false},
      {"&HFFFF%", Status::kOk, -1, 7, true},
      {"&H10000%", Status::kTypeMismatch, 65536, 8, true},
      {"&H10&", Status::kOk, 16, 5, true},
      {"5&H1F", Status::kOk, 5, 2, true},
  };
  ExpectScans(cases);
}

TEST(ParseNumberTest, RaisesOverflowAndTypeMismatch) {
  EXPECT_EQ(ParseNumber(" 0145.2500"), 145.25);
  EXPECT_EQ(ParseNumber("&H1F"), 31);
  const std::pair<const char*, ErrorKind> cases[] = {
      {"1E400", ErrorKind::kOverflow},    {"&H100000000", ErrorKind::kOverflow},
      {"2.5%", ErrorKind::kTypeMismatch}, {"40000%", ErrorKind::kTypeMismatch},
      {"2.5&", ErrorKind::kTypeMismatch},
  };
  for (const auto& [text, kind] : cases) {
    try {
      ParseNumber(text);
      ADD_FAILURE() << text << " did not raise";
    } catch (const RunError& error) {
      EXPECT_EQ(error.kind(), kind) << text;
      // A default argument is evaluated where the call is written, so `where` names this test
      // file, possibly with folders in front.
      EXPECT_NE(std::string(error.where().file_name()).find("number_text_test"),
                std::string::npos)
          << "the caller's place is the location";
    }
  }
}

TEST(ParseWholeNumberTest, DigitsOnlyWithinTheRange) {
  struct Case {
    std::string text;
    uint64_t lowest;
    uint64_t highest;
    std::optional<uint64_t> value;
  };
  constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
  // Both limits belong to the range: 16 passes for 1 to 16, 0 and 17 do not. 18446744073709551616
  // is 2^64 and must give nothing instead of wrapping to 0.
  const Case cases[] = {
      {"7", 0, kMost, 7},
      {"007", 0, kMost, 7},
      {"0", 0, kMost, 0},
      {"18446744073709551615", 0, kMost, kMost},
      {"18446744073709551616", 0, kMost, {}},
      {"16", 1, 16, 16},
      {"17", 1, 16, {}},
      {"0", 1, 16, {}},
      {"", 0, kMost, {}},
      {"-1", 0, kMost, {}},
      {"-0", 0, kMost, {}},
      {"+1", 0, kMost, {}},
      {" 1", 0, kMost, {}},
      {"1 ", 0, kMost, {}},
      {"1.0", 0, kMost, {}},
      {"1e3", 0, kMost, {}},
      {"0x10", 0, kMost, {}},
      {std::string("1\0", 2), 0, kMost, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseWholeNumber(c.text, c.lowest, c.highest), c.value)
        << '"' << c.text << '"';
  }
  EXPECT_EQ(ParseWholeNumber("12"), 12u);
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  // 1e20 lies beyond 64-bit integers, so rounding by way of int64_t would fail. 4503599627370495.5
  // is 2^52 - 0.5, the largest double with a fraction.
  const std::pair<double, double> cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999, 2},
      {2.5000001, 3},
      {-2.6, -3},
      {7, 7},
      {1e20, 1e20},
      {4503599627370495.5, 4503599627370496},
  };
  for (const auto& [value, rounded] : cases) {
    EXPECT_EQ(RoundHalfEven(value), rounded) << value;
  }
}

TEST(ToIntTest, RoundsThenChecksTheRange) {
  // The tie 32767.5 goes to the even 32768, which is outside, while -32768.5 goes to the even
  // -32768 and fits. Checking the range before rounding would refuse the second.
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_EQ(ToInt16(32767.5), std::nullopt);
  EXPECT_EQ(ToInt16(-32768.5), -32768);
  EXPECT_EQ(ToInt16(-32768.6), std::nullopt);
  EXPECT_EQ(ToInt16(2.5), 2);
  // NaN fails every ordered comparison, so a test that only looks for values outside the range
  // would let it through.
  EXPECT_EQ(ToInt16(std::nan("")), std::nullopt);
  EXPECT_EQ(ToInt16(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(ToInt32(2147483646.5), 2147483646);
  EXPECT_EQ(ToInt32(2147483647.5), std::nullopt);
  EXPECT_EQ(ToInt32(-2147483648.5), -2147483648);
  EXPECT_EQ(ToInt32(40000), 40000);
  EXPECT_EQ(ToInt32(1e10), std::nullopt);
}

TEST(Wrap16Test, WrapsWithoutError) {
  // Only the low 16 bits stay: 32768 is 0x8000 and reads as -32768, and -32769 ends in 0x7FFF,
  // which is 32767.
  EXPECT_EQ(Wrap16(32767 + 1), -32768);
  EXPECT_EQ(Wrap16(65536), 0);
  EXPECT_EQ(Wrap16(-32769), 32767);
}

}  // namespace
}  // namespace common
