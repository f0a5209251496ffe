// One run of banklist: the command line in, the texts for standard output
// and standard error and the exit status out.  It never changes a file.
#ifndef BANKLIST_RUN_H_
#define BANKLIST_RUN_H_

#include <string>
#include <vector>

#include "common/command_line.h"

namespace banklist {

using RunOutput = common::CommandLineOutcome;

// Every Failure of the run ends here: one line "banklist: message" on
// standard error and exit status 2.
RunOutput RunBanklist(const std::vector<std::string>& arguments);

}  // namespace banklist

#endif  // BANKLIST_RUN_H_
