// logbook: every night's listings kept in one file, and what is new and
// what went quiet across them.

#include <string>
#include <vector>

#include "cli/tool.h"
#include "logbook/run.h"

int main(int argc, char* argv[]) {
  // A signal ends the run through the error report of RunLogbook, the
  // transaction of the run rolled back: the logbook as it was.
  const bool utf8 = common::LocaleIsUtf8();
  return common::RunToolMain(logbook::kProgramName, argc, argv,
                             [utf8](const std::vector<std::string>& arguments) {
                               return logbook::RunLogbook(arguments, utf8);
                             });
}
