// One run of bankload: the command line in, the texts for standard output
// and standard error and the exit status out.
#ifndef BANKLOAD_RUN_H_
#define BANKLOAD_RUN_H_

#include <string>
#include <vector>

#include "cli/tool.h"

namespace bankload {

inline constexpr char kProgramName[] = "bankload";

// Exit statuses: 0 written, kExitCsvErrors when nothing is written for
// errors in the CSV (each reported), common::kExitTrouble on trouble.
inline constexpr int kExitCsvErrors = 1;

using RunOutput = common::CommandLineOutcome;

// Reads the CSV (standard input for "-"), judges every row and, when none
// is wrong, writes the bank (or, for --dry-run, shows what would change).
// A file that cannot be read or written and a bad command line end the run
// (common::RunTool): one line "bankload: message" on standard error and exit
// status 2.  A signal (base/signal_flags.h) ends it with "bankload:
// interrupted" and status 128 + the signal's number; the bank file is
// then either as it was or wholly written.
RunOutput RunBankload(const std::vector<std::string>& arguments);

}  // namespace bankload

#endif  // BANKLOAD_RUN_H_
