// The command line of a program that asks for everything in its dialogue.
//
// Without arguments the program runs.  "--help" (or "-h") writes the usage
// text to standard output and "--version" (or "-V") the name and version
// ("logtally 1.0"), both ending with status 0.  Any other command line (an
// unknown argument, or more than one) writes a line naming the first
// offending argument and the usage text to standard error, status 2.  All
// of it happens before the terminal is touched.
#ifndef COMMON_COMMAND_LINE_H_
#define COMMON_COMMAND_LINE_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace common {

inline constexpr int kExitUsage = 2;

struct ProgramInfo {
  std::string_view name;
  // What the program does, in a few lines of at most 72 characters, each
  // ending with a line end.
  std::string_view summary;
};

struct CommandLineOutcome {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// The name and version of a program of the package, with a line end:
// "logtally 1.0\n".
std::string VersionText(std::string_view name);

// The usage text of `program`.
std::string UsageText(const ProgramInfo& program);

// What the arguments behind the program name ask for; nothing when the
// program is to run.
std::optional<CommandLineOutcome> ReadCommandLine(
    const ProgramInfo& program, std::span<const char* const> arguments);

// Writes the outcome's texts and returns its status; 1 when standard
// output or standard error cannot take them (a full disk, a closed pipe).
int WriteCommandLineOutcome(const ProgramInfo& program,
                            const CommandLineOutcome& outcome);

}  // namespace common

#endif  // COMMON_COMMAND_LINE_H_
