// hitmap: many nights of export listings at a glance, as a table, CSV, a
// page of heat maps and a report for chanload.

#include <string>
#include <vector>

#include "cli/tool.h"
#include "hitmap/run.h"

int main(int argc, char* argv[]) {
  const bool utf8 = common::LocaleIsUtf8();
  return common::RunToolMain(hitmap::kProgramName, argc, argv,
                             [utf8](const std::vector<std::string>& arguments) {
                               return hitmap::RunHitmap(arguments, utf8);
                             });
}
