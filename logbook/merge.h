// Another logbook's listings and hits into the logbook (logbook merge).
//
// The same listing: two listings are the same when they are of the same
// station (by its name) and agree in the listing as it was read: its name,
// its lines, blank lines, lines without a frequency and hits, and the
// moments of its first and last timed hit (none for none).  What a listing
// brought depends on the logbook it came into and does not count.  As with
// hits (logbook/import.h), the n-th of such listings of the other logbook
// is held when the logbook holds n or more of them.
//
// A merge takes every listing of the other logbook that the logbook does
// not hold, and of each kind of hit (the same hit, logbook/import.h) of
// each station the copies that the other holds beyond those the logbook
// holds.  So after it the logbook holds, of each kind of hit and of each
// listing, as many as the one of the two that held more: the larger of two
// counts, whatever the order, which makes merging idempotent (the other
// merged twice, or the logbook into itself, changes nothing), commutative
// (A+B and B+A hold the same hits, listings and so covered nights) and
// associative.  A hit is never told the same as another by its frequency
// alone.
//
// Which listing a hit taken comes with: the other's hits of a kind are
// counted through its listings in the order of their import; the first as
// many as the logbook holds are held, each later one comes with its
// listing, into the new listing or, for a listing the logbook holds, into
// the logbook's same listing.  So the hits each listing brought may differ
// between A+B and B+A; the hits, listings and nights do not.
#ifndef LOGBOOK_MERGE_H_
#define LOGBOOK_MERGE_H_

#include <cstdint>

#include "store/logbook_file.h"

namespace logbook {

struct Merged {
  uint64_t listings_read = 0;  // the other's listings and hits
  uint64_t hits_read = 0;
  uint64_t listings = 0;  // those taken
  uint64_t hits = 0;
};

// Merges `from` into `into` within the caller's transaction on `into`;
// `from` is read from one snapshot of the caller's.
Merged MergeLogbook(common::Logbook& into, common::Logbook& from);

}  // namespace logbook

#endif  // LOGBOOK_MERGE_H_
