/*
 * Checks the text helpers on tables and single calls chosen at their limits: empty text, zero
 * bytes, bytes above 7Fh and the neighbours of the letter ranges.
 */
#include "common/text_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

TEST(TrimTextTest, ChosenEnds) {
  // The texts with zero bytes carry their length, 5, because a plain literal would end at the
  // first zero.
  const std::tuple<std::string, int, std::string> cases[] = {
      {"  ab  ", 3, "ab"},
      {"  ab  ", kTrimLeft, "ab  "},
      {"  ab  ", kTrimRight, "  ab"},
      {"  ab  ", 0, "  ab  "},
      {"  ab  ", 4, "  ab  "},  // only the two flag bits count
      {"  ab  ", 7, "ab"},
      {std::string(" \0 \0\t", 5), 3, ""},
      {std::string(" \0 \0\t", 5), kTrimRight, ""},
      {std::string(" \0 \0\t", 5), kTrimLeft, ""},
      {"ab\xe9", 3, "ab\xe9"},
      {"\xe9 ab", 3, "\xe9 ab"},
      {"\x1f\x01x\x7f\x20", 3, "x\x7f"},
      {"", 3, ""},
      {"a b", 3, "a b"},
  };
  for (const auto& [text, flags, trimmed] : cases) {
    EXPECT_EQ(TrimText(text, flags), trimmed) << '"' << text << "\" " << flags;
  }
}

TEST(UpperCaseTest, LettersAToZOnly) {
  EXPECT_EQ(UpperCase("night.prn"), "NIGHT.PRN");
  // The bytes ` and { stand just outside a to z, and @ and [ just outside A to Z.
  EXPECT_EQ(UpperCase("aZz09{`@[\xe9\x82"), "AZZ09{`@[\xe9\x82");
  EXPECT_EQ(UpperCase(""), "");
}

TEST(EndsWithTest, ByteForByte) {
  EXPECT_TRUE(EndsWith("LOG.PRN", "PRN"));
  EXPECT_TRUE(EndsWith("LOG.PRN", ""));
  EXPECT_FALSE(EndsWith("LOG.prn", "PRN"));
  // A suffix longer than the text is no match.
  EXPECT_FALSE(EndsWith("RN", "PRN"));
}

}  // namespace
}  // namespace common
