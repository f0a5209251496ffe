/*
 * Checks the forgetting of listings and the table that shows them, on logbooks filled through
 * AddListing. The first test follows the number of held hits through a chain of removals and one
 * repeated import, so each step depends on those before it. The other two read the rows back with
 * ReadStoredListings and compare the text of FormatListings.
 */
#include "logbook/listings.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/tool.h"
#include "logbook/import.h"
#include "testing/hit_line.h"
#include "testing/logbook_hits.h"

namespace logbook {
namespace {

using ::testing::HeldHits;
using ::testing::HitLine;

TEST(ListingsTest, ForgetRemovesWhatAListingBrought) {
  const std::string june16 = HitLine("146.52", "06/16/91", "20:00:00") + "\r\n";
  const std::string kA = HitLine("146.52", "06/14/91", "21:00:00") + "\r\n";
  const std::string kB = HitLine("460.25", "06/14/91", "22:00:00") + "\r\n";
  const std::string kUntimed = HitLine("154.43", "06/14/91", "") + "\r\n";
  common::Logbook logbook;
  const int64_t east = StationId(logbook, "east");
  const int64_t west = StationId(logbook, "west");
  AddListing(logbook, east, ListingOfBytes(kA + kB, "N14.PRN"));
  AddListing(logbook, east, ListingOfBytes(june16, "N16.PRN"));
  AddListing(logbook, east, ListingOfBytes(kUntimed, "NOTIME.PRN"));
  // The same name as a listing of "east", so that forgetting by name shows whether it keeps to the
  // station given.
  AddListing(logbook, west, ListingOfBytes(kA, "N14.PRN"));
  // Before 06/16/91: the listing of 06/14/91 of each station; the one
  // without times stays.
  Forgotten forgotten =
      ForgetBefore(logbook, {}, *common::ParseOptionDate("06/16/91"));
  EXPECT_EQ(forgotten.listings, 2u);
  // Two hits of the listing in "east" and one of that in "west". What stays is the hit of the 16th
  // and the untimed one.
  EXPECT_EQ(forgotten.hits, 3u);
  EXPECT_EQ(HeldHits(logbook), 2u);
  // The listing's hits can come back.
  EXPECT_EQ(
      AddListing(logbook, east, ListingOfBytes(kA + kB, "N14.PRN")).new_hits,
      2u);
  // Takes out just the two hits that came back, so the number held returns to 2.
  forgotten = ForgetNamed(logbook, {east}, "N14.PRN");
  EXPECT_EQ(forgotten.listings, 1u);
  EXPECT_EQ(forgotten.hits, 2u);
  // The name is gone from "east" by now, so the second call finds no row, throws and leaves the
  // held hits as they are.
  EXPECT_THROW(ForgetNamed(logbook, {east}, "N14.PRN"), common::Failure);
  EXPECT_EQ(HeldHits(logbook), 2u);
}

TEST(ListingsTest, TheTableOfListings) {
  common::Logbook logbook;
  // One hit with a time and one without: both are counted in the table, but only the timed one
  // makes the span, so first and last are the same.
  AddListing(logbook, StationId(logbook, ""),
             ListingOfBytes(HitLine("146.52", "06/14/91", "21:00:00") + "\r\n" +
                                HitLine("146.52", "06/14/91", "") + "\r\n",
                            "NIGHT0614.PRN"));
  // The line has no line break at its end and still counts as a hit. Without a timed hit the row
  // shows "-" for both moments.
  AddListing(logbook, StationId(logbook, "roof"),
             ListingOfBytes(HitLine("146.52", "06/14/91", ""), "NOTIME.PRN"));
  std::vector<common::StoredListing> listings;
  common::ReadStoredListings(
      logbook, {},
      [&](const common::StoredListing& listing) {
        listings.push_back(listing);
      },
      nullptr);
  // The covered nights are handed in and not worked out from the rows; 7834 is the day number of
  // 06/14/91, counted from 1970.
  EXPECT_EQ(FormatListings(listings, {7834}),
            "    # Station      Listing          First hit          Last hit"
            "               Hits     New\n"
            "    1 -            NIGHT0614.PRN    06/14/91 21:00:00  06/14/91 "
            "21:00:00        2       2\n"
            "    2 roof         NOTIME.PRN       -                  -       "
            "                 1       1\n"
            "2 listings; 1 night covered, 06/14/91 to 06/14/91\n");
}

TEST(ListingsTest, TheStationColumnTakesTheLongestName) {
  common::Logbook logbook;
  // The second name has 20 characters, more than the minimum of 12, so the heading and the row of
  // "roof" have to widen with it.
  for (const char* station : {"roof", "receiver.hilltop.lan"}) {
    AddListing(logbook, StationId(logbook, station),
               ListingOfBytes(HitLine("146.52", "06/14/91", ""), "N.PRN"));
  }
  std::vector<common::StoredListing> listings;
  common::ReadStoredListings(
      logbook, {},
      [&](const common::StoredListing& listing) {
        listings.push_back(listing);
      },
      nullptr);
  const std::string table = FormatListings(listings, {});
  EXPECT_EQ(table.substr(0, table.find('\n')),
            "    # Station              Listing          First hit          "
            "Last hit               Hits     New");
  // The leading line break ties the match to the start of a row, so the number column is checked
  // along with the padding.
  EXPECT_NE(table.find("\n    1 roof                 N.PRN    "),
            std::string::npos);
  EXPECT_NE(table.find("\n    2 receiver.hilltop.lan N.PRN    "),
            std::string::npos);
}

}  // namespace
}  // namespace logbook
