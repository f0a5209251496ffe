#include "formats/channel_csv.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(ChannelCsvTest, ModeNamesOfBothLayouts) {
  struct Case {
    const char* name;
    std::optional<char> bank_layout;
    std::optional<char> channel_list;
  };
  const Case cases[] = {
      {"NFM", 'N', 'N'}, {"nfm", 'N', 'N'}, {"FM", {}, 'N'},
      {"AM", 'A', 'A'},  {"NAM", {}, 'A'},  {"Am", 'A', 'A'},
      {"WFM", 'W', 'W'}, {"USB", 'U', 'U'}, {"LSB", 'L', 'L'},
      {"CW", 'C', 'C'},  {"CWR", {}, 'C'},  {"cwr", {}, 'C'},
      {"", {}, {}},      {"DV", {}, {}},    {"N", {}, {}},
      {" AM", {}, {}},   {"AMx", {}, {}},   {"DIG", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BankCsvModeLetter(c.name), c.bank_layout) << c.name;
    EXPECT_EQ(ChannelListModeLetter(c.name), c.channel_list) << c.name;
  }
  // Written: one name per letter, read back as that letter.
  for (const char letter : std::string_view("NAWCLU")) {
    const std::optional<std::string_view> name = ChannelListModeName(letter);
    ASSERT_TRUE(name) << letter;
    EXPECT_EQ(ChannelListModeLetter(*name), letter);
  }
  EXPECT_EQ(*ChannelListModeName('N'), "FM");
  EXPECT_EQ(*ChannelListModeName('C'), "CW");
  EXPECT_FALSE(ChannelListModeName('X'));
  EXPECT_FALSE(ChannelListModeName(' '));
}

}  // namespace
}  // namespace common
