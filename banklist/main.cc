// banklist: shows the channels of a bank file, as a listing, as CSV or as
// the difference from another bank file.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "banklist/failure.h"
#include "banklist/run.h"

namespace {

// Writes all of `text` to `fd`; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const banklist::RunOutput output = banklist::RunBanklist(arguments);
  WriteAll(STDERR_FILENO, output.err);
  if (!WriteAll(STDOUT_FILENO, output.out)) {
    const std::string message = std::string(banklist::kProgramName) +
                                ": write error: " + std::strerror(errno) + "\n";
    WriteAll(STDERR_FILENO, message);
    return banklist::kExitTrouble;
  }
  return output.status;
}
