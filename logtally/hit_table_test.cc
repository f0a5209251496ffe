#include "logtally/hit_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/error_kind_of.h"
#include "common/run_error.h"
#include "common/scoped_temp_dir.h"
#include "logtally/test_listing.h"

namespace logtally {
namespace {

using common::ScopedTempDir;

struct Entry {
  std::string frequency;  // the 10-byte field
  int hits;
};

std::vector<Entry> Entries(HitTable& table, int first = 2) {
  std::vector<Entry> entries;
  for (int r = first; r <= table.record_count(); ++r) {
    table.ReadRecord(static_cast<int16_t>(r));
    entries.push_back({std::string(table.Frequency()), table.Hits()});
  }
  return entries;
}

std::string Field(std::string_view text) {
  std::string field(text);
  field.resize(10, ' ');
  return field;
}

class HitTableTest : public ::testing::TestWithParam<SearchMode> {
 protected:
  ScopedTempDir dir_;
};

TEST_P(HitTableTest, MergesByContainmentInTheStoredField) {
  HitTable table = HitTable::OpenWorkFile();
  // 146.52 lies inside the stored 146.5200 and merges; 146.5200 is not
  // inside a stored 146.52 and starts an entry of its own.
  // Right-aligned in the columns, so the texts carry no trailing blanks.
  for (const char* text :
       {"  146.5200", "    146.52", "    147.52", "  147.5200"}) {
    table.MergeLine(ListingLine(text), GetParam());
  }
  ASSERT_EQ(table.record_count(), 4);
  const std::vector<Entry> entries = Entries(table);
  EXPECT_EQ(entries[0].frequency, Field("146.5200"));
  EXPECT_EQ(entries[0].hits, 2);
  EXPECT_EQ(entries[1].frequency, Field("147.52"));
  EXPECT_EQ(entries[1].hits, 1);
  EXPECT_EQ(entries[2].frequency, Field("147.5200"));
}

TEST_P(HitTableTest, TrailingBlanksOfTheTextCountInTheMatch) {
  HitTable table = HitTable::OpenWorkFile();
  table.MergeLine(ListingLine("  146.5200"), GetParam());
  table.MergeLine(ListingLine("146.5200  "), GetParam());
  ASSERT_EQ(table.record_count(), 2);
  EXPECT_EQ(Entries(table)[0].hits, 2);
}

TEST_P(HitTableTest, LatestLineGivesTheEntryItsFields) {
  HitTable table = HitTable::OpenWorkFile();
  table.MergeLine(ListingLine("145.50000", "FIRST", 'N', " 12"), GetParam());
  table.MergeLine(ListingLine("145.50000", "SECOND", 'A', "  7"), GetParam());
  table.MergeLine(ListingLine("145.50000", "THIRD", 'W', "123"), GetParam());
  ASSERT_EQ(table.record_count(), 2);
  table.ReadRecord(2);
  EXPECT_EQ(table.Hits(), 3);
  EXPECT_EQ(table.Description(), "THIRD" + std::string(20, ' '));
  EXPECT_EQ(table.Mode(), "W");
  EXPECT_EQ(table.Squelch(), "12");
  EXPECT_EQ(table.Date(), "06/14/91");
}

TEST_P(HitTableTest, BlankFrequencyLinesGoToRecordOneAfterTheFirst) {
  HitTable table = HitTable::OpenWorkFile();
  table.MergeLine("", GetParam());
  table.MergeLine(ListingLine("145.50000"), GetParam());
  table.MergeLine("short", GetParam());
  table.MergeLine(ListingLine(""), GetParam());
  ASSERT_EQ(table.record_count(), 3);
  const std::vector<Entry> entries = Entries(table, 1);
  EXPECT_EQ(entries[0].frequency, std::string(10, '\0'));
  EXPECT_EQ(entries[0].hits, 2);
  EXPECT_EQ(entries[1].frequency, std::string(10, ' '));
  EXPECT_EQ(entries[1].hits, 1);
  EXPECT_EQ(entries[2].frequency, Field("145.50000"));
  EXPECT_EQ(entries[2].hits, 1);
}

TEST_P(HitTableTest, TextWithCapitalNLeavesAGapOfZeros) {
  HitTable table = HitTable::OpenWorkFile();
  table.MergeLine(ListingLine("145.50000"), GetParam());
  table.MergeLine(ListingLine("NOFREQ"), GetParam());
  table.MergeLine(ListingLine("NOFREQ"), GetParam());
  table.MergeLine(ListingLine("146.00000"), GetParam());
  EXPECT_EQ(table.record_count(), 5);
  const std::string bytes = ScopedTempDir::ReadFile(kWorkFileName);
  ASSERT_EQ(bytes.size(), 5u * kHitRecordLength);
  EXPECT_EQ(bytes.substr(0, 48), std::string(48, '\0'));
  EXPECT_EQ(bytes.substr(2 * 48, 2 * 48), std::string(2 * 48, '\0'));
  EXPECT_EQ(bytes.substr(4 * 48, 10), Field("146.00000"));
}

TEST_P(HitTableTest, EmptyListingWritesNothing) {
  ScopedTempDir::WriteFile("EMPTY.PRN", "");
  HitTable table = HitTable::OpenWorkFile();
  auto listing =
      common::TextFile::Open("EMPTY.PRN", common::TextFile::Mode::kRead);
  common::ScriptedConsole scripted("");
  EXPECT_EQ(CollectHits(scripted.console(), *listing, table, GetParam()), 0);
  EXPECT_EQ(table.record_count(), 1);
  EXPECT_EQ(ScopedTempDir::ReadFile(kWorkFileName), "");
}

INSTANTIATE_TEST_SUITE_P(BothSearches, HitTableTest,
                         ::testing::Values(SearchMode::kPlain,
                                           SearchMode::kMapped));

TEST(HitRecordTest, StoresTheFieldsAtTheirOffsets) {
  ScopedTempDir dir;
  HitTable table = HitTable::OpenWorkFile();
  table.StoreHitRecord(2, "145.5", "7", -2, "DESC", "", "06/14/91");
  table.StoreHitRecord(3, "12345678901", "123", 300,
                       "12345678901234567890123456", "UX", "123456789");
  const std::string bytes = ScopedTempDir::ReadFile(kWorkFileName);
  ASSERT_EQ(bytes.size(), 3u * kHitRecordLength);
  EXPECT_EQ(bytes.substr(48, 48), std::string("145.5     ") + " 7" +
                                      "\xFE\xFF" + "DESC" +
                                      std::string(21, ' ') + " " + "06/14/91");
  EXPECT_EQ(bytes.substr(96, 48), std::string("1234567890") + "12" +
                                      "\x2C\x01" + "1234567890123456789012345" +
                                      "U" + "12345678");
}

TEST(HitRecordTest, CollectShowsTheProgressLine) {
  ScopedTempDir dir;
  std::string listing_text;
  for (int i = 0; i < 12; ++i) {
    listing_text += ListingLine("145.5" + std::to_string(i % 3)) + "\r\n";
  }
  ScopedTempDir::WriteFile("LOG.PRN", listing_text);
  HitTable table = HitTable::OpenWorkFile();
  auto listing =
      common::TextFile::Open("LOG.PRN", common::TextFile::Mode::kRead);
  common::ScriptedConsole scripted("");
  common::Console& console = scripted.console();
  console.ClearScreen();
  EXPECT_EQ(CollectHits(console, *listing, table), 12);
  EXPECT_EQ(console.screen().RowText(1).substr(54, 20), "Processing line  12 ");
  EXPECT_EQ(console.screen().RowText(1).substr(0, 54), std::string(54, ' '));
  EXPECT_EQ(table.record_count(), 4);
}

// Frequency texts from a small alphabet, so that many contain each other,
// with blank lines and texts holding "N" among them.
std::string RandomListing(std::mt19937& random, int lines) {
  const char alphabet[] = "1245. N";
  std::uniform_int_distribution<int> length(0, 10);
  std::uniform_int_distribution<int> letter(0, sizeof alphabet - 2);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (percent(random) < 5) {
      text += "\r\n";
      continue;
    }
    std::string frequency;
    for (int n = length(random); n > 0; --n) {
      frequency += alphabet[letter(random)];
      if (frequency.back() == 'N' && percent(random) < 80)
        frequency.back() = '0';
    }
    text += ListingLine(frequency, "D" + std::to_string(i)) + "\r\n";
  }
  return text;
}

TEST(HitSearchTest, MappedSearchAgreesWithThePlainOne) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 20; ++round) {
    const std::string listing_text = RandomListing(random, 400);
    std::string plain_bytes, mapped_bytes;
    int plain_count = 0, mapped_count = 0;
    for (SearchMode mode : {SearchMode::kPlain, SearchMode::kMapped}) {
      ScopedTempDir dir;
      ScopedTempDir::WriteFile("R.PRN", listing_text);
      HitTable table = HitTable::OpenWorkFile();
      auto listing =
          common::TextFile::Open("R.PRN", common::TextFile::Mode::kRead);
      common::ScriptedConsole scripted("");
      CollectHits(scripted.console(), *listing, table, mode);
      table.file().Close();
      listing->Close();
      (mode == SearchMode::kPlain ? plain_bytes : mapped_bytes) =
          ScopedTempDir::ReadFile(kWorkFileName);
      (mode == SearchMode::kPlain ? plain_count : mapped_count) =
          table.record_count();
    }
    ASSERT_EQ(plain_count, mapped_count) << "round " << round;
    ASSERT_EQ(plain_bytes, mapped_bytes) << "round " << round;
  }
}

TEST(HitSearchTest, FullTableRefusesOneMoreFrequency) {
  ScopedTempDir dir;
  HitTable table = HitTable::OpenWorkFile();
  // Texts of ten digits: none lies inside another's field.
  for (int i = 0; i < 32766; ++i) {
    table.MergeLine(ListingLine(std::to_string(1000000000 + i)),
                    SearchMode::kMapped);
  }
  ASSERT_EQ(table.record_count(), 32767);
  table.MergeLine(ListingLine("1000032765"), SearchMode::kMapped);
  table.ReadRecord(32767);
  EXPECT_EQ(table.Hits(), 2);
  EXPECT_EQ(common::KindOf([&] {
              table.MergeLine(ListingLine("2000000000"), SearchMode::kMapped);
            }),
            common::ErrorKind::kBadRecordNumber);
  EXPECT_EQ(ScopedTempDir::ReadFile(kWorkFileName).size(),
            32767u * kHitRecordLength);
}

}  // namespace
}  // namespace logtally
