// hitmap: many nights of export listings at a glance, as a table, CSV, a
// page of heat maps and a report for chanload.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/system_calls.h"
#include "hitmap/failure.h"
#include "hitmap/run.h"

namespace {

int WriteAll(int fd, std::string_view text) {
  return common::WriteAll(fd, text.data(), text.size());
}

// The character set of the locale the environment chooses is UTF-8.
bool LocaleIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const hitmap::RunOutput output = hitmap::RunHitmap(arguments, LocaleIsUtf8());
  WriteAll(STDERR_FILENO, output.err);
  const int error = WriteAll(STDOUT_FILENO, output.out);
  if (error != 0) {
    const std::string message = std::string(hitmap::kProgramName) +
                                ": write error: " + std::strerror(error) + "\n";
    WriteAll(STDERR_FILENO, message);
    return hitmap::kExitTrouble;
  }
  return output.status;
}
