#include "logtally/field_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace logtally {

namespace {

TEST(FieldIndexTest, FirstRecordOfATextStays) {
  FieldIndex index;
  EXPECT_EQ(index.Find("145.52500 "), 0);
  index.AddFirst("145.52500 ", 2);
  index.AddFirst("145.52500 ", 5);
  index.AddFirst("145.52500X", 3);
  EXPECT_EQ(index.Find("145.52500 "), 2);
  EXPECT_EQ(index.Find("145.52500X"), 3);
  // Texts that differ only in their last two bytes, or only in the first
  // eight, are told apart.
  EXPECT_EQ(index.Find("145.52500Y"), 0);
  EXPECT_EQ(index.Find("245.52500 "), 0);
  EXPECT_EQ(index.size(), 2u);
  // A field never written is ten zero bytes, a text like any other.
  index.AddFirst(std::string(10, '\0'), 7);
  EXPECT_EQ(index.Find(std::string(10, '\0')), 7);
}

// As many texts as the table has records, of few distinct bytes so that
// many share their words' bits; the index answers what a map does, across
// every growth of its table.
TEST(FieldIndexTest, AnswersAsAMapDoes) {
  std::mt19937 random(3000);
  FieldIndex index;
  std::map<std::string, int16_t> first;
  for (int16_t record = 1; record < 32767; ++record) {
    std::string text(10, ' ');
    for (char& c : text) c = "0159. \0"[random() % 7];
    index.AddFirst(text, record);
    first.try_emplace(text, record);
    if (record % 997 == 0) {
      for (const auto& [noted, number] : first) {
        ASSERT_EQ(index.Find(noted), number);
      }
    }
  }
  EXPECT_EQ(index.size(), first.size());
  for (const auto& [noted, number] : first) {
    ASSERT_EQ(index.Find(noted), number);
  }
}

}  // namespace
}  // namespace logtally
