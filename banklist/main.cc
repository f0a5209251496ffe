// banklist: shows the channels of a bank file, as a listing, as CSV or as
// the difference from another bank file.
#include <string>
#include <vector>

#include "banklist/run.h"

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return common::WriteToolOutcome(banklist::kProgramName,
                                  banklist::RunBanklist(arguments));
}
