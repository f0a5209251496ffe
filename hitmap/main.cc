// hitmap: many nights of export listings at a glance, as a table, CSV, a
// page of heat maps and a report for chanload.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "hitmap/run.h"

namespace {

// The character set of the locale the environment chooses is UTF-8.
bool LocaleIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool utf8 = LocaleIsUtf8();
  return common::RunToolMain(hitmap::kProgramName, argc, argv,
                             [utf8](const std::vector<std::string>& arguments) {
                               return hitmap::RunHitmap(arguments, utf8);
                             });
}
