/*
 * Opens the listing, then has the line reader work on its descriptor until InputFile closes it.
 */
#include "cli/listing_input.h"

#include "cli/tool.h"

namespace common {

void ReadListingFile(const ToolFile& file, LineCounts& counts, HitSink& sink) {
  const InputFile input(OpenToolInput(file), file.name);
  ReadListingFile(input.fd(), file.name, counts, sink);
}

}  // namespace common
