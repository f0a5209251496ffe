// banklist: shows the channels of a bank file, as a listing, as CSV or as
// the difference from another bank file.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "banklist/failure.h"
#include "banklist/run.h"
#include "common/system_calls.h"

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const banklist::RunOutput output = banklist::RunBanklist(arguments);
  common::WriteAll(STDERR_FILENO, output.err.data(), output.err.size());
  const int error =
      common::WriteAll(STDOUT_FILENO, output.out.data(), output.out.size());
  if (error != 0) {
    const std::string message = std::string(banklist::kProgramName) +
                                ": write error: " + std::strerror(error) + "\n";
    common::WriteAll(STDERR_FILENO, message.data(), message.size());
    return banklist::kExitTrouble;
  }
  return output.status;
}
