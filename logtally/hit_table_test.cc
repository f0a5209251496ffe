/*
 * Drives HitTable against a real work file. Export lines go in through MergeLine, or records are
 * put in place with StoreHitRecord, and the outcome is read back through ReadHitRecord or from the
 * file's raw bytes. Record 1 is no entry, so a table with n entries has a record count of n + 1
 * and its first entry is record 2. The closing tests compare the table with a plain reference
 * search over random listings and fill it up to the last record number.
 */
#include "logtally/hit_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "testing/error_kind_of.h"
#include "testing/export_listing.h"
#include "testing/hit_records.h"
#include "testing/scoped_temp_dir.h"

namespace logtally {
namespace {

using common::ScopedTempDir;

struct Entry {
  std::string frequency;  // the 10-byte field
  int hits;
};

// With the default `first`, element 0 is record 2; passing 1 brings record 1 in as element 0. The
// counter is an int so that it can step past a record count of 32767, the top of int16_t, and end
// the loop.
std::vector<Entry> Entries(HitTable& table, int first = 2) {
  std::vector<Entry> entries;
  for (int r = first; r <= table.record_count(); ++r) {
    const HitRecord record = table.ReadHitRecord(static_cast<int16_t>(r));
    entries.push_back({record.frequency, record.hits});
  }
  return entries;
}

// Gives a text the form its stored field has: padded with blanks to ten bytes, or cut to them.
std::string Field(std::string_view text) {
  std::string field(text);
  field.resize(10, ' ');
  return field;
}

class HitTableTest : public ::testing::Test {
 protected:
  // Declared before the table because members are built in this order and destroyed in reverse:
  // the directory is there when the work file is created and outlasts the table.
  ScopedTempDir dir_;
  HitTable table_ = HitTable::OpenWorkFile();
};

TEST_F(HitTableTest, MergesByContainmentInTheStoredField) {
  HitTable& table = table_;
  // 146.52 lies inside the stored 146.5200 and merges; 146.5200 is not
  // inside a stored 146.52 and starts an entry of its own.
  // Right-aligned in the columns, so the texts carry no trailing blanks.
  for (const char* text :
       {"  146.5200", "    146.52", "    147.52", "  147.5200"}) {
    table.MergeLine(ListingLine(text));
  }
  // Four lines make three entries: the second merges into record 2, "147.52" starts record 3, and
  // "147.5200" is not found in the field "147.52    " and starts record 4.
  ASSERT_EQ(table.record_count(), 4);
  const std::vector<Entry> entries = Entries(table);
  EXPECT_EQ(entries[0].frequency, Field("146.5200"));
  EXPECT_EQ(entries[0].hits, 2);
  EXPECT_EQ(entries[1].frequency, Field("147.52"));
  EXPECT_EQ(entries[1].hits, 1);
  EXPECT_EQ(entries[2].frequency, Field("147.5200"));
}

TEST_F(HitTableTest, TrailingBlanksOfTheTextCountInTheMatch) {
  HitTable& table = table_;
  table.MergeLine(ListingLine("  146.5200"));
  // This text is ten bytes with its two blanks and equals the stored field, blank-filled from
  // "146.5200", so it merges.
  table.MergeLine(ListingLine("146.5200  "));
  ASSERT_EQ(table.record_count(), 2);
  EXPECT_EQ(Entries(table)[0].hits, 2);
}

TEST_F(HitTableTest, LatestLineGivesTheEntryItsFields) {
  HitTable& table = table_;
  table.MergeLine(ListingLine("145.50000", "FIRST", 'N', " 12"));
  table.MergeLine(ListingLine("145.50000", "SECOND", 'A', "  7"));
  table.MergeLine(ListingLine("145.50000", "THIRD", 'W', "123"));
  ASSERT_EQ(table.record_count(), 2);
  // The squelch "123" is cut to the two bytes its field holds. The count comes from the three
  // merges, the other fields from the last line.
  const HitRecord expected{
      Field("145.50000"), "12", 3, "THIRD" + std::string(20, ' '), "W",
      "06/14/91"};
  EXPECT_EQ(table.ReadHitRecord(2), expected);
}

TEST_F(HitTableTest, BlankFrequencyLinesGoToRecordOneAfterTheFirst) {
  HitTable& table = table_;
  // The search gives up at once while the record count is 1, so this first blank line starts
  // record 2 with a field of blanks. Later blank lines find the empty text in record 1, which is
  // examined first.
  table.MergeLine("");
  table.MergeLine(ListingLine("145.50000"));
  table.MergeLine("short");
  table.MergeLine(ListingLine(""));
  ASSERT_EQ(table.record_count(), 3);
  const std::vector<Entry> entries = Entries(table, 1);
  // A merge keeps the stored frequency, so record 1 still has its zero bytes after taking two
  // lines.
  EXPECT_EQ(entries[0].frequency, std::string(10, '\0'));
  EXPECT_EQ(entries[0].hits, 2);
  EXPECT_EQ(entries[1].frequency, std::string(10, ' '));
  EXPECT_EQ(entries[1].hits, 1);
  EXPECT_EQ(entries[2].frequency, Field("145.50000"));
  EXPECT_EQ(entries[2].hits, 1);
}

TEST_F(HitTableTest, TextWithCapitalNLeavesAGapOfZeros) {
  HitTable& table = table_;
  table.MergeLine(ListingLine("145.50000"));
  table.MergeLine(ListingLine("NOFREQ"));
  // The record count grows before the "N" is looked at, so each refused line uses up a number. The
  // first left zeros rather than its text, so the second finds no match and takes record 4.
  table.MergeLine(ListingLine("NOFREQ"));
  table.MergeLine(ListingLine("146.00000"));
  EXPECT_EQ(table.record_count(), 5);
  const std::string bytes = ScopedTempDir::ReadFile(kWorkFileName);
  ASSERT_EQ(bytes.size(), 5u * kHitRecordLength);
  constexpr std::size_t kLength = kHitRecordLength;
  EXPECT_EQ(bytes.substr(0, kLength), std::string(kLength, '\0'));
  EXPECT_EQ(bytes.substr(2 * kLength, 2 * kLength),
            std::string(2 * kLength, '\0'));
  EXPECT_EQ(bytes.substr(4 * kLength, 10), Field("146.00000"));
}

TEST_F(HitTableTest, ReadsBackTheStoredFormOfEveryRecord) {
  const HitRecord long_texts{"12345678901", "123",
                             300,           "12345678901234567890123456",
                             "UX",          "123456789"};
  StoreHitRecord(table_, 2, {"145.5", "7", -2, "DESC", "", "06/14/91"});
  StoreHitRecord(table_, 3, long_texts);
  EXPECT_EQ(table_.ReadHitRecord(2),
            (HitRecord{Field("145.5"), " 7", -2, "DESC" + std::string(21, ' '),
                       " ", "06/14/91"}));
  // Each text here is one byte too long for its field, or more, and keeps its first bytes, the
  // right-justified squelch included.
  EXPECT_EQ(table_.ReadHitRecord(3),
            (HitRecord{"1234567890", "12", 300, "1234567890123456789012345",
                       "U", "12345678"}));
  EXPECT_EQ(table_.ReadHitRecord(3), StoredForm(long_texts));
  // Record 1 was never written and record 4 lies past the end: zeros.
  const HitRecord zeros{
      std::string(10, '\0'), std::string(2, '\0'), 0,
      std::string(25, '\0'), std::string(1, '\0'), std::string(8, '\0')};
  EXPECT_EQ(table_.ReadHitRecord(1), zeros);
  EXPECT_EQ(table_.ReadHitRecord(4), zeros);
}

// An entry counts to the most the report shows and no further: the line
// that would pass it is an Overflow that leaves the record as it was.
// Record 1, the lines without a frequency text, is no entry and counts on.
TEST_F(HitTableTest, EntryCountsToTheWidestReportedNumber) {
  table_.MergeLine(ListingLine("851.01250"));
  // Sets the count just short of the limit instead of merging 99,998 lines. The frequency stays
  // the same, as the table's index expects of a record it has taken in.
  StoreHitRecord(table_, 2,
                 {"851.01250", "5", 99998, "TRUNK", "N", "06/15/91"});
  // The limit is tested before the count is raised: 99998 passes and becomes 99999, and the next
  // line is refused before anything is written.
  table_.MergeLine(ListingLine("851.01250", "CONTROL"));
  const HitRecord full = table_.ReadHitRecord(2);
  EXPECT_EQ(full.hits, 99999);
  const std::string before = ScopedTempDir::ReadFile(kWorkFileName);
  EXPECT_EQ(common::KindOf([&] { table_.MergeLine(ListingLine("851.01250")); }),
            common::ErrorKind::kOverflow);
  EXPECT_EQ(ScopedTempDir::ReadFile(kWorkFileName), before);
  EXPECT_EQ(table_.ReadHitRecord(2), full);

  StoreHitRecord(table_, 1, {"", "", 99999, "", "", ""});
  table_.MergeLine("");
  EXPECT_EQ(table_.ReadHitRecord(1).hits, 100000);
}

TEST(HitRecordTest, StoresTheFieldsAtTheirOffsets) {
  ScopedTempDir dir;
  HitTable table = HitTable::OpenWorkFile();
  StoreHitRecord(table, 2, {"145.5", "7", -2, "DESC", "", "06/14/91"});
  StoreHitRecord(table, 3,
                 {"12345678901", "123", 99999, "12345678901234567890123456",
                  "UX", "123456789"});
  const std::string bytes = ScopedTempDir::ReadFile(kWorkFileName);
  ASSERT_EQ(bytes.size(), 3u * 50);
  EXPECT_EQ(bytes.substr(50, 50), std::string("145.5     ") + " 7" +
                                      "\xFE\xFF\xFF\xFF" + "DESC" +
                                      std::string(21, ' ') + " " + "06/14/91");
  // 99999 is 0x0001869F, stored lowest byte first as 9F 86 01 00. The length 4 is given because
  // the last byte is a zero, which would otherwise end the string early.
  EXPECT_EQ(bytes.substr(100, 50), std::string("1234567890") + "12" +
                                       std::string("\x9F\x86\x01\0", 4) +
                                       "1234567890123456789012345" + "U" +
                                       "12345678");
}

// Frequency texts from a small alphabet, so that many contain each other,
// with blank lines and texts holding "N" among them.
std::vector<std::string> RandomListing(std::mt19937& random, int lines) {
  const char alphabet[] = "1245. N";
  std::uniform_int_distribution<int> length(0, 10);
  // The array has eight bytes with its terminator, so the last usable index is 6.
  std::uniform_int_distribution<int> letter(0, sizeof alphabet - 2);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<std::string> listing;
  for (int i = 0; i < lines; ++i) {
    if (percent(random) < 5) {
      listing.emplace_back();
      continue;
    }
    std::string frequency;
    for (int n = length(random); n > 0; --n) {
      frequency += alphabet[letter(random)];
      // Four in five of the drawn "N"s become "0". A ten-character text then holds an "N" about
      // one time in four instead of nearly four in five, which leaves enough lines that are
      // merged.
      if (frequency.back() == 'N' && percent(random) < 80)
        frequency.back() = '0';
    }
    std::string description = "D";
    // The line's number in the description shows which line an entry took its fields from last.
    description += std::to_string(i);
    listing.push_back(ListingLine(frequency, description));
  }
  return listing;
}

// The merge gives the work file that the plain search, record by record,
// gives.
TEST(HitSearchTest, AgreesWithThePlainSearch) {
  // A fixed seed lets a failing round be repeated.
  std::mt19937 random(20261222);
  for (int round = 0; round < 20; ++round) {
    const std::vector<std::string> listing = RandomListing(random, 400);
    ScopedTempDir dir;
    HitTable table = HitTable::OpenWorkFile();
    ReferenceHitTable reference;
    for (const std::string& line : listing) {
      table.MergeLine(line);
      reference.MergeLine(line);
    }
    // Checked first, since the loop below runs to this table's count alone.
    ASSERT_EQ(table.record_count(), reference.record_count()) << round;
    for (int16_t k = 1; k <= table.record_count(); ++k) {
      ASSERT_EQ(table.ReadHitRecord(k), reference.Record(k)) << round;
    }
    table.file().Close();
    // Records past the end of the file read as zeros, so the comparison above cannot show a file
    // of the wrong length; the raw bytes can.
    ASSERT_EQ(ScopedTempDir::ReadFile(kWorkFileName), reference.Bytes())
        << "round " << round;
  }
}

TEST(HitSearchTest, FullTableRefusesOneMoreFrequency) {
  ScopedTempDir dir;
  HitTable table = HitTable::OpenWorkFile();
  // Texts of ten digits: none lies inside another's field.
  for (int i = 0; i < 32766; ++i) {
    // Line i starts record i + 2, so the last one, 1000032765, takes record 32767. Being as wide
    // as the field, these texts are looked up in the index and spare the test a scan of the table
    // for each line.
    table.MergeLine(ListingLine(std::to_string(1000000000 + i)));
  }
  ASSERT_EQ(table.record_count(), 32767);
  // A full table still takes lines for the frequencies it holds.
  table.MergeLine(ListingLine("1000032765"));
  EXPECT_EQ(table.ReadHitRecord(32767).hits, 2);
  // The unmatched search reads one record number past the last, and that read fails before the
  // count is raised or a record written, so the file keeps its size.
  EXPECT_EQ(common::KindOf([&] { table.MergeLine(ListingLine("2000000000")); }),
            common::ErrorKind::kBadRecordNumber);
  EXPECT_EQ(ScopedTempDir::ReadFile(kWorkFileName).size(),
            32767u * kHitRecordLength);
}

}  // namespace
}  // namespace logtally
