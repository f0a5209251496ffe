/*
 * Checks the trimmers, the column cutter and the letter folding on bytes at the edges of their
 * ranges: the blank and 7Fh, the neighbours of the letters, NUL and bytes above 7Fh.
 */
#include "base/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace common {
namespace {

TEST(TrimTextTest, BothEndsTheEndOnlyOrTheStartOnly) {
  // The text, trimmed at both ends, at its end, at its start.
  const std::tuple<std::string, std::string, std::string, std::string> cases[] =
      {
          {"  ab  ", "ab", "  ab", "ab  "},
          {std::string(" \0 \0\t", 5), "", "", ""},
          {"ab\xe9", "ab\xe9", "ab\xe9", "ab\xe9"},
          {"\xe9 ab", "\xe9 ab", "\xe9 ab", "\xe9 ab"},
          {"\x1f\x01x\x7f\x20", "x\x7f", "\x1f\x01x\x7f", "x\x7f\x20"},
          {"", "", "", ""},
          {"a b", "a b", "a b", "a b"},
      };
  for (const auto& [text, trimmed, trailing, leading] : cases) {
    // The texts are std::string, so a NUL inside one is trimmed like a blank and does not end the
    // text early.
    EXPECT_EQ(TrimText(text), trimmed) << '"' << text << '"';
    EXPECT_EQ(TrimTrailing(text), trailing) << '"' << text << '"';
    EXPECT_EQ(TrimLeading(text), leading) << '"' << text << '"';
  }
}

TEST(ColumnTextTest, WhatTheLineHasOfTheColumns) {
  EXPECT_EQ(ColumnText("abcdefgh", {3, 5}), "cde");
  // Columns 3 to 5 are three bytes, but the line ends at column 4, so substr gives two.
  EXPECT_EQ(ColumnText("abcd", {3, 5}), "cd");
  // Here first - 1 is 2, the line's size, so the answer is empty before substr is reached.
  EXPECT_EQ(ColumnText("ab", {3, 5}), "");
  EXPECT_EQ(ColumnText("", {1, 1}), "");
}

TEST(UpperCaseTest, LettersAToZOnly) {
  EXPECT_EQ(UpperCase("night.prn"), "NIGHT.PRN");
  // The bytes ` and { enclose a to z, @ and [ enclose A to Z: a range one too wide would change
  // them.
  EXPECT_EQ(UpperCase("aZz09{`@[\xe9\x82"), "AZZ09{`@[\xe9\x82");
  EXPECT_EQ(UpperCase(""), "");
}

TEST(SameIgnoringCaseTest, LettersAToZFoldAndNothingElse) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {"nfm", "NFM", true},
      {"Temp$$$.AOR", "TEMP$$$.aor", true},
      {"", "", true},
      {"NF", "NFM", false},
      {"NFM", "NF", false},
      {"\xe9", "\xc9", false},
      {"{", "[", false},
      {std::string("A\0B", 3), std::string("a\0C", 3), false},
      {std::string("A\0B", 3), std::string("a\0b", 3), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace common
