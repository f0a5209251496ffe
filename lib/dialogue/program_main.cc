/*
 * Takes a dialogue program from its command line to its exit status, and prints the banner that
 * opens the dialogue.
 */
#include "dialogue/program_main.h"

#include <cstddef>
#include <span>

#include "base/output_target.h"
#include "base/signal_flags.h"
#include "dialogue/error_report.h"

namespace common {

int RunDialogueProgram(const ProgramInfo& program, int argc,
                       const char* const* argv,
                       const std::function<void(Console&)>& main_sequence) {
  // Leaves out argv[0]. The test on argc matters for 0, where argc - 1 would turn into a huge
  // size.
  const std::span<const char* const> arguments(
      argv + 1, argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  if (const auto outcome = ReadCommandLine(program, arguments)) {
    return WriteCommandLineOutcome(program, *outcome);
  }
  InstallSignalHandlers();
  StandardConsole io;
  return RunProgram(program.name, io.console(), io.interactive(),
                    [&io, &main_sequence] { main_sequence(io.console()); });
}

void ShowBanner(Console& console, std::string_view title,
                std::string_view summary) {
  console.ClearScreen();
  // Empty views are the blank lines, so the order of this list is the layout on the screen.
  for (const std::string_view line :
       {std::string_view(), title, summary,
        std::string_view(
            "Free software; see README.md for how to report a fault."),
        std::string_view(), std::string_view()}) {
    PrintText(console, line, AfterItem::kEndLine);
  }
}

}  // namespace common
