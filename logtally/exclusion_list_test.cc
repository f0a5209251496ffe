/*
 * Checks how an ExclusionList is read from its file, extended with frequencies thrown away during
 * a run, applied to ten-byte fields and saved again. Neither Load nor WriteReplacement is given a
 * path: test and list meet under a relative name, so a ScopedTempDir is declared ahead of any file
 * work. A save takes two calls, WriteReplacement and then Commit on what it returns, after which
 * the file's bytes are compared.
 */
#include "logtally/exclusion_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/scoped_temp_dir.h"

namespace logtally {
namespace {

using common::ScopedTempDir;
using Entries = std::vector<std::string>;

TEST(ExclusionListTest, MissingFileLeavesTheListEmpty) {
  ScopedTempDir dir;
  ExclusionList list;
  // False tells a missing file from an empty one, which loads with true and no entries (the last
  // case of the next test).
  EXPECT_FALSE(list.Load());
  EXPECT_TRUE(list.entries().empty());
}

TEST(ExclusionListTest, LoadTakesItemsOfFourOrMoreCharacters) {
  struct Case {
    const char* name;
    std::string file;
    Entries entries;
  };
  // Length decides after the cut: "146." has four characters and stays, "10." has three and goes.
  // Two literals are split in the middle because an escape would otherwise swallow the digits
  // after it ("\06", "\x1A146"). The text with a zero byte is given its length, 8, since a plain C
  // string would end at that byte.
  const Case cases[] = {
      {"one per line", "145.5\r\n146.52500\r\n", {"145.5", "146.52500"}},
      {"commas split a line", "145.5,146.5\r\n", {"145.5", "146.5"}},
      {"quotes keep commas", "\"145, 5\",146.5\r\n", {"145, 5", "146.5"}},
      {"short and empty items dropped",
       "10.\r\n\r\n146.\r\nab,cdef\r\n",
       {"146.", "cdef"}},
      {"blanks around items", "   145.5   \r\n", {"145.5"}},
      {"zero bytes dropped",
       std::string("14\0"
                   "6.5\r\n",
                   8),
       {"146.5"}},
      {"1Ah ends the data",
       "145.5\r\n\x1A"
       "146.5\r\n",
       {"145.5"}},
      {"last line without line end", "145.5\r\n146.5", {"145.5", "146.5"}},
      {"blanks after the last line", "145.5\r\n   ", {"145.5"}},
      {"comma and blanks at the end", "145.5,  ", {"145.5"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case keeps one case's file from reaching the next.
    ScopedTempDir dir;
    ScopedTempDir::WriteFile(kExclusionFileName, c.file);
    ExclusionList list;
    EXPECT_TRUE(list.Load()) << c.name;
    EXPECT_EQ(list.entries(), c.entries) << c.name;
  }
}

TEST(ExclusionListTest, LoadHasNoLimitOfItsOwn) {
  ScopedTempDir dir;
  std::string file;
  // 700 is chosen to lie above the 600 entries at which AddThrownAwayFrequency stops, so the load
  // is seen not to share that limit.
  for (int i = 0; i < 700; ++i) file += std::to_string(1000 + i) + "\r\n";
  ScopedTempDir::WriteFile(kExclusionFileName, file);
  ExclusionList list;
  list.Load();
  EXPECT_EQ(list.entries().size(), 700u);
}

// The rule is formats/exclusion_rule.h's; the list applies its entries.
TEST(ExclusionListTest, AnEntryExcludesEveryFieldThatBeginsWithIt) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile(kExclusionFileName, "145.5\r\n146.\r\n3.85\r\n");
  ExclusionList list;
  list.Load();
  struct Case {
    const char* field;
    bool excluded;
  };
  // The match is tied to the start of the field: "145.5" lies inside "1145.50000" and "3.85"
  // inside "453.85000 ", yet neither field is excluded.
  const Case cases[] = {
      {"145.50000 ", true},  {"145.52500 ", true},  {"1145.50000", false},
      {"146.00000 ", true},  {"1146.99000", false}, {"145.05000 ", false},
      {"147.50000 ", false}, {"3.85000   ", true},  {"453.85000 ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.IsExcluded(c.field), c.excluded) << c.field;
  }
}

TEST(ExclusionListTest, AnEntrysOwnBlanksCount) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile(kExclusionFileName,
                           "\"146.52 \"\r\n12345678901\r\n");
  ExclusionList list;
  list.Load();
  // The quotes keep the blank, so the entry is seven characters, "146.52 ". The first field has a
  // blank in seventh place, the second a "0".
  EXPECT_TRUE(list.IsExcluded("146.52    "));
  EXPECT_FALSE(list.IsExcluded("146.52000 "));
  // An entry longer than the field never matches.
  EXPECT_FALSE(list.IsExcluded("1234567890"));
}

// A list of LF lines, as Linux tools write it, has the same entries.
TEST(ExclusionListTest, ListOfLfLinesReadsAsOneOfCrLfLines) {
  ScopedTempDir dir;
  ExclusionList crlf;
  ScopedTempDir::WriteFile(kExclusionFileName, "145.5\r\n146.\r\n3.85\r\n");
  crlf.Load();
  ExclusionList lf;
  ScopedTempDir::WriteFile(kExclusionFileName, "145.5\n146.\n3.85\n");
  lf.Load();
  // Comparing with literal entries first matters: two lists that were wrong in the same way would
  // still equal each other.
  EXPECT_EQ(lf.entries(), (Entries{"145.5", "146.", "3.85"}));
  EXPECT_EQ(lf.entries(), crlf.entries());
}

TEST(ExclusionListTest, AddTrimsAndDropsTrailingZeros) {
  ExclusionList list;
  // Zeros are taken off the end until another character stops them. The point stays, so "
  // 146.00000" gives "146." and "1240.00000" keeps its zero before the point. Without a point
  // nothing protects the zeros of a whole number: "2000" becomes "2". The second "145.50000 "
  // reduces to an entry already there and adds nothing.
  for (const char* field : {"145.50000 ", " 146.00000", "1240.00000",
                            "145.50000 ", "2000      ", "145.52500 "}) {
    list.AddThrownAwayFrequency(field);
  }
  EXPECT_EQ(list.entries(),
            (Entries{"145.5", "146.", "1240.", "2", "145.525"}));
}

TEST(ExclusionListTest, AddComparesWholeEntriesOnly) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile(kExclusionFileName, "145.50000\r\n");
  ExclusionList list;
  list.Load();
  list.AddThrownAwayFrequency("145.50000 ");
  // The loaded entry keeps its zeros while the added one loses them, so the two differ as texts
  // and both stand, although "145.5" begins whatever "145.50000" begins.
  EXPECT_EQ(list.entries(), (Entries{"145.50000", "145.5"}));
}

TEST(ExclusionListTest, AddStopsAtSixHundredEntries) {
  ExclusionList list;
  for (int i = 0; i < 650; ++i) {
    list.AddThrownAwayFrequency(std::to_string(1001 + i) + ".5    ");
  }
  ASSERT_EQ(list.entries().size(), 600u);
  // The texts run from 1001.5 upwards without repeats, so the 600th is 1001 + 599, "1600.5". Later
  // ones are dropped and do not push out earlier ones.
  EXPECT_EQ(list.entries().back(), "1600.5");
}

TEST(ExclusionListTest, SaveWritesEntriesOfThreeOrMoreCharacters) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile(kExclusionFileName, "\"145.5,146.5\",147.5\r\n");
  ExclusionList list;
  list.Load();
  // These reduce to "10.", "1." and "148.5". The first just reaches the three characters a save
  // asks for; "1." has two and is left out.
  for (const char* field : {"10.00000  ", "1.000000  ", "148.50000 "}) {
    list.AddThrownAwayFrequency(field);
  }
  list.WriteReplacement()->Commit();
  EXPECT_EQ(ScopedTempDir::ReadFile(kExclusionFileName),
            "145.5,146.5\r\n147.5\r\n10.\r\n148.5\r\n");
}

TEST(ExclusionListTest, SaveOfAnEmptyListLeavesAnEmptyFile) {
  ScopedTempDir dir;
  ExclusionList list;
  list.WriteReplacement()->Commit();
  // Existence is checked apart from the contents, because an empty list must still leave a file
  // behind.
  EXPECT_TRUE(std::filesystem::exists(kExclusionFileName));
  EXPECT_EQ(ScopedTempDir::ReadFile(kExclusionFileName), "");
}

TEST(ExclusionListTest, AListChangedSinceTheLoadIsSavedAsItIsNow) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("exclude.aor", "145.5\r\n");
  ExclusionList list;
  ASSERT_TRUE(list.Load());
  list.AddThrownAwayFrequency("150.00000 ");
  list.AddThrownAwayFrequency("433.92000 ");
  // Edited meanwhile: one entry of this run is there already.
  ScopedTempDir::WriteFile("exclude.aor", "145.5\r\n162.475,433.92\r\n");
  // The file as it now stands comes first, one entry to a line, then this run's additions that it
  // lacks: "433.92" is not repeated and "150." goes to the end.
  list.WriteReplacement()->Commit();
  EXPECT_EQ(ScopedTempDir::ReadFile("exclude.aor"),
            "145.5\r\n162.475\r\n433.92\r\n150.\r\n");
  // Removed meanwhile: only what this run added.
  ExclusionList again;
  // This load takes in the four entries just saved, "150." among them. Their absence from the
  // final file shows that loaded entries are not written back once the file is gone.
  ASSERT_TRUE(again.Load());
  again.AddThrownAwayFrequency("151.00000");
  std::filesystem::remove("exclude.aor");
  again.WriteReplacement()->Commit();
  EXPECT_EQ(ScopedTempDir::ReadFile("exclude.aor"), "151.\r\n");
}

}  // namespace
}  // namespace logtally
