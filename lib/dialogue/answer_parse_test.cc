/*
 * Checks both answer parsers against tables of input lines and expected results. The text table is
 * about blanks, quotes and commas; the number table is about rounding, range, type marks and which
 * complaint wins when several could apply.
 */
#include "dialogue/answer_parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace common {
namespace {

TEST(ParseTextAnswerTest, Values) {
  // An optional that holds an empty string differs from nullopt, so an accepted empty answer
  // cannot pass for a rejected one. The last row shows that bytes above 7F come through unchanged.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"", ""},
      {"   ", ""},
      {"\t \n", ""},
      {"  abc  ", "abc"},
      {"abc", "abc"},
      {"a b", "a b"},
      {"abc\t", "abc\t"},  // only spaces go at the end
      {"\"a,b\"", "a,b"},
      {"  \"  a, b  \"  ", "  a, b  "},
      {"\"a,b", "a,b"},  // no closing quote: to the end
      {"\"\"", ""},
      {"a\"b\"", "a\"b\""},
      {"a,b", std::nullopt},
      {"abc,", std::nullopt},
      {",", std::nullopt},
      {"\"a\"b", std::nullopt},
      {"\"a\",b", std::nullopt},
      {"\"a\" \t", "a"},
      {"\xe9t\xe9", "\xe9t\xe9"},
  };
  for (const auto& [answer, value] : cases) {
    // The quotes in the message make leading and trailing blanks of the answer visible.
    EXPECT_EQ(ParseTextAnswer(answer), value) << '"' << answer << '"';
  }
}

TEST(ParseNumberAnswerTest, Values) {
  using Status = NumberAnswer::Status;
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. At the limits this decides the
  // status: 32767.5 becomes 32768 and overflows, while -32768.5 becomes -32768 and still fits. A
  // blank between digits is passed over, so "1 2" is 12. Hexadecimal digits give a 16-bit pattern,
  // so &HFFFF is -1. With the mark % the value 40000 is a mismatch, but with & it is only too
  // large for the result.
  const std::tuple<const char*, Status, int16_t> cases[] = {
      {"", Status::kAccepted, 0},
      {"   ", Status::kAccepted, 0},
      {"\t", Status::kAccepted, 0},
      {"5", Status::kAccepted, 5},
      {"  5  ", Status::kAccepted, 5},
      {"2.5", Status::kAccepted, 2},
      {"3.5", Status::kAccepted, 4},
      {"-2.5", Status::kAccepted, -2},
      {"-32768", Status::kAccepted, -32768},
      {"32767", Status::kAccepted, 32767},
      {"32767.5", Status::kOverflow, 0},
      {"-32768.5", Status::kAccepted, -32768},
      {"1 2", Status::kAccepted, 12},
      {"40000", Status::kOverflow, 0},
      {"-40000", Status::kOverflow, 0},
      {"3000000000", Status::kOverflow, 0},  // beyond 32 bits as well
      {"1E10", Status::kOverflow, 0},
      {"1E400", Status::kOverflow, 0},
      {"12x", Status::kRejected, 0},
      {"x12", Status::kRejected, 0},
      {"abc", Status::kRejected, 0},
      {"1,2", Status::kRejected, 0},
      {"5%", Status::kAccepted, 5},
      {"5#", Status::kAccepted, 5},
      {"2.5!", Status::kAccepted, 2},
      {"2.5%", Status::kTypeMismatch, 0},
      {"40000%", Status::kTypeMismatch, 0},
      {"2.5&", Status::kTypeMismatch, 0},
      {"40000&", Status::kOverflow, 0},
      {"&H1F", Status::kAccepted, 31},
      {"&HFFFF", Status::kAccepted, -1},
      {"&H10000", Status::kOverflow, 0},
      {"1E3", Status::kAccepted, 1000},
      {"-", Status::kAccepted, 0},
      {"40000x", Status::kOverflow, 0},  // the value is looked at first
  };
  for (const auto& [answer, status, value] : cases) {
    const NumberAnswer result = ParseNumberAnswer(answer);
    EXPECT_EQ(result.status, status) << '"' << answer << '"';
    // For the other statuses the value column is just a filler.
    if (status == Status::kAccepted) {
      EXPECT_EQ(result.value, value) << '"' << answer << '"';
    }
  }
}

}  // namespace
}  // namespace common
