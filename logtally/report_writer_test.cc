#include "logtally/report_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/number_text.h"
#include "base/output_target.h"
#include "formats/report_line.h"
#include "testing/export_listing.h"
#include "testing/hit_records.h"
#include "testing/scoped_temp_dir.h"

namespace logtally {
namespace {

using common::ScopedTempDir;

// Spelled out rather than taken from common::kReportHeaderLine, so a change there fails the tests.
constexpr char kHeader[] =
    "Frequency      Hits  Sql    Mode          Description             "
    "Date\r\n";

class ReportWriterTest : public ::testing::Test {
 protected:
  // Writes the report of the table and returns the file's bytes.
  std::string Report(const ReportFilter& filter) {
    auto report =
        common::TextFile::Open("REP.OUT", common::TextFile::Mode::kWrite);
    line_count_ = WriteReport(*report, table_, filter, exclusions_);
    report->Close();
    return ScopedTempDir::ReadFile("REP.OUT");
  }
  void Merge(const std::string& line) { table_.MergeLine(line); }
  // A new entry, then its hit count set directly.
  void Entry(std::string_view frequency, int16_t hits,
             std::string_view squelch = " 5",
             std::string_view description = "DESC", char mode = 'N') {
    // Merging appends the record with one hit, and the rewrite then sets counts that would
    // otherwise take up to 32767 merges. The frequency has to be new, or the merge would count up
    // an existing record and the last one would be altered instead. It must not hold N either,
    // since StoreHitRecord then returns without writing.
    Merge(ListingLine(frequency, description, mode, squelch));
    HitRecord record = table_.ReadHitRecord(table_.record_count());
    record.hits = hits;
    StoreHitRecord(table_, table_.record_count(), record);
  }

