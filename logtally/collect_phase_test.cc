#include "logtally/collect_phase.h"

#include <gtest/gtest.h>

#include <string>

#include "common/run_error.h"
#include "testing/error_kind_of.h"
#include "testing/export_listing.h"
#include "testing/scoped_temp_dir.h"

namespace logtally {
namespace {

using common::ScopedTempDir;

class CollectPhaseTest : public ::testing::TestWithParam<SearchMode> {
 protected:
  ScopedTempDir dir_;
};

TEST_P(CollectPhaseTest, EmptyListingWritesNothing) {
  ScopedTempDir::WriteFile("EMPTY.PRN", "");
  HitTable table = HitTable::OpenWorkFile(GetParam());
  auto listing =
      common::TextFile::Open("EMPTY.PRN", common::TextFile::Mode::kRead);
  common::ScriptedConsole scripted("");
  EXPECT_EQ(CollectHits(scripted.console(), *listing, table), 0);
  EXPECT_EQ(table.record_count(), 1);
  EXPECT_EQ(ScopedTempDir::ReadFile(kWorkFileName), "");
}

INSTANTIATE_TEST_SUITE_P(BothSearches, CollectPhaseTest,
                         ::testing::Values(SearchMode::kPlain,
                                           SearchMode::kMapped));

TEST(CollectProgressTest, ShowsTheProgressLine) {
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

// Output to a pipe shows the count's row only in its last state; that state
// is the same as when every count is drawn, also when an error ends the
// phase in the middle of a line.
TEST(CollectProgressTest, PipeGetsTheLastCountOnce) {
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
  CollectHits(console, *listing, table);
  EXPECT_EQ(scripted.Transcript(),
            "\r" + std::string(54, ' ') + "Processing line  12 ");
  EXPECT_EQ(console.screen().row(), 1);
  EXPECT_EQ(console.screen().column(), 75);
}

TEST(CollectProgressTest, ErrorLeavesTheCountOfItsLine) {
  ScopedTempDir dir;
  // One frequency more than the table holds: the last line is refused.
  std::string listing_text;
  for (int i = 0; i < 32767; ++i) {
    listing_text += ListingLine(std::to_string(1000000000 + i)) + "\r\n";
  }
  ScopedTempDir::WriteFile("FULL.PRN", listing_text);
  HitTable table = HitTable::OpenWorkFile();
  auto listing =
      common::TextFile::Open("FULL.PRN", common::TextFile::Mode::kRead);
  common::ScriptedConsole scripted("");
  common::Console& console = scripted.console();
  console.ClearScreen();
  EXPECT_EQ(common::KindOf([&] { CollectHits(console, *listing, table); }),
            common::ErrorKind::kBadRecordNumber);
  EXPECT_EQ(
      console.screen().RowText(1),
      std::string(54, ' ') + "Processing line  32767 " + std::string(3, ' '));
  EXPECT_EQ(console.screen().column(), 78);
  EXPECT_EQ(scripted.Transcript(),
            "\r" + std::string(54, ' ') + "Processing line  32767 ");
}

}  // namespace
}  // namespace logtally
