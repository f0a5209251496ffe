// logbook: every night's listings kept in one file, and what is new and
// what went quiet across them.
#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "cli/tool.h"
#include "logbook/run.h"

namespace {

// The character set of the locale the environment chooses is UTF-8.
bool LocaleIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A signal ends the run through the error report of RunLogbook, the
  // transaction of the run rolled back: the logbook as it was.
  const bool utf8 = LocaleIsUtf8();
  return common::RunToolMain(logbook::kProgramName, argc, argv,
                             [utf8](const std::vector<std::string>& arguments) {
                               return logbook::RunLogbook(arguments, utf8);
                             });
}
