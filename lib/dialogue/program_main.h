// The start of a program that asks for everything in its dialogue.
//
// RunDialogueProgram first reads the command line (command_line.h): "--help",
// "--version" and a usage error are answered there and end the run before the
// terminal is touched.  Otherwise it installs the signal handlers
// (signal_flags.h), opens the standard console and runs the main sequence on it
// under the error report (error_report.h), which gives the exit status.  The
// program's name is its module name in the error report.
#ifndef DIALOGUE_PROGRAM_MAIN_H_
#define DIALOGUE_PROGRAM_MAIN_H_

#include <functional>
#include <string_view>

#include "base/command_line.h"
#include "dialogue/console.h"

namespace common {

// `argc` and `argv` as main() receives them; returns the exit status.
int RunDialogueProgram(const ProgramInfo& program, int argc,
                       const char* const* argv,
                       const std::function<void(Console&)>& main_sequence);

// The banner a dialogue opens with: the screen cleared, a blank line, the
// title, what the program does, where faults are reported, two blank
// lines.
void ShowBanner(Console& console, std::string_view title,
                std::string_view summary);

}  // namespace common

#endif  // DIALOGUE_PROGRAM_MAIN_H_
