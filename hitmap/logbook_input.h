// hitmap's listings from a logbook (store/logbook_file.h) instead of
// files: the listings the logbook holds, in the order of their import, each
// with the lines counted as they were read, its span as read (its first to
// its last timed hit, whatever hits it brought) and the hits it brought, in
// the order of its lines.  So the logbook of a set of listings, imported in
// the order named, gives hitmap the figures and hits of the files.
#ifndef HITMAP_LOGBOOK_INPUT_H_
#define HITMAP_LOGBOOK_INPUT_H_

#include <map>
#include <string>
#include <vector>

#include "cli/tool_files.h"
#include "hitmap/figures.h"
#include "hitmap/tally.h"

namespace hitmap {

// One station's listings on their own.
struct StationTally {
  explicit StationTally(const HitFilter& filter) : tally(filter) {}
  Tally tally;
  std::size_t listings = 0;
  LineCounts counts;
};
// By station name, byte by byte.
using StationTallies = std::map<std::string, StationTally>;

// The listings of the logbook `file` (of the `stations` alone when given;
// a Failure when the logbook lacks one) into `figures` and `tally`, each
// listing with the span it was read with; with `by_station`, each
// station's listings into a tally of its own there as well.
void ReadLogbook(const common::ToolFile& file,
                 const std::vector<std::string>& stations, Figures& figures,
                 Tally& tally, StationTallies* by_station = nullptr);

}  // namespace hitmap

#endif  // HITMAP_LOGBOOK_INPUT_H_
