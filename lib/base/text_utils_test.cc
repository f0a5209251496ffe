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
    EXPECT_EQ(TrimText(text), trimmed) << '"' << text << '"';
    EXPECT_EQ(TrimTrailing(text), trailing) << '"' << text << '"';
    EXPECT_EQ(TrimLeading(text), leading) << '"' << text << '"';
  }
}

TEST(ColumnTextTest, WhatTheLineHasOfTheColumns) {
  EXPECT_EQ(ColumnText("abcdefgh", {3, 5}), "cde");
  EXPECT_EQ(ColumnText("abcd", {3, 5}), "cd");
  EXPECT_EQ(ColumnText("ab", {3, 5}), "");
  EXPECT_EQ(ColumnText("", {1, 1}), "");
}

TEST(UpperCaseTest, LettersAToZOnly) {
  EXPECT_EQ(UpperCase("night.prn"), "NIGHT.PRN");
  EXPECT_EQ(UpperCase("aZz09{`@[\xe9\x82"), "AZZ09{`@[\xe9\x82");
  EXPECT_EQ(UpperCase(""), "");
}

}  // namespace
}  // namespace common
