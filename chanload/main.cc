// chanload: stores a report's entries as the channels of one receiver bank.
#include <span>

#include "chanload/main_sequence.h"
#include "common/command_line.h"
#include "common/console.h"
#include "common/error_report.h"
#include "common/signal_flags.h"

namespace {

constexpr common::ProgramInfo kProgram = {
    .name = chanload::kModuleName,
    .summary =
        "Stores the entries of a report written by logtally (*.OUT) as the\n"
        "channels of one of the 16 banks of 100 channels in the receiver's\n"
        "bank file ar3000.frr.\n"};

}  // namespace

int main(int argc, char** argv) {
  const std::span<const char* const> arguments(argv + 1,
                                               argc > 1 ? argc - 1 : 0);
  if (const auto outcome = common::ReadCommandLine(kProgram, arguments)) {
    return common::WriteCommandLineOutcome(kProgram, *outcome);
  }
  common::InstallSignalHandlers();
  common::StandardConsole io;
  return common::RunProgram(chanload::kModuleName, io.console(),
                            io.interactive(),
                            [&io] { chanload::RunChanload(io.console()); });
}
