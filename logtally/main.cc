// logtally: turns a receiver's export listing into a report of hit counts.
#include "common/console.h"
#include "common/error_report.h"
#include "common/terminal.h"
#include "logtally/main_sequence.h"

int main() {
  common::InstallSignalHandlers();
  common::StandardConsole io;
  return common::RunProgram(logtally::kModuleName, io.console(),
                            io.interactive(),
                            [&io] { logtally::RunLogtally(io.console()); });
}
