// bankload: fills one bank of a bank file from CSV.
#include "bankload/run.h"

int main(int argc, char* argv[]) {
  // A signal ends the run through the error report of RunBankload, with
  // the bank file as it was or wholly new; a closed standard output is a
  // write error, not a signal.
  return common::RunToolMain(bankload::kProgramName, argc, argv,
                             bankload::RunBankload);
}
