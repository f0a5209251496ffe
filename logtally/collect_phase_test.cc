#include "logtally/collect_phase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/run_error.h"
#include "testing/error_kind_of.h"
#include "testing/export_listing.h"
#include "testing/scoped_temp_dir.h"
#include "testing/screen_row.h"
#include "testing/scripted_console.h"

namespace logtally {
namespace {

using common::ScopedTempDir;

TEST(CollectPhaseTest, EmptyListingWritesNothing) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("EMPTY.PRN", "");
  HitTable table = HitTable::OpenWorkFile();
  auto listing =
      common::TextFile::Open("EMPTY.PRN", common::TextFile::Mode::kRead);
  common::ScriptedConsole scripted("");
  EXPECT_EQ(CollectHits(scripted.console(), *listing, table), 0);
  EXPECT_EQ(table.record_count(), 1);
  EXPECT_EQ(ScopedTempDir::ReadFile(kWorkFileName), "");
}

// The phase as a run starts it: a fresh work file, the listing LOG.PRN
// opened and the screen cleared.
class CollectProgressTest : public ::testing::Test {
 protected:
  void OpenListing(const std::string& text) {
    ScopedTempDir::WriteFile("LOG.PRN", text);
    listing_ = common::TextFile::Open("LOG.PRN", common::TextFile::Mode::kRead);
    console().ClearScreen();
  }
  int16_t Collect() { return CollectHits(console(), *listing_, table_); }
  common::Console& console() { return scripted_.console(); }

  ScopedTempDir dir_;
  HitTable table_ = HitTable::OpenWorkFile();
  std::unique_ptr<common::TextFile> listing_;
  common::ScriptedConsole scripted_{""};
};

// Twelve lines of three frequencies, each coming up again every third line.
std::string TwelveLinesOfThreeFrequencies() {
  std::string text;
  for (int i = 0; i < 12; ++i) {
    text += ListingLine("145.5" + std::to_string(i % 3)) + "\r\n";
  }
  return text;
}

TEST_F(CollectProgressTest, ShowsTheProgressLine) {
  OpenListing(TwelveLinesOfThreeFrequencies());
  EXPECT_EQ(Collect(), 12);
  EXPECT_EQ(RowText(console().screen(), 1).substr(54, 20),
            "Processing line  12 ");
  EXPECT_EQ(RowText(console().screen(), 1).substr(0, 54), std::string(54, ' '));
  EXPECT_EQ(table_.record_count(), 4);
}

// Output to a pipe shows the count's row only in its last state; that state
// is the same as when every count is drawn, also when an error ends the
// phase in the middle of a line.
TEST_F(CollectProgressTest, PipeGetsTheLastCountOnce) {
  OpenListing(TwelveLinesOfThreeFrequencies());
  Collect();
  EXPECT_EQ(scripted_.Transcript(),
            "\r" + std::string(54, ' ') + "Processing line  12 ");
  EXPECT_EQ(console().screen().row(), 1);
  EXPECT_EQ(console().screen().column(), 75);
}

TEST_F(CollectProgressTest, ErrorLeavesTheCountOfItsLine) {
  // One frequency more than the table holds: the last line is refused.
  std::string listing_text;
  for (int i = 0; i < 32767; ++i) {
    listing_text += ListingLine(std::to_string(1000000000 + i)) + "\r\n";
  }
  OpenListing(listing_text);
  EXPECT_EQ(common::KindOf([&] { Collect(); }),
            common::ErrorKind::kBadRecordNumber);
  EXPECT_EQ(
      RowText(console().screen(), 1),
      std::string(54, ' ') + "Processing line  32767 " + std::string(3, ' '));
  EXPECT_EQ(console().screen().column(), 78);
  EXPECT_EQ(scripted_.Transcript(),
            "\r" + std::string(54, ' ') + "Processing line  32767 ");
}

}  // namespace
}  // namespace logtally
