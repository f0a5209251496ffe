// banklist: shows the channels of a bank file, as a listing, as CSV or as
// the difference from another bank file.
#include "banklist/run.h"

int main(int argc, char* argv[]) {
  return common::RunToolMain(banklist::kProgramName, argc, argv,
                             banklist::RunBanklist);
}
