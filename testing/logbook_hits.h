// For tests: what a logbook holds, counted.
#ifndef TESTING_LOGBOOK_HITS_H_
#define TESTING_LOGBOOK_HITS_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <cstdint>
#include <optional>

#include "store/logbook_file.h"

namespace testing {

// The hits of every listing the logbook holds, as each listing counted
// them when it was read.
inline uint64_t HeldHits(common::Logbook& logbook) {
  uint64_t hits = 0;
  common::ReadStoredListings(
      logbook, {},
      [&](const common::StoredListing& listing) {
        hits += listing.counts.hits;
      },
      nullptr);
  return hits;
}

}  // namespace testing

#endif  // TESTING_LOGBOOK_HITS_H_
