/*
 * Checks how the mode names and text cells of two CSV layouts become mode letters and back. The
 * layouts take different names, so each case holds the expected letter for both, empty where the
 * name is no mode there.
 */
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
  // Upper and lower case count the same, but a blank or an extra letter spoils the name: " AM" and
  // "AMx" give no letter. FM, NAM and CWR are names in the channel list only.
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
  // FM and NFM both read as N, so the loop above would pass with either; these lines fix the name
  // that is written.
  EXPECT_EQ(*ChannelListModeName('N'), "FM");
  EXPECT_EQ(*ChannelListModeName('C'), "CW");
  EXPECT_FALSE(ChannelListModeName('X'));
  EXPECT_FALSE(ChannelListModeName(' '));
}

TEST(ChannelCsvTest, CellsAreReadWithoutTheSafeMarkByTheLayoutsNames) {
  const ChannelCells bank = BankCsvCells(" am ", "'=SUM(A1)");
  EXPECT_EQ(bank.mode, " am ");
  EXPECT_EQ(bank.description, "=SUM(A1)");
  // The letter is found in spite of the blanks around the name, though the mode text keeps them.
  EXPECT_EQ(bank.mode_letter, 'A');
  const ChannelCells marked = BankCsvCells("'-X", "'76 CHEVY");
  EXPECT_EQ(marked.mode, "-X");
  EXPECT_EQ(marked.description, "'76 CHEVY");
  EXPECT_FALSE(marked.mode_letter);
  EXPECT_FALSE(BankCsvCells("FM", "").mode_letter);
  const ChannelCells list = ChannelListCells("'=FM", "''-TWO");
  EXPECT_EQ(list.mode, "=FM");
  EXPECT_EQ(list.description, "'-TWO");
  EXPECT_FALSE(list.mode_letter);
  EXPECT_EQ(ChannelListCells(" FM", "").mode_letter, 'N');
}

}  // namespace
}  // namespace common
