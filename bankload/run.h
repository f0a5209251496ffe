// One run of bankload: the command line in, the texts for standard output
// and standard error and the exit status out.
#ifndef BANKLOAD_RUN_H_
#define BANKLOAD_RUN_H_

#include <string>
#include <vector>

namespace bankload {

struct RunOutput {
  int status = 0;
  std::string out;
  std::string err;
};

// Reads the CSV (standard input for "-"), judges every row and, when none
// is wrong, writes the bank (or, for --dry-run, shows what would change).
// Every Failure of the run, and every error of the bank file's write,
// ends here: one line "bankload: message" on standard error and exit
// status 2.  A signal (common/signal_flags.h) ends it with "bankload:
// interrupted" and status 128 + the signal's number; the bank file is
// then either as it was or wholly written.
RunOutput RunBankload(const std::vector<std::string>& arguments);

}  // namespace bankload

#endif  // BANKLOAD_RUN_H_
