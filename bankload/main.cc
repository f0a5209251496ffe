// bankload: fills one bank of a bank file from CSV.
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bankload/failure.h"
#include "bankload/run.h"
#include "common/signal_flags.h"
#include "common/system_calls.h"

namespace {

// Writes all of `text` to `fd`; 0 or the errno of the failure.
int WriteAll(int fd, std::string_view text) {
  return common::WriteAll(fd, text.data(), text.size());
}

}  // namespace

int main(int argc, char* argv[]) {
  // A signal ends the run through the error report of RunBankload, with
  // the bank file as it was or wholly new; a closed standard output is a
  // write error, not a signal.
  common::InstallSignalHandlers();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const bankload::RunOutput output = bankload::RunBankload(arguments);
  WriteAll(STDERR_FILENO, output.err);
  const int error = WriteAll(STDOUT_FILENO, output.out);
  if (error != 0) {
    const std::string message = std::string(bankload::kProgramName) +
                                ": write error: " + std::strerror(error) + "\n";
    WriteAll(STDERR_FILENO, message);
    return bankload::kExitTrouble;
  }
  return output.status;
}
