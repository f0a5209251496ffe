// The collect phase: the listing's lines merged into the hit table, with
// the count shown on the screen as it goes.
#ifndef LOGTALLY_COLLECT_PHASE_H_
#define LOGTALLY_COLLECT_PHASE_H_

#include <cstdint>

#include "dialogue/console.h"
#include "files/text_file.h"
#include "logtally/hit_table.h"

namespace logtally {

// Reads the listing to its end, showing "Processing line " and the count at
// row 1, column 55, and merges every line.  Returns the number of lines
// read; a line past the 2,147,483,647th is an "Overflow".
int32_t CollectHits(common::Console& console, common::TextFile& listing,
                    HitTable& table);

}  // namespace logtally

#endif  // LOGTALLY_COLLECT_PHASE_H_
