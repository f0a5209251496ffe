// A listing named on a tool's command line, read as a tool reads its
// inputs: opened by the rules of cli/tool_files.h, then read line by
// line (formats/listing_reader.h).
#ifndef CLI_LISTING_INPUT_H_
#define CLI_LISTING_INPUT_H_

#include "cli/tool_files.h"
#include "formats/listing_reader.h"

namespace common {

// The lines of the listing `file`; one that cannot be opened or read is a
// Failure naming it.
void ReadListingFile(const ToolFile& file, LineCounts& counts, HitSink& sink);

}  // namespace common

#endif  // CLI_LISTING_INPUT_H_
