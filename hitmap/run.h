// One run of hitmap: the command line in, the texts for standard output
// and standard error and the exit status out.  It reads the listings (each
// file once, however often it is named, or a logbook's) and the exclusion
// list, never changes them, and writes only the files of --html and
// --report, each replaced whole (files/replacement_file.h).
#ifndef HITMAP_RUN_H_
#define HITMAP_RUN_H_

#include <string>
#include <vector>

#include "cli/tool.h"

namespace hitmap {

inline constexpr char kProgramName[] = "hitmap";

using RunOutput = common::CommandLineOutcome;

// `utf8`: the locale's character set is UTF-8 (the table's hour strip).  A
// file that cannot be read or written and a bad command line end the run
// (common::RunTool): one line "hitmap: message" on standard error and exit
// status 2.
RunOutput RunHitmap(const std::vector<std::string>& arguments, bool utf8);

}  // namespace hitmap

#endif  // HITMAP_RUN_H_
