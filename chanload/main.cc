// chanload: stores a report's entries as the channels of one receiver bank.
#include "chanload/main_sequence.h"
#include "common/console.h"
#include "common/error_report.h"
#include "common/terminal.h"

int main() {
  common::InstallSignalHandlers();
  common::StandardConsole io;
  return common::RunProgram(chanload::kModuleName, io.console(),
                            io.interactive(),
                            [&io] { chanload::RunChanload(io.console()); });
}
