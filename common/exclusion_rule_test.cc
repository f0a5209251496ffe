/*
 * Checks how an exclusion list is read from a file and how its entries are matched against
 * frequency fields. EntriesOf writes the given bytes to a temporary file and reads them back
 * through TextFile, so item splitting and end-of-data handling are covered too.
 */
#include "common/exclusion_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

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
  EXPECT_EQ(EntriesOf("162.55\r\n98.1\r\n27.185,27.205\r\n"),
            (Entries{"162.55", "98.1", "27.185", "27.205"}));
  // "146" is one character short and is dropped; "145." just fits. Quotes keep the comma inside an
  // item.
  EXPECT_EQ(EntriesOf("146\r\n145.\r\n  \"1,2.3\" , 44.1\r\n   "),
            (Entries{"145.", "1,2.3", "44.1"}));
  EXPECT_EQ(EntriesOf(""), Entries{});
  EXPECT_EQ(EntriesOf("   \r\n"), Entries{});
  // Byte 1A ends the data. The literal is split because the hex escape would otherwise take in the
  // digits 99.
  EXPECT_EQ(EntriesOf("146.52\x1A"
                      "99.99\r\n"),
            Entries{"146.52"});
}

TEST(ExclusionRuleTest, AnEntryExcludesEveryFieldThatHoldsIt) {
  const std::vector<std::string> entries = {"146.", "27.185", "0   "};
  struct Case {
    const char* field;
    bool excluded;
  };
  // Matching is by plain substring: "127.18500 " holds "27.185", and "0   " needs three blanks
  // after a zero, which "14.23000  " lacks.
  const Case cases[] = {
      {"146.52000 ", true}, {"146.94000 ", true},  {"145.50000 ", false},
      {"27.18500  ", true}, {"127.18500 ", true},  {"27.20500  ", false},
      {"3.85000   ", true}, {"14.23000  ", false}, {"460.25000 ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsExcludedBy(entries, c.field), c.excluded) << c.field;
  }
  EXPECT_FALSE(IsExcludedBy({}, "146.52000 "));
}

}  // namespace
}  // namespace common
