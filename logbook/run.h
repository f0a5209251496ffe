// One run of logbook: the command line in, the texts for standard output
// and standard error and the exit status out.  Each command that changes
// the logbook does it in one transaction: a run that fails or is stopped
// at any point leaves the logbook as it was.
#ifndef LOGBOOK_RUN_H_
#define LOGBOOK_RUN_H_

#include <string>
#include <vector>

#include "cli/tool.h"

namespace logbook {

inline constexpr char kProgramName[] = "logbook";
// news found something.
inline constexpr int kExitNews = 1;

using RunOutput = common::CommandLineOutcome;

// A file that cannot be read or written, a bad listing and a bad command
// line end the run (common::RunTool): one line "logbook: message" on
// standard error and exit status 2.  `utf8`: the locale's character set is
// UTF-8 (the descriptions news shows).
RunOutput RunLogbook(const std::vector<std::string>& arguments, bool utf8);

}  // namespace logbook

#endif  // LOGBOOK_RUN_H_
