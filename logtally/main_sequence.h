// The run of logtally: banner, dialogue, the three phases, summary.
#ifndef LOGTALLY_MAIN_SEQUENCE_H_
#define LOGTALLY_MAIN_SEQUENCE_H_

#include <string>
#include <string_view>

#include "dialogue/console.h"

namespace logtally {

inline constexpr char kModuleName[] = "logtally";

// Completes an answer to the listing prompt: upper-cased, ".PRN" added
// unless its last three characters are "PRN".
std::string ListingFileName(std::string_view answer);
// Completes an answer to the report prompt: upper-cased, ".OUT" added
// unless it ends in ".OUT".
std::string ReportNameEndingInDotOut(std::string_view answer);

// One whole run.  An empty answer at a name prompt returns at once.
void RunLogtally(common::Console& console);

}  // namespace logtally

#endif  // LOGTALLY_MAIN_SEQUENCE_H_
