// A listing named on a tool's command line, read as a tool reads its
// inputs: opened by the rules of common/tool_files.h, then read line by
// line (common/listing_reader.h).
#ifndef COMMON_LISTING_INPUT_H_
#define COMMON_LISTING_INPUT_H_

#include "common/listing_reader.h"
#include "common/tool_files.h"

namespace common {

// The lines of the listing `file`; one that cannot be opened or read is a
// Failure naming it.
void ReadListingFile(const ToolFile& file, LineCounts& counts, HitSink& sink);

}  // namespace common

#endif  // COMMON_LISTING_INPUT_H_
