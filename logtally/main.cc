// logtally: turns a receiver's export listing into a report of hit counts.
#include <span>

#include "common/command_line.h"
#include "common/console.h"
#include "common/error_report.h"
#include "common/signal_flags.h"
#include "logtally/main_sequence.h"

namespace {

constexpr common::ProgramInfo kProgram = {
    .name = logtally::kModuleName,
    .summary =
        "Counts the hits of each frequency in a receiver's export listing\n"
        "(*.PRN) and writes them as a column-aligned report (*.OUT),\n"
        "leaving out excluded frequencies and entries below a minimum\n"
        "squelch setting or number of hits.\n"};

}  // namespace

int main(int argc, char** argv) {
  const std::span<const char* const> arguments(argv + 1,
                                               argc > 1 ? argc - 1 : 0);
  if (const auto outcome = common::ReadCommandLine(kProgram, arguments)) {
    return common::WriteCommandLineOutcome(kProgram, *outcome);
  }
  common::InstallSignalHandlers();
  common::StandardConsole io;
  return common::RunProgram(logtally::kModuleName, io.console(),
                            io.interactive(),
                            [&io] { logtally::RunLogtally(io.console()); });
}
