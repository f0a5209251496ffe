/*
 * Feeds small listings, joined from a few shared hit lines, through ListingOfBytes and AddListing
 * and checks what the logbook then holds. The cases cover repeated and overlapping imports, the
 * order of new hits, covered nights and the refusal of a damaged listing. Within a case the
 * imports build on each other, so their order matters; each case starts with a logbook of its own.
 */
#include "logbook/import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool.h"
#include "logbook/listings.h"
#include "testing/hit_line.h"
#include "testing/logbook_hits.h"

namespace logbook {
namespace {

using ::testing::HeldHits;
using ::testing::HitLine;

// Hits of the night of 06/14/91 (and the morning after).
const std::string kA = HitLine("146.52", "06/14/91", "21:00:00") + "\r\n";
const std::string kB = HitLine("460.25", "06/14/91", "22:00:00") + "\r\n";
// One second after kB and otherwise the same, so only the moment tells the two apart.
const std::string kC = HitLine("460.25", "06/14/91", "22:00:01") + "\r\n";
// After midnight but before noon, so with nights that start at 12 it still belongs to the night of
// 06/14/91.
const std::string kD = HitLine("460.25", "06/15/91", "01:30:00") + "\r\n";
// Has a date but no time, which makes it an untimed hit.
const std::string kUntimed = HitLine("154.43", "06/14/91", "") + "\r\n";
// As kB but of another squelch, another description.
const std::string kBSquelch =
    HitLine("460.25", "06/14/91", "22:00:00", "DESC", 'N', "3") + "\r\n";
const std::string kBWords =
    HitLine("460.25", "06/14/91", "22:00:00", "OTHER") + "\r\n";
const std::string kHeading =
    "Line  FREQUENCY  M   DESCRIPTION               DATE     TIME     SQL\r\n";

// One import of a case: the station and text that go in, then the new hits and the recording
// expected of it.
struct Import {
  std::string station;
  std::string listing;
  uint64_t new_hits;
  bool recorded;
};

TEST(ImportTest, TheSameHitIsHeldOnce) {
  const struct {
    const char* name;
    std::vector<Import> imports;
  } kCases[] = {
      {"imported again",
       {{"", kA + kB + kUntimed, 3, true}, {"", kA + kB + kUntimed, 0, false}}},
      {"a later export repeating earlier lines",
       {{"", kHeading + kA + kB, 2, true},
        {"", kHeading + kB + kC + kD, 2, true},
        {"", kA + kB + kC + kD, 0, false}}},
      {"an earlier export after a later one",
       {{"", kA + kB + kC + kD, 4, true}, {"", kB + kC, 0, false}}},
      {"a line twice in a listing is two hits",
       {{"", kB + kB, 2, true},
        {"", kB + kB, 0, false},
        {"", kB + kB + kB + kC, 2, true}}},
      {"untimed hits by their other fields",
       {{"", kUntimed + kUntimed, 2, true},
        {"", kUntimed + kUntimed + kUntimed, 1, true}}},
      {"squelch and description tell hits apart",
       {{"", kB, 1, true}, {"", kBSquelch + kBWords + kB, 2, true}}},
      {"two stations hold their own hits",
       {{"east", kA + kB, 2, true},
        {"west", kA + kB, 2, true},
        {"east", kA + kB, 0, false}}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    common::Logbook logbook;
    // The sum of the new hits expected so far, over all stations of the case. Comparing it with
    // HeldHits after each import shows that what AddListing reports is also what was stored, and
    // that a repeated import leaves the number alone.
    uint64_t held = 0;
    for (const Import& import : test.imports) {
      // Asked anew for each import: a name seen before has to give the same id, or the second
      // import for "east" would find nothing held.
      const int64_t station = StationId(logbook, import.station);
      const Taken taken =
          AddListing(logbook, station, ListingOfBytes(import.listing, "X.PRN"));
      EXPECT_EQ(taken.new_hits, import.new_hits);
      EXPECT_EQ(taken.recorded, import.recorded);
      held += import.new_hits;
      EXPECT_EQ(HeldHits(logbook), held);
    }
  }
}

TEST(ImportTest, NewHitsKeepTheListingsOrder) {
  const common::HitList earlier = ListingOfBytes(kB + kC, "1").hits;
  const common::HitList later =
      ListingOfBytes(kD + kB + kA + kC + kB, "2").hits;
  // Held are one kB and one kC. Of kD, kB, kA, kC, kB the first kB and the kC are used up against
  // them, which leaves kD, kA and the second kB, in the order of the listing.
  const common::HitList brought = NewHits(later, {earlier});
  ASSERT_EQ(brought.size(), 3u);
  EXPECT_EQ(brought.Hit(0).moment, later.Hit(0).moment);  // kD
  EXPECT_EQ(brought.Hit(1).moment, later.Hit(2).moment);  // kA
  EXPECT_EQ(brought.Hit(2).moment, later.Hit(4).moment);  // kB, the second
}

TEST(ImportTest, CoverageOfListings) {
  const std::string june16 = HitLine("146.52", "06/16/91", "20:00:00") + "\r\n";
  const struct {
    const char* name;
    std::vector<std::string> listings;
    const char* coverage;
  } kCases[] = {
      {"a listing across midnight is one night",
       {kA + kD},
       "1 night covered, 06/14/91 to 06/14/91"},
      {"a listing without times covers nothing",
       {kUntimed},
       "no nights covered"},
      {"a missing night is without data",
       {kA, june16},
       "2 nights covered, 06/14/91 to 06/16/91, 1 without data"},
      {"a listing of two nights",
       {kA + june16},
       "3 nights covered, 06/14/91 to 06/16/91"},
  };
  // The same two hits give different coverage by how they arrive. In two listings they cover the
  // 14th and the 16th and leave the 15th without data; in one listing the span runs across the
  // 15th, which then counts as covered.
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    common::Logbook logbook;
    const int64_t station = StationId(logbook, "");
    for (const std::string& listing : test.listings) {
      AddListing(logbook, station, ListingOfBytes(listing, "X.PRN"));
    }
    // The 12 starts a night at noon, so an evening and the morning after it fall together.
    EXPECT_EQ(CoverageText(CoveredNightList(logbook, {station}, 12)),
              test.coverage);
  }
  // Its span: the earliest and latest hit, whatever their order.
  const ReadListing listing = ListingOfBytes(kD + kUntimed + kA, "X.PRN");
  // kD comes first in the text but is the later hit, and the untimed hit between the two has no
  // part in the span.
  EXPECT_EQ(common::IsoText(*listing.first), "1991-06-14T21:00:00");
  EXPECT_EQ(common::IsoText(*listing.last), "1991-06-15T01:30:00");
}

TEST(ImportTest, AListingOfHeldHitsThatCoversANewNightIsRecorded) {
  const std::string june16 = HitLine("146.52", "06/16/91", "20:00:00") + "\r\n";
  common::Logbook logbook;
  const int64_t station = StationId(logbook, "");
  AddListing(logbook, station, ListingOfBytes(kA, "1"));
  AddListing(logbook, station, ListingOfBytes(june16, "2"));
  // Both hits are held already, but the span from the 14th to the 16th takes in the 15th, which
  // neither earlier listing covers. That alone gets the listing a row, with no hits in it.
  const Taken taken =
      AddListing(logbook, station, ListingOfBytes(kA + june16, "3"));
  EXPECT_TRUE(taken.recorded);
  EXPECT_EQ(taken.new_hits, 0u);
  EXPECT_EQ(CoverageText(CoveredNightList(logbook, {station}, 12)),
            "3 nights covered, 06/14/91 to 06/16/91");
}

TEST(ImportTest, ALineWithoutAFrequencyAmongTheHitsIsBad) {
  common::Logbook logbook;
  const int64_t station = StationId(logbook, "");
  // The heading and blank lines are no trouble.
  EXPECT_EQ(ListingOfBytes(kHeading + "\r\n" + kA + "\r\n" + kB, "X").bad_line,
            0u);
  const ReadListing bad =
      ListingOfBytes(kHeading + kA + "garbage\r\n" + kB, "NIGHT.PRN");
  // Lines count from 1 and include the heading: heading 1, kA 2, garbage 3.
  EXPECT_EQ(bad.bad_line, 3u);
  // Caught by hand rather than with EXPECT_THROW because the message is compared too; ADD_FAILURE
  // is reached only if nothing was thrown.
  try {
    AddListing(logbook, station, bad);
    ADD_FAILURE() << "a bad listing was taken";
  } catch (const common::Failure& failure) {
    EXPECT_STREQ(failure.what(),
                 "NIGHT.PRN: line 3: no frequency among the hits (not a "
                 "listing, or a damaged one)");
  }
  // The kA ahead of the bad line was not stored either: a listing is refused as a whole.
  EXPECT_EQ(HeldHits(logbook), 0u);
}

}  // namespace
}  // namespace logbook
