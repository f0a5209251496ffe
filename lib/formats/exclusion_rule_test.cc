/*
 * Checks the exclusion list in two steps: which items of a file become entries, and which
 * frequency fields those entries exclude. The first step goes through a real file, as
 * ReadExclusionEntries reads from a TextFile; the second passes the entries in directly.
 */
#include "formats/exclusion_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

// Writes the bytes to a file in a temporary folder and reads the entries back. The file is closed
// before the folder object goes out of scope.
std::vector<std::string> EntriesOf(const std::string& bytes) {
  ScopedTempDir folder;
  ScopedTempDir::WriteFile("exclude.aor", bytes);
  auto file = TextFile::Open("exclude.aor", TextFile::Mode::kRead);
  std::vector<std::string> entries = ReadExclusionEntries(*file);
  file->Close();
  return entries;
}

TEST(ExclusionRuleTest, ItemsOfFourOrMoreCharactersAreEntries) {
  using Entries = std::vector<std::string>;
  // 98.1 has exactly four characters, the fewest that make an entry.
  EXPECT_EQ(EntriesOf("162.55\r\n98.1\r\n27.185,27.205\r\n"),
            (Entries{"162.55", "98.1", "27.185", "27.205"}));
  // 146 is one character short and is dropped, while 145. is kept for its point. The quoted item
  // keeps its comma, and the blanks at the end add no entry.
  EXPECT_EQ(EntriesOf("146\r\n145.\r\n  \"1,2.3\" , 44.1\r\n   "),
            (Entries{"145.", "1,2.3", "44.1"}));
  EXPECT_EQ(EntriesOf(""), Entries{});
  EXPECT_EQ(EntriesOf("   \r\n"), Entries{});
  // The byte 1A ends the data, so 99.99 is not read. The literal is split because the digits after
  // the escape would otherwise become part of it.
  EXPECT_EQ(EntriesOf("146.52\x1A"
                      "99.99\r\n"),
            Entries{"146.52"});
}

// Each entry against fields: a field that begins with it, after its leading
// blanks, is excluded; one that holds it further on no longer is.  hitmap's
// --exclude and logtally take this same rule.
TEST(ExclusionRuleTest, AnEntryExcludesTheFieldsThatBeginWithIt) {
  struct Case {
    const char* entry;
    const char* field;
    bool excluded;
  };
  // The last three entries show that blanks and length count: "0   " is found in its field but not
  // at the start, "146.52 " needs a blank where 146.52000 has a 0, and 146.520000 ends in a 0
  // where the field has a blank.
  const Case cases[] = {
      {"145.5", "145.50000 ", true},    {"145.5", "145.52500 ", true},
      {"145.5", "  145.5000", true},    {"145.5", "145.05000 ", false},
      {"145.5", "1145.50000", false},   {"146.", "146.00000 ", true},
      {"146.", "146.99000 ", true},     {"146.", "1146.0000 ", false},
      {"3.85", "3.85000   ", true},     {"3.85", "453.85000 ", false},
      {"3.85", "13.85000  ", false},    {"7.03", "7.030000  ", true},
      {"7.03", "147.03000 ", false},    {"27.185", "27.18500  ", true},
      {"27.185", "127.18500 ", false},  {"162.55", "162.55000 ", true},
      {"0   ", "3.85000   ", false},    {"146.52 ", "146.52    ", true},
      {"146.52 ", "146.52000 ", false}, {"146.520000", "146.52000 ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsExcludedBy({c.entry}, c.field), c.excluded)
        << '"' << c.entry << "\" in \"" << c.field << '"';
  }
  EXPECT_TRUE(IsExcludedBy({"146.", "3.85"}, "3.85000   "));
  // An empty list excludes nothing.
  EXPECT_FALSE(IsExcludedBy({}, "146.52000 "));
}

}  // namespace
}  // namespace common
