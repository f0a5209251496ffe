// Listings into the logbook (store/logbook_file.h).
//
// The same hit: two hits are the same when they are of the same station
// and agree in frequency (its value), date and time (the moment; for hits
// without a readable date and time: neither has one), mode, description,
// date text and squelch.  A listing holding n such hits counts as holding
// its first, second ... n-th; the logbook holds each of them once.  So a
// listing's n-th hit of a kind is new when the logbook holds fewer than n
// of that kind: a listing imported again brings nothing, a later export
// that repeats earlier lines brings only the lines it adds, and a line
// that a listing holds twice is two hits.
//
// A listing that brings no new hit and covers no night of its station
// that no listing covered yet is not recorded at all.
//
// A bad listing: one that cannot be read, or one with a line that is
// neither blank nor a hit after its first hit (the lines before it are the
// receiver's heading).
#ifndef LOGBOOK_IMPORT_H_
#define LOGBOOK_IMPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/tool_files.h"
#include "formats/hit_list.h"
#include "formats/listing_reader.h"
#include "store/logbook_file.h"

namespace logbook {

// One listing as read.
struct ReadListing {
  std::string name;  // without its folder
  common::LineCounts counts;
  common::HitList hits;
  std::optional<common::Moment> first;
  std::optional<common::Moment> last;
  uint64_t bad_line = 0;  // 0: none
};

ReadListing ListingOfBytes(std::string_view bytes, std::string name);
// The listing `file`, opened as the tools open what they read.
ReadListing ListingOfFile(const common::ToolFile& file);

// The hits of `listing` that the logbook lacks when it holds the hits of
// `held` (a list per listing); by the rule above.
common::HitList NewHits(const common::HitList& listing,
                        const std::vector<common::HitList>& held);

// The id of the station `name`, added when the logbook lacks it.
int64_t StationId(common::Logbook& logbook, const std::string& name);

// The station of an import that names none: the station of no name ("")
// when the logbook holds it already, so that a logbook of before stations
// had names goes on as it was; else the host's name (uname's node name,
// "" when it has none).
std::string DefaultStation(common::Logbook& logbook);

struct Taken {
  bool recorded = false;
  uint64_t new_hits = 0;
};

// Adds `listing` to the station's listings (within the caller's
// transaction); a bad listing is a Failure naming its line.
Taken AddListing(common::Logbook& logbook, int64_t station,
                 const ReadListing& listing);

// A listing row as stored: the listing as read (its name, lines, span)
// with the hits it brought.
struct ListingRow {
  std::string name;
  common::LineCounts counts;  // hits and untimed: those of the listing read
  std::optional<common::Moment> first;
  std::optional<common::Moment> last;
  common::HitList brought;
};
// Adds the row to the station's listings.
void InsertListing(common::Logbook& logbook, int64_t station,
                   const ListingRow& row);
// Adds `hits` to those the listing `id` brought, after them.
void AppendToListing(common::Logbook& logbook, int64_t id,
                     const common::HitList& hits);

// The nights the stations' listings (all stations' for none) cover, in
// order, nights starting at `day_start`.
std::vector<common::Day> CoveredNightList(common::Logbook& logbook,
                                          const common::StationIds& stations,
                                          int day_start);

}  // namespace logbook

#endif  // LOGBOOK_IMPORT_H_
