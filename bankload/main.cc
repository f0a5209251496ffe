// bankload: fills one bank of a bank file from CSV.
#include <string>
#include <vector>

#include "bankload/run.h"
#include "common/signal_flags.h"

int main(int argc, char* argv[]) {
  // A signal ends the run through the error report of RunBankload, with
  // the bank file as it was or wholly new; a closed standard output is a
  // write error, not a signal.
  common::InstallSignalHandlers();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return common::WriteToolOutcome(bankload::kProgramName,
                                  bankload::RunBankload(arguments));
}
