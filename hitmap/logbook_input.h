// hitmap's listings from a logbook (store/logbook_file.h) instead of
// files: the listings the logbook holds, in the order of their import, each
// with the lines counted as they were read, its span as read (its first to
// its last timed hit, whatever hits it brought) and the hits it brought, in
// the order of its lines.  So the logbook of a set of listings, imported in
// the order named, gives hitmap the figures and hits of the files.
#ifndef HITMAP_LOGBOOK_INPUT_H_
#define HITMAP_LOGBOOK_INPUT_H_

#include <optional>
#include <string>

#include "cli/tool_files.h"
#include "hitmap/figures.h"
#include "hitmap/tally.h"

namespace hitmap {

// The listings of the logbook `file` (of `station` alone when given; a
// Failure when the logbook has no such station) into `figures` and
// `tally`, each listing with the span it was read with.
void ReadLogbook(const common::ToolFile& file,
                 const std::optional<std::string>& station, Figures& figures,
                 Tally& tally);

}  // namespace hitmap

#endif  // HITMAP_LOGBOOK_INPUT_H_