  ScopedTempDir dir_;
  // Declared after dir_, so the work file is opened once the temporary directory exists, and
  // table_ is destroyed before it.
  HitTable table_ = HitTable::OpenWorkFile();
  ExclusionList exclusions_;
  // -1 shows that Report has not run yet; a report without entries gives 0.
  int16_t line_count_ = -1;
};

TEST_F(ReportWriterTest, TableWithoutEntriesGivesTheHeaderAlone) {
  EXPECT_EQ(Report({}), kHeader);
  EXPECT_EQ(std::string(kHeader).size(), 72u);
  EXPECT_EQ(line_count_, 0);
}

// The header, then each entry's data line (ReportDataLineTest has their
// columns), in record order.
TEST_F(ReportWriterTest, TheHeaderThenOneDataLinePerEntry) {
  Entry("145.50000", 7, " 5", "POLICE DISPATCH", 'N');
  Entry("1240.50000", 1234, "12", "REPEATER", 'U');
  Entry("27.185000", 32767, "  ", "CB", 'A');
  Entry("151.62500", -3, "99", "", 'x');
  std::string expected = kHeader;
  for (int16_t k = 2; k <= 5; ++k) {
    expected += ReportDataLine(table_.ReadHitRecord(k));
  }
  EXPECT_EQ(Report({}), expected);
  EXPECT_EQ(line_count_, 4);
}

// An entry as the hit table holds it.
HitRecord Stored(std::string_view frequency, int16_t hits,
                 std::string_view squelch, std::string_view description,
                 std::string_view mode) {
  // The arguments are reordered to the fields of HitRecord, and StoredForm brings them to the work
  // file's fixed widths, so 145.50000 gains a trailing blank.
  return StoredForm({std::string(frequency), std::string(squelch), hits,
                     std::string(description), std::string(mode), "06/14/91"});
}

TEST(ReportDataLineTest, FieldsSitInTheirColumns) {
  struct Case {
    HitRecord entry;
    const char* line;
  };
  // A nine-character frequency moves right by one, which puts its point under that of 1240.50000.
  // Hits start in column 16 with a place for the sign: 1234 has its first digit in 17, while
  // -32768 has its minus in 16. Squelch starts in 23, mode in 29, description in 34 and date in
  // 65, which makes 72 columns and the line end.
  const Case cases[] = {
      {Stored("145.50000", 7, " 5", "POLICE DISPATCH", "N"),
       " 145.50000       7     5    NFM  POLICE DISPATCH                "
       "06/14/91\r\n"},
      {Stored("1240.50000", 1234, "12", "REPEATER", "U"),
       "1240.50000      1234  12    USB  REPEATER                       "
       "06/14/91\r\n"},
      {Stored("27.185000", 32767, "  ", "CB", "A"),
       " 27.185000      32767        AM  CB                             "
       "06/14/91\r\n"},
      {Stored("151.62500", -3, "99", "", "x"),
       " 151.62500      -3    99    x    "
       "                               06/14/91\r\n"},
      {Stored("151.62500", -32768, "99", "", "W"),
       " 151.62500     -32768 99    WFM  "
       "                               06/14/91\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportDataLine(c.entry), c.line) << c.entry.frequency;
  }
}

TEST(ReportDataLineTest, ControlByteInAFieldShiftsTheRestOfTheLine) {
  const std::string line =
      ReportDataLine(Stored("145.50000", 1, " 5", "A\tB", "N"));
  // The tab takes a byte but no column, so one more blank is needed to reach column 65: 75 bytes
  // instead of 74, with the date at offset 65 instead of 64.
  EXPECT_EQ(line.size(), 75u);
  EXPECT_EQ(line.substr(33, 3), "A\tB");
  EXPECT_EQ(line.substr(65, 10), "06/14/91\r\n");
}

// The data line as the report's items print it into a report file.
void PrintDataLine(common::TextFile& file, const HitRecord& entry) {
  using common::AfterItem;
  if (!entry.frequency.empty() && entry.frequency.back() == ' ') {
    common::PrintText(file, " ", AfterItem::kStay);
  }
  common::PrintText(file, entry.frequency, AfterItem::kStay);
  std::string hits = common::NumberText(entry.hits);
  // A 7 with its sign place is two characters; filling to three puts it under the units of 10.
  if (hits.size() < 3) hits.insert(0, 3 - hits.size(), ' ');
  common::MoveToColumn(file, common::kReportHitsColumn);
  common::PrintText(file, hits, AfterItem::kStay);
  common::MoveToColumn(file, common::kReportSquelchColumn);
  common::PrintText(file, entry.squelch, AfterItem::kStay);
  common::MoveToColumn(file, common::kReportModeColumn);
  common::PrintText(file, common::ModeName(entry.mode), AfterItem::kStay);
  common::MoveToColumn(file, common::kReportDescriptionColumn);
  common::PrintText(file, entry.description, AfterItem::kStay);
  common::MoveToColumn(file, common::kReportDateColumn);
  common::PrintText(file, entry.date, AfterItem::kEndLine);
}

// Fields of any length and bytes, control bytes and CR among them (a field
// that runs past its column pushes the rest onto a line of its own).
TEST(ReportDataLineTest, LineIsWhatPrintingItsItemsGives) {
  std::mt19937 random(1991);
  const std::string bytes = std::string("  .19NAx\t\r\n\x01\x1a\xb0\0", 15);
  auto text = [&](std::size_t longest) {
    std::string t(random() % (longest + 1), ' ');
    for (char& c : t) c = bytes[random() % bytes.size()];
    return t;
  };
  ScopedTempDir dir;
  auto printed =
      common::TextFile::Open("PRINTED.OUT", common::TextFile::Mode::kWrite);
  std::string lines;
  for (int i = 0; i < 3000; ++i) {
    HitRecord entry{
        text(12),
        text(3),
        static_cast<int16_t>(random()),
        text(30),
        i % 2 == 0 ? std::string(1, "NAWCLUx\x01 "[random() % 9]) : text(2),
        text(10)};
    if (i % 3 == 0) entry = StoredForm(entry);
    lines += ReportDataLine(entry);
    PrintDataLine(*printed, entry);
  }
  printed->Close();
  EXPECT_EQ(lines, ScopedTempDir::ReadFile("PRINTED.OUT"));
}

// Each frequency field against the rule of the fields that hold no
// frequency text: what the report writes for it, nothing for one passed
// over.  The blanks that pad a short text (every frequency below 10 MHz
// written with five decimals) do not count; three blanks inside it do.
TEST_F(ReportWriterTest, ShortTextsAreReportedFieldsWithoutOneArePassedOver) {
  struct Case {
    std::string field;  // as the listing's frequency column holds it
    const char* line;   // nothing when the entry is passed over
  };
  const Case cases[] = {
      {"", nullptr},  // the first line: record 2 holds ten blanks
      {"3.85000", " 3.85000         1     5    NFM  DESC"},
      {"7.035", " 7.035           1     5    NFM  DESC"},
      {"146.52", " 146.52          1     5    NFM  DESC"},
      {"14N.5", nullptr},  // never stored: its record reads as zero bytes
      {"1 2  3", " 1 2  3          1     5    NFM  DESC"},
      {"1   2", nullptr},
      {"28.0000000", "28.0000000       1     5    NFM  DESC"},
  };
  std::string expected = kHeader;
  for (const Case& c : cases) {
    Merge(ListingLine(c.field));
    if (c.line != nullptr) {
      expected += std::string(c.line) + std::string(25 - 4, ' ') +
                  std::string(6, ' ') + "06/14/91\r\n";
    }
  }
  // A zero byte in a stored field (the listing's reader drops them, so only
  // a record written otherwise holds one).
  Merge(ListingLine("3.85?000"));
  HitRecord zero = table_.ReadHitRecord(table_.record_count());
  zero.frequency = std::string(
      "3.85\0"
      "000  ",
      10);
  StoreHitRecord(table_, table_.record_count(), zero);
  const std::string report = Report({});
  EXPECT_EQ(report, expected);
  EXPECT_EQ(line_count_, 5);
}

// A short text is judged as any other: thrown away and offered to the
// exclusion list; fields without a frequency text are not.
TEST_F(ReportWriterTest, ShortTextsAreOfferedToTheExclusionList) {
  Merge(ListingLine(""));          // record 2: ten blanks
  Merge(ListingLine("145.5"));     // five characters
  Merge(ListingLine("NONE"));      // never written: zero bytes
  Merge(ListingLine("3.85000"));   // seven characters
  Merge(ListingLine("146.5250"));  // eight
  exclusions_.AddThrownAwayFrequency("999.99900 ");
  const std::string report = Report({.min_hits = 5, .add_thrown_away = true});
  EXPECT_EQ(report, kHeader);
  EXPECT_EQ(exclusions_.entries(),
            (std::vector<std::string>{"999.999", "145.5", "3.85", "146.525"}));
}

TEST(JudgeEntryTest, VerdictsFollowTheMinimumsAndTheList) {
  struct Case {
    const char* name;
    int16_t hits;
    const char* squelch;
    ReportFilter filter;
    bool listed;
    Verdict verdict;
  };
  const Case cases[] = {
      {"no filter", 1, " 5", {}, false, Verdict::kReport},
      {"hits equal to minimum",
       3,
       " 5",
       {.min_hits = 3},
       false,
       Verdict::kReport},
      {"one hit less", 2, " 5", {.min_hits = 3}, false, Verdict::kThrownAway},
      {"minimum of 0 or less is off",
       1,
       " 5",
       {.min_hits = -4},
       false,
       Verdict::kReport},
      {"squelch equal", 1, " 5", {.min_squelch = 5}, false, Verdict::kReport},
      {"squelch below",
       1,
       " 4",
       {.min_squelch = 5},
       false,
       Verdict::kThrownAway},
      {"blank squelch reads 0",
       1,
       "  ",
       {.min_squelch = 1},
       false,
       Verdict::kThrownAway},
      {"negative squelch minimum is off",
       1,
       "  ",
       {.min_squelch = -5},
       false,
       Verdict::kReport},
      {"listed, list in use",
       9,
       "12",
       {.use_exclusions = true},
       true,
       Verdict::kExcluded},
      {"listed, list not in use", 9, "12", {}, true, Verdict::kReport},
      {"thrown away beats excluded",
       1,
       "12",
       {.use_exclusions = true, .min_hits = 2},
       true,
       Verdict::kThrownAway},
      {"negative hits below minimum",
       -1,
       "12",
       {.min_hits = 1},
       false,
       Verdict::kThrownAway},
  };
  for (const Case& c : cases) {
    const HitRecord entry = Stored("145.50000", c.hits, c.squelch, "D", "N");
    // A new list for each case, since a listed frequency would otherwise carry over into the next.
    ExclusionList list;
    if (c.listed) list.AddThrownAwayFrequency("145.50000 ");
    EXPECT_EQ(JudgeEntry(entry, c.filter, list), c.verdict) << c.name;
  }
}

// With the first two entries swapped, 145.52500 would be judged against an empty list and
// reported.
TEST_F(ReportWriterTest, ThrownAwayEntriesGrowTheListDuringThePass) {
  Entry("145.50000", 1);  // thrown away: adds 145.5
  Entry("145.52500", 9);  // now excluded by 145.5
  Entry("146.52500", 9);  // reported
  const std::string report =
      Report({.use_exclusions = true, .min_hits = 2, .add_thrown_away = true});
  EXPECT_EQ(line_count_, 1);
  EXPECT_NE(report.find("146.52500"), std::string::npos);
  EXPECT_EQ(report.find("145.52500"), std::string::npos);
  EXPECT_EQ(exclusions_.entries(), (std::vector<std::string>{"145.5"}));
}

TEST_F(ReportWriterTest, NothingIsAddedUnlessAsked) {
  Entry("145.50000", 1);
  // The entry is still left out of the report for having 1 hit, but without add_thrown_away the
  // list is not touched.
  Report({.min_hits = 2});
  EXPECT_TRUE(exclusions_.entries().empty());
}

}  // namespace
}  // namespace logtally
