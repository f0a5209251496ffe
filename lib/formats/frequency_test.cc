/*
 * Checks that ParseDecimal turns decimal text into exact millihertz and that MegahertzText,
 * ListingField and ReportField write such values back, each in its own layout.
 */
#include "formats/frequency.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(FrequencyTest, TextsOfOneValueAreOneFrequency) {
  EXPECT_EQ(ParseDecimal("146.52", kMegahertz),
            ParseDecimal("146.5200", kMegahertz));
  EXPECT_EQ(ParseDecimal("146.52", kMegahertz), 146'520'000'000);
  EXPECT_EQ(ParseDecimal("0146.520000000", kMegahertz), 146'520'000'000);
  // A sum that binary fractions would get wrong is exact here.
  EXPECT_EQ(*ParseDecimal("0.1", kMegahertz) + *ParseDecimal("0.2", kMegahertz),
            *ParseDecimal("0.3", kMegahertz));
  EXPECT_EQ(ParseDecimal("146.", kMegahertz), 146'000'000'000);
  EXPECT_EQ(ParseDecimal(".5", kMegahertz), 500'000'000);
  // The tenth decimal is cut, not rounded; rounding would give 1'000'000'002.
  EXPECT_EQ(ParseDecimal("1.0000000019", kMegahertz), 1'000'000'001);
  EXPECT_EQ(ParseDecimal("12.5", kKilohertz), 12'500'000);
  // The last text has ten digits before the point, one more than allowed. Signs and a trailing
  // blank are refused as well.
  for (const char* bad : {"", ".", "1.2.3", "146.52 ", "-5", "+5", "14a",
                          "FREQUENCY", "1234567890.1"}) {
    EXPECT_FALSE(ParseDecimal(bad, kMegahertz)) << bad;
  }
}

TEST(FrequencyTest, WrittenAsTextAndFields) {
  struct Case {
    const char* mhz;
    const char* text;
    const char* listing;
    const char* report;
  };
  // With 146.520001 the text keeps the sixth decimal and both fields drop it. 1296.00000 fills all
  // ten bytes, so neither field has a blank.
  const Case cases[] = {
      {"146.52", "146.52000", "146.52000 ", "146.52000 "},
      {"14.23", "14.23000", "14.23000  ", " 14.23000 "},
      {"3.850000", "3.85000", "3.85000   ", "  3.85000 "},
      {"1296", "1296.00000", "1296.00000", "1296.00000"},
      {"146.520001", "146.520001", "146.52000 ", "146.52000 "},
      {"0", "0.00000", "0.00000   ", "  0.00000 "},
  };
  for (const Case& c : cases) {
    // Dereferenced unchecked, so every `mhz` text must parse.
    const Millihertz value = *ParseDecimal(c.mhz, kMegahertz);
    EXPECT_EQ(MegahertzText(value), c.text);
    EXPECT_EQ(ListingField(value), c.listing);
    EXPECT_EQ(ReportField(value), c.report);
  }
}

}  // namespace
}  // namespace common
