// The listings the logbook holds: shown, counted as covered nights, and
// forgotten.
#ifndef LOGBOOK_LISTINGS_H_
#define LOGBOOK_LISTINGS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/hit_time.h"
#include "store/logbook_file.h"

namespace logbook {

// "06/19/91 22:04:28": a moment as the listings write it.
std::string HeardText(common::Moment moment);

// "7 nights covered, 06/14/91 to 06/20/91" and, where nights between them
// lack a listing, ", 1 without data"; "no nights covered" for none.
std::string CoverageText(const std::vector<common::Day>& covered);

// A table of the listings, one row each: number, station (a column as
// wide as the longest name, 12 characters at least), name, the first and
// last hit, the hits read and those brought; then a line of the coverage.
std::string FormatListings(const std::vector<common::StoredListing>& listings,
                           const std::vector<common::Day>& covered);

struct Forgotten {
  uint64_t listings = 0;
  uint64_t hits = 0;
};

// Removes the listings named `name` (of the stations when given); a
// Failure when there is none.
Forgotten ForgetNamed(common::Logbook& logbook,
                      const common::StationIds& stations,
                      const std::string& name);
// Removes the listings whose last hit is on a night before `night` (of
// the stations when given); those without timed hits stay.
Forgotten ForgetBefore(common::Logbook& logbook,
                       const common::StationIds& stations, common::Day night);

}  // namespace logbook

#endif  // LOGBOOK_LISTINGS_H_
