// One run of banklist: the command line in, the texts for standard output
// and standard error and the exit status out.  It never changes a file.
#ifndef BANKLIST_RUN_H_
#define BANKLIST_RUN_H_

#include <string>
#include <vector>

#include "cli/tool.h"

namespace banklist {

inline constexpr char kProgramName[] = "banklist";

// Exit statuses, as cmp and diff have them (and common::kExitTrouble).
inline constexpr int kExitSame = 0;
inline constexpr int kExitDifferent = 1;

using RunOutput = common::CommandLineOutcome;

// A missing or unreadable file and a bad command line end the run
// (common::RunTool): one line "banklist: message" on standard error and
// exit status 2.
RunOutput RunBanklist(const std::vector<std::string>& arguments);

}  // namespace banklist

#endif  // BANKLIST_RUN_H_
